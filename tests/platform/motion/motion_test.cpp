// Motion service behaviour the screens rely on: values over time, loops, delays, time scale, kills,
// targets dying, from-tweens, punches, callbacks and sequences.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/motion/motion.h"

using namespace pg;

namespace {

// Quarter-second frames keep every sampled fraction exact in binary.
constexpr float kFrame = 0.25f;

// Gives each test a fresh engine, its motion service and one object. The order of the members
// matters: the engine must exist before instance() is asked for the service that belongs to it,
// and before the object is created.
class Motion : public testing::Test {
protected:
    Engine engine;
    MotionService& motion = MotionService::instance();
    GameObject* obj = GameObject::create("obj");

    // Time passes only through these steps, so a test decides exactly what each frame sees. Four
    // default frames make one second.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
    Vec3 localPos() const { return obj->transform().localPosition(); }
    Vec3 scale() const { return obj->transform().localScale(); }
};

// For values that pass through a parent transform or a rotation and may pick up rounding. Values
// written directly are compared exactly instead.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(Motion, EachKindLandsExactlyOnItsEndValue) {
    // start creates a one-second tween of one kind, and check inspects the object once it has
    // finished.
    struct Case {
        std::string name;
        std::function<Tween(MotionService&, GameObject*)> start;
        std::function<void(GameObject*)> check;
    };
    const Quat q = Quat::euler(10, 20, 30);
    const std::vector<Case> cases = {
        {"move (world, under a moved parent)", [](MotionService& m, GameObject* o) { return m.move(o, {3, 4, 5}, 1); },
         [](GameObject* o) {
             expectNear(o->transform().position(), {3, 4, 5});
             // The parent stands at x 100 without rotation or scale, so world x 3 is local x 3 -
             // 100 = -97.
             expectNear(o->transform().localPosition(), {3 - 100, 4, 5});
         }},
        {"moveX keeps y and z", [](MotionService& m, GameObject* o) { return m.moveX(o, 7, 1); },
         [](GameObject* o) { expectNear(o->transform().position(), {7, 2, 3}); }},
        {"moveLocal", [](MotionService& m, GameObject* o) { return m.moveLocal(o, {-1, -2, -3}, 1); },
         [](GameObject* o) { EXPECT_EQ(o->transform().localPosition(), (Vec3{-1, -2, -3})); }},
        {"moveLocalY", [](MotionService& m, GameObject* o) { return m.moveLocalY(o, 9, 1); },
         [](GameObject* o) { EXPECT_EQ(o->transform().localPosition(), (Vec3{-99, 9, 3})); }},
        {"moveLocalZ", [](MotionService& m, GameObject* o) { return m.moveLocalZ(o, -4, 1); },
         [](GameObject* o) { EXPECT_EQ(o->transform().localPosition(), (Vec3{-99, 2, -4})); }},
        {"scale all axes", [](MotionService& m, GameObject* o) { return m.scale(o, 0.5f, 1); },
         [](GameObject* o) { EXPECT_EQ(o->transform().localScale(), (Vec3{0.5f, 0.5f, 0.5f})); }},
        {"scale vector", [](MotionService& m, GameObject* o) { return m.scale(o, {0.85f, 0.85f, 1}, 1); },
         [](GameObject* o) { EXPECT_EQ(o->transform().localScale(), (Vec3{0.85f, 0.85f, 1})); }},
        {"scaleX keeps y and z", [](MotionService& m, GameObject* o) { return m.scaleX(o, 0, 1); },
         [](GameObject* o) { EXPECT_EQ(o->transform().localScale(), (Vec3{0, 1, 1})); }},
        {"rotateLocal", [q](MotionService& m, GameObject* o) { return m.rotateLocal(o, q, 1); },
         [q](GameObject* o) { EXPECT_LT(Quat::angle(o->transform().localRotation(), q), 0.05f); }},
        {"rotate (world)", [q](MotionService& m, GameObject* o) { return m.rotate(o, q, 1); },
         [q](GameObject* o) { EXPECT_LT(Quat::angle(o->transform().rotation(), q), 0.05f); }},
        {"rotateLocalEuler", [](MotionService& m, GameObject* o) { return m.rotateLocalEuler(o, {0, 0, 90}, 1); },
         [](GameObject* o) { expectNear(o->transform().localEulerAngles(), {0, 0, 90}, 0.01f); }},
    };
    auto* parent = GameObject::create("parent");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent->transform().setPosition({100, 0, 0});
        auto* o = GameObject::create("o", parent);
        o->transform().setLocalPosition({-99, 2, 3});  // world (1, 2, 3)
        bool done = false;
        // OutBack runs past its target before it settles, so landing on the end value shows that
        // the overshoot leaves nothing behind.
        c.start(motion, o).setEase(Ease::OutBack).setOnComplete([&] { done = true; });
        // Three frames are 0.75 s and must not complete the tween; the fourth reaches 1 s and
        // must.
        frames(3);
        EXPECT_FALSE(done);
        frames(1);
        EXPECT_TRUE(done);
        c.check(o);
        // A finished tween no longer counts for its target.
        EXPECT_FALSE(motion.isTweening(o));
    }
}

