// Level set-up on the real screen: lane counts, layouts, the deal, the kinds drawn, the pool.
#include "car_sort_fixture.h"

namespace {

using CarSort::GameManagerCarSort;

struct LevelCase {
    int level;
    int lanes;  // 0: one of 16, 17, 18
};

class LevelSetUp : public CarSortFixture, public ::testing::WithParamInterface<LevelCase> {};

// Every chosen kind has exactly four cars, the last two lanes start empty, the others full.
void expectDealt(GameManagerCarSort& gm) {
    const int L = gm.Level->childCount();
    std::map<std::string, int> perKind;
    for (int l = 0; l < L; ++l) {
        auto* lane = gm.Level->child(l);
        if (l >= L - 2) EXPECT_EQ(lane->childCount(), 0) << "lane " << l;
        else EXPECT_EQ(lane->childCount(), 4) << "lane " << l;
        for (int c = 0; c < lane->childCount(); ++c) {
            // A car object bears the name of its kind, so counting names counts kinds.
            ++perKind[lane->child(c)->name()];
            EXPECT_EQ(lane->child(c)->transform().localPosition(), CarSort::slotPosition(c));
        }
    }
    // There is one kind for each lane that starts full: nine lanes give seven kinds and 28 cars.
    EXPECT_EQ(static_cast<int>(perKind.size()), L - 2);
    for (auto& [kind, n] : perKind) EXPECT_EQ(n, 4) << "kind " << kind;
}

TEST_P(LevelSetUp, LaneCountLayoutAndDeal) {
    const LevelCase c = GetParam();
    // A level with a fixed lane count needs one deal. Where lanes is 0 the count can differ
    // between deals, so six are tried.
    for (int round = 0; round < (c.lanes ? 1 : 6); ++round) {
        auto& g = open(c.level);
        SCOPED_TRACE(g.Level->name());
        const int L = g.Level->childCount();
        if (c.lanes) {
            EXPECT_EQ(L, c.lanes);
        } else {
            EXPECT_TRUE(L >= 16 && L <= 18) << L;
            EXPECT_EQ(g.Level->name(), "Level" + std::to_string(L) + ".0") << "big boards use variant 0";
        }
        EXPECT_EQ(g.totalTubesCount, L);
        EXPECT_EQ(g.LevelText->text(), "Level " + std::to_string(c.level));
        EXPECT_NE(g.NavMesh, nullptr);
        expectDealt(g);
        settle();
        // The lanes register themselves once frames have run, so these two counters are read after
        // settle, while totalTubesCount is checked straight after the deal.
        EXPECT_EQ(static_cast<int>(g.tubesInGame.size()), L);
        EXPECT_EQ(g.EmptyTubes, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSetUp,
                         ::testing::Values(LevelCase{1, 4}, LevelCase{4, 4}, LevelCase{5, 5}, LevelCase{7, 5}, LevelCase{8, 6},
                                           LevelCase{11, 6}, LevelCase{12, 7}, LevelCase{15, 7}, LevelCase{16, 8},
                                           LevelCase{25, 8}, LevelCase{105, 16}, LevelCase{106, 0}, LevelCase{400, 0}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Rows sit on both sides of a step: 25 still gives 8 lanes and 26 gives 9. From 26 on the rows fit
// one more lane for every ten levels, up to 18 at level 116. For level 106 the table says 17,
// though the board dealt there may have 16, 17 or 18.
TEST(LaneCount, FollowsTheLevelTable) {
    const std::pair<int, int> table[] = {{1, 4},   {4, 4},   {5, 5},   {7, 5},   {8, 6},    {11, 6},   {12, 7},
                                         {15, 7},  {16, 8},  {25, 8},  {26, 9},  {96, 16},  {105, 16}, {106, 17},
                                         {116, 18}, {125, 18}, {126, 18}, {5000, 18}};
    for (auto [level, lanes] : table) EXPECT_EQ(GameManagerCarSort::CalculateTubes(level), lanes) << level;
}

TEST_F(CarSortFixture, LayoutVariantsPerLaneCount) {
    auto& g = open(1);
    for (int L = 4; L <= 18; ++L) {
        std::set<int> seen;
        // The draw is random, so it is repeated often enough that each of at most four variants is
        // all but certain to appear.
        for (int k = 0; k < 200; ++k) seen.insert(g.GetVersion(L));
        const std::set<int> want = L < 7 ? std::set<int>{0, 1, 2, 3} : L <= 10 ? std::set<int>{0, 1, 2} : std::set<int>{0};
        EXPECT_EQ(seen, want) << L << " lanes";
    }
}

// Template names here are plain car numbers; std::stoi throws on a name that does not start with a
// number.
std::vector<int> numbers(const std::vector<const pg::Template*>& templates) {
    std::vector<int> out;
    for (auto* t : templates) out.push_back(std::stoi(t->name));
    return out;
}

TEST_F(CarSortFixture, SixteenLanesWithOnlyPackZeroTopUpFromTheNextCars) {
    auto& g = open(100);  // 16 lanes: 14 kinds
    // Pack zero has only the 13 cars 0 to 12, one short of the 14 kinds needed, so the list must
    // run on into 13, 14 and 15.
    std::vector<int> want;
    for (int n = 0; n < 16; ++n) want.push_back(n);
    EXPECT_EQ(numbers(g.pourCar), want);
    // The kinds on the board are picked out of pourCar, so they must lie in the same range.
    for (auto* t : g.mySelectedCars) EXPECT_LT(std::stoi(t->name), 16);
}

TEST_F(CarSortFixture, AllOwnedPacksDrawFromEachOwnedPackInOrder) {
    // A DefaultPack of -1 means all owned packs and is kept as it is, unlike -3, which the stored
    // value tests expect to be read as 0.
    store.setInt("DefaultPack", -1);
    store.setInt("2pack", 1);
    auto& g = open(1);
    std::vector<int> want;
    for (int n = 0; n <= 12; ++n) want.push_back(n);
    // A pack has 13 cars, so pack 2 starts at 2 * 13 = 26 and ends at 38. Pack 1 is not owned, so
    // 13 to 25 must be absent.
    for (int n = 26; n <= 38; ++n) want.push_back(n);
    EXPECT_EQ(numbers(g.pourCar), want);
}

TEST_F(CarSortFixture, FirstRunUnlocksTheFirstFiveCarsAndOwnsPackZero) {
    open(1);
    EXPECT_EQ(store.getInt("RunOnlyOnce", 0), 1);
    // The key ends in "locked", but a stored 1 marks an unlocked car. The loop goes one past the
    // last unlocked car to show that car 5 has no such mark.
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(store.getInt(std::to_string(n) + "locked", 0), n <= 4 ? 1 : 0) << n;
    EXPECT_EQ(store.getInt("0pack", 0), 1);
}

TEST_F(CarSortFixture, ASecondVisitReusesThePooledCars) {
    auto& g = open(20);
    settle();
    // The baseline for the check at the end: whatever is created from here on belongs to the
    // second visit.
    const int made = CarSort::CarPool::createdCount();
    std::set<pg::GameObject*> first;
    std::set<std::string> firstKinds;
    for (auto& [kind, cars] : CarSort::CarPool::Pool) {
        // The raw pointers are kept across two scene changes. That works because the pool keeps
        // its cars alive, only inactive, while the Home scene is open.
        first.insert(cars.begin(), cars.end());
        firstKinds.insert(std::to_string(kind));
    }
    g.ExitMiniGame();
    seconds(2);
    ASSERT_EQ(engine->activeScene().name(), "Home");
    for (auto* car : first) EXPECT_FALSE(car->activeSelf()) << "a car left on the way home";
    // The same level again, so that both visits need the same number of kinds, six on eight lanes.
    store.setInt("Level", 20);
    engine->loadScene("CarSort");
    untilDealt();
    std::set<std::string> newKinds;
    for (int l = 0; l < gm->Level->childCount(); ++l)
        for (int c = 0; c < gm->Level->child(l)->childCount(); ++c) {
            auto* car = gm->Level->child(l)->child(c);
            // A pooled car must still bear a kind seen on the first visit. A car made now belongs
            // to a kind that is new, which the loop below checks.
            if (!first.count(car)) newKinds.insert(car->name());
            else if (firstKinds.count(car->name()) == 0) ADD_FAILURE() << "a car changed kind";
        }
    for (const auto& k : newKinds) EXPECT_FALSE(firstKinds.count(k)) << "kind " << k << " was made twice";
    // Cars are made four to a kind. If the second deal brings two kinds the pool lacks, exactly
    // eight cars are added; if it brings none, the count stays the same.
    EXPECT_EQ(CarSort::CarPool::createdCount(), made + 4 * static_cast<int>(newKinds.size()));
}

TEST_F(CarSortFixture, RestartingDealsANewBoardForTheSameLevel) {
    auto& g = open(30);
    settle();
    const auto before = board();
    g.RestartLevel();
    untilDealt();
    expectDealt(*gm);
    // Level 30 has nine lanes, so seven kinds and 28 cars are shuffled. That makes an identical
    // second deal so unlikely that the boards can be compared directly below.
    EXPECT_EQ(gm->Level->childCount(), 9);
    EXPECT_EQ(store.getInt("Level", 0), 30);
    EXPECT_EQ(adCalls("show interstitial"), 1);
    EXPECT_NE(board(), before);
}

// A deal that is already won (possible with two kinds) would leave nothing to tap: it is dealt again,
// and no kept deal is one the solver proves unwinnable.
TEST_F(CarSortFixture, NoDealIsWonOrProvenUnwinnable) {
    auto& g = open(1);
    int redealt = 0;
    // Eight cars of two kinds can lie in 70 different orders, two of them already sorted. With an
    // even shuffle that is one deal in 35, or about three in 120, which is what the redealt count
    // relies on.
    for (int k = 0; k < 120; ++k) {
        settle();
        const CarSort::Board b = g.boardState();
        EXPECT_FALSE(CarSort::isWon(b));
        EXPECT_NE(CarSort::solve(b).result, CarSort::SolveResult::Unsolvable);
        // dealsTried above 1 means that at least one deal was thrown away before this board was
        // kept.
        if (g.dealsTried > 1) ++redealt;
        g.RestartLevel();
        untilDealt();
    }
    EXPECT_GT(redealt, 0) << "two kinds on 4 lanes are sometimes dealt already sorted";
}

}  // namespace

namespace {

// The biggest boards: every kept deal comes with the game's own shortest win, and that move list,
// replayed on the board as dealt, wins it. Many deals, so the few unwinnable ones a random deal
// makes at 18 lanes are met (and dealt again) along the way.
TEST_F(CarSortFixture, EveryEighteenLaneDealIsWonByTheGamesOwnMoves) {
    auto& g = open(300);
    int eighteen = 0, redealt = 0;
    // At this level the lane count varies from deal to deal, so the loop counts only boards of 18
    // lanes. The limit of 400 ends the test if they stay too rare, and the count check after the
    // loop then fails.
    for (int k = 0; eighteen < 40 && k < 400; ++k) {
        settle();
        if (g.totalTubesCount == 18) {
            ++eighteen;
            redealt += g.dealsTried > 1;
            // The move list starts from the board as dealt, so the copy is taken before any car
            // has moved.
            CarSort::Board b = g.boardState();
            ASSERT_FALSE(g.shortestWin().empty());
            EXPECT_EQ(static_cast<int>(g.shortestWin().size()), g.fewestMoves);
            for (const auto& m : g.shortestWin()) {
                // The count must match exactly before the move is applied: a wrong one would leave
                // a different board, and each later move would be judged against that.
                ASSERT_EQ(CarSort::movableCount(b, m.from, m.to), m.count) << "deal " << k;
                CarSort::applyMove(b, m);
            }
            EXPECT_TRUE(CarSort::isWon(b)) << "deal " << k;
        }
        g.RestartLevel();
        untilDealt();
    }
    EXPECT_EQ(eighteen, 40);
    EXPECT_GT(redealt, 0) << "some 18-lane deals cannot be won and must have been dealt again";
}

}  // namespace
