// Particle effects and animation states stepped by the engine's clock.
#include <gtest/gtest.h>

#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "render_test_support.h"

using namespace pg;

namespace {
ParticleSystem& effect(const char* name = "effect") {
    auto& p = GameObject::create(name)->addComponent<ParticleSystem>();
    auto& s = p.settings();
    s.duration = 1;
    s.emissionRate = 0;
    s.startLifetime = 0.5f;
    s.bursts = {{0, 12}};
    return p;
}
}  // namespace

TEST(ParticleSystem, BurstLivesOutItsLifetimeThenStopsPlaying) {
    Engine engine;
    auto& p = effect();
    engine.step(0.1f);  // started after its first frame, as the game does
    p.setStartColor({1, 0.5f, 0, 0.5f});
    EXPECT_FALSE(p.isPlaying());
    p.play();
    engine.step(0.1f);
    EXPECT_TRUE(p.isPlaying());
    ASSERT_EQ(p.particleCount(), 12);
    for (const Particle& q : p.particles()) EXPECT_EQ(q.color, (Color{1, 0.5f, 0, 0.5f}));

    for (int i = 0; i < 6; ++i) engine.step(0.1f);  // 0.7 s: the burst has died, the cycle runs on
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_TRUE(p.isPlaying());
    for (int i = 0; i < 5; ++i) engine.step(0.1f);  // past the 1 s cycle
    EXPECT_FALSE(p.isPlaying());

    // Playing again restarts the cycle; game time paused means no particles move or age.
    p.play();
    engine.step(0.1f);
    const Vec3 at = p.particles()[0].position;
    engine.time().timeScale = 0;
    engine.step(0.1f);
    EXPECT_EQ(p.particles()[0].position, at);
    EXPECT_EQ(p.particleCount(), 12);
}

TEST(ParticleSystem, RateLoopAndStop) {
    Engine engine;
    auto& p = effect();
    p.settings().bursts.clear();
    p.settings().emissionRate = 30;
    p.settings().startLifetime = 10;
    p.settings().loop = true;
    p.play();
    for (int i = 0; i < 60; ++i) p.simulate(1.0f / 60);
    EXPECT_EQ(p.particleCount(), 30);
    p.simulate(2.5f);  // several cycles in one long frame keep the rate
    EXPECT_NEAR(p.particleCount(), 105, 1);
    p.settings().maxParticles = 110;
    p.simulate(1);
    EXPECT_EQ(p.particleCount(), 110);

    p.stop();
    EXPECT_FALSE(p.isPlaying());
    p.simulate(0.5f);
    EXPECT_EQ(p.particleCount(), 110);  // no more emitted; the live ones fade out on their own
    p.stop(true);
    EXPECT_EQ(p.particleCount(), 0);

    // Hiding the effect's object ends it.
    p.play();
    p.simulate(0.5f);
    p.gameObject().setActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST(ParticleSystem, SameSeedSameEffectAndSpacesMoveDifferently) {
    Engine engine;
    auto& a = effect("a");
    auto& b = effect("b");
    auto& c = effect("c");
    for (ParticleSystem* p : {&a, &b, &c}) {
        p->settings().startSpeed = {2, 6};
        p->settings().gravity = {0, -10, 0};
    }
    a.setRandomSeed(7);
    b.setRandomSeed(7);
    c.setRandomSeed(8);
    for (ParticleSystem* p : {&a, &b, &c}) {
        p->play();
        for (int i = 0; i < 10; ++i) p->simulate(0.02f);
    }
    ASSERT_EQ(a.particleCount(), 12);
    bool cDiffers = false;
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        cDiffers |= !(a.particles()[i].position == c.particles()[i].position);
    }
    EXPECT_TRUE(cDiffers);

    // World-space particles stay where they were emitted when the effect moves; local ones go along.
    auto& world = effect("world");
    world.settings().space = ParticleSpace::World;
    world.settings().startSpeed = 0;
    world.gameObject().transform().setPosition({3, 0, 0});
    world.play();
    world.simulate(0.01f);
    world.gameObject().transform().setPosition({50, 0, 0});
    world.simulate(0.01f);
    pg::test::expectNear(world.particles()[0].position, {3, 0, 0}, 1e-5f);
    pg::test::expectNear(world.bounds().center, {3, 0, 0}, 0.6f);
    a.gameObject().transform().setPosition({50, 0, 0});
    EXPECT_GT(a.bounds().center.x, 40);
}

TEST(Animator, StatesPlayTheirCourseAndHandOver) {
    Engine engine;
    std::vector<std::string> seen;
    std::vector<float> pose;
    auto& anim = GameObject::create("overlay")->addComponent<Animator>();
    anim.addState({"in", 0.5f, false, [&](float t) { pose.push_back(t); }, "idle"});
    anim.addState({"idle", 1, true, [&](float t) { pose.push_back(10 + t); }, ""});
    anim.onStateFinished = [&](const std::string& s) { seen.push_back(s); };
    engine.step(0.1f);

    ASSERT_TRUE(anim.play("in"));
    EXPECT_EQ(pose, (std::vector<float>{0}));  // the first pose is set at once
    engine.step(0.25f);
    EXPECT_EQ(anim.currentState(), "in");
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-5f);
    engine.step(0.3f);  // past the end: the last pose, then the next state
    EXPECT_EQ(seen, (std::vector<std::string>{"in"}));
    EXPECT_EQ(anim.currentState(), "idle");
    EXPECT_TRUE(anim.isPlaying());
    ASSERT_GE(pose.size(), 4u);
    EXPECT_FLOAT_EQ(pose[2], 1);
    EXPECT_FLOAT_EQ(pose[3], 10);

    // A looping state wraps its pose; normalised time counts cycles. Speed scales time.
    anim.setSpeed(2);
    engine.step(0.6f);
    EXPECT_NEAR(anim.normalizedTime(), 1.2f, 1e-4f);
    EXPECT_NEAR(pose.back(), 10.2f, 1e-4f);

    // Paused game time stops it, unless it runs on real time like the loading overlay.
    engine.time().timeScale = 0;
    engine.step(0.1f);
    EXPECT_NEAR(anim.normalizedTime(), 1.2f, 1e-4f);
    anim.setUseUnscaledTime(true);
    engine.step(0.1f);
    EXPECT_NEAR(anim.normalizedTime(), 1.4f, 1e-4f);

    anim.stop();
    engine.step(0.1f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(anim.normalizedTime(), 1.4f, 1e-4f);

    pg::test::LogCapture logs;
    EXPECT_FALSE(anim.play("CustomAdInAnim"));
    EXPECT_EQ(logs.errors().size(), 1u);
    EXPECT_EQ(anim.currentState(), "idle");
}

TEST(Animator, AFinishCallbackMayStartAnotherState) {
    Engine engine;
    auto& anim = GameObject::create("card")->addComponent<Animator>();
    anim.addState({"CustomAdInAnim", 0.2f, false, nullptr, "idle"});
    anim.addState({"CustomAdOutAnim", 0.2f, false, nullptr, ""});
    anim.addState({"idle", 1, true, nullptr, ""});
    anim.onStateFinished = [&](const std::string& s) {
        if (s == "CustomAdInAnim") anim.play("CustomAdOutAnim");
    };
    anim.play("CustomAdInAnim");
    anim.advance(0.3f);
    EXPECT_EQ(anim.currentState(), "CustomAdOutAnim");  // the callback's choice wins over `next`
    anim.advance(0.3f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(anim.normalizedTime(), 1);
}
