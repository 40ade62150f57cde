// The window mode run on SDL's offscreen driver: title, size from the drawable, resizing, and refusing to open without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "backends/sdl/sdl_backend.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/services/services.h"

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

// A virtual X display for one scope, when Xvfb is installed.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int n = 140 + static_cast<int>(::getpid() % 50); n < 240 && pid_ <= 0; n += 7) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket)) continue;
            name_ = ":" + std::to_string(n);
            pid_ = ::fork();
            if (pid_ == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that crashes takes its display with it
                ::execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "640x1024x24", "-nolisten", "tcp",
                         static_cast<char*>(nullptr));
                ::_exit(127);
            }
            for (int i = 0; i < 100 && pid_ > 0 && !std::filesystem::exists(socket); ++i) {
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // it could not start
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid_ > 0 && !std::filesystem::exists(socket)) stop();
        }
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool running() const { return pid_ > 0; }
    const std::string& name() const { return name_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string name_;
    pid_t pid_ = -1;
};

}  // namespace

// On an X display with Mesa's GLX the window keeps its frame in its own back buffer and shows only
// the changed rectangle; through EGL it swaps whole frames. Either way, after a run of partial
// frames the window holds what a whole redraw draws.
TEST(Window, OnXShowsOnlyTheChangedPartAndKeepsTheRest) {
    VirtualDisplay display;
    if (!display.running()) GTEST_SKIP() << "no Xvfb to open a window on";
    Env x("DISPLAY", display.name().c_str());
    Env driver("SDL_VIDEODRIVER", "x11");
    struct Case {
        const char* name;
        const char* forceEgl;
        bool changedPartOnly;
    };
    for (const Case& c : {Case{"GLX", "0", true}, Case{"EGL", "1", false}}) {
        SCOPED_TRACE(c.name);
        Env egl("SDL_VIDEO_X11_FORCE_EGL", c.forceEgl);
        Engine engine;
        SdlBackend::Options options;
        options.restPacing = false;  // every changed frame is drawn, however slowly the machine runs
        SdlBackend backend(options);
        std::string error;
        if (!backend.open(240, 320, error)) GTEST_SKIP() << "no OpenGL ES 3 window on this machine: " << error;
        EXPECT_EQ(backend.showsChangedPartOnly(), c.changedPartOnly);
        gl::GlRenderer& r = *backend.renderer();
        r.setCheckErrors(true);
        ASSERT_TRUE(r.trackChanges());

        auto* cam = GameObject::create("Camera");
        cam->transform().setPosition({0, 0, -10});
        auto& camera = cam->addComponent<Camera>();
        camera.setOrthographic(true);
        camera.setOrthographicSize(8);
        camera.setBackgroundColor({0.2f, 0.3f, 0.4f, 1});
        auto tex = Texture::create(2, 2);
        tex->image().fill({0.9f, 0.2f, 0.1f, 1});
        tex->apply();
        auto& sprite = GameObject::create("sprite")->addComponent<SpriteRenderer>();
        sprite.setSprite(Sprite::create(tex, {0.5f, 0.5f}, 2));

        auto frame = [&] {
            backend.pumpEvents(engine.input());
            engine.setScreenSize(backend.width(), backend.height());
            engine.step(1.0f / 60.0f);
            backend.draw(engine);
            backend.present();
        };
        // A busy machine may map the window late, and its expose asks for a whole frame: let the
        // window settle until a frame draws nothing before measuring.
        for (int i = 0; i < 3 || (r.stats().drawn && i < 120); ++i) {
            frame();
            if (i >= 3) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (int i = 1; i <= 10; ++i) {
            sprite.transform().setPosition({0.3f * static_cast<float>(i), -0.2f * static_cast<float>(i), 0});
            frame();
            EXPECT_TRUE(r.stats().partial) << i;
        }
        frame();
        EXPECT_FALSE(r.stats().drawn);
        Image kept, whole;
        ASSERT_TRUE(r.readPixels({0, 0, 240, 320}, kept));
        r.render(engine, backend.width(), backend.height(), true);
        ASSERT_TRUE(r.readPixels({0, 0, 240, 320}, whole));
        EXPECT_EQ(kept.bytes(), whole.bytes());
        EXPECT_EQ(r.errorCount(), 0) << r.firstError();
    }
}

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

// Losing focus is the app going to the background, regaining it the return; the new window's first
// focus is no return, and a second loss while away is not a second one.
TEST(Window, FocusLostAndRegainedAreTheAppGoingAwayAndComingBack) {
    Env driver("SDL_VIDEODRIVER", "offscreen");
    Engine engine;
    SdlBackend backend;
    std::string error;
    if (!backend.open(120, 200, error)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << error;
    backend.pumpEvents(engine.input());
    auto ads = std::make_shared<RecordingAds>();
    Services::setAds(ads);
    std::vector<AppState> heard;
    ads->addAppStateListener([&heard](AppState s) { heard.push_back(s); });
    auto send = [&](std::initializer_list<Uint8> events) {
        for (Uint8 ev : events) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = ev;
            SDL_PushEvent(&e);
        }
        backend.pumpEvents(engine.input());
    };
    send({SDL_WINDOWEVENT_FOCUS_GAINED});
    EXPECT_TRUE(heard.empty());
    send({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST});
    EXPECT_EQ(heard, std::vector<AppState>{AppState::Background});
    send({SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED});
    EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    Services::reset();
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
