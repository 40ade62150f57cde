// Store links: the rating link with and without store apps, the one service instance, the address gate.
#include "platform/core/journal.h"
#include "promotion/promotion_fixture.h"
#include "promotion/store_links.h"

namespace {

// Checks how the game builds its rating link, keeps its one MostUsedMethod and decides which
// addresses to open. The fixture's app stands in for the device: a test sets the installed
// packages there, calls the promotion code, then looks at the link returned or at the addresses
// the app was asked to open.
class StoreLinks : public PromotionFixture {};

TEST_F(StoreLinks, RatingLinksFollowTheStoreAppsOnTheDevice) {
    struct Case {
        bool amazon;
        bool carSortRule;
        std::vector<std::string> installed;
        bool queryFails;
        const char* link;
    };
    const std::string id = "com.paintgarage.game";
    const Case cases[] = {
        {false, false, {}, false, "https://play.google.com/store/apps/details?id="},
        {false, true, {}, false, "https://play.google.com/store/apps/details?id="},
        {false, false, {"com.android.vending"}, false, "https://play.google.com/store/apps/details?id="},
        {false, true, {"com.android.vending"}, false, "market://details?id="},
        {false, true, {"com.google.market"}, false, "market://details?id="},
        {false, true, {"com.android.vending"}, true, "https://play.google.com/store/apps/details?id="},
        {true, false, {}, false, "https://www.amazon.com/gp/mas/dl/android?p="},
        {true, false, {"com.amazon.venezia"}, false, "amzn://apps/android?p="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        app->setInstalledPackages(c.installed);
        // Must come after the package list is set, and must not outlast its row, since the last
        // row expects an installed store to be found again.
        if (c.queryFails) app->failPackageQuery("no package manager");
        EXPECT_EQ(promotion::rateUsLink(c.amazon, c.carSortRule), c.link + id);
    }
}

TEST_F(StoreLinks, TheServiceIsMadeOnceAndOutlivesScenes) {
    engine->registerScene("Other", [](pg::Scene&) { pg::GameObject::create("root"); });
    GlobalValues::isAmazon = true;
    MostUsedMethod& first = MostUsedMethod::Instance();
    engine->loadScene("Other");
    frames(1);
    EXPECT_EQ(&MostUsedMethod::Instance(), &first);
    int objects = 0;
    // The comparison adds 0 or 1 per object, so a second service made after the scene change would
    // give 2.
    engine->forEachObject([&objects](pg::GameObject& o) { objects += o.name() == "MostUsedMethod"; });
    EXPECT_EQ(objects, 1);
    EXPECT_TRUE(first.isAmazon);
    EXPECT_EQ(first.playStoreDeveloperName, "Quintora");
    EXPECT_EQ(first.screenShotName, "screentoshare.png");
    app->setInstalledPackages({"com.amazon.venezia"});
    EXPECT_EQ(first.getRateUsLink(), "amzn://apps/android?p=com.paintgarage.game");
    EXPECT_TRUE(first.checkPackageAppIsPresent("com.amazon.venezia"));
    // A mere prefix of an installed package name does not count as present.
    EXPECT_FALSE(first.checkPackageAppIsPresent("com.amazon"));
}

TEST_F(StoreLinks, OnlyPlainAddressesOfKnownSchemesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=x", true},
        {"market://details?id=x", true},
        {"mailto:feedback@paintgarage.app?subject= Paint Garage User Feedback", true},
        {"fb://page/quintoragames", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.org", false},
        {"https://example.org/\nrm -rf", false},
        {"https://example.org/`id`", false},
        {"", false},
    };
    for (const auto& [url, opens] : cases) {
        // Opened addresses pile up over the loop, so each case compares with the count just before
        // it; a refused address must leave that count unchanged.
        const auto before = app->openedUrls().size();
        EXPECT_EQ(OpenBrowser::OpenHTML(url), opens) << url;
        EXPECT_EQ(app->openedUrls().size(), before + (opens ? 1 : 0)) << url;
    }
}

}  // namespace
