// SDL window and offscreen surfaces, the GL ES 3 context, event pumping, frame pacing, screenshots and screen copies.
#include "backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backends/gl/fonts.h"
#include "backends/sdl/mesa_leaks.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/x11_present.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/frame_pacing.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

namespace pg {

namespace {

// What the player does (not the system's window notices): it ends a screen's rest.
bool isPlayerInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
        case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT:
            return true;
        default:
            return false;
    }
}

// The window icon when the packaged one is missing: a blue tile with an orange paint drop and a
// white brush stroke.
Image drawnIcon() {
    constexpr int n = 64;
    Image img(n, n, PixelFormat::RGBA32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // Rounded square.
            const float cx = std::clamp(fx, 12.0f, 52.0f), cy = std::clamp(fy, 12.0f, 52.0f);
            const float corner = std::hypot(fx - cx, fy - cy);
            if (corner > 11.5f) continue;
            ColorF c{0.18f, 0.53f, 0.87f, 1};
            if (std::hypot(fx - 40, fy - 24) < 12) c = {1.0f, 0.62f, 0.26f, 1};
            const float d = std::fabs((fx - fy) * 0.7071f);
            if (d < 4.5f && fx > 14 && fx < 44 && fy > 20 && fy < 50) c = {1, 1, 1, 1};
            img.setPixel(x, y, c);
        }
    return img;
}

std::optional<Image> packagedIcon() {
    for (const char* path : {"UI/AppIcon64", "UI/AppIcon"}) {
        auto bytes = Resources::instance().loadBytes(path, {".png"});
        if (!bytes) continue;
        auto img = decodePng(*bytes);
        if (img && !img->empty()) return convert(*img, PixelFormat::RGBA32);
    }
    return std::nullopt;
}

int& openBackends() {
    static int n = 0;
    return n;
}

}  // namespace

SdlBackend::SdlBackend(Options options) : options_(std::move(options)) { keepMesaMapped(); }

