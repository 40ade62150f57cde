// The whole loop through the real program and its automation driver: home -> picture -> colour ->
// leave -> the preview in the library and the picture first in My Work -> restart -> complete -> the
// colour picture in the library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/image/png_codec.h"
#include "support/driver_process.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Picture 0 of Bus, the first entry of the "All" tab: red bottom row, blue top row, so the palette
// numbers red 0 and blue 1.
const int kW = 3, kH = 2;
const pg::Color32 kRed{220, 40, 40, 255}, kBlue{40, 80, 220, 255};

void writeAssets(const fs::path& assets) {
    fs::create_directories(assets / "List/0/Color");
    fs::create_directories(assets / "List/0/Grey");
    fs::create_directories(assets / "LocalizationData");
    pg::Image colour(kW, kH, pg::PixelFormat::RGBA32), grey(kW, kH, pg::PixelFormat::RGBA32);
    for (int x = 0; x < kW; ++x) {
        colour.setPixel32(x, 0, kRed);
        colour.setPixel32(x, 1, kBlue);
    }
    grey.fill({0.6f, 0.6f, 0.6f, 1});
    ASSERT_TRUE(pg::savePngFile(assets / "List/0/Color/0.png", colour));
    ASSERT_TRUE(pg::savePngFile(assets / "List/0/Grey/0.png", grey));
    json cats = json::array();
    const int counts[] = {10, 52, 29, 21, 48, 46, 5, 0}, voxels[] = {0, 36, 0, 25, 10, 0, 0, 0};
    for (int c = 0; c < 8; ++c) {
        json images = json::array(), models = json::array();
        for (int i = 0; i < counts[c]; ++i) images.push_back(i);
        for (int i = 0; i < voxels[c]; ++i) models.push_back(i);
        cats.push_back({{"categoryName", ""}, {"imagesList", images}, {"voxelsList", models}});
    }
    std::ofstream(assets / "LocalizationData/Paint GarageDefault.json") << json{{"countryName", "Default"}, {"categories", cats}}.dump();
}

class HomeLoop : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("pg-home-loop-" + std::to_string(::getpid()));
        fs::remove_all(root);
        writeAssets(root / "assets");
        p = std::make_unique<DriverProcess>(std::vector<std::string>{"--headless", "--drive", "--data-dir", (root / "data").string(),
                                                               "--assets", (root / "assets").string()});
    }
    void TearDown() override {
        p.reset();
        fs::remove_all(root);
    }
    std::string sprite(const std::string& path) { return p->ask("get " + path)["sprite"].get<std::string>(); }
    // Taps the cells of one palette colour: the picture is centred on the world origin.
    void colour(int paletteIndex, int row, int count) {
        p->ask("tap UICanvas/palettePanel/colorButtonList/" + std::to_string(paletteIndex));
        for (int x = 0; x < count; ++x) {
            const float wx = static_cast<float>(x) + 0.5f - kW / 2.0f, wy = static_cast<float>(row) + 0.5f - kH / 2.0f;
            json s = p->ask("screen " + std::to_string(wx) + " " + std::to_string(wy) + " 0")["screen"];
            p->ask("press " + std::to_string(s[0].get<float>()) + " " + std::to_string(s[1].get<float>()));
            p->ask("release");
        }
    }
    bool pixelArtScreenIsReal() { return !p->ask("find MainPlaceholder", false).value("paths", json::array()).size(); }

    fs::path root;
    std::unique_ptr<DriverProcess> p;
};

const std::string kFirstCell = "Canvas/gridArea/simpleDemo/Content/0/#0";

}  // namespace

TEST_F(HomeLoop, ColourLeaveRestartAndComplete) {
    p->ask("pref set int IsLearning 1");  // no how-to-play panel over the picture
    p->ask("frames 10");
    EXPECT_EQ(p->ask("global currentCategoryNumber")["value"], 7);
    EXPECT_EQ(sprite(kFirstCell + "/image"), "List/0/Grey/0");

    // Open the first picture of "All" and colour two of its three red cells.
    p->ask("tap " + kFirstCell);
    p->ask("seconds 1.5");
    if (!pixelArtScreenIsReal()) GTEST_SKIP() << "the pixel-art screen is still a placeholder";
    EXPECT_EQ(p->ask("global currentCategory")["value"], 0);
    EXPECT_EQ(p->ask("global currentModel")["value"], 0);
    colour(0, 0, 2);
    p->ask("tap UICanvas/topIcons/back");
    p->ask("seconds 1.5");
    p->ask("frames 5");

    // Home again: the cell shows the preview file, and My Work lists the picture first.
    const std::string preview = "file://" + (root / "data/List/0/0.png").string();
    const float percent = p->ask("pref get float P0-0 0")["value"].get<float>();
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100);
    EXPECT_EQ(sprite(kFirstCell + "/image"), preview);
    p->ask("tap Canvas/modeBar/myWorkObject");
    p->ask("frames 5");
    EXPECT_EQ(p->ask("get " + kFirstCell)["name"], "0");
    EXPECT_EQ(sprite(kFirstCell + "/image"), preview);
    EXPECT_EQ(p->ask("pref get string Progress none")["value"], "0-0");

    // Restart it from My Work: the files and the record go, the picture opens fresh.
    p->ask("tap " + kFirstCell);
    p->ask("seconds 0.5");
    EXPECT_TRUE(p->ask("get Canvas/resumePanelBackdrop/resumePanel")["activeInHierarchy"].get<bool>());
    EXPECT_EQ(sprite("Canvas/resumePanelBackdrop/resumePanel/preview/image"), preview);
    p->ask("tap Canvas/resumePanelBackdrop/resumePanel/restartColoring");
    EXPECT_FALSE(fs::exists(root / "data/List/0/0.png"));
    EXPECT_FALSE(fs::exists(root / "data/List/0/0c.png"));
    EXPECT_FALSE(p->ask("pref has P0-0")["value"].get<bool>());
    EXPECT_EQ(p->ask("pref get string Progress none")["value"], "");
    p->ask("seconds 1.5");

    // Complete it and go home: the library shows the catalogue's colour picture.
    colour(0, 0, 3);
    colour(1, 1, 3);
    p->ask("seconds 1.2");
    p->ask("tap UICanvas/bottomIcons/home");
    p->ask("seconds 1.5");
    p->ask("frames 5");
    EXPECT_EQ(p->ask("pref get float P0-0 0")["value"], 100.0);
    // Still in My Work: it is the first entry there, complete.
    EXPECT_EQ(sprite(kFirstCell + "/image"), "List/0/Color/0");
    p->ask("tap Canvas/modeBar/libraryObject");
    p->ask("frames 3");
    EXPECT_EQ(sprite(kFirstCell + "/image"), "List/0/Color/0");
    p->ask("quit");
    EXPECT_EQ(p->finish(), 0);
}
