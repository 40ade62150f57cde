// The rules every screen follows when it asks for a rewarded ad or an interstitial.
#include "promotion/ad_rules.h"

#include "core/global_values.h"
#include "platform/services/services.h"

namespace promotion {

// Chooses a rewarded format by what is ready at the moment of the call, and requests interstitials
// either on a timer or when a count says one is due.
bool showRewardedAd(std::function<void(bool watched)> onDone, const std::function<void()>& onNoAd) {
    auto& ads = pg::Services::ads();
    if (ads.isRewardedVideoReady()) {
        ads.showRewardedVideo(std::move(onDone));
        return true;
    }
    // onDone is still whole here, since the branch above moves from it only when it returns.
    if (ads.isRewardedInterstitialReady()) {
        ads.showRewardedInterstitial(std::move(onDone));
        return true;
    }
    if (onNoAd) onNoAd();
    return false;
}

void requestInterstitial() { pg::Services::ads().showInterstitial(); }

bool interstitialDueOnLeave() {
    // Strictly greater: with a limit of 5, a count of 5 is not yet due and 6 is.
    return GlobalValues::ColoredButton.get() > GlobalValues::adAfterColoringButtonsCount;
}

pg::Sequence interstitialTimer() {
    while (true) {
        // Waiting comes first, so starting the sequence does not itself request an ad.
        co_await pg::WaitRealSeconds{GlobalValues::durationBetweenInterstitialAd};
        requestInterstitial();
    }
}

}  // namespace promotion
