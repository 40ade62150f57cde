// Touches, the primary pointer and the back key, sampled once at the start of every frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace pg {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// What the game reads. Backends and the automation driver feed raw finger events; sample() turns
// them into this frame's view. Finger 0 is the primary pointer (the mouse on a desktop).
class Input {
public:
    // --- fed by backends ---
    void fingerDown(int fingerId, Vec2 position);
    void fingerMove(int fingerId, Vec2 position);
    void fingerUp(int fingerId, Vec2 position);
    void fingerUp(int fingerId);
    void pressBack() { backQueued_ = true; }
    // Takes a back press before the frame samples it, for whatever sits above every screen (a
    // full-screen ad) and answers it itself.
    bool takeQueuedBack() { return std::exchange(backQueued_, false); }
    // Files the player dropped onto the window, oldest first, until the game takes them.
    void dropFile(std::string path) { dropped_.push_back(std::move(path)); }
    std::vector<std::string> takeDroppedFiles() { return std::exchange(dropped_, {}); }
    void setScroll(float delta) { scrollQueued_ += delta; }

    // Applies queued events. A finger that would go down and up within one frame is held back a
    // frame, so a quick tap is never lost.
    void sample();
    void reset();

    // --- read by the game ---
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool pointerHeld() const { return primaryHeld_; }
    bool pointerPressed() const { return primaryPressed_; }
    bool pointerReleased() const { return primaryReleased_; }
    Vec2 pointerPosition() const { return primaryPosition_; }
    bool backPressed() const { return backPressed_; }
    float scrollDelta() const { return scroll_; }

    bool multiTouchEnabled = true;

private:
    std::vector<std::string> dropped_;
    struct Event {
        enum Kind { Down, Move, Up } kind;
        int finger;
        Vec2 position;
        bool hasPosition;
    };
    struct Finger {
        int id;
        Vec2 position;
        Vec2 last;
        bool down;
        bool beganThisFrame;
        bool endedThisFrame;
    };
    Finger* finger(int id);

    std::vector<Event> queue_;  // kept between frames: sampling allocates nothing once it has grown
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    bool backQueued_ = false;
    bool backPressed_ = false;
    float scrollQueued_ = 0;
    float scroll_ = 0;
    bool primaryHeld_ = false;
    bool primaryPressed_ = false;
    bool primaryReleased_ = false;
    Vec2 primaryPosition_;
};

}  // namespace pg
