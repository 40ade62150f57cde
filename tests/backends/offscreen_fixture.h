// Shared by the renderer tests: an engine drawn by the offscreen SDL backend, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "platform/core/engine.h"
#include "platform/image/image.h"
#include "platform/render/camera.h"

namespace pg::test {

// An engine of w x h screen pixels drawn through SDL's offscreen driver and Mesa's EGL. Tests call
// open() first and skip when this machine has no OpenGL ES 3 context. Every frame is checked for GL
// errors.
class Offscreen {
public:
    explicit Offscreen(int w = 240, int h = 320) : w_(w), h_(h) { engine.setScreenSize(w, h); }

    bool open(std::string& error) {
        if (!backend.open(w_, h_, error)) return false;
        backend.renderer()->setCheckErrors(true);
        return true;
    }

    // One frame of the engine, drawn, and the whole picture read back.
    Image frame(float dt = 1.0f / 60.0f) {
        engine.step(dt);
        backend.draw(engine);
        Image out;
        backend.renderer()->readPixels({0, 0, static_cast<float>(w_), static_cast<float>(h_)}, out);
        EXPECT_EQ(backend.renderer()->errorCount(), 0) << backend.renderer()->firstError();
        return out;
    }

    const gl::FrameStats& stats() { return backend.renderer()->stats(); }

    Engine engine;
    SdlBackend backend{SdlBackend::Options{SdlBackend::Mode::Offscreen}};

private:
    int w_, h_;
};

#define PG_OPEN_OFFSCREEN(off)                                                                   \
    do {                                                                                         \
        std::string why_;                                                                        \
        if (!(off).open(why_)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << why_; \
    } while (0)

inline ColorF pixelAt(const Image& img, Vec2 screen) {
    return img.getPixel(static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)));
}

inline float colorDistance(ColorF a, ColorF b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Within tol (summed over r, g, b) of the expected colour.
inline ::testing::AssertionResult near(ColorF got, ColorF want, float tol = 0.04f) {
    if (colorDistance(got, want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

inline ColorF rgb(Color c) { return {c.r, c.g, c.b, 1}; }

// A camera looking along +z from z = -10, orthographic with half height `size`.
inline Camera& orthoCamera(float size, Color background = {0, 0, 0, 1}) {
    auto* o = GameObject::create("Camera");
    o->setTag("MainCamera");
    o->transform().setPosition({0, 0, -10});
    auto& c = o->addComponent<Camera>();
    c.setOrthographic(true);
    c.setOrthographicSize(size);
    c.setBackgroundColor(background);
    return c;
}

}  // namespace pg::test
