// The motion service: a pooled store of tweens stepped in the engine's motion stage.
#include "platform/motion/motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/journal.h"
#include "platform/core/sequence.h"

namespace pg {

namespace {

// Summed frame steps do not land exactly on a duration (60 x 1/60 is not 1); the scheduler allows the same.
constexpr double kTimeSlack = 1e-6;
// Marks a slot that belongs to no sequence; 0 would not do, as it is a valid slot index.
constexpr std::uint32_t kNoParent = 0xffffffffu;
constexpr std::uint32_t kChunkSize = 64;

// Process-wide, so that an id from a service that is gone never names a tween of a newer one.
std::uint32_t gSerial = 0;

// Pairs an engine with its service. The list serves two lookups: instance() searches it by engine,
// and serviceAlive() by service.
struct Binding {
    Engine* engine;
    MotionService* service;
};
std::vector<Binding>& bindings() {
    static std::vector<Binding> list;
    return list;
}

// The low half of an id holds the index plus one, so a valid id is not 0: serial 7 in slot 4 gives
// the halves 7 and 5. An id of 0 wraps to the largest index here, so callers test the id with
// find() first.
std::uint32_t indexOf(TweenId id) { return static_cast<std::uint32_t>(id & 0xffffffffu) - 1; }
std::uint32_t serialOf(TweenId id) { return static_cast<std::uint32_t>(id >> 32); }

Vec3 xyz(Vec4 v) { return {v.x, v.y, v.z}; }
Vec4 vec4(Vec3 v) { return {v.x, v.y, v.z, 0}; }
Vec4 vec4(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat quat(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

// Exact at both ends, so a finished tween sits on its end value to the bit.
float mix(float a, float b, float t) {
    if (t == 0) return a;
    if (t == 1) return b;
    // t may lie outside 0 to 1, as the overshooting curves need. From 0 to 10 with t = 1.1 the
    // result is 11.
    return a + (b - a) * t;
}
Vec4 mix(Vec4 a, Vec4 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t), mix(a.w, b.w, t)}; }

// Returns a reference into the vector passed in, so it serves both for reading one axis and for
// replacing it. Axis values other than 0 and 1 select z.
float& component(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Swings out to nearly the full amount in the first quarter wave and dies away linearly; 0 at both ends.
float punchCurve(float t, int vibrato) {
    if (t <= 0 || t >= 1) return 0;
    // With vibrato 3 the first peak is near t = 1/12, where the sine is 1 and the fade leaves
    // 11/12, about 0.92 of the amount. The sign then alternates as the swings shrink.
    return std::sin(2 * kPi * static_cast<float>(vibrato) * t) * (1 - t);
}

}  // namespace

// The order matters: begin() treats the kinds up to and including Punch as transform kinds, whose
// start value is read from the target. A new kind that reads the transform must stand before that
// point, one with its own start value after it.
enum class MotionService::Kind : std::uint8_t {
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Scale,
    ScaleAxis,
    LocalRotation,
    Rotation,
    LocalEuler,
    RotateBy,
    Punch,
    Float,
    Vector,
    Colour,
    Call,
    Sequence,
};

// Slots are reused, so allocate() has to reset each plain field added here, and sweep() has to
// clear whatever owns resources. Which fields mean something depends on the kind.
struct MotionService::Slot {
    TweenId id = 0;
    State state = State::Free;
    Kind kind = Kind::Call;
    Ease ease = Ease::Default;
    LoopType loopType = LoopType::Restart;
    std::uint8_t axis = 0;
    bool unscaled = false;
    bool paused = false;
    bool started = false;
    bool held = false;  // waits for the members before it in a sequence
    // Set by setFrom(), which has already filled in both ends; begin() must then not read the
    // start from the target again.
    bool from = false;
    int loops = 1;  // cycles in all; -1 = forever
    int vibrato = 3;
    // Completed cycles so far, counted from 0. Its parity gives the direction of a ping-pong.
    std::int64_t cycle = 0;
    float duration = 0;
    double delay = 0;
    double elapsed = 0;  // within the current cycle
    // Number of the stage that last advanced this tween. It keeps a member started by its sequence
    // from being advanced a second time when the stage's loop reaches its slot.
    std::uint64_t lastStep = 0;
    GameObject* target = nullptr;
    Vec4 a{};  // start (punch: the base scale)
    Vec4 b{};  // end (punch: the amount; rotateBy: the turn)
    std::uint32_t parent = kNoParent;
    // Kept beside the index because the parent's slot may be reused; findLive() accepts the pair
    // only while both still match.
    TweenId parentId = 0;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    std::function<void(float)> onFloat;
    std::function<void(Vec3)> onVec3;
    std::function<void(Color)> onColor;
    std::vector<ChildRef> children;  // sequence members in order
    std::size_t cursor = 0;          // the member running now
};

// Slots never move once made, so a callback running from a slot survives the pool growing under it.
struct MotionService::Chunk {
    std::array<Slot, kChunkSize> slots;
};

// ---------------- instance and lifetime ----------------

MotionService::MotionService(Engine* engine) : engine_(engine) {}

// The binding goes first, so that handles which outlive the service fail in serviceAlive() and do
// not follow a dangling pointer.
MotionService::~MotionService() {
    auto& list = bindings();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Binding& b) { return b.service == this; }),
               list.end());
    if (engine_) engine_->removeSystem(this);
}

