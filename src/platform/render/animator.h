// Animation players: named states with durations that drive properties through callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace pg {

// One named state. apply(t) receives the normalised time within the cycle (0..1) every frame the
// state plays, and once when it starts; it sets whatever the state animates (scale, opacity, a
// sprite). A non-looping state holds its last pose at 1 and then moves on to `next`, if any.
struct AnimationState {
    std::string name;
    float duration = 1;  // seconds per cycle at speed 1
    bool loop = false;
    std::function<void(float t)> apply;
    std::string next;
};

class Animator : public Component {
public:
    // Adds a state, or replaces the state of the same name.
    Animator& addState(AnimationState state);
    bool hasState(std::string_view name) const;

    // Starts the state from normalisedTime (restarting it when it already plays). An unknown name
    // is logged and changes nothing; the result says whether the state started.
    bool play(std::string_view name, float normalizedTime = 0);
    // Halts where it is; the pose stays as last applied.
    void stop();
    bool isPlaying() const { return playing_; }
    // The state playing or last played; empty before any.
    const std::string& currentState() const { return current_; }
    // Cycles completed plus the fraction of the current one; a finished non-looping state reads 1.
    float normalizedTime() const { return normalizedTime_; }

    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    // Overlays and panels keep animating while the game is paused.
    bool useUnscaledTime() const { return unscaled_; }
    void setUseUnscaledTime(bool on) { unscaled_ = on; }
    // Played whenever the animator is enabled, if set.
    const std::string& defaultState() const { return defaultState_; }
    void setDefaultState(std::string name) { defaultState_ = std::move(name); }

    // Called with the state's name when a non-looping state reaches its end.
    std::function<void(const std::string& state)> onStateFinished;

    // Moves time on by dt seconds (the engine does this every frame while enabled).
    void advance(float dt);

    void onEnable() override;
    void update() override;

private:
    const AnimationState* find(std::string_view name) const;
    void applyCurrent();

    std::vector<AnimationState> states_;
    std::string current_;
    std::string defaultState_;
    float normalizedTime_ = 0;
    float speed_ = 1;
    std::uint64_t playSerial_ = 0;
    bool playing_ = false;
    bool unscaled_ = false;
};

}  // namespace pg
