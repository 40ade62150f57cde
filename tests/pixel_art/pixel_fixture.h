// A pixel-art screen for a test: fixture pictures served as packaged assets, a fresh data folder, the real scene.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "game/screen_fixture.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "pixel_art/camera_handler.h"
#include "pixel_art/game_manager.h"
#include "pixel_art/pixel_art_layout.h"
#include "platform/image/png_codec.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/services/services.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/selectable.h"

namespace pixel_test {

// A picture written row by row from the TOP row down, one character per cell, as it reads on screen.
// '.' is an empty (transparent) cell; every other character names a colour in the key.
inline pg::Image picture(const std::vector<std::string>& rowsTopDown, const std::map<char, pg::Color32>& key) {
    const int h = static_cast<int>(rowsTopDown.size());
    const int w = h ? static_cast<int>(rowsTopDown[0].size()) : 0;
    pg::Image img(w, h, pg::PixelFormat::RGBA32);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const char ch = rowsTopDown[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
            const int y = h - 1 - r;
            img.setPixel32(x, y, ch == '.' ? pg::Color32{0, 0, 0, 0} : key.at(ch));
        }
    return img;
}

inline std::vector<std::uint8_t> png(const pg::Image& img) { return pg::encodePng(img); }

// An n x n picture too large to build or save in one frame: stripes of red, green and blue, two
// cells high, from the bottom row up.
inline pg::Image largePicture(int n) {
    pg::Image img(n, n, pg::PixelFormat::RGBA32);
    const pg::Color32 stripes[] = {{204, 0, 0, 255}, {0, 204, 0, 255}, {0, 0, 204, 255}};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) img.setPixel32(x, y, stripes[(y / 2) % 3]);
    return img;
}

// Plain colours that quantise to themselves, by letter.
inline const std::map<char, pg::Color32>& basicKey() {
    static const std::map<char, pg::Color32> k = {
        {'r', {204, 0, 0, 255}},     {'g', {0, 204, 0, 255}},    {'b', {0, 0, 204, 255}},
        {'y', {204, 204, 0, 255}},   {'w', {255, 255, 255, 255}}, {'k', {0, 0, 0, 255}},
        {'c', {0, 204, 204, 255}},   {'m', {204, 0, 204, 255}},
    };
    return k;
}

}  // namespace pixel_test

class PixelFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openDataFolder("pg-pixel-");
        serveAssets();
        store.setInt("IsLearning", 1);  // the how-to panel would cover the picture
        engine->registerScene("Home", [](pg::Scene&) { pg::GameObject::create("HomePlaceholder"); });
        engine->registerScene("Main", [this](pg::Scene&) { gm = &PixelArtProject::buildMainScene(); });
        assets[pg::resourceKey("UI/GridCell")] = pixel_test::png(pg::Image(32, 32, pg::PixelFormat::RGBA32));
        startScreen();
    }

    // Serves a catalogue picture (colour and grey) for category c, picture m.
    void addPicture(int c, int m, const pg::Image& colour, bool withGrey = true) {
        const std::string base = "List/" + std::to_string(c);
        assets[pg::resourceKey(base + "/Color/" + std::to_string(m))] = pixel_test::png(colour);
        if (withGrey) {
            pg::Image grey(colour.width(), colour.height(), pg::PixelFormat::RGBA32);
            for (int y = 0; y < colour.height(); ++y)
                for (int x = 0; x < colour.width(); ++x) {
                    const pg::Color32 p = colour.pixel32(x, y);
                    const auto v = static_cast<std::uint8_t>((p.r * 3 + p.g * 6 + p.b) / 10 / 2 + 100);
                    grey.setPixel32(x, y, {v, v, v, p.a});
                }
            assets[pg::resourceKey(base + "/Grey/" + std::to_string(m))] = pixel_test::png(grey);
        }
    }

    // Opens scene "Main" on picture (c, m) and runs the frames until the puzzle is built (three for
    // a small picture; a large one is built over more).
    PixelArtProject::GameManager& open(int c = 3, int m = 7) {
        GlobalValues::currentCategory = c;
        GlobalValues::currentModel = m;
        gm = nullptr;
        engine->loadScene("Main");
        frames(3);
        for (int i = 0; i < 300 && gm && !gm->built(); ++i) frames(1);
        EXPECT_TRUE(gm && gm->built());
        return *gm;
    }
    PixelArtProject::CameraHandler& handler() { return *gm->cameraHandler; }
    pg::Camera& camera() { return *gm->cam; }

    pg::Vec2 cellScreen(int x, int y) {
        const pg::Vec3 s = camera().worldToScreenPoint(gm->cellWorldCenter(x, y));
        return {s.x, s.y};
    }
    void tapCell(int x, int y) { tapScreen(cellScreen(x, y)); }
    void select(int k) { gm->paletteButton(k)->getComponent<pg::Button>()->press(); }

    // Colours every remaining cell by selecting each unfinished colour and tapping its cells.
    void colourAll() {
        for (int k = 0; k < static_cast<int>(gm->mapping.size()); ++k) {
            if (gm->mapping[static_cast<std::size_t>(k)].empty()) continue;
            select(k);
            for (int cell : gm->mapping[static_cast<std::size_t>(k)].toVector()) tapCell(cell % gm->width(), cell / gm->width());
        }
    }
    // Sounds played since `from` (or the test's start), lower case: clip names follow the content's
    // file names, whose letter case the game does not rely on.
    std::vector<std::string> sounds(std::size_t from = 0) const {
        auto out = journal(pg::JournalKind::Sound, from);
        for (auto& s : out)
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }
    int countSounds(const std::string& needle) const {
        int n = 0;
        for (auto& s : sounds())
            if (s.find(needle) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> files() const { return data->listFiles("List/3"); }

    PixelArtProject::GameManager* gm = nullptr;
};