MotionService& MotionService::detached() {
    static MotionService none(nullptr);
    return none;
}

MotionService& MotionService::instance() {
    if (!Engine::exists()) {
        log::error("motion: no engine; tweens are ignored");
        return detached();
    }
    // Each engine gets its own service, created the first time it is asked for while that engine
    // is current.
    Engine& engine = Engine::current();
    for (const Binding& b : bindings())
        if (b.engine == &engine) return *b.service;
    std::shared_ptr<MotionService> owned(new MotionService(&engine));
    bindings().push_back({&engine, owned.get()});
    engine.addSystem(owned.get());
    // The engine owns the service through a delayed call that never falls due: its scheduler frees the
    // call, and with it the service, as the engine goes, after every object (and its tweens) is gone.
    engine.scheduler().invoke(nullptr, "pg.motion", std::numeric_limits<double>::infinity(), [owned] {});
    return *owned;
}

namespace {
// Only compares addresses and does not read through the pointer, so it may be given one whose
// service has been destroyed.
bool serviceAlive(const MotionService* s) {
    if (!s) return false;
    for (const Binding& b : bindings())
        if (b.service == s) return true;
    return false;
}
}  // namespace

// ---------------- pool ----------------

MotionService::Slot& MotionService::slot(std::uint32_t index) const {
    // Index 130 is slot 2 of chunk 2. The range is not checked here, so callers pass indices below
    // slotCount_.
    return chunks_[index / kChunkSize]->slots[index % kChunkSize];
}

MotionService::Slot* MotionService::find(TweenId id) const {
    if (id == 0) return nullptr;
    std::uint32_t index = indexOf(id);
    if (index >= slotCount_) return nullptr;
    Slot& s = slot(index);
    // Comparing the whole id, serial included, turns away a handle whose slot now holds a newer
    // tween. A dead tween keeps its id until the sweep, hence the test of the state as well.
    return s.id == id && s.state == State::Live ? &s : nullptr;
}

// The same test as find() for callers that already hold the index. It is repeated after user
// callbacks, since these may kill the very tween being processed.
MotionService::Slot* MotionService::findLive(std::uint32_t index, TweenId id) const {
    if (index >= slotCount_) return nullptr;
    Slot& s = slot(index);
    return s.id == id && s.state == State::Live ? &s : nullptr;
}

std::uint32_t MotionService::allocate() {
    std::uint32_t index;
    // Freed slots are used before new ones, which keeps slotCount_, and with it the length of the
    // scans, at the peak number of slots in use.
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        if (slotCount_ == chunks_.size() * kChunkSize) {
            chunks_.push_back(std::make_unique<Chunk>());
            // Every slot is live, pending or free: these never grow again until the next chunk.
            freeList_.reserve(chunks_.size() * kChunkSize);
            pendingFree_.reserve(chunks_.size() * kChunkSize);
            // A parallel array of targets by slot index, so the searches by object need not visit
            // the much larger slots. Unused and dead entries are null.
            targets_.resize(chunks_.size() * kChunkSize, nullptr);
        }
        index = slotCount_++;
    }
    Slot& s = slot(index);
    // The serial grows with each tween made, which gives a reused slot a new id and lets killAll()
    // tell older tweens from newer ones.
    s.id = (static_cast<TweenId>(++gSerial) << 32) | (static_cast<TweenId>(index) + 1);
    s.state = State::Live;
    s.kind = Kind::Call;
    s.ease = Ease::Default;
    s.loopType = LoopType::Restart;
    s.axis = 0;
    s.unscaled = s.paused = s.started = s.held = s.from = false;
    s.loops = 1;
    s.vibrato = 3;
    s.cycle = 0;
    s.duration = 0;
    s.delay = 0;
    s.elapsed = 0;
    // Made during the motion stage: it starts running next frame.
    s.lastStep = inStep_ ? stepSerial_ : 0;
    s.target = nullptr;
    s.a = s.b = Vec4{};
    s.parent = kNoParent;
    s.parentId = 0;
    s.cursor = 0;
    ++live_;
    return index;
}

// Takes the tween out of action but leaves its callbacks and id in place, because one of those
// callbacks may be running right now. The state test makes a second call harmless, so an index is
// not queued twice and live_ stays correct.
void MotionService::markDead(Slot& s, std::uint32_t index) {
    if (s.state != State::Live) return;
    s.state = State::Dead;
    targets_[index] = nullptr;
    --live_;
    pendingFree_.push_back(index);
}

