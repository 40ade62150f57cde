// The window mode run on SDL's offscreen driver: title, size from the drawable, resizing, and refusing to open without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "platform/core/engine.h"

using namespace pg;

namespace {

// Sets an environment variable for one scope.
class Env {
public:
    Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace

TEST(Window, TitledSizedByItsDrawableAndFollowsResizes) {
    Env driver("SDL_VIDEODRIVER", "offscreen");  // asked for by name: the window mode takes it
    Engine engine;
    SdlBackend backend;
    std::string error;
    if (!backend.open(540, 960, error)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << error;
    EXPECT_STREQ(backend.name(), "sdl-window");
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Paint Garage");
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(backend.width(), 540);
    EXPECT_EQ(backend.height(), 960);

    SDL_SetWindowSize(w, 600, 800);
    EXPECT_TRUE(backend.pumpEvents(engine.input()));
    EXPECT_EQ(backend.width(), 600);
    EXPECT_EQ(backend.height(), 800);
    // A frame at the new size reaches the screen without GL errors.
    backend.renderer()->setCheckErrors(true);
    engine.setScreenSize(backend.width(), backend.height());
    engine.step(backend.frameSeconds());
    backend.draw(engine);
    backend.present();
    EXPECT_EQ(backend.renderer()->frameWidth(), 600);
    EXPECT_EQ(backend.renderer()->errorCount(), 0) << backend.renderer()->firstError();
    EXPECT_GT(backend.frameSeconds(), 0.0f);
    EXPECT_LE(backend.frameSeconds(), 0.1f) << "a stall never becomes a huge step";
}

TEST(Window, RefusesToOpenWithoutADisplay) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "this machine has a display";
    Env driver("SDL_VIDEODRIVER", nullptr);
    SdlBackend backend;
    std::string error;
    EXPECT_FALSE(backend.open(540, 960, error));
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(backend.renderer(), nullptr);
}