SdlBackend::~SdlBackend() {
    if (ScreenCapture::current() == this) ScreenCapture::install(nullptr);
    if (renderer_ && window_ && context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last backend to go takes the real font metrics with it.
    if (measuring_ && --openBackends() == 0) Text::setMeasurer({});
}

const char* SdlBackend::name() const {
    switch (options_.mode) {
        case Mode::Window: return "sdl-window";
        case Mode::Offscreen: return "sdl-offscreen";
        case Mode::OnDemand: return "sdl-on-demand";
    }
    return "sdl";
}

bool SdlBackend::open(int width, int height, std::string& error) {
    requestedW_ = std::max(16, width);
    requestedH_ = std::max(16, height);
    width_ = requestedW_;
    height_ = requestedH_;
    // Layout measures with the fonts that are drawn, whether or not a context exists yet.
    if (!measuring_ && gl::FontLibrary::installTextMeasurer()) {
        measuring_ = true;
        ++openBackends();
    }
    if (options_.mode != Mode::OnDemand && !startGl(error)) return false;
    rest_.input(seconds());  // a window just opened is not at rest
    ScreenCapture::install(this);
    return true;
}

bool SdlBackend::startGl(std::string& error) {
    if (renderer_) return true;
    if (glFailed_) {
        error = glError_;
        return false;
    }
    auto fail = [&](std::string why) {
        glFailed_ = true;
        glError_ = std::move(why);
        error = glError_;
        return false;
    };
    const bool windowed = options_.mode == Mode::Window;
    if (!windowed) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Mouse and touch stay apart: SdlInput makes its own fingers from the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!windowed) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        return fail(std::string(windowed ? "cannot open a window (no display? try --headless or --screenshot): "
                                         : "cannot start SDL's offscreen video: ") +
                    SDL_GetError());
    }
    videoStarted_ = true;
    if (windowed && !std::getenv("SDL_VIDEODRIVER")) {
        // Without a display SDL quietly picks a driver that shows nothing; a player would see no window.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string d = driver ? driver : "";
        if (d == "offscreen" || d == "dummy" || d == "evdev")
            return fail("no display to open a window on; use --headless, or --screenshot FILE for a picture");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into its own buffers, or into a window that keeps them and then needs depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, windowed ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, windowed ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (windowed) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, requestedW_,
                               requestedH_, flags);
    if (!window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    if (windowed) {
        if (options_.onlyChanges) copySubBuffer_ = findCopySubBuffer(window_, display_, drawable_);
        // Copies to the screen do not wait for the display: the 60 Hz cap paces them.
        vsync_ = !copySubBuffer_ && options_.vsync && SDL_GL_SetSwapInterval(1) == 0;
        setIcon();
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    auto r = std::make_unique<gl::GlRenderer>();
    std::string why;
    if (!r->init(why)) return fail("the renderer did not start: " + why);
    // Players' frames draw only what changed; offscreen frames are drawn whole, as tests expect.
    r->setTrackChanges(windowed && options_.onlyChanges);
    r->drawIntoWindow(copySubBuffer_ != nullptr);
    renderer_ = std::move(r);
    updateSize();
    lastTicks_ = SDL_GetPerformanceCounter();
    lastPresent_ = lastTicks_;
    lastPace_ = lastTicks_;
    return true;
}

void SdlBackend::setIcon() {
    Image icon = packagedIcon().value_or(drawnIcon());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, icon.width(), icon.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    // Images run bottom-up; surfaces top-down.
    const auto row = static_cast<std::size_t>(icon.width()) * 4;
    for (int y = 0; y < icon.height(); ++y)
        std::copy_n(icon.bytes().data() + static_cast<std::size_t>(icon.height() - 1 - y) * row, row,
                    static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch));
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void SdlBackend::updateSize() {
    if (!window_) return;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (dw > 0 && dh > 0) {
        width_ = dw;
        height_ = dh;
    }
    input_.setSurface(ww, wh, width_, height_);
}

bool SdlBackend::pumpEvents(Input& input) {
    if (!window_) return true;
    updateSize();
    input_.beginFrame(static_cast<double>(SDL_GetTicks64()) / 1000.0);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (options_.mode != Mode::Window) continue;
        noticeAppState(e);
        // The system may have dropped what the window showed: show the last frame again.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            showPending_ = showWhole_ = true;
        if (isPlayerInput(e)) rest_.input(seconds());
        if (!input_.handle(e, input)) open = false;
    }
    input_.endFrame(input);
    return open;
}

void SdlBackend::noticeAppState(const SDL_Event& e) {
    // The window losing focus stands for the app going to the background; only a return after
    // that counts as coming back, so the first focus of a new window asks for nothing.
    bool leaving = false, returning = false;
    if (e.type == SDL_WINDOWEVENT) {
        leaving = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED;
        returning = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED;
    } else {
        leaving = e.type == SDL_APP_WILLENTERBACKGROUND;
        returning = e.type == SDL_APP_DIDENTERFOREGROUND;
    }
    if (leaving) noticeAppState(AppState::Background);
    if (returning) noticeAppState(AppState::Foreground);
}

void SdlBackend::noticeAppState(AppState state) {
    const bool background = state == AppState::Background;
    if (background == inBackground_) return;
    inBackground_ = background;
    Services::ads().notifyAppState(state);
}

float SdlBackend::frameSeconds() {
    if (options_.mode != Mode::Window || !window_) return step_;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    // A stall (dragging the window, a breakpoint) must not throw the game a huge step.
    return static_cast<float>(std::clamp(dt, 0.001, 0.1));
}

double SdlBackend::seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::draw(Engine& engine) {
    engine_ = &engine;
    drawn_ = false;
    if (options_.mode == Mode::OnDemand || !renderer_) return;
    const bool window = options_.mode == Mode::Window;
    // A frame left undrawn keeps its changes: the renderer compares with what it drew last.
    if (window && options_.restPacing && options_.onlyChanges && !rest_.shouldDraw(seconds())) return;
    SDL_GL_MakeCurrent(window_, context_);
    renderer_->render(engine, width_, height_);
    // Offscreen frames have no swap to hold the loop back: without waiting, the GPU's work of many
    // frames would fall on whichever later frame happens to wait for it, and each frame's cost would lie.
    if (options_.mode == Mode::Offscreen) renderer_->finish();
    drawn_ = true;  // drawn again or, unchanged, still standing in the renderer
    if (renderer_->stats().drawn) {
        showPending_ = true;
        if (window)
            rest_.drew(seconds(), renderer_->stats().pixelsDrawn, static_cast<long long>(width_) * height_);
    }
}

