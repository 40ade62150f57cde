// The mediator's journalled front, the simulated desktop mediator and the recording double.
#include "platform/services/ads.h"

#include "platform/core/journal.h"

#include <algorithm>

namespace pg {

namespace {

// Sends ad requests through one journalled front to an implementation and brings the answers back.
// A public request writes its journal line, then calls the matching do-method while a forwarding
// counter is raised. Answers return through the deliver functions, which journal the outcome and
// call back, or queue for the main thread if a request is still being forwarded. SimulatedAds
// counts down one full-screen ad at a time, while RecordingAds logs what it was asked. Both park
// answers in a list that tick() empties, so tick() has to run every frame.
constexpr std::array<std::string_view, kAdKindCount> kKindNames = {
    "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open"};

// The enum value is the index into the name table and the per-kind arrays, so kKindNames must keep
// the order of AdKind, and kAdKindCount must grow with it.
std::size_t slot(AdKind kind) { return static_cast<std::size_t>(kind); }

void journal(std::string text) { Journal::instance().record(JournalKind::Ad, std::move(text)); }

std::string bannerText(BannerPosition position, BannerSize size) {
    std::string text = "show banner ";
    text += position == BannerPosition::Top ? "top" : "bottom";
    text += size == BannerSize::Adaptive ? " adaptive" : " standard";
    return text;
}

bool isRewardedKind(AdKind kind) {
    return kind == AdKind::RewardedVideo || kind == AdKind::RewardedInterstitial;
}

// Keeps the forwarding depth right on every way out.
struct Forwarding {
    // A depth rather than a flag: if one request leads to another, the count goes 1, 2, 1, 0, and
    // the inner return does not end the outer request's protection.
    explicit Forwarding(int& depth) : depth_(depth) { ++depth_; }
    ~Forwarding() { --depth_; }
    int& depth_;
};

}  // namespace

std::string_view adKindName(AdKind kind) { return kKindNames[slot(kind)]; }

// The match is exact and case-sensitive: "rewarded" gives RewardedVideo, "Rewarded" gives nothing.
std::optional<AdKind> adKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kAdKindCount; ++i) {
        if (kKindNames[i] == name) return static_cast<AdKind>(i);
    }
    return std::nullopt;
}

// ---- AdMediator ----

void AdMediator::initialise(InitialisedCallback onInitialised) {
    // Journalled before forwarding, here and in the other requests, so the request's line comes
    // ahead of anything the implementation causes.
    journal("initialise");
    Forwarding f(forwarding_);
    doInitialise(std::move(onInitialised));
}

void AdMediator::showBanner(BannerPosition position, BannerSize size) {
    journal(bannerText(position, size));
    Forwarding f(forwarding_);
    doShowBanner(position, size);
}

void AdMediator::hideBanner() {
    journal("hide banner");
    Forwarding f(forwarding_);
    doHideBanner();
}

void AdMediator::loadInterstitial() {
    journal("load interstitial");
    Forwarding f(forwarding_);
    doLoadInterstitial();
}

void AdMediator::showInterstitial(ClosedCallback onClosed) {
    // Readiness is only noted here. A request that is not ready is still forwarded, and the
    // implementation must answer it so that the caller can go on.
    journal("show interstitial" + std::string(ready(AdKind::Interstitial) ? "" : " not-ready"));
    Forwarding f(forwarding_);
    doShowClosing(AdKind::Interstitial, std::move(onClosed));
}

void AdMediator::showAppOpenAd(ClosedCallback onClosed) {
    journal("show app-open" + std::string(ready(AdKind::AppOpen) ? "" : " not-ready"));
    Forwarding f(forwarding_);
    doShowClosing(AdKind::AppOpen, std::move(onClosed));
}

void AdMediator::showRewardedVideo(RewardCallback onDone) {
    journal("show rewarded" + std::string(ready(AdKind::RewardedVideo) ? "" : " not-ready"));
    Forwarding f(forwarding_);
    doShowRewarded(AdKind::RewardedVideo, std::move(onDone));
}

void AdMediator::showRewardedInterstitial(RewardCallback onDone) {
    journal("show rewarded-interstitial" +
            std::string(ready(AdKind::RewardedInterstitial) ? "" : " not-ready"));
    Forwarding f(forwarding_);
    doShowRewarded(AdKind::RewardedInterstitial, std::move(onDone));
}

AdMediator::ListenerId AdMediator::addAppStateListener(AppStateListener listener) {
    std::lock_guard lock(listenerMutex_);
    // Ids count up and are not handed out again, so a stale id cannot remove a newer listener.
    const ListenerId id = nextListenerId_++;
    appStateListeners_.emplace_back(id, std::move(listener));
    return id;
}

void AdMediator::removeAppStateListener(ListenerId id) {
    std::lock_guard lock(listenerMutex_);
    std::erase_if(appStateListeners_, [id](const auto& entry) { return entry.first == id; });
}

