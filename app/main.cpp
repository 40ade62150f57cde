// paint-garage: the game's program. A window by default; headless with --headless (automation driver with --drive).
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "core/backup.h"
#include "driver.h"
#include "frame_profile.h"
#include "game_app.h"
#include "platform/core/journal.h"

namespace {

// A short scripted look around for a new user: what the driver sees.
int runTour(GameApp& app) {
    Driver d(app);
    const char* script[] = {"frames 2", "tree", "global currentCategory", "pref get int IsMusicOn 1",
                            "ads ready rewarded 1", "seconds 1", "journal 0", "quit"};
    for (const char* line : script) {
        std::printf("> %s\n%s\n", line, d.handle(line).dump().c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures, previews and textures are large blocks that come and go with every screen. malloc
    // would raise its mapping threshold past them after the first few and carve them from the heap
    // from then on, which the blocks of every visit fragment a little further; mapped blocks go back
    // to the system whole when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    const char* usage =
        "usage: paint-garage [--headless] [--drive] [--tour] [--data-dir DIR] [--assets DIR]\n"
        "                    [--screen WxH] [--scene NAME] [--category C --model M]\n"
        "                    [--screenshot FILE --frames N] [--profile] [--draw]\n"
        "                    [--draw-every-frame] [--import FILE] [--seed N]\n"
        "                    [--backup FILE] [--restore FILE]\n";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
        std::fputs(usage, stderr);
        return 2;
    }
    if (options->assetsDir.empty()) options->assetsDir = defaultAssetsDir(argv[0]);
    bool screenGiven = false;
    for (int i = 1; i < argc; ++i) screenGiven = screenGiven || std::strcmp(argv[i], "--screen") == 0;
    // Headless runs keep the fixed clock and recorded sounds, and draw only when a screenshot asks;
    // --screenshot alone, or a headless run with --draw, draws every frame offscreen; everything else
    // opens the window.
    using Mode = pg::SdlBackend::Mode;
    const bool headless = options->headless || options->drive || options->tour || !options->backupFile.empty() ||
                          !options->restoreFile.empty();
    const Mode mode = headless ? (options->draw ? Mode::Offscreen : Mode::OnDemand)
                               : !options->screenshot.empty() ? Mode::Offscreen : Mode::Window;
    if (mode == Mode::Window && !screenGiven) {
        options->width = 540;
        options->height = 960;
    }
    pg::SdlBackend::Options backendOptions{mode};
    backendOptions.onlyChanges = !options->drawEveryFrame;
    GameApp app(*options, std::make_unique<pg::SdlBackend>(backendOptions));
    if (!app.start(error)) {
        std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
        return 1;
    }
    // Backing up and restoring from the command line touch only the data folder, then end.
    if (!options->backupFile.empty()) {
        std::string message;
        const bool ok = backup::writeFile(options->backupFile, message);
        std::fprintf(ok ? stdout : stderr, "paint-garage: %s: %s\n", options->backupFile.string().c_str(), message.c_str());
        return ok ? 0 : 1;
    }
    if (!options->restoreFile.empty()) {
        const auto restored = backup::restoreFile(options->restoreFile);
        std::fprintf(restored.ok ? stdout : stderr, "paint-garage: %s: %s\n", options->restoreFile.string().c_str(),
                     restored.message.c_str());
        return restored.ok ? 0 : 1;
    }
    if (options->drive) return runDriver(app, stdin, stdout);
    if (!options->screenshot.empty()) {
        for (int i = 0; i < std::max(1, options->frames) && !app.quitRequested(); ++i) app.frame();
        if (!app.screenshot(options->screenshot, error)) {
            std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (options->tour || options->headless) {
        pg::Journal::instance().setEcho(!options->drive);
        if (options->tour || options->frames == 0) return runTour(app);
        for (int i = 0; i < options->frames && !app.quitRequested(); ++i) app.frame();
        return 0;
    }
    if (!options->profile) {
        app.run();
        return 0;
    }
    auto* sdl = static_cast<pg::SdlBackend*>(&app.backend());
    FrameProfile profile;
    app.run([&] {
        if (!sdl->renderer()) return;
        const std::string line = profile.frame(sdl->renderer()->counters(), app.lastStepSeconds(), app.lastDrawSeconds(),
                                                  app.frameCosts());
        if (!line.empty()) std::fprintf(stderr, "paint-garage: %s\n", line.c_str());
    });
    return 0;
}
