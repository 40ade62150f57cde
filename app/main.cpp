// paint-garage: the game's program. Headless with --headless (automation driver with --drive).
#include <cstdio>
#include <string>

#include "driver.h"
#include "game_app.h"
#include "platform/core/journal.h"

namespace {

// A short scripted look around for a new user until the window lands: what the driver sees.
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
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: paint-garage [--headless] [--drive] [--tour] [--data-dir DIR] [--assets DIR]\n"
                     "                    [--screen WxH] [--scene NAME] [--category C --model M]\n"
                     "                    [--screenshot FILE --frames N]\n");
        return 2;
    }
    if (options->assetsDir.empty()) options->assetsDir = defaultAssetsDir(argv[0]);
    GameApp app(*options);
    if (!app.start(error)) {
        std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
        return 1;
    }
    if (options->drive) return runDriver(app, stdin, stdout);
    if (options->tour || options->headless) {
        pg::Journal::instance().setEcho(!options->drive);
        if (options->tour || options->frames == 0) return runTour(app);
        for (int i = 0; i < options->frames && !app.quitRequested(); ++i) app.frame();
        return 0;
    }
    // No window layer yet: the tour shows what the game does.
    return runTour(app);
}
