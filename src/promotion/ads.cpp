// Ad start-up: the mediator, the banner, app-open ads on every return, and the object that keeps it.
#include "promotion/ads.h"

#include "core/global_values.h"
#include "platform/core/frame_pacing.h"
#include "platform/services/services.h"

void Ads::awake() {
    instance = this;
    mediator_ = &pg::Services::ads();
    mediator_->initialise([] {
        if (instance) instance->OnInitialized();
    });
    // The listener holds the mediator, not this object: a notice can be on its way on another
    // thread while the object goes.
    listener_ = mediator_->addAppStateListener([mediator = mediator_](pg::AppState state) { handOn(*mediator, state); });
}

void Ads::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // A notice arriving after the run's ad object is gone must not reach it.
    if (mediator_ == &pg::Services::ads()) mediator_->removeAppStateListener(listener_);
}

void Ads::OnInitialized() { pg::Services::ads().showBanner(pg::BannerPosition::Bottom, pg::BannerSize::Adaptive); }

void Ads::OnAppStateChanged(pg::AppState state) { handOn(*mediator_, state); }

void Ads::handOn(pg::AdMediator& mediator, pg::AppState state) {
    // Only the mediator's own thread-safe queue is touched here.
    mediator.postFromAnyThread([state] { onMainThread(state); });
}

void Ads::onMainThread(pg::AppState state) {
    if (!instance || state != pg::AppState::Foreground) return;
    pg::Services::ads().showAppOpenAd();
}

void MyAds::start() {
    if (GlobalValues::adsActive || !myAds) return;
    pg::FramePacing::vSyncCount = 0;
    pg::FramePacing::targetFrameRate = 45;
    pg::GameObject* object = pg::instantiate(myAds);
    if (!object) return;
    object->setName("Ads");
    pg::Engine::current().keepAcrossScenes(object);
    GlobalValues::adsActive = true;
}

namespace promotion {

pg::Template adsObjectTemplate() {
    return {"Ads", [](pg::GameObject* parent) {
                auto* o = pg::GameObject::create("Ads", parent);
                o->addComponent<Ads>();
                return o;
            }};
}

MyAds& addMyAds(pg::GameObject* carrier) {
    auto& my = carrier->addComponent<MyAds>();
    my.myAds = adsObjectTemplate();
    return my;
}

}  // namespace promotion