void MotionService::sweep() {
    // busy_ counts nested operations that may be inside a callback. Only when the outermost one
    // has ended can callbacks be destroyed.
    if (busy_ > 0 || pendingFree_.empty()) return;
    ++busy_;  // a callback's captures may start or kill tweens as they are destroyed
    // Goes by index and reads the size anew each round, because destroying a capture may kill
    // further tweens and so append to this list.
    for (std::size_t k = 0; k < pendingFree_.size(); ++k) {
        Slot& s = slot(pendingFree_[k]);
        s.onStart = nullptr;
        s.onComplete = nullptr;
        s.onUpdate = nullptr;
        s.onFloat = nullptr;
        s.onVec3 = nullptr;
        s.onColor = nullptr;
        s.children.clear();
        s.target = nullptr;
        s.id = 0;
        s.state = State::Free;
        // The slot is offered for reuse only after its callbacks are gone. Were it done earlier, a
        // tween started by a capture's destructor could receive this slot and then be wiped.
        freeList_.push_back(pendingFree_[k]);
    }
    pendingFree_.clear();
    --busy_;
}

// ---------------- starting ----------------

Tween MotionService::start(Kind kind, GameObject* target, float duration) {
    if (!engine_) {
        log::error("motion: no engine; tween ignored");
        return {};
    }
    // Written as a negated comparison so that NaN is caught too. Negative, NaN and infinite
    // durations become 0, which makes the tween finish on its first advance.
    if (!(duration > 0) || !std::isfinite(duration)) duration = 0;
    std::uint32_t index = allocate();
    Slot& s = slot(index);
    s.kind = kind;
    s.target = target;
    targets_[index] = target;
    s.duration = duration;
    return Tween(this, s.id);
}

// Stores the end value only. The start is read in begin(), so a tween that waits for a delay or
// for its turn in a sequence sets out from where the target is at that moment.
Tween MotionService::startTransform(Kind kind, GameObject* target, Vec4 to, float duration, int axis) {
    if (!target) {
        log::error("motion: tween without a target ignored");
        return {};
    }
    Tween t = start(kind, target, duration);
    // Finds nothing when start() had no engine and returned an empty handle.
    if (Slot* s = find(t.id())) {
        s->b = to;
        s->axis = static_cast<std::uint8_t>(axis);
    }
    return t;
}

Tween MotionService::move(GameObject* target, Vec3 to, float duration) {
    return startTransform(Kind::Position, target, vec4(to), duration);
}
// Single-axis tweens keep their value in the x field whichever axis they drive; the last argument
// says which component it belongs to.
Tween MotionService::moveX(GameObject* target, float to, float duration) {
    return startTransform(Kind::PositionAxis, target, {to, 0, 0, 0}, duration, 0);
}
Tween MotionService::moveY(GameObject* target, float to, float duration) {
    return startTransform(Kind::PositionAxis, target, {to, 0, 0, 0}, duration, 1);
}
Tween MotionService::moveZ(GameObject* target, float to, float duration) {
    return startTransform(Kind::PositionAxis, target, {to, 0, 0, 0}, duration, 2);
}
Tween MotionService::moveLocal(GameObject* target, Vec3 to, float duration) {
    return startTransform(Kind::LocalPosition, target, vec4(to), duration);
}
Tween MotionService::moveLocalX(GameObject* target, float to, float duration) {
    return startTransform(Kind::LocalPositionAxis, target, {to, 0, 0, 0}, duration, 0);
}
Tween MotionService::moveLocalY(GameObject* target, float to, float duration) {
    return startTransform(Kind::LocalPositionAxis, target, {to, 0, 0, 0}, duration, 1);
}
Tween MotionService::moveLocalZ(GameObject* target, float to, float duration) {
    return startTransform(Kind::LocalPositionAxis, target, {to, 0, 0, 0}, duration, 2);
}
Tween MotionService::scale(GameObject* target, Vec3 to, float duration) {
    return startTransform(Kind::Scale, target, vec4(to), duration);
}
Tween MotionService::scale(GameObject* target, float to, float duration) {
    return startTransform(Kind::Scale, target, {to, to, to, 0}, duration);
}
Tween MotionService::scaleX(GameObject* target, float to, float duration) {
    return startTransform(Kind::ScaleAxis, target, {to, 0, 0, 0}, duration, 0);
}
Tween MotionService::scaleY(GameObject* target, float to, float duration) {
    return startTransform(Kind::ScaleAxis, target, {to, 0, 0, 0}, duration, 1);
}
Tween MotionService::scaleZ(GameObject* target, float to, float duration) {
    return startTransform(Kind::ScaleAxis, target, {to, 0, 0, 0}, duration, 2);
}
// The amount is added to the scale the target has when the punch begins, and the tween ends on
// that scale again. At least one full wave is enforced, since a vibrato of 0 would give no
// movement.
Tween MotionService::punchScale(GameObject* target, Vec3 amount, float duration, int vibrato) {
    Tween t = startTransform(Kind::Punch, target, vec4(amount), duration);
    if (Slot* s = find(t.id())) s->vibrato = std::max(1, vibrato);
    return t;
}
// Normalized here because the interpolation in apply() works on unit quaternions.
Tween MotionService::rotateLocal(GameObject* target, Quat to, float duration) {
    return startTransform(Kind::LocalRotation, target, vec4(to.normalized()), duration);
}
Tween MotionService::rotate(GameObject* target, Quat to, float duration) {
    return startTransform(Kind::Rotation, target, vec4(to.normalized()), duration);
}
// Interpolates the three angles as plain numbers, so going from 0 to 720 degrees makes two full
// turns. The quaternion kinds store only an orientation and would see no difference between those
// ends.
Tween MotionService::rotateLocalEuler(GameObject* target, Vec3 toDegrees, float duration) {
    return startTransform(Kind::LocalEuler, target, vec4(toDegrees), duration);
}
// Holds the turn, not a final orientation; apply() adds the eased share of it to the rotation
// found at the start.
Tween MotionService::rotateBy(GameObject* target, Vec3 byDegrees, float duration) {
    return startTransform(Kind::RotateBy, target, vec4(byDegrees), duration);
}

