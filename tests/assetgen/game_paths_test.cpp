// Every resource path the game asks for resolves in the generated asset folder, so a renamed or
// missing asset fails here and not on a player's screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global_values.h"
#include "game/sound_paths.h"
#include "pictures/replaced.h"
#include "platform/storage/asset_folder.h"

namespace {

// Checks that the generated asset folder answers the paths the game builds: the manifest's own
// entries first, then pictures, voxel models, sounds, cars and effect textures. Both tests share
// one folder object, opened on first use under the build directory. The path helper tries a path
// with the extensions its caller accepts and reports a miss without stopping, so a single run
// lists the failures together.
const pg::AssetFolder& assets() {
    static pg::AssetFolder folder(std::string(PG_BINARY_DIR) + "/assets");
    return folder;
}

void expectResolves(const std::string& path, std::initializer_list<std::string_view> exts) {
    EXPECT_TRUE(assets().resolve(path, exts)) << "missing asset: " << path;
}

}  // namespace

TEST(GameAssets, ManifestListsEveryFileThatExists) {
    auto text = assets().readText("manifest");
    ASSERT_TRUE(text);
    // With exceptions off, malformed JSON comes back as a discarded value, which the next check
    // turns into a plain test failure.
    auto manifest = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    // The loop below would pass on an empty manifest, so this floor catches a build that wrote too
    // little.
    EXPECT_GT(manifest.size(), 800u);
    for (auto& [path, kind] : manifest.items()) EXPECT_TRUE(assets().resolve(path)) << path;
}

TEST(GameAssets, CataloguePicturesModelsAndListsResolve) {
    GlobalValues::reset();
    // The last category is left out; writing c + 1 < size also keeps an empty table from wrapping
    // below zero.
    for (std::size_t c = 0; c + 1 < GlobalValues::categories.size(); ++c) {
        for (int m = 0; m < GlobalValues::totalModels[c]; ++m) {
            std::string base = "List/" + std::to_string(c) + "/";
            expectResolves(base + "Color/" + std::to_string(m), {".png"});
            // A replaced picture's grey file has an "n" after its number, as in List/2/Grey/5n,
            // while its colour file keeps the plain number.
            const bool replaced = content::isReplacedPicture(static_cast<int>(c), m);
            expectResolves(base + "Grey/" + std::to_string(m) + (replaced ? "n" : ""), {".png"});
        }
        for (int v = 0; v < GlobalValues::totalVoxelModels[c]; ++v) {
            expectResolves("Images/" + std::to_string(c) + "/" + std::to_string(v), {".png"});
            expectResolves("Json File/" + std::to_string(c) + "/" + std::to_string(v), {".json"});
        }
    }
    // The special event pictures, asked for in lower case by the event screen.
    for (int m = 0; m < GlobalValues::totalSpecialEventImages; ++m) {
        expectResolves("list/20/grey/" + std::to_string(m), {".png"});
        expectResolves("list/20/color/" + std::to_string(m), {".png"});
    }
    expectResolves(GlobalValues::localizationDirectory + "/Paint Garage" + GlobalValues::defaultText, {".json", ".txt"});
}

TEST(GameAssets, SoundsCarsAndScreensResolve) {
    for (const char* s : {sounds::click, sounds::color, sounds::colorButton, sounds::completion, sounds::success,
                          sounds::horn, sounds::starting})
        expectResolves(s, {".wav"});
    for (const char* t : sounds::tracks) expectResolves(t, {".wav"});
    for (int n = 0; n < 80; ++n) expectResolves("PrefabCars/" + std::to_string(n), {".json"});
    for (const char* option : {"Caryon", "Glitter", "Water", "Oil"})
        expectResolves(std::string("Effects/") + option + "/Texture", {".png"});
    // The loading overlay's car.
    expectResolves("List/1/Color/13", {".png"});
}
