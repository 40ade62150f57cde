// The ad mediator the game asks for banners, interstitials, rewarded and app-open ads.
#pragma once

#include "platform/services/main_thread_queue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pg {

enum class AdKind { Banner, Interstitial, RewardedVideo, RewardedInterstitial, AppOpen };
inline constexpr std::size_t kAdKindCount = 5;

// Stable short names used in journal lines and by the automation driver.
std::string_view adKindName(AdKind kind);
std::optional<AdKind> adKindFromName(std::string_view name);

enum class BannerPosition { Top, Bottom };
enum class BannerSize { Adaptive, Standard };
enum class AppState { Background, Foreground };

// Public calls journal what was asked (kind Ad) and forward to the implementation, so every
// mediator leaves the same trail. Answers (closed, watched) are journalled when delivered.
// Every show leads to exactly one callback, always in a later call than the show itself.
class AdMediator {
public:
    using InitialisedCallback = std::function<void()>;
    using ClosedCallback = std::function<void()>;
    // watched: true only when the ad ran to the end and the reward is earned.
    using RewardCallback = std::function<void(bool watched)>;
    using AppStateListener = std::function<void(AppState)>;
    using ListenerId = std::uint64_t;

    virtual ~AdMediator() = default;

    void initialise(InitialisedCallback onInitialised);
    bool initialised() const { return initialised_; }

    void showBanner(BannerPosition position, BannerSize size);
    void hideBanner();

    void loadInterstitial();
    bool isInterstitialReady() const { return ready(AdKind::Interstitial); }
    void showInterstitial(ClosedCallback onClosed = {});

    void showAppOpenAd(ClosedCallback onClosed = {});

    bool isRewardedVideoReady() const { return ready(AdKind::RewardedVideo); }
    void showRewardedVideo(RewardCallback onDone);

    bool isRewardedInterstitialReady() const { return ready(AdKind::RewardedInterstitial); }
    void showRewardedInterstitial(RewardCallback onDone);

    // Application going to the background or coming back. Listeners are called on the thread
    // the notice arrives on, which need not be the main thread: they must hand their work on with
    // postFromAnyThread before touching game state. Several may listen (the ad start-up, the
    // screen that saves its work); removing one that is gone or never was is fine.
    ListenerId addAppStateListener(AppStateListener listener);
    void removeAppStateListener(ListenerId id);
    // Entry point for the platform's notice; safe from any thread.
    void notifyAppState(AppState state);

    // Runs operation on the main thread at the next drainMainThread(); safe from any thread.
    void postFromAnyThread(std::function<void()> operation);
    // Main thread, once per frame.
    std::size_t drainMainThread();

    // Main thread, once per frame with real (unscaled) time: drains the queue and lets the
    // mediator deliver its answers.
    virtual void tick(double realDt);

protected:
    virtual bool ready(AdKind kind) const = 0;
    virtual void doInitialise(InitialisedCallback onInitialised) = 0;
    virtual void doShowBanner(BannerPosition position, BannerSize size) = 0;
    virtual void doHideBanner() = 0;
    virtual void doLoadInterstitial() {}
    // kind is Interstitial or AppOpen.
    virtual void doShowClosing(AdKind kind, ClosedCallback onClosed) = 0;
    // kind is RewardedVideo or RewardedInterstitial.
    virtual void doShowRewarded(AdKind kind, RewardCallback onDone) = 0;

    // Implementations answer through these, on the main thread; they journal and call back.
    // An answer given while a request is still being forwarded waits for the next drain, so no
    // callback ever runs inside the call that asked for it.
    void deliverInitialised(InitialisedCallback onInitialised);
    void deliverClosed(AdKind kind, ClosedCallback onClosed);
    void deliverReward(AdKind kind, RewardCallback onDone, bool watched);

private:
    void deliver(std::function<void()> answer);

    bool initialised_ = false;
    int forwarding_ = 0;
    MainThreadQueue mainThread_;
    std::mutex listenerMutex_;
    std::vector<std::pair<ListenerId, AppStateListener>> appStateListeners_;
    ListenerId nextListenerId_ = 1;
};

// The desktop mediator. There is no ad network: a shown ad is a state the frontend draws as an
// ad screen with a countdown and a close control. An ad that runs to the end closes by itself
// and counts as watched; closing it earlier does not. Readiness is set by hand (default: all
// ready) and is independent of initialisation, so a screen can be exercised without start-up.
class SimulatedAds : public AdMediator {
public:
    SimulatedAds();

    void setReady(AdKind kind, bool isReady);
    // Countdown length of a kind, in seconds of real time.
    void setDuration(AdKind kind, double seconds);
    double duration(AdKind kind) const;

    bool showing() const { return current_.has_value(); }
    std::optional<AdKind> showingKind() const;
    double secondsLeft() const;
    bool bannerVisible() const;
    BannerPosition bannerPosition() const { return bannerPosition_; }

    void tick(double realDt) override;
    // The player's close control: the ad ends now, not watched unless its countdown had ended.
    // False when nothing is shown.
    bool close();
    // Ends the shown ad with the given outcome (the driver's "ads answer 0|1").
    // False when nothing is shown.
    bool answer(bool watched);

protected:
    bool ready(AdKind kind) const override;
    void doInitialise(InitialisedCallback onInitialised) override;
    void doShowBanner(BannerPosition position, BannerSize size) override;
    void doHideBanner() override;
    void doShowClosing(AdKind kind, ClosedCallback onClosed) override;
    void doShowRewarded(AdKind kind, RewardCallback onDone) override;

private:
    struct Showing {
        AdKind kind;
        double secondsLeft;
        ClosedCallback onClosed;
        RewardCallback onDone;
    };
    void finish(bool watched);
    // Answers that must wait for the next tick (start-up, refusals).
    void later(std::function<void()> answer);

    std::array<bool, kAdKindCount> ready_{};
    std::array<double, kAdKindCount> duration_{};
    std::optional<Showing> current_;
    std::vector<std::function<void()>> later_;
    bool bannerRequested_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
};

// Test double: scripted readiness and a scripted answer for rewarded ads; every call is kept in
// calls() with the same text the journal gets. Answers arrive at the next tick().
class RecordingAds : public AdMediator {
public:
    RecordingAds();

    void setReady(AdKind kind, bool isReady);
    // What every rewarded ad answers (default true).
    void setRewardedAnswer(bool watched) { answer_ = watched; }
    const std::vector<std::string>& calls() const { return calls_; }
    std::size_t count(std::string_view call) const;
    void clearCalls() { calls_.clear(); }
    bool bannerShown() const { return banner_; }

    void tick(double realDt) override;

protected:
    bool ready(AdKind kind) const override;
    void doInitialise(InitialisedCallback onInitialised) override;
    void doShowBanner(BannerPosition position, BannerSize size) override;
    void doHideBanner() override;
    void doLoadInterstitial() override;
    void doShowClosing(AdKind kind, ClosedCallback onClosed) override;
    void doShowRewarded(AdKind kind, RewardCallback onDone) override;

private:
    std::array<bool, kAdKindCount> ready_{};
    bool answer_ = true;
    bool banner_ = false;
    std::vector<std::string> calls_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace pg
