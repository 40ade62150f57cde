// paint-garage in a web browser: the same game on the SDL window, stepped by the browser's frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "game/loading_script.h"
#include "game_app.h"
#include "home/backup_flow.h"
#include "platform/services/services.h"
#include "web_downloads.h"

namespace {

std::unique_ptr<GameApp> app;
pg::SdlBackend* backend = nullptr;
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

const char* const kPickedBackup = "/tmp/picked-backup.zip";

}  // namespace

// The page calls this when it is hidden (1: a closed tab, a reload, another app in front) and shown
// again (0). A hidden page may never draw another frame, so what the notice asks of the game (the
// screens store the player's work) runs before this returns and the page copies the storage.
extern "C" EMSCRIPTEN_KEEPALIVE void pg_app_state(int background) {
    if (!app || !backend) return;
    backend->noticeAppState(background ? pg::AppState::Background : pg::AppState::Foreground);
    if (background) pg::Services::ads().drainMainThread();
}

// The page's file picker wrote the chosen backup here; it is restored as a dropped one would be.
extern "C" EMSCRIPTEN_KEEPALIVE void pg_restore_backup() {
    if (app) app->engine().input().dropFile(kPickedBackup);
}

// The page calls this when a pack of the game's files has been written into /assets.
extern "C" EMSCRIPTEN_KEEPALIVE void pg_content_arrived() {
    if (app) app->contentArrived();
}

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
    // As wide as a phone's portrait screen in game points, as tall as the page chose for its shape.
    options->width = 540;
    options->height = EM_ASM_INT({ return Module.pgHeight || 960; });
    pg::SdlBackend::Options backendOptions{pg::SdlBackend::Mode::Window};
    auto window = std::make_unique<pg::SdlBackend>(backendOptions);
    backend = window.get();
    app = std::make_unique<GameApp>(*options, std::move(window));
    if (!app->start(error)) {
        std::fprintf(stderr, "paint-garage: %s\n", error.c_str());
        return 1;
    }
    // The page fetches the files of the screens after the first while the game runs.
    LoadingScript::contentProgress = [](const std::string& scene) {
        return static_cast<float>(EM_ASM_DOUBLE({ return Module.pgSceneProgress(UTF8ToString($0)); }, scene.c_str()));
    };
    // Gallery saves and shares written into the page's memory would be lost with it: download them.
    pg::Services::setGallery(std::make_shared<DownloadGallery>());
    pg::Services::setShare(std::make_shared<DownloadShareSheet>());
    // Settings "Restore" opens the page's file picker.
    home_backup::pickBackup = [] { EM_ASM({ Module.pgPickBackup(UTF8ToString($0)); }, kPickedBackup); };
    // The browser paces the frames (once per display refresh); main returns to it and the game lives on.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
