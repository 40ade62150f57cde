// The drawn ads of the desktop mediator: the full-screen card, its countdown and close, the banner.
#include "promotion/ad_screen.h"

#include <cmath>
#include <string>

#include "game/layout_kit.h"
#include "game/music_manager.h"
#include "platform/core/engine.h"
#include "platform/render/assets.h"
#include "platform/services/services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "promotion/promotion_settings.h"

namespace {

// Draws the desktop mediator's simulated ads and keeps no ad state beyond what is on screen. Each
// frame AdScreen::update compares the kind the mediator reports with shownKind_, opens or shuts
// the card when they differ, and then refreshes the countdown. Music is paused and resumed along
// with shownKind_, so the two must change together. AdBand follows the mediator's banner in the
// same polling way, and createAdScreen builds the one overlay that is kept across scenes.
constexpr pg::Color kBackdrop = pg::Color::bytes(26, 28, 42);
constexpr pg::Color kMarkFill = pg::Color::bytes(255, 204, 64);
constexpr pg::Color kSoftInk = pg::Color::bytes(190, 196, 215);
// Divisor for both house game rotations, so promotedGames must hold at least one entry.
constexpr int kHouseGames = static_cast<int>(promotion::settings::promotedGames.size());

bool isRewarded(pg::AdKind kind) {
    return kind == pg::AdKind::RewardedVideo || kind == pg::AdKind::RewardedInterstitial;
}

// Rounds up, so 2.1 gives 3 and 0 appears only when the time is up. The tiny subtraction keeps a
// value such as 3.0000000001 at 3, and negative times count as 0.
int wholeSeconds(double seconds) { return static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9)); }

// Game 2 gives "Ads/2Ad", so the art is numbered by position in promotedGames.
std::string houseArt(int game) { return "Ads/" + std::to_string(game) + "Ad"; }

// The small "Ad" mark every ad carries, at a corner of parent.
void adMark(pg::GameObject* parent, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos, int fontSize) {
    auto* mark = kit::rect("adMark", parent, anchor, size, pos);
    kit::image(mark, kMarkFill, "UI/RoundedRect").setRaycastTarget(false);
    kit::line(kit::stretched("text", mark), "Ad", fontSize, kit::kInk);
}

}  // namespace

void AdScreen::awake() {
    instance = this;
    // createAdScreen links this field after adding the component and hides the card itself; a card
    // already linked by now is hidden here.
    if (fullScreenAd) fullScreenAd->setActive(false);
}

void AdScreen::onDestroy() {
    if (instance == this) instance = nullptr;
    // If the overlay goes while a card is up, shut() will not run again, so the music pause is
    // lifted here.
    if (shownKind_ && MusicManager::controller) MusicManager::controller->pauseForAd(false);
}

void AdScreen::update() {
    pg::SimulatedAds* ads = pg::Services::simulatedAds();
    const std::optional<pg::AdKind> kind = ads ? ads->showingKind() : std::nullopt;
    if (kind != shownKind_) {
        if (kind)
            open(*kind);
        else
            shut();
    }
    // Runs after open(), because showCountdown dereferences shownKind_.
    if (kind) showCountdown(*ads);
}

void AdScreen::open(pg::AdKind kind) {
    // A new ad (not the same one going on) shows the next house game.
    houseGame_ = (houseGame_ + 1) % kHouseGames;
    const auto& game = promotion::settings::promotedGames[static_cast<std::size_t>(houseGame_)];
    if (art) art->setSprite(pg::Assets::sprite(houseArt(houseGame_)));
    if (gameName) gameName->setTranslated(game.name);  // our games keep their names everywhere
    if (countdown) countdown->gameObject().setActive(isRewarded(kind));
    // Pauses only when no card was up. If one kind follows another directly, open() runs without
    // shut() between, and the single pause carries on. The test must come before shownKind_ is
    // set.
    if (!shownKind_ && MusicManager::controller) MusicManager::controller->pauseForAd(true);
    shownKind_ = kind;
    // wholeSeconds never returns a negative, so -1 makes the next showCountdown write its texts.
    shownSeconds_ = -1;
    if (fullScreenAd) {
        fullScreenAd->setActive(true);
        fullScreenAd->transform().setAsLastSibling();
    }
}

void AdScreen::shut() {
    // Tested before the reset, so a second shut() does not resume the music again.
    if (shownKind_ && MusicManager::controller) MusicManager::controller->pauseForAd(false);
    shownKind_.reset();
    if (fullScreenAd) fullScreenAd->setActive(false);
}

void AdScreen::showCountdown(pg::SimulatedAds& ads) {
    const bool canClose = closable();
    if (close) close->setActive(canClose);
    if (closeTimer) closeTimer->setActive(!canClose);
    // Texts change only when the whole second does.
    const double untilClose = ads.secondsLeft() - (ads.duration(*shownKind_) - kInterstitialCloseAfter);
    // A rewarded ad counts down to its end, the others to the moment the close control appears. A
    // 5 s interstitial with 4.5 s left gives 4.5 - (5 - 2) = 1.5, shown as 2.
    const int seconds = wholeSeconds(isRewarded(*shownKind_) ? ads.secondsLeft() : untilClose);
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    if (countdown && isRewarded(*shownKind_)) countdown->setText("Reward in {0} s", {std::to_string(seconds)});
    if (closeTimerText && !canClose) closeTimerText->setText(std::to_string(seconds));
}