TEST_F(Motion, RotationOvershootsWithABackCurve) {
    motion.rotateLocalEuler(obj, {0, 0, 90}, 1).setEase(Ease::OutBack);
    // The highest angle seen on the way, since the final one does not show the overshoot.
    float maxZ = 0;
    for (int i = 0; i < 60; ++i) {
        engine.step(1 / 60.f);
        Vec3 e = obj->transform().localEulerAngles();
        maxZ = std::max(maxZ, e.z);
    }
    // The rotation has to go on past its target when the curve exceeds 1. If the fraction were
    // held at 1, the angle would stop at 90.
    EXPECT_GT(maxZ, 95.0f);
    EXPECT_NEAR(obj->transform().localEulerAngles().z, 90, 0.01f);
}

TEST_F(Motion, LoopsAtKnownFrames) {
    struct Case {
        LoopType type;
        int count;
        std::vector<float> xs;  // local x after each frame; the last one is where it rests
    };
    // A frame is a quarter of a cycle, so x changes by 2 of 8. PingPong rests at 8 after three
    // cycles but back at 0 after two. Restart shows 0 at the one-second mark because that moment
    // already belongs to the next cycle; only the last cycle shows its end, 8. The repeated last
    // value is one more frame, which must change nothing.
    const Case cases[] = {
        {LoopType::PingPong, 3, {2, 4, 6, 8, 6, 4, 2, 0, 2, 4, 6, 8, 8}},
        {LoopType::PingPong, 2, {2, 4, 6, 8, 6, 4, 2, 0, 0}},
        {LoopType::Restart, 2, {2, 4, 6, 0, 2, 4, 6, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " x" + std::to_string(c.count));
        obj->transform().setLocalPosition({0, 0, 0});
        int completes = 0;
        Tween t = motion.moveLocalX(obj, 8, 1)
                      .setEase(Ease::Linear)
                      .setLoops(c.count, c.type)
                      .setOnComplete([&] { ++completes; });
        std::vector<float> seen;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            engine.step(kFrame);
            seen.push_back(localPos().x);
        }
        // Exact comparison of floats works because the quarter steps are exact in binary.
        EXPECT_EQ(seen, c.xs);
        // One completion for the whole tween, not one for each cycle.
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.isActive());
    }
}

TEST_F(Motion, EndlessPingPongNeverCompletesUntilKilledWithComplete) {
    // The hint marker and the lane pulse.
    int completes = 0;
    Tween t = motion.scale(obj, 1.05f, 1).setEase(Ease::Linear).setLoops(-1, LoopType::PingPong).setOnComplete([&] {
        ++completes;
    });
    // 102 frames are 25.5 s. Half-way between 1 and 1.05 is 1.025 in either direction.
    frames(4 * 25 + 2);  // 25 cycles and a half-way point
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.isActive());
    EXPECT_NEAR(scale().x, 1.025f, 1e-5f);
    // After 25 full cycles the tween is on its way back towards 1, yet killing it with completion
    // puts it on its end value of 1.05, not where that cycle was heading.
    t.kill(true);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(scale(), (Vec3{1.05f, 1.05f, 1.05f}));
}

