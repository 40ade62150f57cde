// The whole game drawn offscreen for a test, with the build's packaged assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "game_app.h"

namespace pg::test {

// The game on a w x h offscreen surface opening `scene` (the pixel-art screen on picture `model` of
// `category`), keeping its data in dataDir; sdl is its backend. Not started: start() answers false
// with the reason when this machine has no OpenGL ES 3 context.
inline std::unique_ptr<GameApp> offscreenGame(int w, int h, const std::string& scene, const std::filesystem::path& dataDir,
                                              SdlBackend*& sdl, int category = 1, int model = 0) {
    AppOptions o;
    o.width = w;
    o.height = h;
    o.scene = scene;
    o.category = category;
    o.model = model;
    o.dataDir = dataDir;
    o.assetsDir = std::string(PG_BINARY_DIR) + "/assets";
    auto backend = std::make_unique<SdlBackend>(SdlBackend::Options{SdlBackend::Mode::Offscreen});
    sdl = backend.get();
    return std::make_unique<GameApp>(o, std::move(backend));
}

}  // namespace pg::test
