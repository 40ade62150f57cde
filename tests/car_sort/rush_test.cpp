// Taps in a rush: lanes tapped while cars still drive, moves started mid-drive and aids pressed
// between them never lose or duplicate a car, and every lane's counters match its cars at rest.
#include <random>

#include "car_sort_fixture.h"

namespace {

// Tallies the cars of each lane by object name, skipping the cones that share the lane as
// children. The expected number of kinds comes from the lane count: 7 lanes give 7 - 2 = 5, and
// once the extra lane has been added 8 - 2 - 1 is still 5. A lost or duplicated car shows up as a
// kind whose count is not 4.
void expectFourOfEachKind(CarSort::GameManagerCarSort& gm) {
    std::map<std::string, int> perKind;
    for (int l = 0; l < gm.Level->childCount(); ++l) {
        auto* lane = gm.Level->child(l);
        int cars = 0;
        for (int c = 0; c < lane->childCount(); ++c)
            if (!lane->child(c)->compareTag("Cone")) {
                ++perKind[lane->child(c)->name()];
                ++cars;
            }
        EXPECT_LE(cars, 4) << "lane " << l;
    }
    EXPECT_EQ(static_cast<int>(perKind.size()), gm.Level->childCount() - 2 - (gm.addLaneOptionRemaining ? 0 : 1));
    for (auto& [kind, n] : perKind) EXPECT_EQ(n, 4) << "kind " << kind;
}

TEST_F(CarSortFixture, RushedTapsKeepEveryCar) {
    auto& g = open(12);  // 7 lanes, 5 kinds
    ads->setReady(pg::AdKind::RewardedVideo, true);
    seconds(2.2f);
    // The fixed seed replays the same 400 steps on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (int step = 0; step < 400; ++step) {
        // One step in twenty asks for an undo and one in twenty for the extra lane. Once that lane
        // is used up, a 1 falls through to a lane tap.
        const int what = static_cast<int>(rng() % 20);
        if (what == 0) g.WatchUndoAd();
        else if (what == 1 && g.addLaneOptionRemaining) g.AddLaneWatchAd();
        else tapLane(static_cast<int>(rng() % static_cast<unsigned>(g.Level->childCount())));
        ads->tick(0.1);
        // Between 0 and 7 frames pass, so some taps follow each other with no frame between them
        // while others land in the middle of a drive.
        frames(static_cast<int>(rng() % 8));
        if (CarSort::GameManagerCarSort::isGameOver) break;
    }
    // The counters are compared with parked cars, so the drives must end before anything is
    // counted.
    rest();
    seconds(0.5f);
    EXPECT_GT(countSounds("starting"), 20) << "the rush made moves";
    expectFourOfEachKind(*gm);
    int empty = 0, full = 0;
    for (auto* l : gm->lanes()) {
        EXPECT_EQ(l->currColors, static_cast<int>(l->CarsInTube.size()));
        for (std::size_t k = 0; k < l->CarsInTube.size(); ++k) {
            EXPECT_EQ(l->CarsInTube[k]->parent(), &l->gameObject());
            EXPECT_EQ(l->CarsInTube[k]->transform().localPosition(), CarSort::slotPosition(static_cast<int>(k)));
        }
        // The bool adds 0 or 1, which recounts the empty lanes without using the manager's own
        // totals.
        empty += l->CarsInTube.empty();
        full += l->isFull;
    }
    EXPECT_EQ(gm->EmptyTubes, empty);
    EXPECT_EQ(gm->FullTubes, full);
}

}  // namespace
