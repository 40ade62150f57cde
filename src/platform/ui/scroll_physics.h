// One scrolling axis: drag with a rubber band past the ends, inertia after release, spring back.
#pragma once

#include "platform/core/math.h"

namespace pg {

enum class ScrollMovement {
    Elastic,       // past the ends while dragged, then springs back
    Clamped,       // never past the ends
    Unrestricted,  // no ends
};

// Position runs from 0 to max (how far the content has scrolled). The owner feeds drag offsets in
// content units and steps it once a frame with real time, so the interface scrolls while paused.
class ScrollAxis {
public:
    ScrollMovement movement = ScrollMovement::Elastic;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float elasticity = 0.1f;          // seconds the spring back takes, roughly

    float position() const { return position_; }
    float velocity() const { return velocity_; }
    float max() const { return max_; }
    bool dragging() const { return dragging_; }
    // The view's length along the axis: the rubber band never stretches past it.
    void setView(float length) { view_ = length > 0 ? length : 1; }
    // Keeps the position; call clampNow to pull it in at once.
    void setMax(float max) { max_ = max > 0 ? max : 0; }

    // Jump there (clamped unless unrestricted) and stop.
    void setPosition(float p);
    void clampNow();
    void stop() { velocity_ = 0; }

    void beginDrag();
    // offset: how far the finger has scrolled the content since beginDrag, in content units.
    void drag(float offset);
    void endDrag();

    // Advance dt seconds; true when the position changed.
    bool step(float dt);

private:
    float clampToBounds(float p) const;
    float rubberBand(float raw) const;

    float position_ = 0;
    float velocity_ = 0;
    float max_ = 0;
    float view_ = 1;
    bool dragging_ = false;
    float dragStart_ = 0;
    float lastStepPosition_ = 0;
};

// Critically damped approach of current to target, as game cameras use; velocity is carried between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// The drag wiring every scroller shares: where the pointer is along the scroller's axis in its own
// units (screen pixels over its scale there), and how far a drag has scrolled since it began, signed
// so that scrolling forward is positive: a finger moving left on a sideways scroller, up on an
// upright one.
struct ScrollDrag {
    bool vertical = false;
    float start = 0;

    float along(Vec2 screen, Vec3 lossyScale) const {
        const float s = vertical ? lossyScale.y : lossyScale.x;
        return (vertical ? screen.y : screen.x) / (s != 0 ? s : 1);
    }
    void begin(Vec2 screen, Vec3 lossyScale) { start = along(screen, lossyScale); }
    float offset(Vec2 screen, Vec3 lossyScale) const {
        const float d = along(screen, lossyScale) - start;
        return vertical ? d : -d;
    }
};

}  // namespace pg