// Both ends come from the caller, so nothing is read from the owner. The owner serves the searches
// by object: destroying it ends the tween, while a null owner leaves it tied to none.
Tween MotionService::value(GameObject* owner, float from, float to, float duration,
                           std::function<void(float)> onValue) {
    Tween t = start(Kind::Float, owner, duration);
    if (Slot* s = find(t.id())) {
        s->a = {from, 0, 0, 0};
        s->b = {to, 0, 0, 0};
        s->onFloat = std::move(onValue);
    }
    return t;
}
Tween MotionService::value(GameObject* owner, Vec3 from, Vec3 to, float duration,
                           std::function<void(Vec3)> onValue) {
    Tween t = start(Kind::Vector, owner, duration);
    if (Slot* s = find(t.id())) {
        s->a = vec4(from);
        s->b = vec4(to);
        s->onVec3 = std::move(onValue);
    }
    return t;
}
Tween MotionService::value(GameObject* owner, Color from, Color to, float duration,
                           std::function<void(Color)> onValue) {
    Tween t = start(Kind::Colour, owner, duration);
    if (Slot* s = find(t.id())) {
        s->a = {from.r, from.g, from.b, from.a};
        s->b = {to.r, to.g, to.b, to.a};
        s->onColor = std::move(onValue);
    }
    return t;
}

Tween MotionService::delayedCall(float seconds, std::function<void()> fn) {
    return delayedCall(nullptr, seconds, std::move(fn));
}
// A tween that changes nothing: its duration is the wait and its completion callback is the
// function. Calling setOnComplete() on the returned handle therefore replaces fn.
Tween MotionService::delayedCall(GameObject* owner, float seconds, std::function<void()> fn) {
    Tween t = start(Kind::Call, owner, seconds);
    if (Slot* s = find(t.id())) {
        s->ease = Ease::Linear;
        s->onComplete = std::move(fn);
    }
    return t;
}

// The duration stays 0, as the members determine the length. An empty sequence completes on its
// first advance.
MotionSequence MotionService::sequence(GameObject* owner) {
    Tween t = start(Kind::Sequence, owner, 0);
    return MotionSequence(t.service_, t.id());
}

// ---------------- reading and writing targets ----------------

Vec4 MotionService::read(const Slot& s) const {
    // Needs a target, so begin() and setFrom() test for one before calling. The result has the
    // same layout as the stored end value, which lets setFrom() swap the two.
    const Transform& tr = s.target->transform();
    switch (s.kind) {
        case Kind::Position: return vec4(tr.position());
        case Kind::LocalPosition: return vec4(tr.localPosition());
        case Kind::PositionAxis: {
            Vec3 p = tr.position();
            return {component(p, s.axis), 0, 0, 0};
        }
        case Kind::LocalPositionAxis: {
            Vec3 p = tr.localPosition();
            return {component(p, s.axis), 0, 0, 0};
        }
        case Kind::Scale:
        case Kind::Punch: return vec4(tr.localScale());
        case Kind::ScaleAxis: {
            Vec3 p = tr.localScale();
            return {component(p, s.axis), 0, 0, 0};
        }
        case Kind::LocalRotation:
        case Kind::RotateBy: return vec4(tr.localRotation());
        case Kind::Rotation: return vec4(tr.rotation());
        case Kind::LocalEuler: return vec4(tr.localEulerAngles());
        default: return s.a;
    }
}

