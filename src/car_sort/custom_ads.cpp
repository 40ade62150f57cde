// Every 2 s the strip slides one banner out; that banner comes back at the end with a new game.
#include "car_sort/custom_ads.h"

#include <algorithm>

#include "platform/render/assets.h"
#include "platform/services/services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "promotion/promotion_settings.h"
#include "promotion/store_links.h"

namespace CarSort {

// Runs a strip of promotion banners that slides left by one banner at a time and puts the departed
// one at the end with another game. Each child's name is its slot in CurrentCustomAds, and that
// slot holds the index of the game shown, which selects both picture and store page. awake sets up
// the names, slide drives the movement, and replaceBanner keeps slot and picture in step for
// OpenAdLink. The assertion ensures that every banner index has a promoted game.
static_assert(CustomAds::kBanners <= static_cast<int>(promotion::settings::promotedGames.size()));

std::array<std::string, CustomAds::kBanners> CustomAds::promotedPackages() {
    std::array<std::string, kBanners> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = promotion::settings::promotedGames[i].package;
    return out;
}

std::array<std::string, CustomAds::kBanners> CustomAds::promotedNames() {
    std::array<std::string, kBanners> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = promotion::settings::promotedGames[i].name;
    return out;
}

// Loads a sprite on first use and keeps it. The index isn't checked here, so callers must pass 0
// to kBanners - 1.
const std::shared_ptr<pg::Sprite>& CustomAds::bannerSprite(int index) {
    auto& s = banners_[static_cast<std::size_t>(index)];
    if (!s) s = pg::Assets::sprite("PromoBanners/" + std::to_string(index));
    return s;
}

void CustomAds::awake() {
    // The first child's width stands for all banners, so they need to be equally wide.
    if (gameObject().childCount() > 0) width = pg::RectTransform::of(*gameObject().child(0)).size().x;
    for (int i = 0; i < kBanners; ++i) bannerSprite(i);
    for (int k = 0; k < gameObject().childCount() && k < static_cast<int>(CurrentCustomAds.size()); ++k) {
        // Sliding reorders the children, so a banner's position stops matching its slot; the name
        // keeps the link.
        gameObject().child(k)->setName(std::to_string(k));
        const int index = CurrentCustomAds[static_cast<std::size_t>(k)];
        if (auto* img = gameObject().child(k)->getComponent<pg::UiImage>(); img && index >= 0 && index < kBanners)
            img->setSprite(bannerSprite(index));
    }
    placeBanners();
}

void CustomAds::onEnable() { startSequence(slide()); }

void CustomAds::onDisable() {
    if (SwipeTween) pg::MotionService::instance().kill(SwipeTween);
    SwipeTween = 0;
}

void CustomAds::placeBanners() {
    for (int k = 0; k < gameObject().childCount(); ++k)
        pg::RectTransform::of(*gameObject().child(k)).setAnchoredPosition({width * static_cast<float>(k), 0});
}

pg::Sequence CustomAds::slide() {
    while (true) {
        // Real time here and the unscaled motion below keep the strip moving while game time is
        // paused. The 2 s wait also outlasts the 0.5 s slide, so slides don't overlap.
        co_await pg::WaitRealSeconds{2.0f};
        // The wait comes first in the loop, so an empty strip checks again every 2 s instead of
        // spinning.
        if (gameObject().childCount() == 0) continue;
        SwipeTween = pg::MotionService::instance()
                         .value(&gameObject(), 0.0f, -width, 0.5f,
                                [this](float x) { pg::RectTransform::of(gameObject()).setAnchoredPosition({x, 0}); })
                         .setUnscaled()
                         .setOnComplete([this] {
                             pg::GameObject* first = gameObject().child(0);
                             // Swapped now because the banner has just slid out of its place.
                             replaceBanner(first);
                             pg::Vec2 home{};
                             if (DefaultTransform) home = pg::RectTransform::of(*DefaultTransform).anchoredPosition();
                             pg::RectTransform::of(gameObject()).setAnchoredPosition(home);
                             first->transform().setAsLastSibling();
                             // With width 300 and home at 0, the second banner ends the slide at
                             // 300 - 300 = 0. Now it is child 0 at x 0 in a strip back at 0, so
                             // nothing appears to jump.
                             placeBanners();
                             SwipeTween = 0;
                         });
    }
}

void CustomAds::replaceBanner(pg::GameObject* banner) {
    if (!banner) return;
    auto& r = pg::Engine::current().random();
    int index = 0;
    // Draws until the game is on no banner, the current one included. This needs more games than
    // CurrentCustomAds shows, or the loop would not end.
    do {
        index = r.range(0, kBanners);
    } while (std::find(CurrentCustomAds.begin(), CurrentCustomAds.end(), index) != CurrentCustomAds.end());
    std::size_t slot = 0;
    try {
        slot = static_cast<std::size_t>(std::stoi(banner->name()));
    } catch (...) {
        slot = 0;
    }
    // Also catches negative names, which turn into huge values in the cast.
    if (slot >= CurrentCustomAds.size()) slot = 0;
    CurrentCustomAds[slot] = index;
    if (auto* img = banner->getComponent<pg::UiImage>()) img->setSprite(bannerSprite(index));
}

void CustomAds::OpenAdLink(pg::GameObject* banner) {
    if (!banner) return;
    std::size_t slot = 0;
    try {
        slot = static_cast<std::size_t>(std::stoi(banner->name()));
    } catch (...) {
        return;
    }
    if (slot >= CurrentCustomAds.size()) return;
    const int index = CurrentCustomAds[slot];
    OpenBrowser::OpenHTML(promotion::storeAppPage(appUrls[static_cast<std::size_t>(index)]));
    // Must follow the opening, because it overwrites the slot the link was read from.
    replaceBanner(banner);
}

}  // namespace CarSort
