// The motion service: tweens of transforms and values, delayed calls and tween sequences, stepped once a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/motion/ease.h"

namespace pg {

class MotionService;

// Names one tween, delayed call or sequence. 0 is never used; a finished id is never reused.
using TweenId = std::uint64_t;

enum class LoopType : std::uint8_t {
    Restart,   // every cycle runs from the start value to the end value
    PingPong,  // odd cycles run back from the end value to the start value
};

// Handle returned by every call that starts a motion. The options chain on it in the statement that
// starts the motion; it stays valid to hold, and does nothing once the motion is over.
class Tween {
public:
    Tween() = default;

    TweenId id() const { return id_; }
    operator TweenId() const { return id_; }  // NOLINT: lets a handle be kept as a plain id
    bool isActive() const;
    // Stop now; with complete, jump to the end values and fire the completion first.
    void kill(bool complete = false);

    Tween& setEase(Ease ease);
    // Seconds of the tween's clock before it starts; its start values are read when it starts.
    Tween& setDelay(float seconds);
    // count cycles in all (1 = play once); -1 = forever (no completion unless killed with complete).
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    // Run on real time: goes on while the time scale is 0.
    Tween& setUnscaled(bool unscaled = true);
    Tween& setOnStart(std::function<void()> fn);     // once, when the delay is over
    Tween& setOnComplete(std::function<void()> fn);  // once, after the last value is applied
    Tween& setOnUpdate(std::function<void(float)> fn);  // each frame it runs, with the eased fraction
    // The value given to the call becomes the start and the target's current value the end; the
    // target jumps to the start at once (so it waits there through any delay). Value tweens, punches,
    // calls and sequences ignore it.
    Tween& setFrom();
    Tween& pause();
    Tween& resume();

private:
    friend class MotionService;
    friend class MotionSequence;
    Tween(MotionService* service, TweenId id) : service_(service), id_(id) {}
    MotionService* service_ = nullptr;
    TweenId id_ = 0;
};

// Runs tweens one after another. Each tween keeps its own ease, delay and clock; the sequence's
// completion fires after the last one. Killing a member (without completing it) kills the sequence.
class MotionSequence {
public:
    MotionSequence() = default;
    // Appending a tween started elsewhere holds it until the ones before it are done.
    MotionSequence& append(Tween tween);
    MotionSequence& appendInterval(float seconds);
    MotionSequence& appendCallback(std::function<void()> fn);
    MotionSequence& setDelay(float seconds);
    // Applies to the members appended so far and to later ones.
    MotionSequence& setUnscaled(bool unscaled = true);
    MotionSequence& setOnStart(std::function<void()> fn);
    MotionSequence& setOnComplete(std::function<void()> fn);

    Tween handle() const { return Tween(service_, id_); }
    TweenId id() const { return id_; }
    operator TweenId() const { return id_; }  // NOLINT: lets a handle be kept as a plain id
    bool isActive() const { return handle().isActive(); }
    void kill(bool complete = false) { handle().kill(complete); }

private:
    friend class MotionService;
    MotionSequence(MotionService* service, TweenId id) : service_(service), id_(id) {}
    MotionService* service_ = nullptr;
    TweenId id_ = 0;
};

// One per engine. Tweens are keyed by the object they move (or the owner given to value tweens, calls
// and sequences) and die with it, without calling back. Callbacks may start and kill tweens, the
// running one included. Tweens live in a pooled store: a frame with only running tweens allocates nothing.
class MotionService : public EngineSystem {
public:
    // The service of Engine::current(), made and attached on first use. A new engine gets a new service;
    // the old one goes with its engine.
    static MotionService& instance();

    ~MotionService() override;
    MotionService(const MotionService&) = delete;
    MotionService& operator=(const MotionService&) = delete;

    // --- position (world, then local; one axis keeps the other two as they are each frame) ---
    // Durations that are not positive and finite count as 0: the tween ends on its first frame.
    Tween move(GameObject* target, Vec3 to, float duration);
    Tween moveX(GameObject* target, float to, float duration);
    Tween moveY(GameObject* target, float to, float duration);
    Tween moveZ(GameObject* target, float to, float duration);
    Tween moveLocal(GameObject* target, Vec3 to, float duration);
    Tween moveLocalX(GameObject* target, float to, float duration);
    Tween moveLocalY(GameObject* target, float to, float duration);
    Tween moveLocalZ(GameObject* target, float to, float duration);

