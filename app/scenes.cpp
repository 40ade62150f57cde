// The scene table: every screen of the game by the name the scene loader uses.
#include "game_app.h"

#include "car_sort/car_sort_layout.h"
#include "home/home_layout.h"
#include "pixel_art/pixel_art_layout.h"
#include "platform/core/object.h"
#include "render_test_scene.h"
#include "voxel/voxel_layout.h"

namespace {

// Stands in for a screen whose issue has not landed yet: one root named after the scene.
void placeholderScene(const std::string& name) {
    pg::GameObject::create(name + "Placeholder");
}

}  // namespace

void registerGameScenes(pg::Engine& engine) {
    for (const char* name : {"Home", "Main", "Voxel", "CarSort", "CarSortTutorial", "Game"}) {
        std::string n = name;
        engine.registerScene(n, [n](pg::Scene&) { placeholderScene(n); });
    }
    registerRenderTestScene(engine);
    engine.registerScene("Home", buildHomeScene);
    engine.registerScene("Main", [](pg::Scene&) { PixelArtProject::buildMainScene(); });
    engine.registerScene("Voxel", [](pg::Scene&) { VoxelProject::buildVoxelScene(); });
    engine.registerScene("CarSort", [](pg::Scene&) { CarSort::buildCarSortScene(); });
    engine.registerScene("CarSortTutorial", [](pg::Scene&) { CarSort::buildCarSortTutorialScene(); });
}