bool AdScreen::closable() const {
    pg::SimulatedAds* ads = pg::Services::simulatedAds();
    // The mediator is asked as well, since its ad may have ended after the last update() while
    // shownKind_ is still set.
    if (!shownKind_ || !ads || !ads->showing()) return false;
    if (*shownKind_ != pg::AdKind::Interstitial) return true;
    const double duration = ads->duration(pg::AdKind::Interstitial);
    // The wait is capped at the ad's own length: one of 1.5 s needs 1.5 s elapsed, not 2.
    return duration - ads->secondsLeft() >= std::min(kInterstitialCloseAfter, duration);
}

bool AdScreen::closeAd() {
    if (!closable()) return false;
    clickSound();
    // closable() has just found the mediator non-null. Calling shut() right after takes the card
    // down now instead of at the next update().
    pg::Services::simulatedAds()->close();
    shut();
    return true;
}

void AdBand::awake() {
    // A banner that is already set is kept, so no second one is built.
    if (houseBanner) return;
    houseBanner = kit::stretched("houseBanner", &gameObject());
    kit::image(houseBanner, kBackdrop);
    auto* art = kit::stretched("art", houseBanner, 8, 6, 8, 6);
    // Each band shows the next house game.
    static int nextGame = 0;
    auto& img = kit::image(art, pg::Color::white());
    img.setSprite(pg::Assets::sprite("PromoBanners/" + std::to_string(nextGame)));
    nextGame = (nextGame + 1) % kHouseGames;
    img.setPreserveAspect(true);
    img.setRaycastTarget(false);
    adMark(houseBanner, {0, 1}, {64, 40}, {6, -6}, 28);
    houseBanner->setActive(false);
}

void AdBand::update() {
    pg::SimulatedAds* ads = pg::Services::simulatedAds();
    const bool shown = ads && ads->bannerVisible();
    // Relies on awake() having set houseBanner. setActive is called only when the state changes.
    if (houseBanner->activeSelf() != shown) houseBanner->setActive(shown);
}

AdBand& addAdBand(pg::GameObject* band) { return band->addComponent<AdBand>(); }

pg::GameObject* createAdScreen() {
    // Keeps the overlay single: while an AdScreen lives, its object is returned and nothing is
    // built.
    if (AdScreen::instance) return &AdScreen::instance->gameObject();
    pg::Engine& e = pg::Engine::current();
    e.beginBuild();
    auto* root = pg::GameObject::create("AdScreen");
    // Above every screen and the loading overlay: an ad covers a scene change that follows it.
    root->addComponent<pg::Canvas>().setSortingOrder(1100);

    // The backdrop takes every touch, so nothing under a shown ad can be reached.
    auto* card = kit::stretched("fullScreenAd", root);
    kit::image(card, kBackdrop);
    adMark(card, {0, 1}, {120, 72}, {40, -60}, 44);
    auto* count = kit::rect("countdown", card, {0.5f, 1}, {620, 90}, {0, -60}, {0.5f, 1});
    pg::Text& countText = kit::line(count, "", 52, pg::Color::white());
    auto* artObject = kit::rect("art", card, {0.5f, 0.5f}, {860, 860}, {0, 120});
    auto& artImage = kit::image(artObject, pg::Color::white());
    artImage.setPreserveAspect(true);
    artImage.setRaycastTarget(false);
    auto* name = kit::rect("gameName", card, {0.5f, 0.5f}, {1000, 110}, {0, -400});
    pg::Text& nameText = kit::line(name, "", 80, pg::Color::white());
    kit::line(kit::rect("studio", card, {0.5f, 0.5f}, {1000, 70}, {0, -490}), "A new game from our studio", 44, kSoftInk);

    auto& screen = root->addComponent<AdScreen>();
    // The handler looks the instance up at each press and holds no pointer to the screen.
    pg::GameObject* closeButton = kit::toolButton("close", card, {1, 1}, {-100, -100}, U'\uF00D', [] {
        if (AdScreen::instance) AdScreen::instance->closeAd();
    }, 130, pg::Color::bytes(255, 255, 255, 230));
    // Same place and size as the close button; showCountdown keeps just one of the two active.
    auto* timer = kit::rect("closeTimer", card, {1, 1}, {130, 130}, {-100, -100}, {0.5f, 0.5f});
    kit::image(timer, pg::Color::bytes(255, 255, 255, 60), "UI/Circle").setRaycastTarget(false);
    pg::Text& timerText = kit::line(kit::stretched("text", timer), "", 56, pg::Color::white());

    screen.fullScreenAd = card;
    screen.art = &artImage;
    screen.gameName = &nameText;
    screen.countdown = &countText;
    screen.close = closeButton;
    screen.closeTimer = timer;
    screen.closeTimerText = &timerText;
    card->setActive(false);
    e.keepAcrossScenes(root);
    e.endBuild();
    return root;
}