void MotionService::apply(std::uint32_t index, float eased, float raw) {
    Slot& s = slot(index);
    switch (s.kind) {
        case Kind::Position: s.target->transform().setPosition(xyz(mix(s.a, s.b, eased))); break;
        case Kind::LocalPosition: s.target->transform().setLocalPosition(xyz(mix(s.a, s.b, eased))); break;
        case Kind::PositionAxis: {
            Transform& tr = s.target->transform();
            // The whole vector is read again each time and only one component replaced. That lets
            // moveX and moveY run together on one object, each leaving the other's axis alone.
            Vec3 p = tr.position();
            component(p, s.axis) = mix(s.a.x, s.b.x, eased);
            tr.setPosition(p);
            break;
        }
        case Kind::LocalPositionAxis: {
            Transform& tr = s.target->transform();
            Vec3 p = tr.localPosition();
            component(p, s.axis) = mix(s.a.x, s.b.x, eased);
            tr.setLocalPosition(p);
            break;
        }
        case Kind::Scale: s.target->transform().setLocalScale(xyz(mix(s.a, s.b, eased))); break;
        case Kind::ScaleAxis: {
            Transform& tr = s.target->transform();
            Vec3 p = tr.localScale();
            component(p, s.axis) = mix(s.a.x, s.b.x, eased);
            tr.setLocalScale(p);
            break;
        }
        case Kind::LocalRotation:
            // The unclamped form is needed for curves that overshoot: a clamped one would stop at
            // the end rotation while eased is above 1.
            s.target->transform().setLocalRotation(Quat::slerpUnclamped(quat(s.a), quat(s.b), eased));
            break;
        case Kind::Rotation:
            s.target->transform().setRotation(Quat::slerpUnclamped(quat(s.a), quat(s.b), eased));
            break;
        case Kind::LocalEuler: s.target->transform().setLocalEulerAngles(xyz(mix(s.a, s.b, eased))); break;
        case Kind::RotateBy:
            // The turn is scaled first and then applied on top of the start: 90 degrees at eased
            // 0.5 is a 45 degree turn. Zero returns the stored start itself, without rounding from
            // the product.
            s.target->transform().setLocalRotation(
                eased == 0 ? quat(s.a) : (quat(s.a) * Quat::euler(xyz(s.b) * eased)).normalized());
            break;
        case Kind::Punch: {
            // Uses the raw progress, so the ease of a punch does not shape its movement. When the
            // curve gives 0, as it does at both ends, the base scale is restored exactly.
            float k = punchCurve(raw, s.vibrato);
            s.target->transform().setLocalScale(k == 0 ? xyz(s.a) : xyz(s.a) + xyz(s.b) * k);
            break;
        }
        case Kind::Float:
            if (s.onFloat) s.onFloat(mix(s.a.x, s.b.x, eased));
            break;
        case Kind::Vector:
            if (s.onVec3) s.onVec3(xyz(mix(s.a, s.b, eased)));
            break;
        case Kind::Colour:
            if (s.onColor) {
                Vec4 c = mix(s.a, s.b, eased);
                s.onColor(Color{c.x, c.y, c.z, c.w});
            }
            break;
        case Kind::Call:
        case Kind::Sequence: break;
    }
}

// False means that a callback killed or completed this tween, and the caller must then stop
// working on it. Reading s after a callback is still valid: slots do not move, and the raised
// busy_ holds back the sweep.
bool MotionService::applyAndNotify(std::uint32_t index, float eased, float raw) {
    Slot& s = slot(index);
    const TweenId id = s.id;
    apply(index, eased, raw);
    if (!findLive(index, id)) return false;
    if (s.onUpdate) {
        s.onUpdate(eased);
        if (!findLive(index, id)) return false;
    }
    return true;
}

// ---------------- stepping ----------------

bool MotionService::begin(std::uint32_t index) {
    Slot& s = slot(index);
    const TweenId id = s.id;
    // Set before onStart runs, so completing the tween from inside that callback does not begin it
    // a second time.
    s.started = true;
    s.delay = 0;
    // Value kinds and setFrom() tweens already have their start. For the others it is read here,
    // after any delay, before onStart can change the target.
    if (!s.from && s.target && s.kind <= Kind::Punch) s.a = read(s);
    if (s.onStart) {
        s.onStart();
        if (!findLive(index, id)) return false;
    }
    return true;
}

void MotionService::advance(std::uint32_t index, double dt) {
    Slot& s = slot(index);
    const TweenId id = s.id;
    // Stamped before the early returns, so a paused or waiting tween also counts as visited in
    // this stage.
    s.lastStep = stepSerial_;
    if (s.paused || s.held) return;
    // Negative and NaN steps count as no time, which keeps elapsed from running backwards or
    // turning into NaN.
    if (!(dt > 0)) dt = 0;
    if (s.delay > 0) {
        // Time left over when the delay ends goes into the tween. With a delay of 0.5 and steps of
        // 0.2, the third step uses 0.1 for the delay and plays the other 0.1.
        if (s.delay > dt + kTimeSlack) {
            s.delay -= dt;
            return;
        }
        dt = std::max(0.0, dt - s.delay);
        s.delay = 0;
    }
    if (!s.started) {
        if (!begin(index)) return;
        // The first advance of a sequence starts its first member with the time at hand. From then
        // on the members' own completions drive it, and the test below leaves it idle.
        if (s.kind == Kind::Sequence) {
            runSequence(index, id, dt);
            return;
        }
    }
    if (s.kind == Kind::Sequence) return;  // its members run themselves

    s.elapsed += dt;
    bool done = s.duration <= 0;
    if (!done) {
        // Counts how many cycles fit, so one long frame can pass several. With duration 0.5 and
        // elapsed 1.2 that is 2; if 4 loops were asked for, cycle becomes 2 and 0.2 remains in the
        // new cycle.
        double cycles = std::floor((s.elapsed + kTimeSlack) / s.duration);
        if (cycles >= 1) {
            if (s.loops < 0 || static_cast<double>(s.cycle) + cycles < s.loops) {
                s.cycle += static_cast<std::int64_t>(cycles);
                s.elapsed = std::max(0.0, s.elapsed - cycles * s.duration);
            } else {
                done = true;
            }
        }
    }
    if (done) {
        double overflow = s.elapsed;
        // Subtracts the cycles not yet counted to find the time past the true end. With 3 loops,
        // cycle 2, duration 0.5 and elapsed 0.6, one cycle is outstanding and 0.1 is passed on to
        // a sequence.
        if (s.loops > 0) overflow -= static_cast<double>(s.loops - s.cycle) * s.duration;
        finish(index, std::max(0.0, overflow), true);
        return;
    }
    float raw = std::clamp(static_cast<float>(s.elapsed / s.duration), 0.0f, 1.0f);
    // Odd cycles of a ping-pong run backwards. The progress is flipped before easing, so a quarter
    // of the way back shows the same value as three quarters of the way out.
    bool forward = s.loopType == LoopType::Restart || s.cycle % 2 == 0;
    float u = forward ? raw : 1 - raw;
    applyAndNotify(index, evaluate(s.ease, u), u);
}

