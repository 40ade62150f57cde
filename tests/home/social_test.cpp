// The rating panel's two answers and the settings' like, rate and share controls.
#include "home_fixture.h"

#include "promotion/sharing.h"

using namespace hometest;

namespace {

// Swaps the app, analytics and share services for recording ones, so opened links, sent events and
// share requests can be read back. Each test calls startHome() itself before using the helpers,
// which tap the home screen's controls.
class SocialTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        pg::Services::setApp(app);
        pg::Services::setAnalytics(analytics);
        pg::Services::setShare(share);
        // A tiny one-colour icon that the share test can rebuild and compare with what was shared.
        assets.add("UI/AppIcon", tinyPng(4, 4, {0.2f, 0.4f, 1, 1}));
    }
    void openSettings() {
        tap("Canvas/topBar/setting");
        frames(25);
    }
    // The rating panel is reached through the settings, so the settings must have had their frames
    // to open before the second tap.
    void openRating() {
        openSettings();
        tap("Canvas/settingPanelBackdrop/settingPanel/openRatingPanel");
        frames(25);
    }
    std::shared_ptr<pg::RecordingAppInfo> app = std::make_shared<pg::RecordingAppInfo>();
    std::shared_ptr<pg::RecordingAnalytics> analytics = std::make_shared<pg::RecordingAnalytics>();
    std::shared_ptr<pg::RecordingShareSheet> share = std::make_shared<pg::RecordingShareSheet>();
};

// Expected by all three tests: accepting the rating, rating from the settings and the shared text
// must name the same page.
const std::string kWebPage = "https://play.google.com/store/apps/details?id=com.paintgarage.game";

TEST_F(SocialTest, RatingPanelAcceptingRatesAndStopsThePromptDecliningWritesFeedback) {
    struct Case {
        const char* answer;
        std::string url;
        int remindLater;
    };
    // Declining comes first on purpose: the store is not cleared between rounds, so a remindLater
    // of 1 left by accepting would break the check for 0.
    const Case cases[] = {
        {"noRating",
         "mailto:feedback@paintgarage.app?subject= Paint Garage User Feedback For Google Play Store&body=Share Your "
         "Feekback or Idea's To Improve The Game Play.",
         0},
        {"yesRating", kWebPage, 1},
    };
    auto& m = startHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        openRating();
        ASSERT_TRUE(m.ratingPanel->activeInHierarchy());
        tap(std::string("Canvas/ratingPanelBackdrop/ratingPanel/") + c.answer);
        frames(25);
        // Guards back(), which must not be called on an empty list.
        ASSERT_FALSE(app->openedUrls().empty());
        EXPECT_EQ(app->openedUrls().back(), c.url);
        EXPECT_FALSE(m.ratingPanel->parent()->activeSelf());
        EXPECT_EQ(store.getInt("remindLater", 0), c.remindLater);
    }
}

TEST_F(SocialTest, LikeOpensTheSocialAppOrTheWebPageAndEachControlSendsItsEvent) {
    struct Case {
        const char* control;
        std::vector<std::string> installed;
        bool queryFails;
        std::string url;
        const char* event;
    };
    // Liking falls back to the web page when the app is absent and also when the package query
    // fails, even with the app installed. The third row repeats the second without the failure, so
    // it passes only if that failure does not outlast its round.
    const Case cases[] = {
        {"likeUs", {}, false, "https://www.facebook.com/quintoragames", "Paint Garage:1.0:Social:Like us"},
        {"likeUs", {"com.facebook.katana"}, true, "https://www.facebook.com/quintoragames", "Paint Garage:1.0:Social:Like us"},
        {"likeUs", {"com.facebook.katana"}, false, "fb://page/quintoragames", "Paint Garage:1.0:Social:Like us"},
        // The home screen rates on the web page even with the store app there.
        {"rateUs", {"com.android.vending"}, false, kWebPage, "Paint Garage:1.0:Social:Rate us"},
    };
    startHome();
    openSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.url);
        app->setInstalledPackages(c.installed);
        if (c.queryFails) app->failPackageQuery("package manager gone");
        // Marked just before the tap, so the journal holds this tap's sounds alone and must show
        // exactly one click.
        const auto from = mark();
        tap(std::string("Canvas/settingPanelBackdrop/settingPanel/") + c.control);
        ASSERT_FALSE(app->openedUrls().empty());
        EXPECT_EQ(app->openedUrls().back(), c.url);
        EXPECT_EQ(analytics->designNames().back(), c.event);
        EXPECT_EQ(journal(pg::JournalKind::Sound, from), std::vector<std::string>{"play click"});
    }
    EXPECT_EQ(store.getInt("remindLater", 0), 0) << "rating from the settings leaves the prompt possible";
}

TEST_F(SocialTest, ShareSendsTheAppIconWithTheStorePage) {
    startHome();
    openSettings();
    tap("Canvas/settingPanelBackdrop/settingPanel/shareUs");
    ASSERT_EQ(share->shares().size(), 1u);
    const auto& shared = share->shares()[0];
    const std::string& bytes = shared.fileBytes[0];
    // The recorded file is kept as a string, while the decoder takes unsigned bytes, hence the
    // cast.
    auto image = pg::decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image);
    // Both sides are decoded first, so the pixels have to match but the PNG encoding may differ.
    EXPECT_EQ(image->bytes(), pg::decodePng(tinyPng(4, 4, {0.2f, 0.4f, 1, 1}))->bytes());
    EXPECT_EQ(shared.request.text, "Explore and release your Inner artist as did I\n" + kWebPage + "\n");
    // Names are compared exactly, including the space before Share.
    EXPECT_EQ(analytics->designNames().back(), "Paint Garage:1.0:Social: Share");
}

}  // namespace