void AdMediator::notifyAppState(AppState state) {
    // The journal belongs to the main thread, so the notice is journalled from there.
    mainThread_.post([state] {
        // Written when the queue is drained, so work a listener does directly can come before this
        // line.
        journal(state == AppState::Foreground ? "app foreground" : "app background");
    });
    // Called outside the lock, so a listener may add or remove listeners.
    std::vector<AppStateListener> listeners;
    {
        // The lock covers only the copy. A listener removed after this point can still get this
        // notice, and one added after it waits for the next.
        std::lock_guard lock(listenerMutex_);
        for (const auto& entry : appStateListeners_) listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners)
        if (listener) listener(state);
}

void AdMediator::postFromAnyThread(std::function<void()> operation) {
    mainThread_.post(std::move(operation));
}

std::size_t AdMediator::drainMainThread() { return mainThread_.drain(); }

// Time is unused at this level. Both implementations call this first, so queued work runs before
// their own parked answers.
void AdMediator::tick(double) { drainMainThread(); }

void AdMediator::deliver(std::function<void()> answer) {
    // Outside a request the depth is 0, as when a frame's tick() or the close control delivers,
    // and the callback runs at once. The counter is a plain int with no lock, so requests and
    // answers both belong on the main thread.
    if (forwarding_ > 0) {
        mainThread_.post(std::move(answer));
    } else {
        answer();
    }
}

void AdMediator::deliverInitialised(InitialisedCallback onInitialised) {
    deliver([this, cb = std::move(onInitialised)] {
        // Set on delivery, not on request, and before the callback, so the callback already sees
        // initialised() return true.
        initialised_ = true;
        journal("initialised");
        if (cb) cb();
    });
}

void AdMediator::deliverClosed(AdKind kind, ClosedCallback onClosed) {
    deliver([kind, cb = std::move(onClosed)] {
        // Journalled before the callback, so an ad requested from inside it appears after this
        // line. An empty callback still leaves the line.
        journal(std::string(adKindName(kind)) + " closed");
        if (cb) cb();
    });
}

void AdMediator::deliverReward(AdKind kind, RewardCallback onDone, bool watched) {
    deliver([kind, watched, cb = std::move(onDone)] {
        journal(std::string(adKindName(kind)) + (watched ? " watched=1" : " watched=0"));
        if (cb) cb(watched);
    });
}

// ---- SimulatedAds ----

SimulatedAds::SimulatedAds() {
    ready_.fill(true);
    // Showing a banner never starts a countdown, so its duration stays at zero.
    duration_[slot(AdKind::Banner)] = 0;
    duration_[slot(AdKind::Interstitial)] = 5;
    duration_[slot(AdKind::AppOpen)] = 3;
    duration_[slot(AdKind::RewardedVideo)] = 15;
    duration_[slot(AdKind::RewardedInterstitial)] = 10;
}

void SimulatedAds::setReady(AdKind kind, bool isReady) { ready_[slot(kind)] = isReady; }

void SimulatedAds::setDuration(AdKind kind, double seconds) {
    // Negative lengths become 0, and so does NaN, because max returns its first argument when the
    // comparison fails. An ad already up keeps the length it started with.
    duration_[slot(kind)] = std::max(0.0, seconds);
}

double SimulatedAds::duration(AdKind kind) const { return duration_[slot(kind)]; }

bool SimulatedAds::ready(AdKind kind) const { return ready_[slot(kind)]; }

std::optional<AdKind> SimulatedAds::showingKind() const {
    if (!current_) return std::nullopt;
    return current_->kind;
}

double SimulatedAds::secondsLeft() const { return current_ ? current_->secondsLeft : 0.0; }

// Readiness is looked at on each call, so a banner requested while not ready appears as soon as
// setReady() allows it.
bool SimulatedAds::bannerVisible() const { return bannerRequested_ && ready(AdKind::Banner); }

void SimulatedAds::later(std::function<void()> answer) { later_.push_back(std::move(answer)); }

void SimulatedAds::doInitialise(InitialisedCallback onInitialised) {
    // The lambda is mutable because it moves the callback out, so each parked answer can run only
    // once.
    later([this, cb = std::move(onInitialised)]() mutable { deliverInitialised(std::move(cb)); });
}

void SimulatedAds::doShowBanner(BannerPosition position, BannerSize) {
    bannerRequested_ = true;
    bannerPosition_ = position;
}

void SimulatedAds::doHideBanner() { bannerRequested_ = false; }

void SimulatedAds::doShowClosing(AdKind kind, ClosedCallback onClosed) {
    // Nothing to show, or a full-screen ad already up: the caller goes on as if it had closed.
    if (!ready(kind) || current_) {
        later([this, kind, cb = std::move(onClosed)]() mutable { deliverClosed(kind, std::move(cb)); });
        return;
    }
    // The callback waits here until finish() takes it. The slot for the other callback type stays
    // empty.
    current_ = Showing{kind, duration(kind), std::move(onClosed), {}};
}

