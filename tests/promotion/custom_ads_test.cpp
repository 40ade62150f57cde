// The pop-in promotion card and the hidden house tiles.
#include "platform/core/journal.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "promotion/custom_ads.h"
#include "promotion/promotion_fixture.h"

namespace {

// Shows and hides the promotion card by enabling and disabling its component. Enabling picks an
// entry, fills the heading and grows the card from scale 0; disabling puts it back to 0 at once.
// OpenLink opens the page of the entry on show and then moves on to another. The last test covers
// the house tiles, a separate component that hides its two objects.
class Card : public PromotionFixture {
protected:
    Accessories::CustomAds& makeCard(std::vector<CustomAdData> entries) {
        auto* card = pg::GameObject::create("CustomAds");
        auto& promo = card->addComponent<Accessories::CustomAds>();
        // Switched off before its fields are filled, so the enabling that a test does itself finds
        // image, heading and entries in place.
        promo.setEnabled(false);
        card->transform().setLocalScale({0, 0, 0});
        promo.customAdImage = &pg::GameObject::create("image", card)->addComponent<pg::UiImage>();
        promo.customAdHeading = &pg::GameObject::create("heading", card)->addComponent<pg::Text>();
        promo.customAds = std::move(entries);
        return promo;
    }
};

TEST_F(Card, NeverShowsTheSameGameTwiceInARow) {
    for (std::size_t count : {2u, 3u, 9u}) {
        auto entries = Accessories::housePromotionCards();
        entries.resize(count);
        auto& promo = makeCard(entries);
        std::vector<int> shown;
        // 60 showings plus a tap on every third make 80 picks. With two entries they have to
        // alternate strictly, across hiding and showing as well as across taps.
        for (int i = 0; i < 60; ++i) {
            promo.setEnabled(true);
            shown.push_back(promo.currCustomAdIndex);
            if (i % 3 == 0) {
                promo.OpenLink();  // a tap shows another one as well
                shown.push_back(promo.currCustomAdIndex);
            }
            promo.setEnabled(false);
        }
        for (std::size_t i = 1; i < shown.size(); ++i) ASSERT_NE(shown[i], shown[i - 1]) << count << " entries, at " << i;
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), count);
        EXPECT_EQ(promo.customAdHeading->text(), entries[static_cast<std::size_t>(promo.currCustomAdIndex)].heading);
    }
}

TEST_F(Card, PopsInWhenShownAndIsGoneAtOnceWhenHidden) {
    auto& promo = makeCard(Accessories::housePromotionCards());
    promo.setEnabled(true);
    seconds(0.25f);
    const float mid = promo.transform().localScale().x;
    EXPECT_GT(mid, 0.3f);
    seconds(0.35f);
    EXPECT_FLOAT_EQ(promo.transform().localScale().x, 1.0f);
    promo.setEnabled(false);
    EXPECT_FLOAT_EQ(promo.transform().localScale().x, 0.0f);
    promo.setEnabled(true);
    // A pop left running would go on writing larger scales, so the 40 frames afterwards give it
    // time to show itself.
    promo.setEnabled(false);  // hidden mid-way: the pop is finished off, the card stays at 0
    frames(40);
    EXPECT_FLOAT_EQ(promo.transform().localScale().x, 0.0f);
}

TEST_F(Card, ATapOpensTheShownGamesStorePage) {
    auto& promo = makeCard(Accessories::housePromotionCards());
    promo.setEnabled(true);
    // Read before the tap, because OpenLink changes the index; the address and the log line must
    // both name the entry that was tapped.
    const int tapped = promo.currCustomAdIndex;
    const auto m = mark();
    promo.OpenLink();
    ASSERT_EQ(app->openedUrls().size(), 1u);
    EXPECT_EQ(app->openedUrls()[0], "https://play.google.com/store/apps/details?id=" +
                                        promo.customAds[static_cast<std::size_t>(tapped)].link);
    EXPECT_EQ(clicks(m), 1u);
    const auto logs = journal(pg::JournalKind::Log, m);
    EXPECT_NE(std::find(logs.begin(), logs.end(), "info: Open Link : " + std::to_string(tapped)), logs.end());
    EXPECT_EQ(promo.customAdImage->sprite() ? promo.customAdImage->sprite()->name() : "", "");  // no art in this run
}

TEST_F(Card, TheHouseTilesStayHidden) {
    auto& our = pg::GameObject::create("OurAds")->addComponent<OurAds>();
    our.Home_ad = pg::GameObject::create("Home_ad");
    our.Screen_ad = pg::GameObject::create("Screen_ad");
    frames(1);
    EXPECT_FALSE(our.Home_ad->activeSelf());
    EXPECT_FALSE(our.Screen_ad->activeSelf());
}

}  // namespace