TEST_F(Motion, DelayHoldsTheStartAndStartValuesAreReadWhenItStarts) {
    // The log records the order of the callbacks and the position each start callback sees.
    std::vector<std::string> log;
    motion.moveLocalX(obj, 10, 1)
        .setEase(Ease::Linear)
        .setDelay(0.5f)
        .setOnStart([&] { log.push_back("start at x=" + std::to_string(static_cast<int>(localPos().x))); })
        .setOnComplete([&] { log.push_back("complete"); });
    frames(1);
    EXPECT_TRUE(log.empty());
    obj->transform().setLocalPosition({6, 0, 0});  // moved by someone else during the delay
    // This frame brings the time to 0.5 s and ends the delay. The start value is read now, as 6,
    // and no time has passed in the move itself.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start at x=6"}));
    EXPECT_EQ(localPos().x, 6);
    frames(2);
    // Half of the way from 6 to 10. A start value read at creation would give 5.
    EXPECT_EQ(localPos().x, 8);
    frames(2);
    EXPECT_EQ(localPos().x, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"start at x=6", "complete"}));
}

TEST_F(Motion, ZeroTimeScaleStopsScaledTweensButNotUnscaledOnes) {
    auto* other = GameObject::create("other");
    motion.moveLocalX(obj, 4, 1).setEase(Ease::Linear);
    motion.moveLocalX(other, 4, 1).setEase(Ease::Linear).setUnscaled();
    int calls = 0;
    motion.delayedCall(0.5f, [&] { ++calls; });
    int realCalls = 0;
    // Both delayed calls wait 0.5 s and differ only in the clock they follow.
    motion.delayedCall(0.5f, [&] { ++realCalls; }).setUnscaled();
    engine.time().timeScale = 0;
    // Half a second of real time passes and no scaled time: the unscaled move is half-way to 4 and
    // only the unscaled call fires.
    frames(2);
    EXPECT_EQ(localPos().x, 0);
    EXPECT_EQ(other->transform().localPosition().x, 2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(realCalls, 1);
    engine.time().timeScale = 0.5f;
    // At half speed two frames add 0.25 s of scaled time, a quarter of the way to 4.
    frames(2);
    EXPECT_EQ(localPos().x, 1);
    EXPECT_EQ(calls, 0);
    // The scaled time reaches 0.5 s here, so the scaled call fires, while the unscaled move has
    // had its full second.
    frames(2);
    EXPECT_EQ(localPos().x, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other->transform().localPosition().x, 4);
}

TEST_F(Motion, KillAllByTarget) {
    struct Case {
        bool complete;
        float x;      // where obj rests afterwards
        float scale;  // the delayed scale tween
        int starts, completes;
    };
    // Without completion the move stays where one frame left it, at 2, and the delayed scale is
    // untouched at 1. With completion both jump to their ends, 8 and 3, and the scale fires its
    // start callback before its completion although its delay had not passed. That makes two
    // starts and two completions.
    for (const Case& c : {Case{false, 2, 1, 1, 0}, Case{true, 8, 3, 2, 2}}) {
        SCOPED_TRACE(c.complete ? "with complete" : "without complete");
        obj->transform().setLocalPosition({0, 0, 0});
        obj->transform().setLocalScale({1, 1, 1});
        auto* bystander = GameObject::create("bystander");
        int starts = 0, completes = 0, bystanderCompletes = 0;
        motion.moveLocalX(obj, 8, 1).setEase(Ease::Linear).setOnStart([&] { ++starts; }).setOnComplete([&] {
            ++completes;
        });
        // The long delay keeps this tween waiting when the kill comes.
        motion.scale(obj, 3.0f, 1).setDelay(5).setOnStart([&] { ++starts; }).setOnComplete([&] { ++completes; });
        Tween b = motion.moveLocalX(bystander, 8, 1).setOnComplete([&] { ++bystanderCompletes; });
        frames(1);
        EXPECT_TRUE(motion.isTweening(obj));
        motion.killAll(obj, c.complete);
        EXPECT_FALSE(motion.isTweening(obj));
        // Two more seconds show that the killed tweens stay still and give the other object's
        // one-second move time to finish.
        frames(8);
        EXPECT_EQ(localPos().x, c.x);
        EXPECT_EQ(scale().x, c.scale);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(bystanderCompletes, 1);
        EXPECT_FALSE(b.isActive());
        destroy(bystander);
    }
}

TEST_F(Motion, TweensDieWithTheirTargetWithoutCallingBack) {
    // Destroying the parent takes the child along, so tweens on both must stop.
    auto* child = GameObject::create("child", obj);
    int calls = 0;
    auto count = [&] { ++calls; };
    motion.moveLocalX(obj, 8, 1).setOnUpdate([&](float) { ++calls; }).setOnComplete(count);
    motion.scale(child, 2.0f, 1).setDelay(0.5f).setOnStart(count).setOnComplete(count);
    motion.value(child, 0.0f, 1.0f, 1, [&](float) { ++calls; });
    motion.delayedCall(obj, 0.75f, count);
    // Without a target no object's end can stop this tween, so it has to run out by itself.
    Tween orphan = motion.value(nullptr, 0.0f, 1.0f, 1, [](float) {});
    frames(1);
    const int before = calls;
    // Proves that callbacks were arriving before the destroy; otherwise the later comparison would
    // show nothing.
    EXPECT_GT(before, 0);
    destroy(obj);
    frames(1);  // the destroy lands at the end of this frame
    // Counted after the frame in which the destroy takes effect, because callbacks may still run
    // during that frame.
    const int atDestroy = calls;
    frames(8);
    EXPECT_EQ(calls, atDestroy);
    EXPECT_EQ(motion.activeCount(), 0u);  // the unowned value tween ran to its end
    EXPECT_FALSE(orphan.isActive());
}

TEST_F(Motion, FromTweensStartAtTheGivenValueAtOnceAndEndAtTheCurrentOne) {
    obj->transform().setLocalScale({150, 150, 150});
    // With setFrom the given 0 becomes the start and the current 150 becomes the end.
    motion.scale(obj, 0.0f, 1).setFrom().setEase(Ease::OutElastic).setUnscaled();
    // No frame has run yet: the start value must be written inside the call, or the object would
    // be drawn once at full size.
    EXPECT_EQ(scale(), (Vec3{0, 0, 0}));

    auto* bar = GameObject::create("bar");
    bar->transform().setPosition({20, 5, 0});
    // Only x takes part, so y must stay at 5 throughout.
    motion.moveX(bar, -500, 1).setFrom().setDelay(0.5f).setEase(Ease::Spring);
    EXPECT_EQ(bar->transform().position(), (Vec3{-500, 5, 0}));
    frames(2);  // waits at the start through its delay
    EXPECT_EQ(bar->transform().position(), (Vec3{-500, 5, 0}));
    // Six frames in all are 1.5 s, enough for the 0.5 s delay and the one-second move.
    frames(4);
    EXPECT_EQ(scale(), (Vec3{150, 150, 150}));
    EXPECT_EQ(bar->transform().position(), (Vec3{20, 5, 0}));
}

TEST_F(Motion, PunchScaleSwingsAndReturnsExactlyToTheStartingScale) {
    // A different value on each axis, so that mixing up the axes would show at the end.
    const Vec3 base{0.7f, 0.8f, 0.9f};
    obj->transform().setLocalScale(base);
    bool done = false;
    motion.punchScale(obj, {0.5f, 0.5f, 0.5f}, 2.5f).setOnComplete([&] { done = true; });
    // Both start outside the values expected, so the first frame replaces them.
    float hi = 0, lo = 10;
    // 150 frames of a sixtieth are the 2.5 s the punch lasts.
    for (int i = 0; i < 150 && !done; ++i) {
        engine.step(1 / 60.f);
        hi = std::max(hi, scale().x);
        lo = std::min(lo, scale().x);
    }
    EXPECT_TRUE(done);
    // The swing must reach well to both sides of the base: above 1.05 and below 0.5 on x.
    EXPECT_GT(hi, base.x + 0.35f);
    EXPECT_LT(lo, base.x - 0.2f);
    // Exact equality matters because a small remainder would build up when the same object is
    // punched again and again.
    EXPECT_EQ(scale(), base);
}

TEST_F(Motion, StartAndCompleteFireOnceEachOverLoopsAndDelay) {
    int starts = 0, completes = 0, updates = 0;
    float lastEased = -1;
    motion.scaleY(obj, 2, 0.5f)
        .setDelay(0.25f)
        .setLoops(3, LoopType::Restart)
        .setOnStart([&] { ++starts; })
        .setOnUpdate([&](float e) {
            ++updates;
            lastEased = e;
        })
        .setOnComplete([&] { ++completes; });
    // Five seconds go well past that end, so a callback fired twice would be counted.
    frames(20);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 7);  // the start frame, then every frame of the three 0.5 s cycles
    EXPECT_EQ(lastEased, 1.0f);
}

