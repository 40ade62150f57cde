// What the simulated mediator's ads look like: full-screen cards for interstitial, rewarded and
// app-open ads above every screen, and the house banner in the band a screen keeps for it.
#pragma once

#include <optional>

#include "platform/core/object.h"
#include "platform/services/ads.h"

namespace pg {
class Text;
class UiImage;
}  // namespace pg

// One per run, on a canvas above every screen. It shows the card while the desktop mediator shows a
// full-screen ad, counts down, and offers the close control when the ad allows it; the mediator
// keeps every rule (how long, watched or not). Music is paused while a card is up.
class AdScreen : public pg::Component {
public:
    static inline AdScreen* instance = nullptr;
    // An interstitial can be closed once it has run this long (or when it ends by itself).
    static constexpr double kInterstitialCloseAfter = 2.0;

    pg::GameObject* fullScreenAd = nullptr;
    pg::UiImage* art = nullptr;
    pg::Text* gameName = nullptr;
    pg::Text* countdown = nullptr;
    pg::GameObject* close = nullptr;
    pg::GameObject* closeTimer = nullptr;
    pg::Text* closeTimerText = nullptr;

    void awake() override;
    void update() override;
    void onDestroy() override;

    bool showing() const { return shownKind_.has_value(); }
    // The close control is offered now: at once for app-open and rewarded ads (a rewarded ad closed
    // before its end earns nothing), after a short wait for an interstitial.
    bool closable() const;
    // The close control and the back key: end the shown ad, if it may be closed now.
    bool closeAd();

private:
    void open(pg::AdKind kind);
    void shut();
    void showCountdown(pg::SimulatedAds& ads);

    std::optional<pg::AdKind> shownKind_;
    int houseGame_ = -1;
    int shownSeconds_ = -1;
};

// The house banner in a screen's banner band: shown while the desktop mediator shows its banner, so
// the band the screen keeps never stands empty.
class AdBand : public pg::Component {
public:
    pg::GameObject* houseBanner = nullptr;

    void awake() override;
    void update() override;
};

// The ad overlay with its AdScreen, kept across scenes; a second call returns the first.
pg::GameObject* createAdScreen();
// Puts the house banner into band (the screen's bottom strip kept for the banner).
AdBand& addAdBand(pg::GameObject* band);