void SdlBackend::present() {
    if (options_.mode != Mode::Window || !renderer_) return;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // The game may turn vertical sync off and ask for its own rate (the ad object does, at 45).
    if (vsync_ && FramePacing::vSyncCount == 0) {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
    }
    const double frameTime = 1.0 / std::clamp(FramePacing::targetFrameRate > 0 ? FramePacing::targetFrameRate : 60, 10, 240);
    const bool show = showPending_;
    showPending_ = false;
    std::uint64_t now = 0;
    if (show && copySubBuffer_) {
        const FrameDamage::Area a = renderer_->present(width_, height_, !showWhole_);
        if (a.width > 0 && a.height > 0) copySubBuffer_(display_, drawable_, a.x, a.y, a.width, a.height);
        showWhole_ = false;
        now = SDL_GetPerformanceCounter();
    } else if (show) {
        renderer_->present(width_, height_);
        SDL_GL_SwapWindow(window_);
        now = SDL_GetPerformanceCounter();
        if (vsync_) {
            // Some drivers accept a swap interval and do not wait: fall back to the cap.
            SDL_DisplayMode mode;
            const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
            const double since = static_cast<double>(now - lastPresent_) / freq;
            fastFrames_ = since < 0.75 / hz ? fastFrames_ + 1 : 0;
            if (fastFrames_ > 30) vsync_ = false;
        }
        lastPresent_ = now;
    } else {
        now = SDL_GetPerformanceCounter();
    }
    // Without a swap to wait on, sleep to the next frame time; a frame with nothing to show wakes
    // early for input, so a touch is answered at once.
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at its display's refresh; sleeping would only stall the page.
    (void)frameTime;
#else
    if (!show || !vsync_) {
        const double left = frameTime - static_cast<double>(now - lastPace_) / freq;
        const int ms = static_cast<int>(left * 1000.0);
        if (ms > 0) {
            if (show)
                SDL_Delay(static_cast<Uint32>(ms));
            else
                SDL_WaitEventTimeout(nullptr, ms);
        }
        now = SDL_GetPerformanceCounter();
    }
#endif
    lastPace_ = now;
}

bool SdlBackend::drawNow(Engine& engine, std::string& error) {
    if (!renderer_ && !startGl(error)) return false;
    SDL_GL_MakeCurrent(window_, context_);
    renderer_->render(engine, width_, height_, true);
    if (&engine == engine_) drawn_ = true;
    if (options_.mode == Mode::Window) showPending_ = true;
    return true;
}

bool SdlBackend::screenshot(const std::string& path, std::string& error) {
    if (!engine_) {
        error = "nothing has been drawn yet";
        return false;
    }
    if (!drawn_ && !drawNow(*engine_, error)) return false;
    Image shot;
    if (!renderer_->readPixels({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, shot)) {
        error = "the frame could not be read back";
        return false;
    }
    std::string why;
    if (!savePngFile(path, convert(shot, PixelFormat::RGB24), &why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

bool SdlBackend::capture(Rect rect, Image& out, std::string& error) {
    Engine* engine = Engine::exists() ? &Engine::current() : engine_;
    if (!engine) {
        error = "no engine to draw";
        return false;
    }
    if (!drawNow(*engine, error)) return false;
    if (!renderer_->readPixels(rect, out)) {
        error = "the rectangle lies outside the screen";
        return false;
    }
    return true;
}

std::shared_ptr<AudioBackend> SdlBackend::audio() {
    if (!audio_) {
        if (options_.mode == Mode::Window)
            audio_ = std::make_shared<SdlMixerAudio>();
        else
            audio_ = std::make_shared<RecordingAudioBackend>();
    }
    return audio_;
}

}  // namespace pg
