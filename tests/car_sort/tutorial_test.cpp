// The guided tutorial on the real screen.
#include "car_sort_fixture.h"

namespace {

class TutorialScreen : public CarSortFixture {
protected:
    CarSort::Tutorial& openTutorial(int level) {
        store.setInt("Level", level);
        // Cleared so that the wait below ends on the newly loaded screen and not on a pointer from
        // an earlier one.
        tutorial = nullptr;
        engine->loadScene("CarSortTutorial");
        for (int k = 0; k < 30 && !(tutorial && tutorial->Level); ++k) frames(1);
        EXPECT_TRUE(tutorial && tutorial->Level);
        return *tutorial;
    }
    // The guide waits 1 s before its first step.
    void untilGuided(int laneNumber) {
        // At most 240 frames, or 4 s, which leaves room for the guide's first second of waiting
        // and for cars still driving.
        for (int k = 0; k < 240 && tutorial->selectLaneNumber != laneNumber; ++k) frames(1);
        ASSERT_EQ(tutorial->selectLaneNumber, laneNumber);
    }
    void tap(int lane) { tapLane(*tutorial, lane); }
    void restTutorial() {
        for (int k = 0; k < 600; ++k) {
            frames(1);
            // Both conditions are needed: cars leave one after another, so none may be on the road
            // while some have yet to be sent.
            if (tutorial->dispatching == 0 && !tutorial->anyCarDriving()) break;
        }
        frames(2);
    }
};

TEST_F(CarSortFixture, TheFirstVisitGoesToTheTutorial) {
    // Nothing is stored beforehand, so isTutorialShown is missing; the other tests set it to 1 to
    // stay on the CarSort screen.
    engine->loadScene("CarSort");
    frames(3);
    EXPECT_EQ(engine->activeScene().name(), "CarSortTutorial");
}

TEST_F(TutorialScreen, OnlyTheGuidedLaneTakesTapsAndItGlows) {
    auto& t = openTutorial(1);
    EXPECT_EQ(t.Level->childCount(), 2);
    untilGuided(0);
    seconds(1.1f);
    EXPECT_EQ(t.TutorialTextObj->text(), t.tutorialText[0]);
    ASSERT_TRUE(t.GuideGlow->activeSelf());
    EXPECT_EQ(t.GuideGlow->transform().position(), t.Level->child(0)->transform().position());
    auto from = mark();
    tap(1);
    EXPECT_EQ(countSounds("click", from), 0) << "no click for another lane";
    EXPECT_TRUE(toasted("tap the glowing lane", from)) << "but the tap is answered";
    EXPECT_EQ(t.selectedTube, nullptr);
    // A refused tap must not move the guide on to its next step.
    EXPECT_EQ(t.selectLaneNumber, 0);
    tap(0);
    EXPECT_EQ(countSounds("click", from), 1);
    EXPECT_EQ(t.selectedTube, t.laneAt(0));
    untilGuided(1);
    EXPECT_EQ(t.Level->child(0)->transform().localScale(), pg::Vec3(1, 1, 1)) << "the finished step's pulse stops";
    EXPECT_EQ(t.GuideGlow->transform().position(), t.Level->child(1)->transform().position()) << "the glow moves on";
    from = mark();
    tap(0);
    EXPECT_EQ(countSounds("click", from), 0);
    tap(1);
    EXPECT_EQ(countSounds("click", from), 1);
    restTutorial();
    EXPECT_EQ(t.laneAt(1)->CarsInTube.size(), 4u);
    // On level 1 the guide stays at lane 1 after its last step, whereas level 2 ends with -1,
    // which frees the lanes.
    EXPECT_EQ(t.selectLaneNumber, 1) << "after the last step only lane 1 takes taps";
    seconds(1.5f);
    EXPECT_TRUE(t.CompletionPanel->activeSelf());
    EXPECT_FALSE(t.TutorialTextObj->gameObject().activeSelf());
    EXPECT_FALSE(t.TextBand->activeSelf()) << "no dark band behind the panel";
    EXPECT_FALSE(t.GuideGlow->activeSelf());
}

TEST_F(TutorialScreen, AGuidedTapThatSelectsNothingStillCounts) {
    auto& t = openTutorial(1);
    // Lane 0 loses its cars before the lanes register.
    auto* lane0 = t.Level->child(0);
    // Detaching a car makes the next one child 0, so the loop takes the first child until none is
    // left.
    while (lane0->childCount() > 0) {
        auto* car = lane0->child(0);
        // Detached before it is destroyed, so the lane's child count drops at once, whenever the
        // destruction itself takes effect.
        car->transform().setParent(nullptr);
        pg::destroy(car);
    }
    untilGuided(0);
    tap(0);
    EXPECT_EQ(t.selectedTube, nullptr);
    // The guide waits for the tap and not for a selection; otherwise an empty lane would leave the
    // player stuck on this step.
    untilGuided(1);
}

TEST_F(TutorialScreen, TheLanePulsesWhileItsStepWaits) {
    auto& t = openTutorial(1);
    untilGuided(0);
    float most = 1;
    // A little over a second of frames, keeping the largest scale, which should peak 5 percent
    // above normal size.
    for (int f = 0; f < 70; ++f) {
        frames(1);
        most = std::max(most, t.Level->child(0)->transform().localScale().x);
    }
    EXPECT_NEAR(most, 1.05f, 0.005f);
}

TEST_F(TutorialScreen, WinningLevelTwoOpensTheCarSortScreenAtLevelThree) {
    auto& t = openTutorial(2);
    ASSERT_EQ(t.Level->childCount(), 3);
    const std::pair<int, int> guided[] = {{1, 2}, {0, 1}};
    for (auto [a, b] : guided) {
        untilGuided(a);
        tap(a);
        untilGuided(b);
        tap(b);
        restTutorial();
    }
    // The guide is over and -1 lets any lane be tapped, so the moves from 0 to 2 and from 0 to 1
    // below are the player's own and finish the board.
    EXPECT_EQ(t.selectLaneNumber, -1);
    tap(0);
    tap(2);
    restTutorial();
    tap(0);
    tap(1);
    restTutorial();
    seconds(2);
    ASSERT_TRUE(t.CompletionPanel->activeSelf());
    t.TapToContinue->press();
    frames(2);
    EXPECT_EQ(engine->activeScene().name(), "CarSort");
    EXPECT_EQ(store.getInt("Level", 0), 3);
    EXPECT_EQ(store.getInt("isTutorialShown", 0), 1);
    untilDealt();
    // Level 3 is a four-lane board, so the stored level was really used by the screen that opened.
    EXPECT_EQ(gm->Level->childCount(), 4);
}

TEST_F(TutorialScreen, FromALaterLevelItIsPracticeAndLeavesTheLevelAlone) {
    store.setInt("isTutorialShown", 1);
    auto& t = openTutorial(9);
    EXPECT_TRUE(t.practice());
    EXPECT_EQ(t.Level->childCount(), 3);
    EXPECT_EQ(t.LevelText->text(), "Practice");
    int cars = 0;
    for (int l = 0; l < 3; ++l) cars += t.Level->child(l)->childCount();
    // The practice board has three lanes and two kinds of four cars, not the six lanes that level
    // 9 has on the CarSort screen.
    EXPECT_EQ(cars, 8);
    // The test leaves practice without winning, so the button is enabled by hand before NextLevel
    // is called.
    t.TapToContinue->setInteractable(true);
    t.NextLevel();
    frames(2);
    EXPECT_EQ(engine->activeScene().name(), "CarSort");
    // Winning level 2 stores 3, but leaving practice must keep the level the player had reached.
    EXPECT_EQ(store.getInt("Level", 0), 9);
}

}  // namespace
