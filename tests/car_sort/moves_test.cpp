// Taps and moves on the real screen: what a move takes, what it records, when lanes complete and
// when the level ends.
#include "car_sort_fixture.h"

#include "car_sort/camera_orthographic_setting.h"

namespace {

struct MoveCase {
    const char* name;
    std::vector<std::string> board;  // 5 lanes, kinds A, B, C, bottom up
    // Pairs of lane numbers, from and to, tapped in this order.
    std::vector<std::pair<int, int>> moves;
    std::vector<std::string> after;
    std::vector<int> recorded;  // car counts of the records, oldest first
    // One sound goes with each record, even a record of zero cars, so this equals the length of
    // recorded in each row.
    int startSounds;
};

class Moves : public CarSortFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, TakeWhatTheLaneRuleAllows) {
    const MoveCase& c = GetParam();
    open(5);
    arrange(c.board);
    seconds(2.2f);  // past the grace time
    // Marked after the set-up, so that sounds made while the board was arranged are not counted.
    const auto from = mark();
    // There is no rest between the moves. The rows with two moves need the second one to come
    // while cars of the first are still driving.
    for (auto [a, b] : c.moves) move(a, b);
    rest();
    EXPECT_EQ(board(), c.after);
    std::vector<int> counts;
    for (auto& r : gm->Record) counts.push_back(r[2]);
    EXPECT_EQ(counts, c.recorded);
    EXPECT_EQ(countSounds("starting", from), c.startSounds);
    // Both taps of a pair click, even when the move is refused: the row that puts B onto A has no
    // record and no start sound, but two clicks.
    EXPECT_EQ(countSounds("click", from), 2 * static_cast<int>(c.moves.size()));
    // Counters follow the lanes.
    int empty = 0;
    for (auto* l : gm->lanes()) {
        EXPECT_EQ(l->currColors, static_cast<int>(l->CarsInTube.size()));
        EXPECT_EQ(l->isEmpty, l->CarsInTube.empty());
        empty += l->CarsInTube.empty();
    }
    EXPECT_EQ(gm->EmptyTubes, empty);
}

