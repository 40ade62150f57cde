// The simulated ad screen's state machine, readiness, answers and the no-re-entrancy promise.
#include "platform/services/ads.h"

#include "services_test_support.h"

#include <gtest/gtest.h>

namespace pg {
namespace {

using test::JournalMark;

// A mediator is driven by hand here: a test shows an ad, passes time in through tick, and checks
// after each step whether the callback has arrived. The parameterised suite takes rewarded ads
// through their possible endings, and the later tests cover refusals, a callback that shows
// another ad, start-up with the banner, and the recording double. Callbacks write to locals by
// reference, so a test can tell an answer given inside show from one given later. A JournalMark
// made before the mediator acts limits the journal check to the entries that follow it.
enum class Finish { AnswerWatched, AnswerSkipped, CloseEarly, RunOut };

struct RewardedCase {
    const char* label;
    AdKind kind;
    Finish finish;
    bool expectWatched;
};

class RewardedOutcome : public ::testing::TestWithParam<RewardedCase> {};

// Lets one test body cover both rewarded formats. Any kind other than RewardedVideo goes to the
// rewarded interstitial, so a case added with AdKind::Interstitial would show the wrong format.
void showRewarded(AdMediator& ads, AdKind kind, AdMediator::RewardCallback cb) {
    if (kind == AdKind::RewardedVideo) {
        ads.showRewardedVideo(std::move(cb));
    } else {
        ads.showRewardedInterstitial(std::move(cb));
    }
}

TEST_P(RewardedOutcome, CallsBackOnceWithTheOutcome) {
    const auto& c = GetParam();
    JournalMark mark;
    SimulatedAds ads;
    // The duration fixes the arithmetic below: 10 - 1 leaves 9, then 8.5 leaves 0.5, and the last
    // 0.5 lands on zero. These values are exact in binary, so no rounding remainder can keep the
    // ad open.
    ads.setDuration(c.kind, 10);
    std::vector<bool> answers;

    showRewarded(ads, c.kind, [&](bool watched) { answers.push_back(watched); });
    EXPECT_TRUE(answers.empty()) << "no answer from inside show";
    ASSERT_TRUE(ads.showing());
    EXPECT_EQ(ads.showingKind(), c.kind);

    ads.tick(1.0);
    EXPECT_DOUBLE_EQ(ads.secondsLeft(), 9.0);
    EXPECT_TRUE(answers.empty());

    switch (c.finish) {
        case Finish::AnswerWatched: EXPECT_TRUE(ads.answer(true)); break;
        case Finish::AnswerSkipped: EXPECT_TRUE(ads.answer(false)); break;
        case Finish::CloseEarly: EXPECT_TRUE(ads.close()); break;
        // Running out counts as watched, unlike closing early. The time is split in two so that an
        // answer given before the full duration would be noticed.
        case Finish::RunOut:
            ads.tick(8.5);
            EXPECT_TRUE(answers.empty()) << "still half a second to go";
            ads.tick(0.5);
            break;
    }
    // Fatal on purpose, because answers[0] is read next. The exact count also catches a callback
    // that ran twice.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], c.expectWatched);
    EXPECT_FALSE(ads.showing());

    // Nothing is shown any more: later frames, answers and closes change nothing.
    ads.tick(30);
    EXPECT_FALSE(ads.answer(true));
    EXPECT_FALSE(ads.close());
    EXPECT_EQ(answers.size(), 1u);

    // The kind's own name goes into the expected texts, so one expectation fits both formats. The
    // list must match exactly, so the long tick and the refused answer and close above may not add
    // entries.
    const std::string name(adKindName(c.kind));
    EXPECT_EQ(mark.texts(JournalKind::Ad),
              (std::vector<std::string>{"show " + name,
                                        name + (c.expectWatched ? " watched=1" : " watched=0")}));
}

// The lambda turns each label into the test's name suffix. GoogleTest needs these to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SimulatedAds, RewardedOutcome,
    ::testing::Values(
        RewardedCase{"VideoWatched", AdKind::RewardedVideo, Finish::AnswerWatched, true},
        RewardedCase{"VideoSkipped", AdKind::RewardedVideo, Finish::AnswerSkipped, false},
        RewardedCase{"VideoClosedEarly", AdKind::RewardedVideo, Finish::CloseEarly, false},
        RewardedCase{"VideoRunsOut", AdKind::RewardedVideo, Finish::RunOut, true},
        RewardedCase{"InterstitialWatched", AdKind::RewardedInterstitial, Finish::AnswerWatched, true},
        RewardedCase{"InterstitialClosedEarly", AdKind::RewardedInterstitial, Finish::CloseEarly, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SimulatedAds, NotReadyAnswersNotWatchedOnTheNextTick) {
    JournalMark mark;
    SimulatedAds ads;
    // Two kinds are switched off and the rewarded interstitial is left alone, which shows that
    // readiness is kept per kind.
    ads.setReady(AdKind::RewardedVideo, false);
    ads.setReady(AdKind::Interstitial, false);
    EXPECT_FALSE(ads.isRewardedVideoReady());
    EXPECT_TRUE(ads.isRewardedInterstitialReady());
    EXPECT_FALSE(ads.isInterstitialReady());

    std::vector<bool> rewarded;
    int closed = 0;
    // Both requests must still be answered, or a caller waiting for its callback would hang. The
    // answer is held until the next tick, so neither callback runs inside show.
    ads.showRewardedVideo([&](bool w) { rewarded.push_back(w); });
    ads.showInterstitial([&] { ++closed; });
    EXPECT_FALSE(ads.showing());
    EXPECT_TRUE(rewarded.empty());
    EXPECT_EQ(closed, 0);

    ads.tick(0.016);
    EXPECT_EQ(rewarded, std::vector<bool>{false});
    EXPECT_EQ(closed, 1);
    // A second tick shows that the held answers were removed once delivered.
    ads.tick(0.016);
    EXPECT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(closed, 1);
    // Both show entries come before both answers, because the answers are delivered in the tick,
    // in the order the ads were asked for.
    EXPECT_EQ(mark.texts(JournalKind::Ad),
              (std::vector<std::string>{"show rewarded not-ready", "show interstitial not-ready",
                                        "rewarded watched=0", "interstitial closed"}));
}

TEST(SimulatedAds, ASecondAdWhileOneShowsIsRefusedAndTheFirstCarriesOn) {
    SimulatedAds ads;
    // One second passes before the second request and one after it, so 5 - 2 = 3 seconds must
    // remain. A refused request may neither restart nor pause the ad on screen.
    ads.setDuration(AdKind::Interstitial, 5);
    int closed = 0;
    std::vector<bool> rewarded;
    ads.showInterstitial([&] { ++closed; });
    ads.tick(1);
    ads.showRewardedVideo([&](bool w) { rewarded.push_back(w); });
    ads.tick(1);
    // The refused request gets its "not watched" on the next tick, while the interstitial's own
    // callback stays pending.
    EXPECT_EQ(rewarded, std::vector<bool>{false});
    EXPECT_EQ(ads.showingKind(), AdKind::Interstitial);
    EXPECT_DOUBLE_EQ(ads.secondsLeft(), 3.0);
    ads.tick(3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads.showing());
}

TEST(SimulatedAds, ACallbackMayAskForTheNextAd) {
    SimulatedAds ads;
    int rewards = 0;
    // This callback runs from answer. The rewarded ad must already be off the screen by then, or
    // the interstitial asked for here would be refused as a second ad.
    ads.showRewardedVideo([&](bool watched) {
        if (watched) ++rewards;
        ads.showInterstitial();
    });
    ASSERT_TRUE(ads.answer(true));
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads.showingKind(), AdKind::Interstitial);
    // Closing the interstitial must not reach the earlier reward callback again, so the reward
    // count stays at 1.
    EXPECT_TRUE(ads.close());
    EXPECT_EQ(rewards, 1);
}

TEST(SimulatedAds, StartUpAndBanner) {
    JournalMark mark;
    SimulatedAds ads;
    int started = 0;
    // The callback is held for the first tick, and it may call back into the mediator, here to
    // show the banner.
    ads.initialise([&] {
        ++started;
        ads.showBanner(BannerPosition::Bottom, BannerSize::Adaptive);
    });
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(ads.initialised());
    ads.tick(0.016);
    EXPECT_EQ(started, 1);
    ads.tick(0.016);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(ads.initialised());
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_EQ(ads.bannerPosition(), BannerPosition::Bottom);
    // Readiness hides the banner without a hide request. The journal list at the end has no entry
    // for either readiness change.
    ads.setReady(AdKind::Banner, false);
    EXPECT_FALSE(ads.bannerVisible()) << "no fill, no banner";
    ads.setReady(AdKind::Banner, true);
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_EQ(mark.texts(JournalKind::Ad),
              (std::vector<std::string>{"initialise", "initialised", "show banner bottom adaptive",
                                        "hide banner"}));
}

// A mediator that answers from inside show, as some real ones do when they have nothing.
class EagerAds : public RecordingAds {
protected:
    // Answers before show has returned, with watched set to true. The callback goes through
    // deliverReward and is not called directly, which leaves the moment of delivery to the base
    // class.
    void doShowRewarded(AdKind kind, RewardCallback onDone) override {
        deliverReward(kind, std::move(onDone), true);
    }
};

TEST(AdMediator, AnAnswerGivenInsideShowIsHeldForTheNextDrain) {
    EagerAds ads;
    int calls = 0;
    ads.showRewardedVideo([&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    // A tick of zero seconds passes no time but still delivers held answers.
    ads.tick(0);
    EXPECT_EQ(calls, 1);
}

TEST(RecordingAds, AnswersTheScriptOnTheNextTickAndKeepsTheCalls) {
    RecordingAds ads;
    // The first answer below is false because of this script, the second because its kind is not
    // ready. Both arrive on the same tick, in call order.
    ads.setRewardedAnswer(false);
    ads.setReady(AdKind::RewardedInterstitial, false);
    std::vector<bool> answers;
    ads.showRewardedVideo([&](bool w) { answers.push_back(w); });
    ads.showRewardedInterstitial([&](bool w) { answers.push_back(w); });
    ads.showInterstitial();
    ads.showInterstitial();
    EXPECT_TRUE(answers.empty());
    ads.tick(0);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(ads.count("show interstitial"), 2u);
    // A refused request is recorded under its own text with the not-ready suffix, so counts can
    // tell it from an ad that was shown.
    EXPECT_EQ(ads.count("show rewarded-interstitial not-ready"), 1u);

    ads.setRewardedAnswer(true);
    ads.showRewardedVideo([&](bool w) { answers.push_back(w); });
    ads.tick(0);
    EXPECT_EQ(answers.back(), true);
}

}  // namespace
}  // namespace pg