void SimulatedAds::doShowRewarded(AdKind kind, RewardCallback onDone) {
    if (!ready(kind) || current_) {
        later([this, kind, cb = std::move(onDone)]() mutable {
            // A refused ad earns nothing, whatever the outcome of the ad already on screen.
            deliverReward(kind, std::move(cb), false);
        });
        return;
    }
    current_ = Showing{kind, duration(kind), {}, std::move(onDone)};
}

// Precondition: an ad is showing. current_ is dereferenced without a test, and tick(), close() and
// answer() each check it first.
void SimulatedAds::finish(bool watched) {
    // Clear first: the callback may well ask for the next ad.
    Showing done = std::move(*current_);
    current_.reset();
    // The kind tells which callback was filled in. For closing ads the watched result is dropped.
    if (isRewardedKind(done.kind)) {
        deliverReward(done.kind, std::move(done.onDone), watched);
    } else {
        deliverClosed(done.kind, std::move(done.onClosed));
    }
}

void SimulatedAds::tick(double realDt) {
    // The order matters: queued work, then parked answers, then the countdown. An ad opened by a
    // callback in the first two steps already loses this frame's time.
    AdMediator::tick(realDt);
    std::vector<std::function<void()>> answers;
    // Swapping leaves later_ empty before any answer runs, so a callback that gets refused again
    // parks its answer for the next tick and does not alter the list being walked.
    answers.swap(later_);
    for (auto& a : answers) a();
    if (current_) {
        // The inner max keeps a negative step from lengthening the ad, the outer one stops at
        // zero. With 0.01 left and a step of 0.016 the result is 0, and the ad finishes in this
        // same tick.
        current_->secondsLeft = std::max(0.0, current_->secondsLeft - std::max(0.0, realDt));
        if (current_->secondsLeft <= 0.0) finish(true);
    }
}

bool SimulatedAds::close() {
    if (!current_) return false;
    // A 15 second ad closed after 5 has 10 left and counts as not watched. Since tick() finishes
    // an ad on reaching zero, this is true only for a zero-length ad closed before its first tick.
    finish(current_->secondsLeft <= 0.0);
    return true;
}

bool SimulatedAds::answer(bool watched) {
    if (!current_) {
        log::error("ads answer: no ad is being shown");
        return false;
    }
    finish(watched);
    return true;
}

// ---- RecordingAds ----

RecordingAds::RecordingAds() { ready_.fill(true); }

void RecordingAds::setReady(AdKind kind, bool isReady) { ready_[slot(kind)] = isReady; }

bool RecordingAds::ready(AdKind kind) const { return ready_[slot(kind)]; }

// Compares the whole text, so "show interstitial" does not count "show interstitial not-ready".
std::size_t RecordingAds::count(std::string_view call) const {
    return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), call));
}

void RecordingAds::doInitialise(InitialisedCallback onInitialised) {
    calls_.push_back("initialise");
    pending_.push_back([this, cb = std::move(onInitialised)]() mutable {
        deliverInitialised(std::move(cb));
    });
}

void RecordingAds::doShowBanner(BannerPosition position, BannerSize size) {
    calls_.push_back(bannerText(position, size));
    banner_ = true;
}

void RecordingAds::doHideBanner() {
    calls_.push_back("hide banner");
    banner_ = false;
}

void RecordingAds::doLoadInterstitial() { calls_.push_back("load interstitial"); }

void RecordingAds::doShowClosing(AdKind kind, ClosedCallback onClosed) {
    calls_.push_back("show " + std::string(adKindName(kind)) + (ready(kind) ? "" : " not-ready"));
    // No ad is tracked as showing, so several shows can be pending at once, and they are answered
    // in the order asked.
    pending_.push_back([this, kind, cb = std::move(onClosed)]() mutable {
        deliverClosed(kind, std::move(cb));
    });
}

void RecordingAds::doShowRewarded(AdKind kind, RewardCallback onDone) {
    calls_.push_back("show " + std::string(adKindName(kind)) + (ready(kind) ? "" : " not-ready"));
    // The outcome is fixed when the ad is requested. Changing readiness or the scripted answer
    // before the next tick does not affect it.
    const bool watched = ready(kind) && answer_;
    pending_.push_back([this, kind, watched, cb = std::move(onDone)]() mutable {
        deliverReward(kind, std::move(cb), watched);
    });
}

void RecordingAds::tick(double realDt) {
    AdMediator::tick(realDt);
    std::vector<std::function<void()>> answers;
    // Requests made by these callbacks land in the emptied list and are answered one tick later.
    answers.swap(pending_);
    for (auto& a : answers) a();
}

}  // namespace pg
