// SDL events to the engine's touches: mouse as finger 0, real multi-touch, a simulated second finger, the back key.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/core/input.h"

namespace pg {

// Desktop gestures, for a mouse without a touch screen:
//   left button         finger 0 (tap, stroke, one-finger pan)
//   right-button drag   two fingers side by side moving together (two-finger pan)
//   mouse wheel         a pinch about the cursor: up spreads the fingers (zoom in), down closes
//                       them; the fingers lift a quarter second after the last notch
// Real touches arrive as themselves; the mouse events SDL makes from them are ignored.
class SdlInput {
public:
    struct Config {
        float panSpan = 80;          // pixels between the two fingers of a right-button pan
        float pinchSpan = 200;       // pixels between the fingers when a wheel pinch starts
        float pinchStep = 1.12f;     // span factor per wheel notch
        double pinchIdleSeconds = 0.25;
    };

    SdlInput() = default;
    explicit SdlInput(Config config) : config_(config) {}

    // Window points to drawable pixels (HiDPI), and the drawable size for the flip to a
    // bottom-left origin.
    void setSurface(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Before the frame's events, with the time in seconds.
    void beginFrame(double now);
    // One event; returns false for the player's close of the window.
    bool handle(const SDL_Event& event, Input& input);
    // After the frame's events: moves the pinch fingers and lifts an idle pinch.
    void endFrame(Input& input);

    bool pinching() const { return pinch_; }
    bool panning() const { return pan_; }

private:
    Vec2 mousePoint(int x, int y) const;
    Vec2 touchPoint(float nx, float ny) const;
    int freeFingerId() const;
    void endPinch(Input& input);

    Config config_;
    float scaleX_ = 1, scaleY_ = 1;
    int drawableW_ = 1, drawableH_ = 1;
    double now_ = 0;
    std::uint64_t frame_ = 0;

    Vec2 cursor_;
    bool left_ = false;
    bool pan_ = false;
    bool pinch_ = false;
    std::uint64_t pinchFrame_ = 0;
    double lastWheel_ = 0;
    Vec2 pinchCentre_;
    float span_ = 0, pendingSpan_ = 0;
    std::map<SDL_FingerID, int> fingers_;  // real touches by SDL id
};

}  // namespace pg
