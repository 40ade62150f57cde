// The desktop mediator's ads as a player sees them in the real program: a card over the screen that
// takes every touch, its countdown and close, the music paused under it, and the house banner.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driven_game.h"
#include "game/music_manager.h"
#include "game_app.h"
#include "home/list_manager.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "promotion/ad_screen.h"


namespace {

// Tests ask for an ad through pg::Services or load a scene, let time pass with ask(), then read
// the result from live objects by path and from sim. The ad calls and object lookups go straight
// to the running game, so ask() has to advance frames before a check can see their effect.
class AdCards : public DrivenGame {
protected:
    AdCards() : DrivenGame("pg-adcards") {}
    void SetUp() override {
        // Services are reset before the game starts and again after it has gone down, so no ad
        // state passes from one test to the next.
        pg::Services::reset();
        DrivenGame::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would run against a game that did not start.
        if (HasFatalFailure()) return;
        ask("seconds 1");
        sim = pg::Services::simulatedAds();
        ASSERT_NE(sim, nullptr);
    }
    void TearDown() override {
        DrivenGame::TearDown();
        pg::Services::reset();
    }

    pg::GameObject* find(const std::string& path) { return app->engine().find(path); }
    // False covers both a missing object and one that is inactive itself or through a parent.
    bool shown(const std::string& path) {
        pg::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        pg::GameObject* o = find(path);
        auto* t = o ? o->getComponent<pg::Text>() : nullptr;
        return t ? t->text() : "";
    }
    // Without a music controller this is false, the same answer as for music that plays.
    bool musicSilent() { return MusicManager::controller && MusicManager::controller->backgroundSource.mute(); }

    pg::SimulatedAds* sim = nullptr;
};

// How each full-screen ad may be closed, and what closing it at that moment earns.
struct CloseCase {
    const char* name;
    pg::AdKind kind;
    double closeAfter;           // seconds the player waits before tapping close
    bool closeOfferedAtOnce;
    std::optional<bool> watched;  // the rewarded answer; none for ads without a reward
};

class EachFullScreenAd : public AdCards, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(EachFullScreenAd, CoversTheScreenPausesMusicAndClosesAsItsRulesSay) {
    const CloseCase& c = GetParam();
    // Music must be audible beforehand, or the muted check under the ad would prove nothing.
    ASSERT_FALSE(musicSilent());
    // Stays empty until the callback runs, so an ad closed early must really report false: an
    // empty optional does not equal one holding false.
    std::optional<bool> answer;
    bool closed = false;
    switch (c.kind) {
        case pg::AdKind::RewardedVideo: pg::Services::ads().showRewardedVideo([&](bool w) { answer = w; }); break;
        case pg::AdKind::Interstitial: pg::Services::ads().showInterstitial([&] { closed = true; }); break;
        default: pg::Services::ads().showAppOpenAd([&] { closed = true; }); break;
    }
    ask("frames 2");
    ASSERT_TRUE(shown("AdScreen/fullScreenAd")) << c.name;
    EXPECT_TRUE(shown("AdScreen/fullScreenAd/adMark"));
    EXPECT_FALSE(text("AdScreen/fullScreenAd/gameName").empty());
    EXPECT_TRUE(musicSilent()) << "music pauses under a full-screen ad";
    // Exactly one of the close button and its timer may show at this point.
    EXPECT_EQ(shown("AdScreen/fullScreenAd/close"), c.closeOfferedAtOnce);
    EXPECT_EQ(shown("AdScreen/fullScreenAd/closeTimer"), !c.closeOfferedAtOnce);
    // A tap in the middle of the screen lands on the card, never on the screen under it.
    pg::GameObject* hit = pg::EventSystem::current()->raycast({540, 960});
    ASSERT_NE(hit, nullptr);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test on the path.
    EXPECT_NE(hit->path().rfind("AdScreen/", 0), std::string::npos) << hit->path();

