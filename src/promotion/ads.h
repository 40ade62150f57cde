// The ad start-up component and the persistent ad object that carries it for the whole run.
#pragma once

#include "platform/core/engine.h"
#include "platform/services/ads.h"

// Starts the mediator, asks for the banner once it is ready, and asks for an app-open ad every
// time the application comes back to the foreground. One lives for the whole run, on the "Ads"
// object MyAds makes.
class Ads : public pg::Component {
public:
    static inline Ads* instance = nullptr;

    void awake() override;
    void onDestroy() override;

    void OnInitialized();
    // The mediator's application-state listener: may run on any thread, so it only hands the
    // state on to the main thread, where onMainThread acts on it.
    void OnAppStateChanged(pg::AppState state);

private:
    static void handOn(pg::AdMediator& mediator, pg::AppState state);
    static void onMainThread(pg::AppState state);
    pg::AdMediator* mediator_ = nullptr;
    pg::AdMediator::ListenerId listener_ = 0;
};

// Makes the persistent ad object from its template when its screen starts, once per run; it also
// sets the display pacing the ad object runs with (no vertical sync, 45 frames a second).
class MyAds : public pg::Component {
public:
    pg::Template myAds;

    void start() override;
};

namespace promotion {
// The template of the persistent ad object: an object carrying Ads.
pg::Template adsObjectTemplate();
// A MyAds on a screen's object, configured with that template.
MyAds& addMyAds(pg::GameObject* carrier);
}  // namespace promotion