// In the first row lane 0 has three B on top and lane 1 has two free slots, so two cars go and
// "AB" stays behind. In the fifth row the second move finds lane 1's only car still driving in, so
// it records 0 cars and the B stays there. In the last row three B head for lane 3 and one more
// follows, which fills it with exactly four.
INSTANTIATE_TEST_SUITE_P(
    Cases, Moves,
    ::testing::Values(
        MoveCase{"RunOfThreeOntoTwoFreeSlots", {"ABBB", "CB", "AC", "", ""}, {{0, 1}}, {"AB", "CBBB", "AC", "", ""}, {2}, 1},
        MoveCase{"RunOntoAnEmptyLane", {"ABBB", "CB", "AC", "", ""}, {{0, 4}}, {"A", "CB", "AC", "", "BBB"}, {3}, 1},
        MoveCase{"OntoAnotherKindMovesNothing", {"AB", "CA", "", "", ""}, {{0, 1}}, {"AB", "CA", "", "", ""}, {}, 0},
        MoveCase{"ZeroCarsOntoAFullMixedLane", {"AB", "CAAB", "", "", ""}, {{0, 1}}, {"AB", "CAAB", "", "", ""}, {0}, 1},
        MoveCase{"FromALaneWhoseTopCarStillDrivesIn", {"AB", "", "CB", "", ""}, {{0, 1}, {1, 2}}, {"A", "B", "CB", "", ""}, {1, 0}, 2},
        MoveCase{"TwoMovesOntoOneLaneNeverStackAFifthCar", {"AAB", "BBB", "CC", "", ""}, {{1, 3}, {0, 3}}, {"AA", "", "CC", "BBBB", ""}, {3, 1}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarSortFixture, TappingTheSelectedLaneDeselectsIt) {
    open(5);
    arrange({"AB", "C", "", "", ""});
    settle();
    const auto from = mark();
    tapLane(0);
    EXPECT_EQ(gm->selectedTube, lane(0));
    EXPECT_TRUE(gm->hightlightBottle->activeSelf());
    EXPECT_EQ(gm->hightlightBottle->transform().position(), lane(0)->transform().position());
    tapLane(0);
    EXPECT_EQ(gm->selectedTube, nullptr);
    EXPECT_FALSE(gm->hightlightBottle->activeSelf());
    EXPECT_EQ(countSounds("click", from), 2);
    // Selecting and deselecting is no move, so undo must have nothing to take back.
    EXPECT_TRUE(gm->Record.empty());
}

TEST_F(CarSortFixture, FirstTapsOnEmptyAndFilledLanesSelectNothing) {
    open(5);
    arrange({"AAAB", "BBBA", "CCCC", "", ""});
    settle();
    // The tap on lane 2 is only a test of a complete lane if the lane has already noticed that it
    // is complete.
    ASSERT_TRUE(lane(2)->isFilled);
    for (int l : {3, 2}) {
        const auto from = mark();
        tapLane(l);
        EXPECT_EQ(gm->selectedTube, nullptr) << "lane " << l;
        // A complete lane ignores the tap before the controller hears it.
        EXPECT_EQ(countSounds("click", from), l == 3 ? 1 : 0) << "lane " << l;
    }
}

TEST_F(CarSortFixture, ADealtCompleteLaneCompletesOnItsFirstFrame) {
    open(5);
    arrange({"AAAA", "BBCC", "CCBB", "", ""});
    const auto from = mark();
    // Exactly one frame and no settle, because the test is about what the lane does on its first
    // update.
    frames(1);
    EXPECT_TRUE(lane(0)->isFull);
    EXPECT_EQ(gm->FullTubes, 1);
    ASSERT_NE(lane(0)->ConeRef, nullptr);
    EXPECT_TRUE(lane(0)->ConeRef->activeSelf());
    EXPECT_EQ(lane(0)->ConeRef->parent(), &lane(0)->gameObject());
    EXPECT_EQ(countSounds("completion", from), 1);
    EXPECT_TRUE(std::any_of(gm->CompletionParticels.begin(), gm->CompletionParticels.end(), [](auto* p) { return p->activeSelf(); }));
    // One complete lane is not a win while the other two kinds are still mixed.
    EXPECT_FALSE(CarSort::GameManagerCarSort::isGameOver);
    // After one frame the cone must still be below its final scale of 150, which it has to reach
    // within the 1.2 s that follow.
    EXPECT_LT(lane(0)->ConeRef->transform().localScale().x, 150.0f) << "the cone grows in";
    seconds(1.2f);
    EXPECT_EQ(lane(0)->ConeRef->transform().localScale(), pg::Vec3(150, 150, 150));
}

TEST_F(CarSortFixture, SkipComesOnAfterEverySecondTapLegalOrNot) {
    open(5);
    arrange({"AB", "CA", "B", "", ""});
    settle();
    EXPECT_FALSE(gm->SkipButton->interactable());
    EXPECT_FALSE(gm->undoButton->interactable());
    EXPECT_FALSE(gm->AddLaneButton->interactable());
    tapLane(0);
    EXPECT_FALSE(gm->SkipButton->interactable());
    tapLane(1);  // illegal: B onto A
    EXPECT_TRUE(gm->SkipButton->interactable());
    // Switched off by hand, because the first two taps left it on. The check after the next pair
    // then shows that a driving car keeps it off.
    gm->SkipButton->setInteractable(false);
    tapLane(0);
    tapLane(2);  // legal: the car drives, which holds the buttons off again
    frames(2);
    EXPECT_FALSE(gm->SkipButton->interactable());
}

TEST_F(CarSortFixture, TheLevelEndsWhenTheLastCarStops) {
    open(5);
    arrange({"AAAA", "BBBB", "CCC", "C", ""});
    seconds(2.2f);
    // Brings the fourth C to the only lane still short of a car, so this move wins the level once
    // the car has stopped.
    move(3, 2);
    frames(3);
    // The checks that follow are about the time while the car is on the road, so the test stops
    // here if it has already arrived.
    ASSERT_TRUE(gm->anyCarDriving());
    // isFilled is set as soon as the lane has its four matching cars, even with one still driving.
    // isFull and the end of the level wait until that car has stopped.
    EXPECT_TRUE(lane(2)->isFilled);
    EXPECT_FALSE(lane(2)->isFull);
    EXPECT_FALSE(CarSort::GameManagerCarSort::isGameOver);
    rest();
    EXPECT_TRUE(CarSort::GameManagerCarSort::isGameOver);
    for (auto* b : {gm->undoButton, gm->SkipButton, gm->AddLaneButton}) EXPECT_FALSE(b->interactable());
    EXPECT_FALSE(gm->CompletionPanel->activeSelf());
    // Longer than a blink cycle, which can last up to 1.25 s after the stop, so a late callback
    // that turns the buttons on would show here.
    seconds(2.5f);
    EXPECT_FALSE(gm->undoButton->interactable()) << "a blink cycle ending after the win gives no undo";
}

// The level is won before the grace time is over: it still ends once the grace time runs out.
// Without a drivable area the cars jump to their slots, so the win comes at once.
TEST_F(CarSortFixture, AWinInsideTheGraceTimeStillEnds) {
    for (int v = 0; v < 4; ++v) removeFile("Navmesh/5." + std::to_string(v));
    open(5);
    EXPECT_EQ(gm->NavMesh, nullptr);
    arrange({"AAAA", "BBBB", "CCC", "C", ""});
    settle();
    move(3, 2);
    rest();
    // islevelStart is true while the grace time runs, so this proves that the win came inside it.
    ASSERT_TRUE(gm->islevelStart);
    seconds(2.0f);
    EXPECT_TRUE(CarSort::GameManagerCarSort::isGameOver);
    seconds(1.0f);
    EXPECT_TRUE(gm->CompletionPanel->activeSelf());
}

TEST_F(CarSortFixture, EachCarHonksThreeTenthsOfASecondAfterItLeaves) {
    open(5);
    arrange({"ABBB", "C", "A", "", ""});
    seconds(2.2f);
    tapLane(0);
    // Marked between the two taps, as the cars leave on the second one and the frames are counted
    // from there.
    const auto from = mark();
    tapLane(4);  // three cars leave at 0, 0.1 and 0.2 s
    std::vector<int> hornFrames;
    for (int f = 1; f <= 60; ++f) {
        // Comparing the count before and after each single frame gives the frame in which a horn
        // sounds. Two horns in one frame would add one entry, and the size check would then fail.
        const int before = countSounds("horn", from);
        frames(1);
        if (countSounds("horn", from) > before) hornFrames.push_back(f);
    }
    ASSERT_EQ(hornFrames.size(), 3u);
    // At 60 frames a second 0.3 s is 18 frames and the 0.1 s between departures is 6, so the horns
    // belong at frames 18, 24 and 30, give or take one.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(hornFrames[k], 18 + 6 * static_cast<int>(k), 1) << k;
}

TEST_F(CarSortFixture, AnArrivingCarSnapsToTheSlotItsIndexGives) {
    open(5);
    arrange({"AB", "CB", "", "", ""});
    seconds(2.2f);
    move(0, 2);
    // Just enough for the first car to be under way but not parked, so the second car is sent to a
    // lane whose slot 0 is taken but not yet filled.
    frames(3);
    move(1, 2);  // aims above the car still driving in
    rest();
    ASSERT_EQ(lane(2)->gameObject().childCount(), 2);
    for (int k = 0; k < 2; ++k) {
        auto* car = lane(2)->gameObject().child(k);
        // The slot follows from the car's index in the lane. The first car sent is child 0 and
        // must end in slot 0, the second in slot 1.
        EXPECT_EQ(car->transform().localPosition(), CarSort::slotPosition(k));
        EXPECT_EQ(car->transform().localEulerAngles(), pg::Vec3(90, 0, 0));
        EXPECT_FALSE(car->getComponent<pg::NavAgent>()->enabled());
    }
}

TEST_F(CarSortFixture, TheButtonsComeBackAfterTheLastBlinkCycle) {
    open(5);
    arrange({"AB", "C", "", "", ""});
    seconds(2.2f);
    move(0, 2);
    frames(2);
    EXPECT_FALSE(gm->undoButton->interactable());
    rest();
    // The lights still blink for up to 1.25 s after the stop.
    float waited = 0;
    // The three seconds bound the wait, so buttons that stay off give a failed check instead of an
    // endless loop.
    while (!gm->undoButton->interactable() && waited < 3) {
        frames(1);
        waited += 1.0f / 60;
    }
    EXPECT_TRUE(gm->undoButton->interactable());
    EXPECT_TRUE(gm->SkipButton->interactable());
    EXPECT_TRUE(gm->AddLaneButton->interactable());
    // The blink may last 1.25 s after the stop; the rest of the 1.8 s is slack.
    EXPECT_LE(waited, 1.8f);
    auto* fx = lane(2)->CarsInTube.back()->getComponent<CarSort::CarEffects>();
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->EffectsRoot->activeSelf());
}

TEST_F(CarSortFixture, NoExtraLaneOnBoardsOfTwelveLanesOrMore) {
    auto& g = open(56);
    ASSERT_EQ(g.totalTubesCount, 12);
    settle();
    seconds(2.2f);
    int from = -1;
    // Lanes 10 and 11 are the two empty ones at the start, so the search covers the first ten, and
    // a move to lane 11 is legal whatever kind is on top.
    for (int l = 0; l < 10 && from < 0; ++l)
        if (!lane(l)->CarsInTube.empty()) from = l;
    move(from, 11);
    rest();
    seconds(2.5f);
    EXPECT_TRUE(g.undoButton->interactable());
    EXPECT_FALSE(g.AddLaneButton->interactable());
}

TEST_F(CarSortFixture, TrafficKeepsAtMostThreeCarsARoad) {
    auto& g = open(5);
    settle();
    auto* roads = engine->find("Extra_Cars");
    ASSERT_NE(roads, nullptr);
    int most = 0;
    // A long stretch of game time, looked at once a second, so that the roads have time to fill
    // up.
    for (int s = 0; s < 260; ++s) {
        seconds(1);
        for (int r = 0; r < 2; ++r) {
            most = std::max(most, roads->child(r)->childCount());
            EXPECT_LE(roads->child(r)->childCount(), 3);
        }
    }
    // Three must really be reached; otherwise the limit above would also pass on roads that stay
    // almost empty.
    EXPECT_EQ(most, 3);
    // The traffic drives in view between the bars, below the board, never under the aid buttons.
    const pg::Camera& cam = *pg::Camera::main();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < roads->child(r)->childCount(); ++c) {
            const pg::Vec3 at = cam.worldToScreenPoint(roads->child(r)->child(c)->transform().position());
            EXPECT_GT(at.y, g.cameraSetting->bottomBar) << "traffic under the aid bar";
            // Screen y grows upwards from the bottom edge, so the top bar's height is taken off
            // the screen height of 1920.
            EXPECT_LT(at.y, 1920 - g.cameraSetting->topBar);
        }
}

}  // namespace
