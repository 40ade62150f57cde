// A voxel screen for a test: fixture models served as packaged assets, a fresh data folder, the real scene.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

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
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/services/app_info.h"
#include "platform/services/services.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "voxel/blocks.h"
#include "voxel/camera_pan.h"
#include "voxel/game_manager.h"
#include "voxel/ui_manager.h"
#include "voxel/voxel_layout.h"

namespace voxel_test {

struct Group {
    std::vector<pg::Vec3> positions;
    std::string color = "1,0,0";
    std::string rotation = "0,0,0";
};

// A model file: its groups, the model holder at the origin, four markers around the blocks.
inline std::string modelFile(const std::vector<Group>& groups,
                             std::string bounds = "3,0,0|-3,0,0|0,3,0|0,-3,0",
                             std::string parent = "1,1,1|0,0,0|0,0,0") {
    std::string s = "{\"info\":[";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i) s += ",";
        std::string positions;
        for (const auto& p : groups[i].positions) {
            if (!positions.empty()) positions += "|";
            positions += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
        }
        s += "{\"Positions\":\"" + positions + "\",\"Rotation\":\"" + groups[i].rotation + "\",\"Color\":\"" +
             groups[i].color + "\"}";
    }
    return s + "],\"Boundries\":\"" + bounds + "\",\"ParentValues\":\"" + parent + "\"}";
}

// Two colours of three and two blocks, spaced so every block is seen whole from the start camera.
inline std::vector<Group> smallModel() {
    return {{{{-2.5f, -1, 12}, {0, -1, 12}, {2.5f, -1, 12}}, "0.8,0.1,0.1"},
            {{{-1.25f, 1.5f, 12}, {1.25f, 1.5f, 12}}, "0.1,0.3,0.9"}};
}

// n blocks of each of the colours, in rows, all in front of the camera.
inline std::vector<Group> gridModel(const std::vector<int>& perGroup) {
    std::vector<Group> out;
    int k = 0;
    for (int n : perGroup) {
        Group g;
        g.color = std::to_string(0.1f + 0.1f * static_cast<float>(out.size())) + ",0.5,0.5";
        for (int i = 0; i < n; ++i, ++k) g.positions.push_back({static_cast<float>(k % 30) - 15, static_cast<float>(k / 30) * 1.2f - 6, 60});
        out.push_back(std::move(g));
    }
    return out;
}

}  // namespace voxel_test

class VoxelFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openDataFolder("pg-voxel-");
        serveAssets();
        engine->registerScene("Home", [](pg::Scene&) { pg::GameObject::create("HomePlaceholder"); });
        engine->registerScene("Voxel", [this](pg::Scene&) { gm = &VoxelProject::buildVoxelScene(); });
        // Number textures for the number view of up to eight colours.
        for (int n = 1; n <= 8; ++n)
            assets[pg::resourceKey("Models/Textures/" + std::to_string(n))] = pg::encodePng(pg::Image(4, 4, pg::PixelFormat::RGBA32));
        startScreen();
    }

    // Serves a packaged model file and makes its category hold it.
    void addModel(int c, int m, const std::string& text) {
        assets[pg::resourceKey("Json File/" + std::to_string(c) + "/" + std::to_string(m))] =
            std::vector<std::uint8_t>(text.begin(), text.end());
        auto& counts = GlobalValues::totalVoxelModels;
        if (static_cast<int>(counts.size()) <= c) counts.resize(static_cast<std::size_t>(c) + 1, 0);
        counts[static_cast<std::size_t>(c)] = std::max(counts[static_cast<std::size_t>(c)], m + 1);
    }
    // Writes an installed model file directly (what the installation would have left).
    void installModel(int c, int m, const std::string& text) {
        data->writeTextAtomic("Json File/" + std::to_string(c) + "/" + std::to_string(m) + ".json", text);
    }

    // Opens scene "Voxel" on model (c, m) and runs one frame: the model is built at start-up.
    VoxelProject::GameManager& open(int c = 1, int m = 0) {
        GlobalValues::currentCategory = c;
        GlobalValues::currentVoxelModel = m;
        gm = nullptr;
        engine->loadScene("Voxel");
        frames(1);
        EXPECT_TRUE(gm && gm->built());
        return *gm;
    }
    pg::Camera& camera() { return *gm->cam; }
    VoxelProject::CameraPan& pan() { return *gm->gameObject().getComponent<VoxelProject::CameraPan>(); }
    VoxelProject::UIManager& uiManager() { return *find("UICanvas/UIManager")->getComponent<VoxelProject::UIManager>(); }
    pg::Vec2 blockScreen(int g, int j) {
        const pg::Vec3 s = camera().worldToScreenPoint(gm->block(g, j)->transform().position());
        return {s.x, s.y};
    }
    void press(pg::Vec2 p) {
        engine->input().fingerDown(0, p);
        frames(1);
    }
    void release(pg::Vec2 p) {
        engine->input().fingerUp(0, p);
        frames(1);
    }
    void tapBlock(int g, int j) {
        press(blockScreen(g, j));
        release(blockScreen(g, j));
    }
    void pressButton(pg::GameObject* o) { o->getComponent<pg::Button>()->press(); }
    void select(int g) { pressButton(gm->paletteButton(g)); }
    // Colours every block of every colour by tapping, colour by colour.
    void colourAll() {
        for (int g = 0; g < gm->groupCount(); ++g) {
            if (gm->remaining(g) == 0) continue;
            if (gm->colorIdentifer != g) select(g);
            for (int j = 0; j < gm->group(g)->childCount(); ++j)
                if (gm->block(g, j)->compareTag(VoxelProject::kGrey)) tapBlock(g, j);
        }
    }
    std::vector<std::string> tags(int g) {
        std::vector<std::string> out;
        for (int j = 0; j < gm->group(g)->childCount(); ++j) out.push_back(gm->block(g, j)->tag());
        return out;
    }
    pg::GameObject* find(const std::string& path) { return engine->find(path); }
    int interstitials() const {
        int n = 0;
        for (const auto& c : ads->calls()) n += c.rfind("show interstitial", 0) == 0;
        return n;
    }
    // The scene loader's change takes a while behind its overlay.
    void leaveAndSettle() { seconds(2); }

    VoxelProject::GameManager* gm = nullptr;
};
