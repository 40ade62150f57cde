// The rules every screen follows when it asks for a rewarded ad or an interstitial.
#pragma once

#include <functional>

#include "platform/core/sequence.h"

namespace promotion {

// Rewarded video if one is ready, else a rewarded interstitial with the same callback, else
// onNoAd (the screen's "no ad" message). onDone runs later, once, with true only when the ad was
// watched to the end; a screen grants its reward only then. Returns whether an ad was shown.
bool showRewardedAd(std::function<void(bool watched)> onDone, const std::function<void()>& onNoAd);

// One interstitial, no callback: the caller goes on at once (saving, changing scene).
void requestInterstitial();

// Leaving a colouring screen asks for an interstitial only after the player has completed more
// colours than GlobalValues::adAfterColoringButtonsCount ("ColoredButton" over all pictures).
bool interstitialDueOnLeave();

// The timed interstitial of a colouring screen: every GlobalValues::durationBetweenInterstitialAd
// seconds of real time (so it keeps counting while the game is paused), until its owner ends.
// Start it with owner.startSequence(promotion::interstitialTimer()).
pg::Sequence interstitialTimer();

}  // namespace promotion
