// Timed sequences and delayed calls: waits in game and real time, cancellation with the owner.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/sequence.h"

using namespace pg;

namespace {

// Each sequence adds a mark when its wait ends, so the order and timing of resumes can be read
// from marks. The bodies use this, so a sequence must not resume after its owner is gone.
struct Owner : Component {
    std::vector<std::string> marks;
    Sequence waitGame(float s) {
        co_await WaitSeconds{s};
        marks.push_back("game");
    }
    Sequence waitReal(float s) {
        co_await WaitRealSeconds{s};
        marks.push_back("real");
    }
    Sequence frames() {
        marks.push_back("f0");
        co_await NextFrame{};
        marks.push_back("f1");
        co_await NextFrame{};
        marks.push_back("f2");
    }
    Sequence inner() {
        co_await NextFrame{};
        marks.push_back("inner");
    }
    Sequence outer() {
        co_await inner();
        marks.push_back("outer");
    }
    bool flag = false;
    Sequence untilFlag() {
        // The condition captures this and is asked again as frames pass, so setting flag from
        // outside is enough to let the sequence go on.
        co_await WaitUntil{[this] { return flag; }};
        marks.push_back("until");
    }
    Sequence endOfFrame() {
        co_await EndOfFrame{};
        marks.push_back("eof");
    }
};

// Returns how many steps it took for marks to hold n entries, counting from 1, or -1 if the limit
// runs out. It always steps before it looks, so marks that are already full still give 1.
int framesUntil(Engine& e, const std::vector<std::string>& marks, std::size_t n, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
        e.step();
        if (marks.size() >= n) return i;
    }
    return -1;
}

}  // namespace

TEST(Sequences, GameWaitsStopAtTimeScaleZeroRealWaitsGoOn) {
    Engine engine;
    auto& o = GameObject::create("o")->addComponent<Owner>();
    engine.time().timeScale = 0;
    o.startSequence(o.waitGame(0.5f));
    o.startSequence(o.waitReal(0.5f));
    // Sixty frames are about one second of real time, twice the wait, so the real one must have
    // ended while the game one has not moved.
    for (int i = 0; i < 60; ++i) engine.step();
    EXPECT_EQ(o.marks, (std::vector<std::string>{"real"}));
    engine.time().timeScale = 1;
    // The full 30 frames are still needed (0.5 s at 60 per second), so none of the frozen frames
    // counted towards the wait.
    EXPECT_EQ(framesUntil(engine, o.marks, 2), 30);
    EXPECT_EQ(o.marks.back(), "game");
}

TEST(Sequences, OneSecondAtSixtyFramesIsSixtyFrames) {
    Engine engine;
    auto& o = GameObject::create("o")->addComponent<Owner>();
    o.startSequence(o.waitGame(1.0f));
    // Sixty additions of a rounded 1/60 can fall just short of 1, and the wait must not slip to
    // frame 61 because of it.
    EXPECT_EQ(framesUntil(engine, o.marks, 1), 60);
}

TEST(Sequences, FramesNestingConditionsAndEndOfFrame) {
    Engine engine;
    auto& o = GameObject::create("o")->addComponent<Owner>();
    o.startSequence(o.frames());
    EXPECT_EQ(o.marks, (std::vector<std::string>{"f0"}));  // runs at once to its first wait
    engine.step();
    engine.step();
    EXPECT_EQ(o.marks, (std::vector<std::string>{"f0", "f1", "f2"}));

    o.marks.clear();
    // The outer sequence resumes in the same frame that the inner one ends, so nesting costs no
    // extra frame.
    o.startSequence(o.outer());
    engine.step();
    EXPECT_EQ(o.marks, (std::vector<std::string>{"inner", "outer"}));

    o.marks.clear();
    o.startSequence(o.untilFlag());
    engine.step();
    EXPECT_TRUE(o.marks.empty());
    o.flag = true;
    engine.step();
    EXPECT_EQ(o.marks, (std::vector<std::string>{"until"}));

    o.marks.clear();
    o.startSequence(o.endOfFrame());
    EXPECT_TRUE(o.marks.empty());
    engine.step();
    EXPECT_EQ(o.marks, (std::vector<std::string>{"eof"}));
}

