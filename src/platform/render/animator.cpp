// Animation state playback.
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/journal.h"

namespace pg {

// Plays named states by turning elapsed time into a normalised position and handing it to the
// state's callback. update picks scaled or unscaled delta time for advance, which moves the
// position, applies the pose and, at the end of a non-looping state, reports the finish and starts
// the next one. applyCurrent looks the state up by name on each call, so a replaced state takes
// effect the next time a pose is applied. Callbacks may call play again, and playSerial_ is how
// advance notices.
Animator& Animator::addState(AnimationState state) {
    for (auto& s : states_)
        if (s.name == state.name) {
            s = std::move(state);
            return *this;
        }
    states_.push_back(std::move(state));
    return *this;
}

const AnimationState* Animator::find(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::hasState(std::string_view name) const { return find(name) != nullptr; }

bool Animator::play(std::string_view name, float normalizedTime) {
    if (!find(name)) {
        log::error("animator on \"" + gameObject().path() + "\" has no state \"" + std::string(name) + "\"");
        return false;
    }
    // Counts starts rather than comparing names, so advance also detects a restart of the same
    // state from inside a callback.
    ++playSerial_;
    current_ = std::string(name);
    normalizedTime_ = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
    playing_ = true;
    applyCurrent();
    return true;
}

void Animator::stop() { playing_ = false; }

void Animator::applyCurrent() {
    const AnimationState* s = find(current_);
    if (!s || !s->apply) return;
    float t = normalizedTime_;
    // At 2.25 a looping state gets 0.25, while a non-looping one is held at 1.
    if (s->loop)
        t = t - std::floor(t);
    else
        t = std::min(t, 1.0f);
    // Copy: the callback may replace this very state.
    auto fn = s->apply;
    fn(t);
}

void Animator::advance(float dt) {
    // Written as !(dt > 0) so that NaN is rejected along with zero and negative steps.
    if (!playing_ || !(dt > 0) || !std::isfinite(dt)) return;
    const AnimationState* s = find(current_);
    if (!s) {
        playing_ = false;
        return;
    }
    // Copies: the callbacks below may add or replace states.
    const float duration = std::max(s->duration, 1e-4f);
    const bool loop = s->loop;
    const std::string next = s->next;
    // With duration 2 and speed 1, a dt of 0.5 adds 0.25.
    normalizedTime_ += dt * speed_ / duration;
    if (normalizedTime_ < 0) normalizedTime_ = 0;
    if (loop || normalizedTime_ < 1) {
        applyCurrent();
        return;
    }
    normalizedTime_ = 1;
    const std::string finished = current_;
    // Either callback may start another state (or this one again); that one then stands.
    const std::uint64_t serial = playSerial_;
    applyCurrent();
    if (playSerial_ != serial) return;
    // Cleared before onStateFinished runs, so isPlaying() already reads false inside it.
    playing_ = false;
    if (onStateFinished) onStateFinished(finished);
    if (playSerial_ != serial) return;
    if (!next.empty()) play(next);
}

void Animator::onEnable() {
    if (!defaultState_.empty()) play(defaultState_);
}

void Animator::update() {
    const Time& t = Engine::current().time();
    advance(unscaled_ ? t.unscaledDeltaTime : t.deltaTime);
}

}  // namespace pg
