// The pop-in promotion card and the hidden house tiles.
#include "promotion/custom_ads.h"

#include "game/music_manager.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/motion/motion.h"
#include "platform/render/assets.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "promotion/promotion_settings.h"
#include "promotion/store_links.h"

namespace Accessories {

// Runs the promotion card: enabling it picks a game and pops the card in, disabling it shrinks it
// to nothing ready for the next pop, and a tap opens the current game's store page and moves on to
// another. currCustomAdIndex ties these together, being both the game on show and the one the next
// pick avoids.
void CustomAds::onEnable() {
    showAnother();
    pg::MotionService::instance().scale(&gameObject(), 1.0f, 0.5f).setEase(pg::Ease::OutBack);
}

void CustomAds::onDisable() {
    // Motions are stopped before the scale is zeroed, so none can overwrite it.
    pg::MotionService::instance().killAll(&gameObject(), true);
    gameObject().transform().setLocalScale({0, 0, 0});
}

void CustomAds::OpenLink() {
    clickSound();
    pg::log::info("Open Link : " + std::to_string(currCustomAdIndex));
    // The index is still -1 when the list is empty. The link opens before showAnother() changes
    // the index.
    if (currCustomAdIndex >= 0 && currCustomAdIndex < static_cast<int>(customAds.size()))
        OpenBrowser::OpenHTML(promotion::storeWebPage(customAds[static_cast<std::size_t>(currCustomAdIndex)].link));
    showAnother();
}

void CustomAds::showAnother() {
    const int count = static_cast<int>(customAds.size());
    if (count == 0) return;
    int next = 0;
    // With three cards and 1 on show, a draw of 1 is repeated until 0 or 2 comes. With one card
    // that loop would never end.
    if (count > 1) {
        // With one entry there is nothing else to draw: it stays.
        do next = pg::Engine::current().random().range(0, count);
        while (next == currCustomAdIndex);
    }
    currCustomAdIndex = next;
    const CustomAdData& ad = customAds[static_cast<std::size_t>(next)];
    if (customAdImage) customAdImage->setSprite(pg::Assets::sprite(resourcesPath + ad.fileName));
    // Our other games keep their names in every language.
    if (customAdHeading) customAdHeading->setTranslated(ad.heading);
}

std::vector<CustomAdData> housePromotionCards() {
    std::vector<CustomAdData> cards;
    int n = 0;
    for (const auto& game : promotion::settings::promotedGames)
        cards.push_back({std::string(game.name), std::to_string(n++) + "Ad", std::string(game.package)});
    return cards;
}

}  // namespace Accessories

void OurAds::start() {
    if (Home_ad) Home_ad->setActive(false);
    if (Screen_ad) Screen_ad->setActive(false);
}