TEST(Sequences, StoppedWithTheirOwner) {
    // One way of ending a sequence early. The lambdas capture nothing, so they convert to plain
    // function pointers, and only the last uses the handle.
    struct Case {
        const char* name;
        void (*stop)(Owner&, std::uint64_t);
    };
    const Case cases[] = {
        {"destroy object", [](Owner& o, std::uint64_t) { destroy(&o.gameObject()); }},
        {"destroy component", [](Owner& o, std::uint64_t) { destroy(&o); }},
        {"deactivate", [](Owner& o, std::uint64_t) { o.gameObject().setActive(false); }},
        {"disable", [](Owner& o, std::uint64_t) { o.setEnabled(false); }},
        {"by handle", [](Owner& o, std::uint64_t h) { o.stopSequence(h); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto* obj = GameObject::create("o");
        auto& o = obj->addComponent<Owner>();
        // This points into the component, so it may be read only after checking that the component
        // still exists.
        std::vector<std::string>* marks = &o.marks;
        pg::ObjectRef ref(obj);
        auto h = o.startSequence(o.waitGame(0.1f));
        // Zero is the handle of a sequence that did not start.
        EXPECT_NE(h, 0u);
        // The wait lasts 0.1 s, about 6 frames, so after one step it is still pending when the
        // stop comes.
        engine.step();
        c.stop(o, h);
        engine.step();  // a destroy lands at the end of this frame
        EXPECT_EQ(engine.scheduler().runningCount(), 0u);
        for (int i = 0; i < 30; ++i) engine.step();
        // The order of the checks matters: obj dangles once the object is destroyed, so ref is
        // tested first. getComponent then covers the case where only the component went.
        if (ref && obj->getComponent<Owner>()) {
            EXPECT_TRUE(marks->empty());
        }
    }
}

TEST(Sequences, InactiveOwnerCannotStartOne) {
    Engine engine;
    auto* obj = GameObject::create("o");
    auto& o = obj->addComponent<Owner>();
    obj->setActive(false);
    // frames() adds "f0" before its first wait, yet marks stays empty. Calling it only creates the
    // sequence, and a refused start never enters the body.
    EXPECT_EQ(o.startSequence(o.frames()), 0u);
    EXPECT_TRUE(o.marks.empty());
}

TEST(DelayedCalls, RunOnceAndCancelByName) {
    Engine engine;
    auto& o = GameObject::create("o")->addComponent<Owner>();
    int hide = 0, other = 0;
    o.invoke("Hide", 0.5f, [&] { ++hide; });
    o.invoke("Other", 0.5f, [&] { ++other; });
    EXPECT_TRUE(o.isInvoking("Hide"));
    o.cancelInvoke("Other");
    // At 60 frames per second a delay of 0.5 s is 30 frames, so the call must not have run after
    // 29 and must run in the next.
    for (int i = 0; i < 29; ++i) engine.step();
    EXPECT_EQ(hide, 0);
    engine.step();
    EXPECT_EQ(hide, 1);
    // Two more seconds show that the call does not repeat and that the cancelled one stays away.
    for (int i = 0; i < 60; ++i) engine.step();
    EXPECT_EQ(hide, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(o.isInvoking("Hide"));
}

TEST(DelayedCalls, DieWithTheirOwner) {
    Engine engine;
    auto* obj = GameObject::create("o");
    auto& o = obj->addComponent<Owner>();
    int calls = 0;
    o.invoke("Hide", 0.1f, [&] { ++calls; });
    // The destroy lands at the end of the first step, well before the 6 frames of the delay are
    // over.
    destroy(obj);
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_EQ(calls, 0);
}
