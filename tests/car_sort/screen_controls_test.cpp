// The screen's other controls: the back key, the social and share buttons, the store link of the
// rating prompt, and the promotion strip.
#include <set>

#include "car_sort/most_used_method.h"
#include "core/artwork_files.h"
#include "car_sort_fixture.h"
#include "platform/services/app_info.h"
#include "platform/services/share.h"

namespace {

TEST_F(CarSortFixture, TheBackKeyQuitsFromTheBoard) {
    open(5);
    settle();
    engine->input().pressBack();
    frames(2);
    EXPECT_TRUE(pg::Services::app().quitRequested());
}

TEST_F(CarSortFixture, LikeOpensTheSocialPageAndShareSendsTheIcon) {
    auto share = std::make_shared<pg::RecordingShareSheet>();
    pg::Services::setShare(share);
    // The process id in the folder name keeps test runs that go on at the same time out of each
    // other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pg-carsort-share-" + std::to_string(::getpid()));
    pg::DataFolder data(dir);
    setDataFolder(&data);
    open(5);
    // The mark is taken after the screen has opened, so the journal returns just the links that
    // the press itself opens.
    const auto from = mark();
    press(engine->find("Canvas/topBar/likeUs")->getComponent<pg::Button>());
    const auto urls = journal(pg::JournalKind::Url, from);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find(gm->socialPage), std::string::npos);
    press(engine->find("Canvas/topBar/shareUs")->getComponent<pg::Button>());
    // The icon goes out through the game's one share component, with the store page.
    ASSERT_EQ(share->shares().size(), 1u);
    const auto& shared = share->shares()[0];
    EXPECT_EQ(shared.request.files.at(0), dir / "screenshot.png");
    EXPECT_FALSE(shared.fileBytes.at(0).empty());
    EXPECT_EQ(shared.request.text, "Explore and release your Inner artist as did I\n"
                                   "https://play.google.com/store/apps/details?id=com.paintgarage.game\n");
    EXPECT_TRUE(data.readFile("screenshot.png").has_value());
    // The pointer refers to a local object, so it is withdrawn before that object goes out of
    // scope, and the directory is removed after that.
    setDataFolder(nullptr);
    std::filesystem::remove_all(dir);
}

// One device: the packages it reports as installed, and how the rating link has to begin there.
struct StoreCase {
    std::vector<std::string> installed;
    const char* linkStart;
};

class StoreLink : public CarSortFixture, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreLink, TheStoreAppWhenInstalledElseTheWebPage) {
    auto app = std::make_shared<pg::RecordingAppInfo>();
    // The link ends in this identifier, so the expected text is the start from the case plus
    // exactly this string.
    app->setIdentifier("com.example.paintgarage");
    app->setInstalledPackages(GetParam().installed);
    // The recording service goes in before the screen opens, so the link is built from the
    // installed packages of this case.
    pg::Services::setApp(app);
    open(5);
    auto& link = CarSort::MostUsedMethod::Instance();
    // Comparing addresses proves that both calls return the same object, not two equal ones.
    EXPECT_EQ(&link, &CarSort::MostUsedMethod::Instance());
    EXPECT_EQ(link.getRateUsLink(), std::string(GetParam().linkStart) + "com.example.paintgarage");
}

// Either of the two store packages is enough for the market link. With neither installed, the link
// has to be the web address.
INSTANTIATE_TEST_SUITE_P(Devices, StoreLink,
                         ::testing::Values(StoreCase{{}, "https://play.google.com/store/apps/details?id="},
                                           StoreCase{{"com.android.vending"}, "market://details?id="},
                                           StoreCase{{"com.google.market"}, "market://details?id="}));

TEST_F(CarSortFixture, ThePromotionStripNeverShowsOneGameTwice) {
    open(5);
    auto* strip = engine->find("Canvas/CustomAds");
    ASSERT_NE(strip, nullptr);
    auto& ads = *strip->getComponent<CarSort::CustomAds>();
    std::set<int> seen;
    // Forty rounds of 2.1 s cover 84 s of play, and the strip is checked after each round.
    for (int k = 0; k < 40; ++k) {
        seconds(2.1f);
        ASSERT_EQ(ads.CurrentCustomAds.size(), 3u);
        // A set drops repeats, so three entries that still make a set of three are three different
        // games.
        EXPECT_EQ(std::set<int>(ads.CurrentCustomAds.begin(), ads.CurrentCustomAds.end()).size(), 3u);
        seen.insert(ads.CurrentCustomAds.begin(), ads.CurrentCustomAds.end());
    }
    // A strip stuck on its first choice would leave 3 numbers here, so more than 5 means the
    // selection was replaced along the way.
    EXPECT_GT(seen.size(), 5u) << "the banners change";
    const auto from = mark();
    press(strip->child(0)->getComponent<pg::Button>());
    const auto urls = journal(pg::JournalKind::Url, from);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("market://details?id="), std::string::npos);
}

}  // namespace
