// The sequence scheduler: resumes coroutines when their waits are over, and runs delayed calls.
#include "platform/core/sequence.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/journal.h"

namespace pg {

namespace {
// Time comparisons allow for the rounding of summed frame steps (60 x 1/60 is not exactly 1).
constexpr double kTimeSlack = 1e-6;
// The runner whose coroutine is executing now, null when none is. resume saves the old value and
// puts it back, since a sequence can start another from inside itself.
SequenceRunner* gCurrent = nullptr;
}  // namespace

// Returning normally sends the coroutine on to final_suspend, so a child that threw hands control
// back to its parent just as one that ended does.
void Sequence::promise_type::unhandled_exception() {
    log::error("a sequence threw an exception; it is stopped");
}

// Runs once a coroutine body has ended. The returned handle is resumed directly, so a parent goes
// on in the same frame without a turn of the scheduler. leaf moves up first, because the parent
// may suspend on a new wait before Scheduler::resume gets control back.
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.runner) p.runner->leaf = p.parent;
        return p.parent;
    }
    if (p.runner) p.runner->finished = true;
    // A root has no one to continue; the no-op handle returns control to Scheduler::resume. The
    // frame stays suspended at its end until the runner is dropped.
    return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Emptying the source keeps one owner per frame, so it is destroyed once.
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

// Links the child below the awaiting coroutine and starts it at once. With A awaiting B awaiting
// C, leaf is C, so the scheduler looks at C's wait alone; as each one ends, leaf goes back to B
// and then to A.
std::coroutine_handle<> Sequence::await_suspend(Handle awaiting) noexcept {
    auto& child = h_.promise();
    child.parent = awaiting;
    child.runner = awaiting.promise().runner;
    if (child.runner) child.runner->leaf = h_;
    return h_;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    // The stamp keeps the wait from ending in the frame that began it: set in frame 10, it is over
    // when the counter passes 10.
    p.waitFrame = Engine::current().time().frameCount;
}
// Needs no stamp. resumeEndOfFrame visits a runner once per call, so a sequence that waits for the
// end of frame again goes on at the next call.
void EndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().wait = WaitKind::EndOfFrame;
}
void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::GameSeconds;
    // An absolute deadline: 2 seconds asked for at 5.0 end at 7.0. With the stamp below, even a
    // wait of 0 lasts until the next frame.
    p.until = Engine::current().time().time + seconds;
    p.waitFrame = Engine::current().time().frameCount;
}
void WaitRealSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::RealSeconds;
    p.until = Engine::current().time().unscaledTime + seconds;
    p.waitFrame = Engine::current().time().frameCount;
}
std::uint64_t currentFrame() { return Engine::current().time().frameCount; }

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
    // Frames first, so that sequences awaiting children unwind in order.
    for (auto& r : runners_) r->root = Sequence();
}

SequenceRunner* Scheduler::currentRunner() { return gCurrent; }

std::uint64_t Scheduler::start(Component* owner, Sequence sequence) {
    // Ids start at 1, which leaves 0 to mean that nothing was started.
    if (!sequence.valid()) return 0;
    auto r = std::make_unique<SequenceRunner>();
    r->id = ++lastId_;
    r->owner = owner;
    r->root = std::move(sequence);
    r->leaf = r->root.handle();
    // Must be set before the first resume: a child copies the runner from the promise of whoever
    // awaits it.
    r->root.handle().promise().runner = r.get();
    SequenceRunner& ref = *r;
    runners_.push_back(std::move(r));
    // Copied out before resuming, because a sequence that ends without waiting may have its runner
    // destroyed inside resume.
    std::uint64_t id = ref.id;
    // Runs at once up to its first wait.
    resume(ref);
    return id;
}

void Scheduler::resume(SequenceRunner& r) {
    if (r.finished || r.cancelled) return;
    SequenceRunner* prev = gCurrent;
    gCurrent = &r;
    r.running = true;
    // Clears the wait that is now over, so a leaf that suspends without setting a new one is not
    // resumed on the old one.
    r.leaf.promise().wait = WaitKind::None;
    r.leaf.resume();
    r.running = false;
    gCurrent = prev;
    if (r.finished || r.root.done()) {
        r.finished = true;
        dirty_ = true;
    }
    if (r.cancelled) {
        r.finished = true;
        dirty_ = true;
    }
    // Has to come last, as compact may destroy r. During a frame step the removal is left to the
    // end of the step.
    if (r.finished && iterating_ == 0) compact();
}

// Marks the runner rather than erasing it, since the caller may be that very sequence or a step
// that is walking the list. An unknown or finished id changes nothing.
void Scheduler::stop(std::uint64_t id) {
    for (auto& r : runners_) {
        if (r->id == id && !r->finished) {
            r->cancelled = true;
            r->finished = true;
            dirty_ = true;
        }
    }
    if (iterating_ == 0) compact();
}

// Marks as stop does, for each runner of the owner. Its delayed calls stay; cancelInvoke handles
// those.
void Scheduler::stopAll(Component* owner) {
    for (auto& r : runners_) {
        if (r->owner == owner && !r->finished) {
            r->cancelled = true;
            r->finished = true;
            dirty_ = true;
        }
    }
    if (iterating_ == 0) compact();
}