TEST_F(Motion, ValueTweensDeliverFloatsColoursAndVectors) {
    std::vector<float> floats;
    Color colour;
    Vec3 vec;
    // The range of 13 is crossed in four frames, so each adds 3.25 to 8: 11.25, 14.5, 17.75, 21.
    motion.value(obj, 8.0f, 21.0f, 1, [&](float v) { floats.push_back(v); }).setEase(Ease::Linear);
    motion.value(obj, Color{1, 1, 1, 0}, Color{1, 1, 1, 1}, 0.5f, [&](Color c) { colour = c; }).setEase(Ease::Linear);
    motion.value(obj, Vec3{0, 0, 0}, Vec3{1, 2, 3}, 1, [&](Vec3 v) { vec = v; });
    frames(1);
    // One frame is half of the 0.5 s duration, so alpha is half-way.
    EXPECT_EQ(colour.a, 0.5f);
    frames(3);
    // Comparing the whole list also shows one call in each frame, none for the start value and
    // none after the end.
    EXPECT_EQ(floats, (std::vector<float>{11.25f, 14.5f, 17.75f, 21.0f}));
    EXPECT_EQ(colour, (Color{1, 1, 1, 1}));
    EXPECT_EQ(vec, (Vec3{1, 2, 3}));
}

TEST_F(Motion, PauseAndResumeByTarget) {
    motion.moveLocalX(obj, 8, 1).setEase(Ease::Linear);
    frames(1);
    // Paused frames add no time. The move stays at 2 but still counts as tweening, and three more
    // frames after the resume bring 2 + 3 * 2 = 8.
    motion.pauseAll(obj);
    frames(3);
    EXPECT_EQ(localPos().x, 2);
    EXPECT_TRUE(motion.isTweening(obj));
    motion.resumeAll(obj);
    frames(3);
    EXPECT_EQ(localPos().x, 8);
}

