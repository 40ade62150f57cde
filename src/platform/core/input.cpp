// Turns queued finger events into the frame's touches and primary pointer.
#include "platform/core/input.h"

#include <algorithm>

namespace pg {

// Turns the finger, back-key and scroll input that arrives at odd moments into one steady view per
// frame. The feeding methods only queue events in arrival order; sample() replays them onto a
// finger list that persists between frames, then rebuilds the touches and primary pointer flags
// from that list. An event that would hide a press or release already made this frame stops the
// replay, and it and everything behind it wait for the next sample().
void Input::fingerDown(int id, Vec2 p) { queue_.push_back({Event::Down, id, p, true}); }
void Input::fingerMove(int id, Vec2 p) { queue_.push_back({Event::Move, id, p, true}); }
void Input::fingerUp(int id, Vec2 p) { queue_.push_back({Event::Up, id, p, true}); }
void Input::fingerUp(int id) { queue_.push_back({Event::Up, id, {}, false}); }

Input::Finger* Input::finger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// The last pointer position, any dropped files and the multi-touch setting survive a reset.
void Input::reset() {
    queue_.clear();
    fingers_.clear();
    touches_.clear();
    backQueued_ = backPressed_ = false;
    scrollQueued_ = scroll_ = 0;
    primaryHeld_ = primaryPressed_ = primaryReleased_ = false;
}

void Input::sample() {
    // Fingers that ended last frame are gone now.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.down; }),
                   fingers_.end());
    // Movement is measured from where the finger stood before this frame's events, so several
    // queued moves add up to one delta.
    for (auto& f : fingers_) {
        f.last = f.position;
        f.beganThisFrame = false;
        f.endedThisFrame = false;
    }
    std::size_t used = 0;
    while (used < queue_.size()) {
        const Event e = queue_[used];
        Finger* f = finger(e.finger);
        if (e.kind == Event::Down) {
            if (f && f->endedThisFrame) break;  // a new press of a finger released this frame waits
            if (f && f->down) {
                f->position = e.position;
            } else if (f) {
                f->down = true;
                f->beganThisFrame = true;
                f->position = f->last = e.position;
            } else {
                fingers_.push_back({e.finger, e.position, e.position, true, true, false});
            }
        } else if (e.kind == Event::Move) {
            if (f && f->down) f->position = e.position;
        } else {
            // Down and Up queued together give Began this frame and Ended the next; events of
            // other fingers queued after that Up wait too.
            if (f && f->beganThisFrame) break;  // keep a quick tap's release for the next frame
            if (f && f->down) {
                if (e.hasPosition) f->position = e.position;
                f->down = false;
                f->endedThisFrame = true;
            }
        }
        ++used;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));

    std::sort(fingers_.begin(), fingers_.end(), [](const Finger& a, const Finger& b) { return a.id < b.id; });
    touches_.clear();
    for (const auto& f : fingers_) {
        // Fingers are sorted by id, so with multi-touch off the lowest id is the one reported.
        if (!multiTouchEnabled && !touches_.empty()) break;
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.beganThisFrame ? Vec2{} : f.position - f.last;
        if (f.beganThisFrame)
            t.phase = TouchPhase::Began;
        else if (f.endedThisFrame)
            t.phase = TouchPhase::Ended;
        else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        touches_.push_back(t);
    }

    // Looked up afresh because the erase, insertions and sort above move fingers within the
    // vector.
    Finger* p = finger(0);
    primaryPressed_ = p && p->beganThisFrame;
    primaryReleased_ = p && p->endedThisFrame;
    primaryHeld_ = p && p->down;
    if (p) primaryPosition_ = p->position;

    backPressed_ = backQueued_;
    backQueued_ = false;
    scroll_ = scrollQueued_;
    scrollQueued_ = 0;
}

}  // namespace pg
