// Scrolling along one axis: rubber band, inertia and spring back.
#include "platform/ui/scroll_physics.h"

#include <algorithm>
#include <cmath>

namespace pg {

// Moves one scroll position by drag, inertia and spring back. beginDrag fixes the start, drag
// turns the total offset into a position, and after endDrag step lets the position spring back,
// glide or rest. During a drag, step leaves the position alone and samples its speed against
// lastStepPosition_, so the release carries that speed on. smoothDamp does the spring back and
// updates velocity_ through its reference argument.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

float ScrollAxis::clampToBounds(float p) const {
    if (movement == ScrollMovement::Unrestricted) return p;
    return std::clamp(p, 0.0f, max_);
}

float ScrollAxis::rubberBand(float raw) const {
    // The stretch starts at about 0.55 of the overshoot and levels off towards view_: with view_
    // 100, pulling 100 past the end shows about 35.5.
    auto rb = [&](float over) { return (1.0f - 1.0f / (over * 0.55f / view_ + 1.0f)) * view_; };
    if (raw < 0) return -rb(-raw);
    if (raw > max_) return max_ + rb(raw - max_);
    return raw;
}

void ScrollAxis::setPosition(float p) {
    if (std::isnan(p)) p = 0;
    position_ = clampToBounds(p);
    velocity_ = 0;
    lastStepPosition_ = position_;
    if (dragging_) dragStart_ = position_;
}

void ScrollAxis::clampNow() {
    position_ = clampToBounds(position_);
    velocity_ = 0;
    lastStepPosition_ = position_;
}

void ScrollAxis::beginDrag() {
    dragging_ = true;
    velocity_ = 0;
    dragStart_ = position_;
    lastStepPosition_ = position_;
}

void ScrollAxis::drag(float offset) {
    const float raw = dragStart_ + offset;
    switch (movement) {
        case ScrollMovement::Elastic: position_ = rubberBand(raw); break;
        case ScrollMovement::Clamped: position_ = std::clamp(raw, 0.0f, max_); break;
        case ScrollMovement::Unrestricted: position_ = raw; break;
    }
}

void ScrollAxis::endDrag() { dragging_ = false; }

bool ScrollAxis::step(float dt) {
    if (dt <= 0) return false;
    const float before = position_;
    if (dragging_) {
        if (inertia) {
            const float v = (position_ - lastStepPosition_) / dt;
            // At dt 0.02 the speed moves a fifth of the way to the new sample, which smooths
            // jitter and lets it fade while the finger rests.
            velocity_ += (v - velocity_) * std::min(1.0f, dt * 10.0f);
        }
    } else {
        const bool out = position_ < 0 || position_ > max_;
        if (out && movement == ScrollMovement::Elastic) {
            const float target = position_ < 0 ? 0 : max_;
            position_ = smoothDamp(position_, target, velocity_, elasticity, dt);
            // The damped approach keeps creeping closer, so the last hundredth is snapped to end
            // the motion.
            if (std::fabs(position_ - target) < 0.01f) {
                position_ = target;
                velocity_ = 0;
            }
        } else if (out && movement == ScrollMovement::Clamped) {
            position_ = clampToBounds(position_);
            velocity_ = 0;
        } else if (inertia && velocity_ != 0) {
            // The power makes the decay independent of frame rate: two half-second steps leave the
            // same share as one full second. An elastic glide may run past an end here; the next
            // step then springs it back from the speed it has.
            velocity_ *= std::pow(decelerationRate, dt);
            if (std::fabs(velocity_) < 1) velocity_ = 0;
            position_ += velocity_ * dt;
            if (movement == ScrollMovement::Clamped && (position_ < 0 || position_ > max_)) {
                position_ = clampToBounds(position_);
                velocity_ = 0;
            }
        } else {
            velocity_ = 0;
        }
    }
    lastStepPosition_ = position_;
    return position_ != before;
}

}  // namespace pg
