// A screen with one canvas, an event system and helpers to place widgets and touch them.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace pg::uitest {

inline void expectRect(const Rect& got, const Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

class UiTest : public ::testing::Test {
protected:
    Engine engine;
    EventSystem events;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    UiTest() {
        canvasObject = GameObject::create("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
    }

    // A rect pinned at anchor (pivot there too), in canvas units.
    static GameObject* rect(const char* name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos = {}) {
        GameObject* o = GameObject::create(name, parent);
        RectTransform::of(*o).place(anchor, size, pos);
        return o;
    }
    static UiImage& image(const char* name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos = {}) {
        return rect(name, parent, anchor, size, pos)->addComponent<UiImage>();
    }
    // A button with an image, counting its clicks.
    static Button& button(const char* name, GameObject* parent, Vec2 anchor, Vec2 size, int* clicks,
                          Vec2 pos = {}) {
        GameObject* o = rect(name, parent, anchor, size, pos);
        o->addComponent<UiImage>();
        Button& b = o->addComponent<Button>();
        if (clicks) b.onClick().addListener([clicks] { ++*clicks; });
        return b;
    }
    static Vec2 centerOf(GameObject* o) { return RectTransform::of(*o).screenRect().center(); }

    void press(Vec2 p) {
        engine.input().fingerDown(0, p);
        engine.step();
    }
    void moveTo(Vec2 p) {
        engine.input().fingerMove(0, p);
        engine.step();
    }
    void lift() {
        engine.input().fingerUp(0);
        engine.step();
    }
    void tap(Vec2 p) {
        press(p);
        lift();
    }
    // Press, move in even steps (one a frame) and lift at the end point.
    void drag(Vec2 from, Vec2 to, int steps = 6) {
        press(from);
        for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / steps));
        lift();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
};

}  // namespace pg::uitest