void Scheduler::compact() {
    if (!dirty_) return;
    // A runner that is executing cannot lose its frame now; it goes when it next suspends.
    auto it = std::remove_if(runners_.begin(), runners_.end(),
                             [](const std::unique_ptr<SequenceRunner>& r) { return r->finished && !r->running; });
    runners_.erase(it, runners_.end());
    // A finished runner that was spared because it is still executing keeps the flag set, so a
    // later compact looks again.
    dirty_ = std::any_of(runners_.begin(), runners_.end(), [](auto& r) { return r->finished; });
    auto dead = std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return i.dead; });
    invokes_.erase(dead, invokes_.end());
}

void Scheduler::invoke(Component* owner, std::string name, double due, std::function<void()> fn) {
    Invoke inv{owner, std::move(name), due, std::move(fn), false};
    // During a step new calls go to a second list, so invokes_ does not reallocate under the loop.
    // resumeFrame merges them at its end; a call with delay 0 made there runs in the next
    // resumeFrame at the earliest.
    if (iterating_ > 0)
        invokesAdded_.push_back(std::move(inv));
    else
        invokes_.push_back(std::move(inv));
}

// Covers both lists, so a call added during the current step can be cancelled before it is merged.
void Scheduler::cancelInvoke(Component* owner, std::string_view name) {
    auto kill = [&](std::vector<Invoke>& v) {
        for (auto& i : v)
            if (i.owner == owner && (name.empty() || i.name == name)) i.dead = true;
    };
    kill(invokes_);
    kill(invokesAdded_);
    dirty_ = true;
    if (iterating_ == 0) compact();
}

// A delayed call that is already executing no longer counts, as it is marked dead before it runs.
bool Scheduler::isInvoking(const Component* owner, std::string_view name) const {
    auto has = [&](const std::vector<Invoke>& v) {
        return std::any_of(v.begin(), v.end(), [&](const Invoke& i) {
            return !i.dead && i.owner == owner && (name.empty() || i.name == name);
        });
    };
    return has(invokes_) || has(invokesAdded_);
}

void Scheduler::resumeFrame() {
    const Time& t = Engine::current().time();
    // A depth above 0 holds back compact in resume and in the stop methods, so indices stay put
    // and r stays valid after its sequence ends.
    ++iterating_;
    // Index loop: sequences started while resuming are appended and waited on from the next frame.
    const std::size_t count = runners_.size();
    for (std::size_t i = 0; i < count && i < runners_.size(); ++i) {
        SequenceRunner& r = *runners_[i];
        if (r.finished) continue;
        auto& p = r.leaf.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None: ready = false; break;
            case WaitKind::NextFrame: ready = t.frameCount > p.waitFrame; break;
            case WaitKind::EndOfFrame: ready = false; break;
            case WaitKind::GameSeconds: ready = t.frameCount > p.waitFrame && t.time + kTimeSlack >= p.until; break;
            case WaitKind::RealSeconds:
                ready = t.frameCount > p.waitFrame && t.unscaledTime + kTimeSlack >= p.until;
                break;
            case WaitKind::Until:
                ready = t.frameCount > p.waitFrame && p.predicate && p.predicate(p.predicateContext);
                break;
        }
        if (ready) resume(r);
    }
    // Delayed calls, in the order they fall due.
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].dead || t.time + kTimeSlack < invokes_[i].due) continue;
        // Marked before the call, so an entry runs once and the function sees itself as no longer
        // pending.
        invokes_[i].dead = true;
        dirty_ = true;
        auto fn = std::move(invokes_[i].fn);
        if (fn) fn();
    }
    --iterating_;
    for (auto& a : invokesAdded_) invokes_.push_back(std::move(a));
    invokesAdded_.clear();
    compact();
}

void Scheduler::resumeEndOfFrame() {
    ++iterating_;
    const std::size_t count = runners_.size();
    for (std::size_t i = 0; i < count && i < runners_.size(); ++i) {
        SequenceRunner& r = *runners_[i];
        if (!r.finished && r.leaf.promise().wait == WaitKind::EndOfFrame) resume(r);
    }
    --iterating_;
    compact();
}

std::size_t Scheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(runners_.begin(), runners_.end(), [](auto& r) { return !r->finished; }));
}

// --- Component glue ---

std::uint64_t Component::startSequence(Sequence sequence) {
    // A refused start returns 0, and the sequence is destroyed without having run.
    if (!gameObject().activeInHierarchy()) {
        log::error("sequence not started: object " + gameObject().name() + " is inactive");
        return 0;
    }
    return Engine::current().scheduler().start(this, std::move(sequence));
}
void Component::stopSequence(std::uint64_t handle) { Engine::current().scheduler().stop(handle); }
void Component::stopAllSequences() { Engine::current().scheduler().stopAll(this); }
void Component::invoke(std::string_view name, float delaySeconds, std::function<void()> fn) {
    Engine& e = Engine::current();
    // The due time is in game time, the clock resumeFrame compares it with.
    e.scheduler().invoke(this, std::string(name), e.time().time + delaySeconds, std::move(fn));
}
void Component::cancelInvoke(std::string_view name) { Engine::current().scheduler().cancelInvoke(this, name); }
void Component::cancelInvoke() { Engine::current().scheduler().cancelInvoke(this, {}); }
bool Component::isInvoking(std::string_view name) const {
    return Engine::current().scheduler().isInvoking(this, name);
}

}  // namespace pg
