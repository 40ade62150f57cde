// The run's ad object: start-up, the banner, app-open ads on every return, made once however often its screen starts.
#include <thread>

#include "platform/core/frame_pacing.h"
#include "promotion/ads.h"
#include "promotion/promotion_fixture.h"

namespace {

// Loads a scene whose builder adds the ad object, runs frames and counts the calls recorded by the
// ad service. Each frame() steps the engine first and ticks the mediator second, so notices sent
// in between reach the ad object only on that tick. The frame pacing values are static and outlive
// a run, so they are reset on both sides of each test.
class AdObject : public PromotionFixture {
protected:
    void SetUp() override {
        PromotionFixture::SetUp();
        pg::FramePacing::reset();
        engine->registerScene("Screen", [](pg::Scene&) { promotion::addMyAds(pg::GameObject::create("MyAds")); });
    }
    void TearDown() override {
        pg::FramePacing::reset();
        PromotionFixture::TearDown();
    }
    // A frame as the app runs it: the engine, then the mediator's main-thread work and answers.
    void frame() {
        frames(1);
        ads->tick(1.0 / 60.0);
    }
    int adObjects() const {
        int n = 0;
        engine->forEachObject([&n](pg::GameObject& o) { n += o.name() == "Ads" && o.getComponent<Ads>() != nullptr; });
        return n;
    }
};

TEST_F(AdObject, ShowingItsScreenAgainMakesNoSecondObjectAndNoSecondBanner) {
    // Each load runs the scene's builder again, so an unguarded start would leave three objects
    // and three banners.
    for (int visit = 0; visit < 3; ++visit) {
        engine->loadScene("Screen");
        for (int i = 0; i < 3; ++i) frame();
    }
    EXPECT_EQ(adObjects(), 1);
    EXPECT_TRUE(GlobalValues::adsActive);
    EXPECT_EQ(ads->count("initialise"), 1u);
    EXPECT_EQ(ads->count("show banner bottom adaptive"), 1u);
    EXPECT_EQ(pg::FramePacing::vSyncCount, 0);
    EXPECT_EQ(pg::FramePacing::targetFrameRate, 45);
}

TEST_F(AdObject, EveryReturnFromAnotherThreadAsksForExactlyOneAppOpenAd) {
    engine->loadScene("Screen");
    frame();
    ads->clearCalls();
    std::thread platform([this] {
        for (int i = 0; i < 3; ++i) {
            ads->notifyAppState(pg::AppState::Background);
            ads->notifyAppState(pg::AppState::Foreground);
        }
    });
    // Joining first means all three returns are waiting before the main thread looks; they must
    // come out as three requests, not merged into one.
    platform.join();
    EXPECT_EQ(ads->count("show app-open"), 0u) << "nothing is asked before the main thread takes the notices";
    frame();
    EXPECT_EQ(ads->count("show app-open"), 3u);
    frame();
    EXPECT_EQ(ads->count("show app-open"), 3u);
    ads->notifyAppState(pg::AppState::Background);
    frame();
    EXPECT_EQ(ads->count("show app-open"), 3u) << "going away asks for nothing";
}

TEST_F(AdObject, NoticesAfterTheRunsObjectIsGoneAskForNothing) {
    engine->loadScene("Screen");
    frame();
    // The service outlives the engine, so a notice can still arrive and be ticked with no ad
    // object left to answer it.
    systems.reset();
    engine.reset();
    ads->clearCalls();
    ads->notifyAppState(pg::AppState::Foreground);
    ads->tick(0.1);
    EXPECT_EQ(ads->count("show app-open"), 0u);
}

}  // namespace