TEST_F(Motion, CallbacksMayKillAndStartTweensIncludingTheirOwn) {
    auto* other = GameObject::create("other");
    int completes = 0;
    // Kills itself mid-way: no completion, and nothing touches it afterwards.
    Tween self;
    self = motion.moveLocalX(obj, 8, 1).setEase(Ease::Linear).setOnUpdate([&](float e) {
        if (e >= 0.5f) self.kill();
    }).setOnComplete([&] { ++completes; });
    // Kills a tween further down the pool before it steps this frame.
    Tween victim;
    // Made before the victim, so that it runs earlier in the same frame. In the other order the
    // victim would take one step and stand at 2.
    motion.delayedCall(0.25f, [&] { victim.kill(); });
    victim = motion.moveLocalX(other, 8, 1).setEase(Ease::Linear);
    frames(3);
    // The new position is written before the update callback runs, so the kill at 0.5 leaves x at
    // 4.
    EXPECT_EQ(localPos().x, 4);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(other->transform().localPosition().x, 0);

    // A completion that starts the next step on the same target: the voxel block pop.
    obj->transform().setLocalScale({100, 100, 100});
    motion.scale(obj, 120.0f, 0.25f).setEase(Ease::InBounce).setOnComplete([&] {
        // By the time the completion runs, the finished tween no longer counts for its target, so
        // code here can start another without finding the target busy.
        EXPECT_FALSE(motion.isTweening(obj));
        motion.scale(obj, 100.0f, 0.25f).setEase(Ease::InBounce).setOnComplete([&] { ++completes; });
        EXPECT_TRUE(motion.isTweening(obj));
    });
    // Each pop lasts a single frame. The one started inside the completion takes its first step in
    // the next frame, which is why 120 is seen before 100.
    frames(1);
    EXPECT_EQ(scale().x, 120);
    frames(1);
    EXPECT_EQ(scale().x, 100);
    EXPECT_EQ(completes, 1);
}