void MotionService::finish(std::uint32_t index, double overflow, bool notifyParent) {
    Slot& s = slot(index);
    const TweenId id = s.id;
    if (s.kind != Kind::Sequence) {
        // The last cycle of a ping-pong with an even count ends back on the start value.
        bool forward = s.loopType == LoopType::Restart || s.loops < 0 || (s.loops - 1) % 2 == 0;
        float u = forward ? 1.0f : 0.0f;
        // Sets the exact end value, as the last frame step rarely lands on it. Stops if a callback
        // has already ended the tween, so completion is not reported twice.
        if (!applyAndNotify(index, u, u)) return;
    }
    const std::uint32_t parent = s.parent;
    const TweenId parentId = s.parentId;
    // Dead before onComplete runs, so killing the tween from its own callback does nothing and the
    // handle already reads as inactive.
    markDead(s, index);
    // The slot keeps its callbacks until the sweep, so this may kill or start anything.
    if (s.onComplete) s.onComplete();
    // The sequence hears last, so a member's onComplete runs before the next member starts.
    if (notifyParent && parent != kNoParent) childDone(parent, parentId, id, overflow);
}

void MotionService::complete(std::uint32_t index, bool notifyParent) {
    Slot& s = slot(index);
    const TweenId id = s.id;
    // A tween that has not begun still needs its start value and still reports onStart, even
    // though it jumps straight to the end.
    if (!s.started) {
        s.held = false;
        if (!begin(index)) return;
    }
    if (s.kind == Kind::Sequence) {
        // Completes the remaining members in order. They are told not to notify the sequence,
        // because childDone() would then start the next member to run normally while this loop is
        // completing it.
        for (std::size_t k = s.cursor; k < s.children.size(); ++k) {
            // A member's callback may have killed the sequence, so it is looked up again before
            // each member.
            if (!findLive(index, id)) return;
            s.cursor = k;
            ChildRef c = s.children[k];
            if (findLive(c.index, c.id)) complete(c.index, false);
        }
        if (!findLive(index, id)) return;
        s.cursor = s.children.size();
    }
    finish(index, 0, notifyParent);
}

void MotionService::childDone(std::uint32_t parent, TweenId parentId, TweenId childId, double overflow) {
    Slot* q = findLive(parent, parentId);
    // Before the sequence has started there is no current member to move on from; a member that
    // ended early is passed over later by runSequence().
    if (!q || !q->started) return;
    // A member completed ahead of its turn is skipped when its turn comes.
    if (q->cursor < q->children.size() && q->children[q->cursor].id == childId) {
        ++q->cursor;
        runSequence(parent, parentId, overflow);
    }
}

void MotionService::runSequence(std::uint32_t index, TweenId id, double overflow) {
    for (;;) {
        // Looked up afresh on each round by index and id, so a sequence that has ended stops the
        // loop.
        Slot* q = findLive(index, id);
        if (!q) return;
        if (q->cursor >= q->children.size()) {
            finish(index, overflow, true);
            return;
        }
        ChildRef c = q->children[q->cursor];
        Slot* child = findLive(c.index, c.id);
        // Members killed or completed before their turn take no time, so the same overflow is
        // offered to the next one.
        if (!child) {
            ++q->cursor;
            continue;
        }
        // Must be cleared before the advance below, which does nothing for a held tween. If the
        // member ends at once, it calls back here through childDone(), so this call has to return
        // afterwards.
        child->held = false;
        // The time left over from the member before goes to this one, so a chain keeps its total length.
        advance(c.index, overflow);
        return;
    }
}

