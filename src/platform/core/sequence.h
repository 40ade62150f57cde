// Timed sequences: C++20 coroutines owned by a component, resumed once per frame by the scheduler.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace pg {

class Component;
struct SequenceRunner;

// The engine's frame counter (awaitables stamp their waits with it).
std::uint64_t currentFrame();

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

// The return type of a sequence coroutine. Start one with Component::startSequence, or co_await
// one inside another (the outer waits until the inner has finished).
class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        std::uint64_t waitFrame = 0;
        double until = 0;
        bool (*predicate)(const void*) = nullptr;
        const void* predicateContext = nullptr;
        Handle parent{};
        SequenceRunner* runner = nullptr;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_{};
};

// --- awaitables: verbs with units ---
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Seconds of game time; stops while the time scale is 0.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Seconds of real time; goes on while the game is paused.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Checked once per frame in the sequence step, from the next frame on. The condition may capture
// references, pointers and plain values only: the compiler we build with mishandles the lifetime
// of captures that own resources (a shared_ptr, a string) inside a co_await, so those are refused
// here at compile time. Keep such values in the sequence's locals and capture them by reference.
template <class F>
struct WaitUntil {
    static_assert(std::is_trivially_destructible_v<F>,
                  "WaitUntil: capture by reference; owning captures break inside co_await");
    F condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Until;
        p.predicate = [](const void* c) { return (*static_cast<const F*>(c))(); };
        p.predicateContext = &condition;
        p.waitFrame = currentFrame();
    }
    void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

struct SequenceRunner {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Sequence root;
    Sequence::Handle leaf{};
    bool finished = false;
    bool running = false;
    bool cancelled = false;
};

// Owns every running sequence and delayed call of an engine.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    std::uint64_t start(Component* owner, Sequence sequence);
    void stop(std::uint64_t id);
    void stopAll(Component* owner);

    void invoke(Component* owner, std::string name, double due, std::function<void()> fn);
    void cancelInvoke(Component* owner, std::string_view name);  // empty name: all of owner's
    bool isInvoking(const Component* owner, std::string_view name) const;

    // The frame loop calls these.
    void resumeFrame();        // sequence step: frames, game and real seconds, conditions, delayed calls
    void resumeEndOfFrame();   // after drawing

    std::size_t runningCount() const;

    // The sequence being resumed right now (awaitables read the clock through it).
    static SequenceRunner* currentRunner();

private:
    void resume(SequenceRunner& r);
    void compact();

    std::vector<std::unique_ptr<SequenceRunner>> runners_;
    struct Invoke {
        Component* owner;
        std::string name;
        double due;
        std::function<void()> fn;
        bool dead;
    };
    std::vector<Invoke> invokes_;
    std::vector<Invoke> invokesAdded_;
    std::uint64_t lastId_ = 0;
    int iterating_ = 0;
    bool dirty_ = false;
};

}  // namespace pg
