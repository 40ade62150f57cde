// 3D pointer hooks: the order of enter, over, down, up and exit as a finger moves, and hooks that destroy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/pointer_hooks.h"
#include "render_test_support.h"

using namespace pg;
using pg::test::box;
using pg::test::pixelCamera;

namespace {

using Log = std::vector<std::string>;

struct HookRecorder : Component {
    Log* log;
    std::function<void(const char*)> also;
    explicit HookRecorder(Log* l) : log(l) {}
    void note(const char* what) {
        log->push_back(gameObject().name() + ":" + what);
        if (also) also(what);
    }
    void pointerDown() override { note("down"); }
    void pointerOver() override { note("over"); }
    void pointerUp() override { note("up"); }
    void pointerEnter() override { note("enter"); }
    void pointerExit() override { note("exit"); }
};

// Two blocks side by side under the pixel camera: world (x, y) is pixel (x, y).
struct Fixture {
    Log log;  // outlives the engine
    Engine engine;
    PointerHooks hooks;
    HookRecorder* a;
    HookRecorder* b;
    Fixture() {
        engine.addSystem(&hooks);
        pixelCamera();
        a = &box("A", {300, 500, 0}, {100, 100, 100}).gameObject().addComponent<HookRecorder>(&log);
        b = &box("B", {700, 500, 0}, {100, 100, 100}).gameObject().addComponent<HookRecorder>(&log);
    }
    Log frame(const std::function<void(Input&)>& feed = {}) {
        log.clear();
        if (feed) feed(engine.input());
        engine.step();
        return log;
    }
};

}  // namespace

TEST(PointerHooks, PressMoveOffReleaseAndLift) {
    Fixture f;
    EXPECT_EQ(f.frame([](Input& in) { in.fingerDown(0, {300, 500}); }), (Log{"A:down", "A:enter", "A:over"}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerMove(0, {320, 480}); }), (Log{"A:over"}));
    EXPECT_EQ(f.frame(), (Log{"A:over"}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerMove(0, {500, 500}); }), (Log{"A:exit"}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerMove(0, {700, 520}); }), (Log{"B:enter", "B:over"}));
    // The release goes to the block that took the press, though the finger is over the other.
    EXPECT_EQ(f.frame([](Input& in) { in.fingerUp(0, {700, 520}); }), (Log{"A:up", "B:over"}));
    EXPECT_EQ(f.frame(), (Log{"B:exit"}));
    EXPECT_EQ(f.frame(), (Log{}));

    // A quick tap on B: down and enter in one frame, the release in the next.
    EXPECT_EQ(f.frame([](Input& in) {
        in.fingerDown(0, {700, 500});
        in.fingerUp(0, {700, 500});
    }),
              (Log{"B:down", "B:enter", "B:over"}));
    EXPECT_EQ(f.frame(), (Log{"B:up", "B:over"}));
    EXPECT_EQ(f.frame(), (Log{"B:exit"}));

    // A press on empty space owes nobody a release.
    EXPECT_EQ(f.frame([](Input& in) { in.fingerDown(0, {50, 50}); }), (Log{}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerMove(0, {300, 500}); }), (Log{"A:enter", "A:over"}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerUp(0); }), (Log{"A:over"}));
    EXPECT_EQ(f.frame(), (Log{"A:exit"}));
}

TEST(PointerHooks, OnlyEnabledComponentsOfTheHitObjectHear) {
    Fixture f;
    auto& second = f.a->gameObject().addComponent<HookRecorder>(&f.log);
    second.setEnabled(false);
    auto* child = GameObject::create("child", &f.a->gameObject());
    child->addComponent<HookRecorder>(&f.log);  // no collider of its own
    EXPECT_EQ(f.frame([](Input& in) { in.fingerDown(0, {300, 500}); }), (Log{"A:down", "A:enter", "A:over"}));
    second.setEnabled(true);
    EXPECT_EQ(f.frame(), (Log{"A:over", "A:over"}));
}

TEST(PointerHooks, UiInFrontBlocksHitsButNotAnOwedRelease) {
    Fixture f;
    f.hooks.setBlockedByUi(true);
    EXPECT_EQ(f.frame([](Input& in) { in.fingerDown(0, {300, 500}); }), (Log{}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerUp(0); }), (Log{}));
    f.frame();

    f.hooks.setBlockedByUi(false);
    EXPECT_EQ(f.frame([](Input& in) { in.fingerDown(0, {300, 500}); }), (Log{"A:down", "A:enter", "A:over"}));
    f.hooks.setBlockedByUi(true);  // a panel opened over the block
    EXPECT_EQ(f.frame(), (Log{"A:exit"}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerUp(0); }), (Log{"A:up"}));
    EXPECT_EQ(PointerHooks::current(), &f.hooks);
}

TEST(PointerHooks, HooksMayDestroyObjects) {
    Fixture f;
    // A's first component destroys A on the press; its second component hears nothing more.
    f.a->also = [&](const char* what) {
        if (std::string(what) == "down") destroy(&f.a->gameObject());
    };
    f.a->gameObject().addComponent<HookRecorder>(&f.log);
    // Entering B destroys B and the pointer then crosses empty space.
    f.b->also = [&](const char* what) {
        if (std::string(what) == "enter") destroy(&f.b->gameObject());
    };
    EXPECT_EQ(f.frame([](Input& in) { in.fingerDown(0, {300, 500}); }), (Log{"A:down"}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerMove(0, {300, 510}); }), (Log{}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerMove(0, {700, 500}); }), (Log{"B:enter"}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerUp(0); }), (Log{}));
    EXPECT_EQ(f.frame(), (Log{}));
    EXPECT_EQ(f.hooks.hovered(), nullptr);
    EXPECT_EQ(f.hooks.pressed(), nullptr);
}

TEST(PointerHooks, NoMainCameraOrPointerOutsideItsViewportHitsNothing) {
    Fixture f;
    auto* cam = Camera::main();
    cam->setRect({0.5f, 0, 0.5f, 1});  // right half: world x 270..810 now drawn into pixels 540..1080
    EXPECT_EQ(f.frame([](Input& in) { in.fingerDown(0, {300, 500}); }), (Log{}));
    EXPECT_EQ(f.frame([](Input& in) { in.fingerMove(0, {540 + 30, 500}); }), (Log{"A:enter", "A:over"}));
    cam->gameObject().setTag("Untagged");
    EXPECT_EQ(f.frame(), (Log{"A:exit"}));
}
