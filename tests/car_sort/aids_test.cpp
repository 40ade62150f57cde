// Undo, skip, the extra lane, the next level and the panels, on the real screen.
#include "car_sort_fixture.h"

namespace {

// Runs each aid in two steps, a call on `gm` that asks for it and `answerAds` that settles the ad.
// Keeping the steps apart lets a test act while an ad is pending, such as changing the scene or
// tapping again.
class Aids : public CarSortFixture {
protected:
    // Ready stays on after an ad is used, so one call covers several aids in the same test.
    void watchAds() {
        ads->setReady(pg::AdKind::RewardedVideo, true);
        ads->setRewardedAnswer(true);
    }
    // Ticks the ad service first, then runs a frame so the screen can act on the answer before the
    // test checks it.
    void answerAds() {
        ads->tick(0.1);
        frames(1);
    }
    // Leaves the level one move from won: complete lanes, then three and one of the last kind.
    std::pair<int, int> nearlyWon() {
        // Needs at least three lanes, two more than there are kinds. With five lanes there are
        // three kinds, giving AAAA, BBBB, CCC, C and an empty lane; the returned pair {3, 2} moves
        // the lone C onto its three fellows.
        const int L = gm->Level->childCount();
        std::vector<std::string> lanes(static_cast<std::size_t>(L));
        const int kinds = L - 2;
        for (int k = 0; k < kinds - 1; ++k) lanes[static_cast<std::size_t>(k)] = std::string(4, static_cast<char>('A' + k));
        lanes[static_cast<std::size_t>(kinds - 1)] = std::string(3, static_cast<char>('A' + kinds - 1));
        lanes[static_cast<std::size_t>(kinds)] = std::string(1, static_cast<char>('A' + kinds - 1));
        arrange(lanes);
        return {kinds, kinds - 1};
    }
    void win() {
        auto [from, to] = nearlyWon();
        seconds(2.2f);
        move(from, to);
        rest();
    }
};

// In a lane string the last letter is the car that leaves first, so moving lane 0 of ABBB takes
// the three Bs and leaves A. Two moves are made so that the undos can be checked one at a time,
// newest first.
TEST_F(Aids, UndoPutsTheCarsBackAtOnceAndRestoresTheCounters) {
    open(5);
    arrange({"ABBB", "CAAA", "CC", "", ""});
    seconds(2.2f);
    move(0, 4);  // B B B onto an empty lane
    rest();
    move(1, 0);  // A A A onto A
    rest();

    ASSERT_EQ(board(), (std::vector<std::string>{"AAAA", "C", "CC", "", "BBB"}));
    ASSERT_TRUE(lane(0)->isFull);
    ASSERT_EQ(gm->FullTubes, 1);
    watchAds();
    gm->WatchUndoAd();
    answerAds();
    // Only the second move is taken back; the Bs of the first stay in lane 4.
    EXPECT_EQ(board(), (std::vector<std::string>{"A", "CAAA", "CC", "", "BBB"}));
    EXPECT_FALSE(lane(0)->ConeRef->activeSelf()) << "the undone lane's cone goes";
    EXPECT_FALSE(lane(0)->isFull);
    EXPECT_FALSE(lane(0)->isFilled);
    EXPECT_EQ(gm->FullTubes, 0);
    // Child 0 is the C that never left. Children 1 to 3 are the returned As, which must already
    // stand exactly on their slots.
    for (int k = 1; k < 4; ++k) EXPECT_EQ(lane(1)->gameObject().child(k)->transform().localPosition(), CarSort::slotPosition(k));
    gm->WatchUndoAd();
    answerAds();
    EXPECT_EQ(board(), (std::vector<std::string>{"ABBB", "CAAA", "CC", "", ""}));
    EXPECT_TRUE(lane(4)->isEmpty);
    // Lanes 3 and 4 are empty again, as they were dealt.
    EXPECT_EQ(gm->EmptyTubes, 2);
    EXPECT_TRUE(gm->Record.empty());
    for (auto* l : gm->lanes()) EXPECT_EQ(l->currColors, static_cast<int>(l->CarsInTube.size()));
    frames(2);
    EXPECT_FALSE(gm->anyCarDriving()) << "undo jumps, it does not drive";
}

// An ad answered once the player has left the screen (the scene changed while it was up) rewards
// nothing; the freed screen is never touched.
TEST_F(Aids, AdAnsweredAfterTheScreenIsGoneRewardsNothing) {
    open(5);
    arrange({"ABBB", "CAAA", "CC", "", ""});
    seconds(2.2f);
    // Gives the undo a record to work on; with none it would stop at its message and no ad would
    // be pending when the scene changes.
    move(0, 4);
    rest();
    watchAds();
    gm->WatchUndoAd();
    engine->loadScene("Home");
    frames(1);
    // Read after the scene change, so that only the late answer could make a difference.
    const int coins = pg::PreferenceStore::current().getInt("Coins", 0);
    answerAds();
    EXPECT_EQ(pg::PreferenceStore::current().getInt("Coins", 0), coins);
}

TEST_F(Aids, UndoAtTheStartShowsAMessageAndNoAd) {
    open(5);
    settle();
    // An ad is ready on purpose: the zero shows below then come from the empty record and not from
    // a lack of ads.
    watchAds();
    const auto from = mark();
    gm->WatchUndoAd();
    answerAds();
    EXPECT_TRUE(toasted("Level At Start. Undo Unavailable.", from));
    EXPECT_EQ(adCalls("show"), 0);
}

TEST_F(Aids, NoAdReadyShowsEachAidsMessage) {
    open(5);
    arrange({"AB", "C", "", "", ""});
    seconds(2.2f);
    // Without a recorded move the undo would answer that the level is at its start, before it came
    // to the missing ad.
    move(0, 2);
    rest();
    // Both rewarded kinds are turned off, so neither can stand in for the other.
    for (auto kind : {pg::AdKind::RewardedVideo, pg::AdKind::RewardedInterstitial}) ads->setReady(kind, false);
    const auto from = mark();
    gm->WatchUndoAd();
    gm->WatchAd();
    gm->AddLaneWatchAd();
    answerAds();
    EXPECT_TRUE(toasted("Ad Not Avaiable.", from));
    EXPECT_TRUE(toasted("Ad Not Available", from));
    EXPECT_TRUE(toasted("Ad Not Available.", from));
    // A refused aid changes nothing: the move can still be undone, the level stays and no lane is
    // added.
    EXPECT_EQ(gm->Record.size(), 1u);
    EXPECT_EQ(store.getInt("Level", 0), 5);
    EXPECT_EQ(gm->totalTubesCount, 5);
}

TEST_F(Aids, SkipAdvancesTheLevelAndEveryEighthUnlocksACar) {
    open(5);
    struct Step {
        int skips;
        int maxRender;
        int skipCount;
        int lastUnlocked;
    };
    // `skips` is a running total, so the rows must ascend. The eighth skip unlocks car 16 and
    // lowers the maximum to 15; 88 skips are eleven unlocks, 16 - 11 = 5. There it stops: at 96
    // the maximum is still 5 and the count stays at 8 instead of returning to 0.
    const Step table[] = {{7, 16, 7, 0}, {8, 15, 0, 16}, {16, 14, 0, 15}, {88, 5, 0, 6}, {96, 5, 8, 6}};
    int done = 0;
    for (const Step& s : table) {
        while (done < s.skips) {
            gm->SkipLevel();
            ++done;
        }
        untilDealt();
        EXPECT_EQ(store.getInt("Level", 0), 5 + s.skips) << s.skips;
        // The fallback 16 is the value expected while nothing has been unlocked.
        EXPECT_EQ(store.getInt("maxRenderNumber", 16), s.maxRender) << s.skips;
        EXPECT_EQ(store.getInt("SkipCount", 0), s.skipCount) << s.skips;
        if (s.lastUnlocked) {
            EXPECT_EQ(store.getInt(std::to_string(s.lastUnlocked) + "locked", 0), 1) << s.skips;
        }
    }
    EXPECT_EQ(store.getInt("4locked", 0), 1) << "set on the first run";
}

// One ad pays out one aid, however often the button is tapped while it shows.
TEST_F(Aids, ADoubleTapOnAnAidWatchesOneAd) {
    open(5);
    settle();
    watchAds();
    gm->WatchAd();
    gm->WatchAd();
    answerAds();
    untilDealt();
    EXPECT_EQ(store.getInt("Level", 0), 6);
    EXPECT_EQ(adCalls("show rewarded"), 1);
    gm->WatchAd();
    answerAds();
    untilDealt();
    EXPECT_EQ(store.getInt("Level", 0), 7) << "the next ad is taken again";
}

TEST_F(Aids, TheExtraLaneKeepsEveryCarRecordAndCone) {
    open(12);  // 7 lanes
    arrange({"AAAA", "BBBE", "CC", "DD", "CE", "", ""});
    seconds(2.2f);
    // Moves the single E onto empty lane 5, which leaves a record for the new layout to carry
    // over.
    move(1, 5);
    rest();
    const auto before = board();
    watchAds();
    const auto from = mark();
    gm->AddLaneWatchAd();
    answerAds();
    seconds(0.3f);
    settle();
    ASSERT_EQ(gm->Level->childCount(), 8);
    EXPECT_EQ(gm->totalTubesCount, 8);
    EXPECT_TRUE(gm->Level->name() == "Level8.0" || gm->Level->name() == "Level8.1" || gm->Level->name() == "Level8.2");
    auto after = board();
    EXPECT_EQ(after.back(), "");
    // With the new empty lane taken off the end, the other lanes must match in content and order,
    // since the record refers to them by index.
    after.pop_back();
    EXPECT_EQ(after, before);
    ASSERT_EQ(gm->Record.size(), 1u);
    // From lane 1, to lane 5, one car.
    EXPECT_EQ(gm->Record[0], (std::array<int, 3>{1, 5, 1}));
    EXPECT_TRUE(lane(0)->isFull);
    EXPECT_EQ(gm->FullTubes, 1);
    // Lane 6 was already empty and the added lane is the second.
    EXPECT_EQ(gm->EmptyTubes, 2);
    // Rebuilding a lane that was complete must not celebrate it again.
    EXPECT_EQ(countSounds("completion", from), 0);
    pg::GameObject* last = lane(0)->gameObject().child(lane(0)->gameObject().childCount() - 1);
    EXPECT_TRUE(last->compareTag("Cone") && last->activeSelf()) << "the complete lane keeps its cone";
    EXPECT_FALSE(gm->PlayParticles);
    EXPECT_FALSE(gm->AddLaneButton->interactable());
    // The record still undoes onto the right lanes.
    gm->WatchUndoAd();
    answerAds();
    EXPECT_EQ(board()[1], "BBBE");
    const auto again = mark();
    // Calls the aid directly, past the disabled button, so the limit is checked in the aid itself
    // too.
    gm->AddLaneWatchAd();
    answerAds();
    EXPECT_TRUE(toasted("Cannot Add More Lanes", again));
    EXPECT_EQ(gm->Level->childCount(), 8);
}

// `level` is the one being won. Winning 4 leads to 5 without an interstitial, while winning 5
// leads to 6 and shows one.
struct NextCase {
    int level;
    int interstitials;
};

// `Aids` already brings the test base class, so only the parameter interface is added.
class NextLevel : public Aids, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, TheWinnerContinuesWithAnInterstitialFromLevelSix) {
    open(GetParam().level);
    win();
    EXPECT_FALSE(gm->CompletionPanel->activeSelf());
    const auto from = mark();
    // Shown after 0.5 s of real time, sliding in over 0.2 s; the sound and the continue button
    // 0.2 s after it starts.
    seconds(0.45f);
    EXPECT_FALSE(gm->CompletionPanel->activeSelf());
    // About 0.55 s after the win: the panel is up, but its button waits until about 0.7 s. The
    // next step reaches 0.8 s, and the one after it the end of the slide.
    seconds(0.1f);
    EXPECT_TRUE(gm->CompletionPanel->activeSelf());
    EXPECT_FALSE(gm->TapToContinue->interactable());
    seconds(0.25f);
    EXPECT_TRUE(gm->TapToContinue->interactable());
    EXPECT_EQ(countSounds("completion", from), 1);
    seconds(0.2f);
    EXPECT_EQ(gm->CompletionPanel->transform().localPosition(), gm->Center->transform().localPosition());
    gm->TapToContinue->press();
    gm->TapToContinue->press();  // a double tap continues once
    seconds(0.5f);
    untilDealt();
    EXPECT_EQ(store.getInt("Level", 0), GetParam().level + 1);
    EXPECT_EQ(adCalls("show interstitial"), GetParam().interstitials);
    EXPECT_FALSE(gm->CompletionPanel->activeSelf());
    EXPECT_EQ(gm->LevelText->text(), "Level " + std::to_string(GetParam().level + 1));
}

