// A board at rest with no way left to a win says so and offers undo or restart.
#include "car_sort_fixture.h"

namespace {

// A full deal of four kinds over six lanes and a legal move from it that leaves no way to a win.
const std::vector<std::string> kBeforeDeadEnd = {"CBB", "ACD", "CD", "DBBA", "ACD", "A"};
constexpr int kFrom = 2, kTo = 1;

TEST_F(CarSortFixture, ADeadEndOffersUndoOrRestart) {
    open(8);
    auto* message = gm->NoWayPanel;
    arrange(kBeforeDeadEnd, true);
    seconds(2.2f);
    ASSERT_EQ(CarSort::solve(gm->boardState()).result, CarSort::SolveResult::Solvable);
    move(kFrom, kTo);
    rest();
    ASSERT_EQ(CarSort::solve(gm->boardState()).result, CarSort::SolveResult::Unsolvable);
    EXPECT_TRUE(message->activeSelf());
    ads->setReady(pg::AdKind::RewardedVideo, true);
    press(message->transform().find("Undo")->gameObject().getComponent<pg::Button>());
    ads->tick(0.1);
    frames(3);
    EXPECT_FALSE(message->activeSelf());
    EXPECT_EQ(board(), kBeforeDeadEnd);
    move(kFrom, kTo);
    rest();
    ASSERT_TRUE(message->activeSelf());
    press(message->transform().find("Restart")->gameObject().getComponent<pg::Button>());
    untilDealt();
    EXPECT_FALSE(message->activeSelf());
    EXPECT_EQ(adCalls("show interstitial"), 1);
}

}  // namespace