// Runs no completion callbacks. It works both ways: a sequence takes its members with it, and a
// member takes its sequence and so the other members. Marking the slot dead first is what ends
// this mutual recursion.
void MotionService::killSilently(std::uint32_t index) {
    Slot& s = slot(index);
    if (s.state != State::Live) return;
    markDead(s, index);
    if (s.kind == Kind::Sequence)
        for (std::size_t k = 0; k < s.children.size(); ++k)
            if (findLive(s.children[k].index, s.children[k].id)) killSilently(s.children[k].index);
    if (s.parent != kNoParent && findLive(s.parent, s.parentId)) killSilently(s.parent);
}

// The flag is set on members as well, since the stage advances them from their own slots without
// asking the sequence. Nested sequences are reached through the recursion.
void MotionService::setPaused(std::uint32_t index, bool paused) {
    Slot& s = slot(index);
    if (s.state != State::Live) return;
    s.paused = paused;
    if (s.kind == Kind::Sequence)
        for (const ChildRef& c : s.children)
            if (findLive(c.index, c.id)) setPaused(c.index, paused);
}

void MotionService::setFrom(std::uint32_t index) {
    Slot& s = slot(index);
    // Works once and only before the start: a second call would swap the ends back, and a running
    // tween already has its start value.
    if (s.started || s.from || !s.target) return;
    switch (s.kind) {
        case Kind::Punch:
        case Kind::RotateBy:
        case Kind::Float:
        case Kind::Vector:
        case Kind::Colour:
        case Kind::Call:
        case Kind::Sequence: return;
        default: break;
    }
    // The given value becomes the start and the target's present value the end, so moveX to 5 on
    // an object at 2 runs from 5 to 2. The copy into a has to come first, as b is then
    // overwritten.
    s.a = s.b;
    s.b = read(s);
    s.from = true;
    // Puts the target on its start value right away, so it does not show its old state during a
    // delay or while waiting in a sequence.
    apply(index, 0, 0);  // transform kinds only: no callback runs here
}

void MotionService::motionStage() {
    if (!engine_ || live_ == 0) return;
    const Time& t = engine_->time();
    // A new number for this stage, against which lastStep is compared. It must change before any
    // slot is advanced.
    ++stepSerial_;
    ++busy_;
    inStep_ = true;
    // Fixed beforehand, so slots added by callbacks are not visited in this stage. New tweens
    // placed in lower, reused slots are skipped because allocate() stamps them with the current
    // number.
    const std::uint32_t count = slotCount_;
    for (std::uint32_t i = 0; i < count; ++i) {
        Slot& s = slot(i);
        if (s.state != State::Live || s.lastStep == stepSerial_) continue;
        advance(i, s.unscaled ? t.unscaledDeltaTime : t.deltaTime);
    }
    inStep_ = false;
    --busy_;
    sweep();
}

// Ends the tweens of an object that is going away without calling their callbacks, so none of them
// writes to it afterwards. A sequence with a member on this object ends as a whole.
void MotionService::objectDestroyed(GameObject& object) {
    if (live_ == 0) return;
    ++busy_;
    for (std::uint32_t i = 0; i < slotCount_; ++i)
        if (targets_[i] == &object) killSilently(i);
    --busy_;
    sweep();
}

// ---------------- by id and by target ----------------

bool MotionService::isActive(TweenId id) const { return find(id) != nullptr; }

void MotionService::kill(TweenId id, bool completeIt) {
    if (!find(id)) return;
    // Held above zero while callbacks may run, so a nested kill inside one of them cannot sweep
    // away the function being executed. The sweep after the decrement then frees what was queued.
    ++busy_;
    if (completeIt)
        complete(indexOf(id), true);
    else
        killSilently(indexOf(id));
    --busy_;
    sweep();
}

void MotionService::pause(TweenId id) {
    if (find(id)) setPaused(indexOf(id), true);
}

void MotionService::resume(TweenId id) {
    if (find(id)) setPaused(indexOf(id), false);
}

void MotionService::killAll(GameObject* target, bool completeThem) {
    if (!target || live_ == 0) return;
    ++busy_;
    // Tweens that completions start now are left running: a chain that restarts itself would never end.
    const std::uint32_t last = gSerial;
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
        // Dead slots have a null target and fall out here. The serial test leaves out tweens
        // created since the call began, including those placed in new slots further along.
        if (targets_[i] != target || serialOf(slot(i).id) > last) continue;
        if (completeThem)
            complete(i, true);
        else
            killSilently(i);
    }
    --busy_;
    sweep();
}

bool MotionService::isTweening(const GameObject* target) const {
    if (!target) return false;
    // Entries are cleared when a tween dies, so a match means a live one. Paused and waiting
    // tweens count, as do value tweens and delayed calls owned by the object.
    return std::find(targets_.begin(), targets_.begin() + slotCount_, target) != targets_.begin() + slotCount_;
}

void MotionService::pauseAll(GameObject* target) {
    if (!target) return;
    for (std::uint32_t i = 0; i < slotCount_; ++i)
        if (targets_[i] == target) setPaused(i, true);
}

void MotionService::resumeAll(GameObject* target) {
    if (!target) return;
    for (std::uint32_t i = 0; i < slotCount_; ++i)
        if (targets_[i] == target) setPaused(i, false);
}