INSTANTIATE_TEST_SUITE_P(Levels, NextLevel, ::testing::Values(NextCase{4, 0}, NextCase{5, 1}, NextCase{9, 1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(Aids, TheRatingStarsPopInOneAfterAnother) {
    open(5);
    ASSERT_NE(gm->StarBase, nullptr);
    gm->OpenRateUsPanel();
    // 0.2 s of game time, then one star every 0.15 s of real time, each growing over 0.3 s.
    std::vector<float> started;
    // Ninety frames are 1.5 s, enough for the last star, which starts at about 0.95 s and is full
    // size by about 1.25 s.
    for (int f = 0; f < 90; ++f) {
        frames(1);
        for (int k = static_cast<int>(started.size()); k < 5; ++k)
            if (gm->StarBase->child(k)->transform().localScale().x > 0) started.push_back((f + 1) / 60.0f);
    }
    ASSERT_EQ(started.size(), 5u);
    // The expected starts are 0.35, 0.50, 0.65, 0.80 and 0.95 s; the tolerance is a little over
    // two frames.
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(started[static_cast<std::size_t>(k)], 0.35f + 0.15f * static_cast<float>(k), 0.04f) << k;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(gm->StarBase->child(k)->transform().localScale(), pg::Vec3(1, 1, 1));
    EXPECT_EQ(gm->i, 0);
}

TEST_F(Aids, RatingOpensTheStorePageAndItsCloseBringsThePanelBack) {
    open(5);
    win();
    // Lets the completion panel finish arriving, since the rating button pressed below sits on it.
    seconds(1);
    auto* rate = engine->find("Canvas/RateUsPanel");
    ASSERT_NE(rate, nullptr);
    press(engine->find("Canvas/CompletionPanel/rateFromPanel")->getComponent<pg::Button>());
    EXPECT_TRUE(rate->activeSelf());
    EXPECT_FALSE(gm->CompletionPanel->activeSelf());
    const auto from = mark();
    gm->RateUs();
    EXPECT_EQ(store.getInt("ratePanelShown", 0), 1);
    const auto urls = journal(pg::JournalKind::Url, from);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("https://play.google.com/store/apps/details?id="), std::string::npos) << urls[0];
    gm->CloseRateUsPanel(rate);
    EXPECT_FALSE(rate->activeSelf());
    seconds(0.8f);
    EXPECT_TRUE(gm->CompletionPanel->activeSelf());
}

}  // namespace

namespace {

class Hints : public Aids {
protected:
    // Solves the board as it stands, so the result can be compared with the count the game keeps
    // for itself.
    int fewestNow() { return static_cast<int>(CarSort::solve(gm->boardState()).moves.size()); }
    void hint() {
        gm->WatchHintAd();
        answerAds();
        rest();
        frames(3);  // the check at rest answers
    }
};

// The first hint of a level is free, later ones come through the rewarded ad; each makes the next
// move of a shortest win, so hints alone win in the fewest moves, and the panel says so.
TEST_F(Hints, DriveAShortestWinAndThePanelShowsMovesAndFewest) {
    open(8);
    seconds(2.2f);
    // Taken before any move, as the yardstick for the whole test.
    const int fewest = gm->fewestMoves;
    ASSERT_GT(fewest, 2);
    ASSERT_EQ(fewestNow(), fewest) << "the deal's own count is the true fewest";

    hint();
    EXPECT_EQ(fewestNow(), fewest - 1);
    EXPECT_EQ(adCalls("show rewarded"), 0) << "the first hint is free";

    const auto before = board();
    // Both kinds go off here; `watchAds` later brings back only the rewarded video, which is
    // enough for the paid hints.
    ads->setReady(pg::AdKind::RewardedVideo, false);
    ads->setReady(pg::AdKind::RewardedInterstitial, false);
    const std::size_t from = mark();
    hint();
    EXPECT_EQ(board(), before) << "no ad, no second hint";
    EXPECT_TRUE(toasted("Ad Not Available.", from));

    watchAds();
    // One hint is already spent, so `fewest` - 1 remain, each paid with an ad. A deal of five
    // moves would take one free hint and four ads.
    for (int k = 1; k < fewest; ++k) hint();
    EXPECT_EQ(adCalls("show rewarded"), fewest - 1);
    EXPECT_TRUE(gm->isGameOver);
    seconds(1);
    ASSERT_TRUE(gm->CompletionPanel->activeSelf());
    EXPECT_EQ(gm->MovesText->text(), "Moves " + std::to_string(fewest) + "   Fewest " + std::to_string(fewest));
}

// While cars drive the way is not known yet: the hint waits and says so, and nothing is spent.
TEST_F(Hints, WaitForTheBoardToRest) {
    open(8);
    seconds(2.2f);
    const auto& m = gm->shortestWin().front();
    move(m.from, m.to);
    const std::size_t from = mark();
    // Asked with no `rest` after the move, so the cars are still on their way. The free hint must
    // survive the refusal.
    gm->WatchHintAd();
    EXPECT_TRUE(toasted("Wait for the cars to park.", from));
    EXPECT_EQ(gm->freeHints, 1);
}

}  // namespace