    ask("seconds " + std::to_string(c.closeAfter));
    ASSERT_TRUE(shown("AdScreen/fullScreenAd/close")) << c.name;
    ask("tap AdScreen/fullScreenAd/close");
    ask("frames 2");
    EXPECT_FALSE(shown("AdScreen/fullScreenAd"));
    EXPECT_FALSE(sim->showing());
    EXPECT_FALSE(musicSilent()) << "music resumes once the ad is gone";
    // This tests whether an answer is expected, not its value: the early-closed rewarded case
    // holds false and still takes the first branch.
    if (c.watched)
        EXPECT_EQ(answer, c.watched) << c.name;
    else
        EXPECT_TRUE(closed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ads, EachFullScreenAd,
                         ::testing::Values(CloseCase{"interstitial", pg::AdKind::Interstitial, 2.2, false, {}},
                                           CloseCase{"app-open", pg::AdKind::AppOpen, 0, true, {}},
                                           CloseCase{"rewarded closed early", pg::AdKind::RewardedVideo, 3, true, false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "app-open" becomes "app_open".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ' || ch == '-') ch = '_';
                             return n;
                         });

TEST_F(AdCards, RewardedCountdownRunsToTheRewardAndTheBackKeyStaysWithTheAd) {
    std::optional<bool> answer;
    pg::Services::ads().showRewardedVideo([&](bool w) { answer = w; });
    ask("frames 2");
    const double full = sim->duration(pg::AdKind::RewardedVideo);
    EXPECT_EQ(text("AdScreen/fullScreenAd/countdown"), "Reward in " + std::to_string(static_cast<int>(full)) + " s");
    ask("seconds 4");
    EXPECT_EQ(text("AdScreen/fullScreenAd/countdown"), "Reward in " + std::to_string(static_cast<int>(full) - 4) + " s");
    // Together with the 4 seconds above this waits the full duration plus 0.2 s, just past the
    // end. The ad then goes away by itself, with no tap on close.
    ask("seconds " + std::to_string(full - 4 + 0.2));
    EXPECT_EQ(answer, std::optional<bool>(true)) << "watched to the end earns the reward";
    EXPECT_FALSE(shown("AdScreen/fullScreenAd"));

    // The back key on an interstitial that cannot close yet does nothing; later it closes the ad,
    // and the screen under it never sees either press.
    const std::string scene = app->engine().activeScene().name();
    pg::Services::ads().showInterstitial();
    ask("frames 2");
    ask("back");
    ask("frames 2");
    EXPECT_TRUE(sim->showing());
    // The same wait as in the interstitial close case, long enough for closing to be allowed.
    ask("seconds 2.2");
    ask("back");
    ask("frames 2");
    EXPECT_FALSE(sim->showing());
    EXPECT_EQ(app->engine().activeScene().name(), scene);
    ASSERT_NE(ListManager::instance, nullptr);
    EXPECT_FALSE(ListManager::instance->exitPanel->activeInHierarchy()) << "the home screen's leave prompt stays shut";
}

TEST_F(AdCards, TheHouseBannerFillsTheVoxelScreensBandOnceTheMediatorShowsIt) {
    // Category and model are set before the load so that they are in place when the Voxel scene
    // starts.
    ask("global set currentCategory 1");
    ask("global set currentModel 32");
    ask("load Voxel");
    ask("seconds 1");
    ASSERT_TRUE(sim->bannerVisible());
    ASSERT_TRUE(shown("UICanvas/AdsBar/houseBanner"));
    const pg::Rect band = pg::RectTransform::of(*find("UICanvas/AdsBar")).screenRect();
    // The art child is measured rather than its houseBanner parent, and all four of its edges must
    // lie within the band.
    const pg::Rect banner = pg::RectTransform::of(*find("UICanvas/AdsBar/houseBanner/art")).screenRect();
    EXPECT_GE(banner.x, band.x);
    EXPECT_GE(banner.y, band.y);
    EXPECT_LE(banner.xMax(), band.xMax());
    EXPECT_LE(banner.yMax(), band.yMax());
    sim->hideBanner();
    // One frame is enough for the screen to follow the mediator's hidden state.
    ask("frames 1");
    EXPECT_FALSE(shown("UICanvas/AdsBar/houseBanner"));
}

}  // namespace