    // --- local scale ---
    Tween scale(GameObject* target, Vec3 to, float duration);
    Tween scale(GameObject* target, float to, float duration);  // every axis
    Tween scaleX(GameObject* target, float to, float duration);
    Tween scaleY(GameObject* target, float to, float duration);
    Tween scaleZ(GameObject* target, float to, float duration);
    // A decaying oscillation about the scale at start: it swings out by up to amount, vibrato times,
    // and ends exactly on the starting scale. Eases do not apply.
    Tween punchScale(GameObject* target, Vec3 amount, float duration, int vibrato = 3);

    // --- rotation ---
    Tween rotateLocal(GameObject* target, Quat to, float duration);  // shortest way
    Tween rotate(GameObject* target, Quat to, float duration);       // world rotation, shortest way
    // Local euler angles in degrees, each axis interpolated on its own (so 0 to 360 is one full turn).
    Tween rotateLocalEuler(GameObject* target, Vec3 toDegrees, float duration);
    // Turn by the given local euler angles from the rotation at start.
    Tween rotateBy(GameObject* target, Vec3 byDegrees, float duration);

    // --- values (owner may be null: then nothing stops the tween but kill) ---
    Tween value(GameObject* owner, float from, float to, float duration, std::function<void(float)> onValue);
    Tween value(GameObject* owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onValue);
    Tween value(GameObject* owner, Color from, Color to, float duration, std::function<void(Color)> onValue);

    // --- calls and sequences ---
    Tween delayedCall(float seconds, std::function<void()> fn);
    Tween delayedCall(GameObject* owner, float seconds, std::function<void()> fn);
    MotionSequence sequence(GameObject* owner = nullptr);

    // --- by id ---
    bool isActive(TweenId id) const;
    void kill(TweenId id, bool complete = false);
    void pause(TweenId id);
    void resume(TweenId id);

    // --- by target ---
    void killAll(GameObject* target, bool complete = false);
    bool isTweening(const GameObject* target) const;
    void pauseAll(GameObject* target);
    void resumeAll(GameObject* target);
    // Everything, target or not (screens call this when they leave).
    void killEverything();

    std::size_t activeCount() const { return live_; }
    std::size_t poolSize() const { return slotCount_; }

    // --- EngineSystem ---
    void motionStage() override;
    void objectDestroyed(GameObject& object) override;

private:
    friend class Tween;
    friend class MotionSequence;
    enum class Kind : std::uint8_t;
    enum class State : std::uint8_t { Free, Live, Dead };
    struct Slot;
    struct Chunk;
    struct ChildRef {
        std::uint32_t index;
        TweenId id;
    };

    explicit MotionService(Engine* engine);
    static MotionService& detached();
    // The live slot a handle names, or null when its service or the tween is gone.
    static Slot* handleSlot(MotionService* service, TweenId id);

    Slot& slot(std::uint32_t index) const;
    Slot* find(TweenId id) const;
    Slot* findLive(std::uint32_t index, TweenId id) const;
    std::uint32_t allocate();
    Tween start(Kind kind, GameObject* target, float duration);
    Tween startTransform(Kind kind, GameObject* target, Vec4 to, float duration, int axis = 0);

    void advance(std::uint32_t index, double dt);
    bool begin(std::uint32_t index);
    void apply(std::uint32_t index, float eased, float raw);
    bool applyAndNotify(std::uint32_t index, float eased, float raw);
    void finish(std::uint32_t index, double overflow, bool notifyParent);
    void complete(std::uint32_t index, bool notifyParent);
    void killSilently(std::uint32_t index);
    void markDead(Slot& s, std::uint32_t index);
    void childDone(std::uint32_t parent, TweenId parentId, TweenId childId, double overflow);
    void runSequence(std::uint32_t index, TweenId id, double overflow);
    void setPaused(std::uint32_t index, bool paused);
    void setFrom(std::uint32_t index);
    Vec4 read(const Slot& s) const;
    void sweep();

    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> freeList_;
    std::vector<std::uint32_t> pendingFree_;
    // The target of each live slot, dense: a destroyed subtree of thousands of objects scans this, not the slots.
    std::vector<GameObject*> targets_;
    std::size_t live_ = 0;
    std::uint64_t stepSerial_ = 0;
    int busy_ = 0;  // callbacks may be running: dead slots keep their callbacks until it drops to 0
    bool inStep_ = false;
};

}  // namespace pg
