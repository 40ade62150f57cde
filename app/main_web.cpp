// paint-garage in a web browser: the same game on the SDL window, stepped by the browser's frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "game_app.h"

namespace {

std::unique_ptr<GameApp> app;
bool firstFrameShown = false;

void frame() {
    app->frame();
    if (!firstFrameShown) {
        firstFrameShown = true;
        EM_ASM(if (Module.pgFirstFrame) Module.pgFirstFrame(););
    }
    // Saves land in the page's file system; the glue copies them to the browser's storage.
    EM_ASM(if (Module.pgAfterFrame) Module.pgAfterFrame(););
    if (app->quitRequested()) emscripten_cancel_main_loop();
}

}  // namespace

int main(int argc, char** argv) {
    // The page mounts the player's storage at /data and packs the assets at /assets; the page's
    // address may add options (a scene to open).
    std::vector<std::string> args{"paint-garage", "--data-dir", "/data", "--assets", "/assets"};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> argvWeb;
    for (auto& a : args) argvWeb.push_back(a.data());
    std::string error;
    auto options = parseOptions(static_cast<int>(argvWeb.size()), argvWeb.data(), error);
    if (!options) {
        std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
        return 2;
    }
    options->width = 540;
    options->height = 960;
    pg::SdlBackend::Options backendOptions{pg::SdlBackend::Mode::Window};
    app = std::make_unique<GameApp>(*options, std::make_unique<pg::SdlBackend>(backendOptions));
    if (!app->start(error)) {
        std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
        return 1;
    }
    // The browser paces the frames (once per display refresh); main returns to it and the game lives on.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