TEST_F(Motion, PoolGrowingInsideACallbackLeavesTheRunningCallbackIntact) {
    // The capture is large enough to live on the heap inside the callback; growing the pool under it
    // must not move it (the sanitizer build catches a moved or freed closure).
    std::vector<int> payload(64, 7);
    int sum = 0;
    // The vector is captured by value, so it is a copy that belongs to the closure, and it is read
    // only after the pool has grown.
    motion.value(obj, 0.0f, 1.0f, 1, [&, payload](float) {
        for (int i = 0; i < 300; ++i) motion.delayedCall(10, [] {});
        for (int v : payload) sum += v;
    });
    frames(1);
    // All 64 entries must still read 7, giving 448.
    EXPECT_EQ(sum, 64 * 7);
    // The 300 new calls and the tween that makes them have to be in the pool together.
    EXPECT_GE(motion.poolSize(), 301u);
    motion.killEverything();
    EXPECT_EQ(motion.activeCount(), 0u);
}

TEST_F(Motion, SequenceRunsMembersInTurnAndCompletesOnce) {
    // A coin: grows from 0 after a delay, then flies to the counter.
    obj->transform().setLocalScale({2, 2, 2});
    std::vector<std::string> log;
    // Members run one after another: 0.25 s of delay, 0.5 s of growing and 0.5 s of flying end at
    // 1.25 s, the fifth frame.
    MotionSequence seq = motion.sequence(obj);
    seq.append(motion.scale(obj, 0.0f, 0.5f).setFrom().setDelay(0.25f).setEase(Ease::Linear).setOnStart([&] {
           log.push_back("grow");
       }))
        .append(motion.moveLocal(obj, {4, 0, 0}, 0.5f).setEase(Ease::Linear).setOnStart([&] {
            log.push_back("fly from x=" + std::to_string(static_cast<int>(localPos().x)));
        }))
        .appendCallback([&] { log.push_back("landed"); })
        .setOnComplete([&] { log.push_back("done"); });
    // Applied at once, even though the tween now belongs to a sequence and has a delay.
    EXPECT_EQ(scale(), (Vec3{0, 0, 0}));
    // 0.5 s in all leaves 0.25 s after the delay, half of the growth from 0 to 2.
    frames(2);
    EXPECT_EQ(scale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(localPos().x, 0);  // the move waits its turn
    // The growth ends exactly on this frame and leaves no time over for the move, so x is still 0.
    frames(1);
    EXPECT_EQ(scale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(localPos().x, 0);
    frames(1);
    EXPECT_EQ(localPos().x, 2);
    frames(1);
    EXPECT_EQ(localPos().x, 4);
    // Extra frames leave time for the closing callbacks and would show any that fired twice.
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"grow", "fly from x=0", "landed", "done"}));
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Motion, KillingASequenceMemberOrTheSequence) {
    struct Case {
        std::string name;
        std::function<void(MotionSequence&, Tween&)> act;
        std::vector<std::string> log;
        float x;
    };
    // The action comes after one frame, with x at 2. Killing a member without completion takes the
    // whole sequence with it: nothing is logged and x stays at 2. With completion, whether asked
    // of the sequence or of the member, each callback still fires once and in order, and x ends at
    // 20.
    const std::vector<Case> cases = {
        {"kill a member", [](MotionSequence&, Tween& first) { first.kill(); }, {}, 2},
        {"kill the target", [this](MotionSequence&, Tween&) { motion.killAll(obj); }, {}, 2},
        {"complete the sequence", [](MotionSequence& s, Tween&) { s.kill(true); }, {"a", "b", "done"}, 20},
        {"complete the member", [](MotionSequence&, Tween& first) { first.kill(true); }, {"a", "b", "done"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obj->transform().setLocalPosition({0, 0, 0});
        std::vector<std::string> log;
        Tween first = motion.moveLocalX(obj, 8, 1).setEase(Ease::Linear).setOnComplete([&] { log.push_back("a"); });
        Tween second = motion.moveLocalX(obj, 20, 0.5f).setOnComplete([&] { log.push_back("b"); });
        // The sequence has no target of its own, so killing by target reaches it only through its
        // members.
        MotionSequence seq = motion.sequence().append(first).append(second).setOnComplete([&] {
            log.push_back("done");
        });
        frames(1);
        c.act(seq, first);
        // Two seconds are enough for the second member's 0.5 s if it still has to play.
        frames(8);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(localPos().x, c.x);
        EXPECT_FALSE(seq.isActive());
        EXPECT_FALSE(second.isActive());
        // Neither the members nor the sequence may stay behind in the pool.
        EXPECT_EQ(motion.activeCount(), 0u);
    }
}

TEST_F(Motion, BadInputIsIgnored) {
    // A missing target gives an inert handle with id 0. The setters can still be chained on it,
    // and its callback must not fire.
    Tween none = motion.move(nullptr, {1, 1, 1}, 1).setEase(Ease::OutBack).setOnComplete([] { FAIL(); });
    EXPECT_FALSE(none.isActive());
    EXPECT_EQ(none.id(), 0u);
    // An id that belongs to no tween is ignored.
    motion.kill(12345);
    // A null target matches nothing; it does not mean every tween.
    motion.killAll(nullptr, true);
    EXPECT_FALSE(motion.isTweening(nullptr));
    // Zero, negative and non-finite durations finish on the first frame.
    int completes = 0;
    motion.scale(obj, 2.0f, 0).setOnComplete([&] { ++completes; });
    // Endless loops with no usable duration must still complete once, or the tween would have no
    // end.
    motion.scale(obj, 2.0f, -1).setLoops(-1).setOnComplete([&] { ++completes; });
    // An infinite delay is treated like zero and fires on the first frame instead of waiting
    // forever.
    motion.delayedCall(std::numeric_limits<float>::infinity(), [&] { ++completes; });
    frames(1);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(scale(), (Vec3{2, 2, 2}));
}

TEST(MotionInstance, EachEngineGetsItsOwnServiceAndTheOldOneGoesWithItsEngine) {
    // The use count shows how many callbacks still hold a copy.
    auto held = std::make_shared<int>(0);
    TweenId oldId = 0;
    {
        Engine first;
        MotionService& m = MotionService::instance();
        // Asking again under the same engine gives the same service.
        EXPECT_EQ(&m, &MotionService::instance());
        oldId = m.delayedCall(100, [held] { ++*held; });
        m.value(nullptr, 0.0f, 1.0f, 100, [held](float) {});
        first.step();
        // The local pointer and one copy in each of the two callbacks. Both tweens last 100 s, so
        // neither has finished.
        EXPECT_EQ(held.use_count(), 3);
    }
    EXPECT_EQ(held.use_count(), 1);  // the callbacks went with the engine, uncalled
    EXPECT_EQ(*held, 0);
    Engine second;
    MotionService& fresh = MotionService::instance();
    EXPECT_EQ(fresh.activeCount(), 0u);
    // An id kept from the earlier engine must not be taken for a tween of the new one.
    EXPECT_FALSE(fresh.isActive(oldId));
    int calls = 0;
    fresh.delayedCall(0.5f, [&] { ++calls; });
    // 30 frames are nominally 0.5 s; one more covers rounding in the sum of sixtieths.
    for (int i = 0; i < 31; ++i) second.step(1 / 60.f);
    EXPECT_EQ(calls, 1);
}