void MotionService::killEverything() {
    ++busy_;
    // The whole range can be passed without a test, because slots that are not live are ignored;
    // that includes members already taken along by their sequence.
    for (std::uint32_t i = 0; i < slotCount_; ++i) killSilently(i);
    --busy_;
    sweep();
}

// ---------------- handles ----------------

MotionService::Slot* MotionService::handleSlot(MotionService* service, TweenId id) {
    // The service is checked before find() is called on it, since a handle may outlive the
    // service. Handle methods go through here, which turns calls on a stale or empty handle into
    // no-ops.
    return serviceAlive(service) ? service->find(id) : nullptr;
}

bool Tween::isActive() const { return MotionService::handleSlot(service_, id_) != nullptr; }

void Tween::kill(bool complete) {
    if (MotionService::handleSlot(service_, id_)) service_->kill(id_, complete);
}

Tween& Tween::setEase(Ease ease) {
    if (auto* s = MotionService::handleSlot(service_, id_)) s->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    auto* s = MotionService::handleSlot(service_, id_);
    // Ignored once the tween has begun. Negative, NaN and infinite delays become 0, as an infinite
    // one would leave the tween waiting for good.
    if (s && !s->started) s->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    if (auto* s = MotionService::handleSlot(service_, id_)) {
        // Any negative count means forever. 0 is raised to 1, so a tween plays at least once.
        s->loops = count < 0 ? -1 : std::max(1, count);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    auto* s = MotionService::handleSlot(service_, id_);
    if (!s) return *this;
    s->unscaled = unscaled;
    // Members pick their clock by their own flag, so it has to be copied to them. Those added
    // later receive a true flag in append().
    if (s->kind == MotionService::Kind::Sequence)
        for (const auto& c : s->children)
            if (auto* m = service_->findLive(c.index, c.id)) m->unscaled = unscaled;
    return *this;
}

Tween& Tween::setOnStart(std::function<void()> fn) {
    if (auto* s = MotionService::handleSlot(service_, id_)) s->onStart = std::move(fn);
    return *this;
}

Tween& Tween::setOnComplete(std::function<void()> fn) {
    if (auto* s = MotionService::handleSlot(service_, id_)) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::setOnUpdate(std::function<void(float)> fn) {
    if (auto* s = MotionService::handleSlot(service_, id_)) s->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::setFrom() {
    if (MotionService::handleSlot(service_, id_)) service_->setFrom(indexOf(id_));
    return *this;
}

Tween& Tween::pause() {
    if (MotionService::handleSlot(service_, id_)) service_->setPaused(indexOf(id_), true);
    return *this;
}

Tween& Tween::resume() {
    if (MotionService::handleSlot(service_, id_)) service_->setPaused(indexOf(id_), false);
    return *this;
}

MotionSequence& MotionSequence::append(Tween tween) {
    // A tween of another service is refused because its index would name an unrelated slot here. A
    // sequence cannot contain itself.
    if (tween.service_ != service_ || tween.id_ == id_) return *this;
    auto* q = MotionService::handleSlot(service_, id_);
    auto* c = MotionService::handleSlot(service_, tween.id_);
    if (!q || !c) return *this;
    // One slot has room for a single parent, and two sequences would both try to release and time
    // the same tween.
    if (c->parent != kNoParent) {
        log::error("motion: a tween can be in one sequence only");
        return *this;
    }
    c->parent = indexOf(id_);
    c->parentId = id_;
    // Keeps the stage from running the member on its own before runSequence() releases it.
    c->held = true;
    if (q->unscaled) c->unscaled = true;
    q->children.push_back({indexOf(tween.id_), tween.id_});
    return *this;
}

// The gap is a delayed call with no function, so it takes part in the timing like any other
// member. The service is tested first because it is called directly here, not through a handle.
MotionSequence& MotionSequence::appendInterval(float seconds) {
    if (!serviceAlive(service_)) return *this;
    return append(service_->delayedCall(seconds, nullptr));
}

MotionSequence& MotionSequence::appendCallback(std::function<void()> fn) {
    if (!serviceAlive(service_)) return *this;
    // A zero-length member completes as soon as its turn comes and hands on the overflow it was
    // given, so the callback adds no frame to the chain.
    return append(service_->delayedCall(0, std::move(fn)));
}

// A sequence is itself a tween, so these setters forward to a handle with its id and follow the
// same rules, including that a delay counts only before the start.
MotionSequence& MotionSequence::setDelay(float seconds) {
    handle().setDelay(seconds);
    return *this;
}
MotionSequence& MotionSequence::setUnscaled(bool unscaled) {
    handle().setUnscaled(unscaled);
    return *this;
}
MotionSequence& MotionSequence::setOnStart(std::function<void()> fn) {
    handle().setOnStart(std::move(fn));
    return *this;
}
MotionSequence& MotionSequence::setOnComplete(std::function<void()> fn) {
    handle().setOnComplete(std::move(fn));
    return *this;
}

}  // namespace pg
