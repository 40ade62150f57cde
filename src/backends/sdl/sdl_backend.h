// The desktop backend: an SDL2 window (or an offscreen surface) with an OpenGL ES 3 context, input, pacing and sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backends/gl/gl_renderer.h"
#include "backends/sdl/rest_pacing.h"
#include "backends/sdl/sdl_input.h"
#include "platform/core/backend.h"
#include "platform/services/ads.h"
#include "platform/render/screen_capture.h"

struct SDL_Window;

namespace pg {

// Three ways to run:
// - Window: what players get. Resizable portrait window titled "Paint Garage" with the app icon,
//   real frame time, vsync where the driver has it and a 60 Hz cap otherwise, SDL2_mixer sound.
//   Only what changed is drawn; a frame where nothing did is neither drawn nor shown, and the loop
//   sleeps until the next frame time or input.
// - Offscreen: SDL's offscreen video driver and Mesa's EGL, no display needed; every frame is
//   drawn, the clock steps a fixed 1/60 s, sounds are recorded like the headless backend's.
// - OnDemand: headless in every respect (fixed clock, recorded sounds, no events), and nothing is
//   drawn until a screenshot or screen copy asks; then the offscreen context opens and the model
//   is drawn as it stands. This is what --headless runs use, so the driver can take screenshots.
// The engine's screen is the drawable size in pixels. The renderer (pg::gl::GlRenderer) does the
// drawing and is also installed as the ScreenCapture while the backend is open.
class SdlBackend : public Backend, public ScreenCapture {
public:
    enum class Mode { Window, Offscreen, OnDemand };
    struct Options {
        Mode mode = Mode::Window;
        std::string title = "Paint Garage";
        bool vsync = true;
        // Window: draw and show only what changed (off: every frame whole, to compare costs).
        bool onlyChanges = true;
        // Window: small looping redraws slow down once nobody has touched the game for a while
        // (off where a test counts the frames drawn).
        bool restPacing = true;
    };

    explicit SdlBackend(Options options);
    SdlBackend() : SdlBackend(Options{}) {}
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* name() const override;
    // Window and offscreen sizes are in pixels (window points on a HiDPI desktop).
    bool open(int width, int height, std::string& error) override;
    bool pumpEvents(Input& input) override;
    float frameSeconds() override;
    void draw(Engine& engine) override;
    void present() override;
    bool screenshot(const std::string& path, std::string& error) override;
    std::shared_ptr<AudioBackend> audio() override;
    int width() const override { return width_; }
    int height() const override { return height_; }

    bool capture(Rect rect, Image& out, std::string& error) override;

    Mode mode() const { return options_.mode; }
    // Null until a GL context exists.
    gl::GlRenderer* renderer() { return renderer_.get(); }
    // The clock of the offscreen modes (1/60 s by default).
    void setFrameSeconds(float s) { step_ = s; }
    // Whether presents wait on the display's refresh (else the backend sleeps to 60 Hz).
    bool vsyncActive() const { return vsync_; }
    // Whether the window shows only the part of a frame that changed (else every shown frame is swapped whole).
    bool showsChangedPartOnly() const { return copySubBuffer_ != nullptr; }
    // The application going to the background or coming back, as the ad mediator's notice; a
    // second notice of the same state is none. SDL's events come here, and so does a browser
    // page being hidden, which must act at once: no frame may follow.
    void noticeAppState(AppState state);

private:
    bool startGl(std::string& error);
    void setIcon();
    void updateSize();
    bool drawNow(Engine& engine, std::string& error);
    // Focus lost and regained, minimised and restored, and the system's background events.
    void noticeAppState(const SDL_Event& e);
    double seconds() const;

    Options options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<gl::GlRenderer> renderer_;
    bool videoStarted_ = false;
    bool measuring_ = false;  // installed the font measurer
    bool glFailed_ = false;
    std::string glError_;
    int requestedW_ = 0, requestedH_ = 0;
    int width_ = 0, height_ = 0;
    float step_ = 1.0f / 60.0f;
    std::uint64_t lastTicks_ = 0;
    std::uint64_t lastPresent_ = 0;
    std::uint64_t lastPace_ = 0;   // when the last frame's pacing ended
    bool showPending_ = false;     // a frame to put in the window at the next present
    bool showWhole_ = true;        // the window lost what it showed: put all of it there
    void (*copySubBuffer_)(void*, unsigned long, int, int, int, int) = nullptr;  // see x11_present.h
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    bool vsync_ = false;
    bool inBackground_ = false;
    int fastFrames_ = 0;
    RestPacing rest_;
    Engine* engine_ = nullptr;  // the engine last handed to draw()
    bool drawn_ = false;        // a frame of that engine is in the renderer
    SdlInput input_;
    std::shared_ptr<AudioBackend> audio_;
};

}  // namespace pg
