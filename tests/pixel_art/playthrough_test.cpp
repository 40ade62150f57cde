// The real program, driven over its automation pipe, plays a picture to the end and leaves it saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/driver_process.h"
#include "platform/image/png_codec.h"
#include "pixel_fixture.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

}  // namespace

// The run has three stages: the pipe taps every cell, UI state, preferences and the journal are
// queried while the program is alive, and the saved pictures are read from disk once it has quit.
TEST(PlayThrough, DriverColoursEveryCellAndLeavesThePictureSaved) {
    // The process id keeps test runs going on at the same time out of each other's folders, and
    // the removal clears leftovers from an earlier process with the same id.
    const fs::path root = fs::temp_directory_path() / ("pg-playthrough-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path assets = root / "assets", dataDir = root / "data";
    fs::create_directories(assets / "List/3/Color");
    fs::create_directories(assets / "List/3/Grey");
    // Scan order (bottom row first, left to right) numbers red 0, blue 1, green 2.
    const std::vector<std::string> rows = {"bbgg.b", "rgggbb", "rrrrrb"};
    const pg::Image colour = pixel_test::picture(rows, pixel_test::basicKey());
    ASSERT_TRUE(pg::savePngFile(assets / "List/3/Color/7.png", colour));
    pg::Image grey(colour.width(), colour.height(), pg::PixelFormat::RGBA32);
    grey.fill({0.6f, 0.6f, 0.6f, 1});
    ASSERT_TRUE(pg::savePngFile(assets / "List/3/Grey/7.png", grey));

    // Category 3 and model 7 must match the asset paths above; they come back in the preference
    // keys, the event's last field and the saved file names.
    DriverProcess p({"--headless", "--drive", "--scene", "Main", "--category", "3", "--model", "7", "--data-dir", dataDir.string(),
               "--assets", assets.string()});
    // Set early, because the how-to panel would otherwise open over the picture about two seconds
    // in.
    p.ask("pref set int IsLearning 1");
    p.ask("frames 3");
    const int w = colour.width(), h = colour.height();
    // Indexed by palette number, so this order must follow the scan numbering: button 1 is blue,
    // not green.
    const char order[] = {'r', 'b', 'g'};
    for (int k = 0; k < 3; ++k) {
        p.ask("tap UICanvas/palettePanel/colorButtonList/" + std::to_string(k));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are written top down while y counts up, so y = 0 reads rows[2]. The empty
                // cell matches no letter and is never pressed.
                if (rows[static_cast<std::size_t>(h - 1 - y)][static_cast<std::size_t>(x)] != order[k]) continue;
                // Cells are one world unit wide and the picture is centred on the origin: with w =
                // 6, column 0 has its centre at 0.5 - 3 = -2.5.
                const float wx = static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2;
                const float wy = static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2;
                json s = p.ask("screen " + std::to_string(wx) + " " + std::to_string(wy) + " 0")["screen"];
                p.ask("press " + std::to_string(s[0].get<float>()) + " " + std::to_string(s[1].get<float>()));
                p.ask("release");
            }
    }
    // The finished view follows the last cell by about a second, so the checks have to wait past
    // that.
    p.ask("seconds 1.2");
    // The finished view: numbers and grid gone, confetti, the bottom bar in.
    EXPECT_FALSE(p.ask("get spriteController/grid")["activeSelf"].get<bool>());
    EXPECT_FALSE(p.ask("get spriteController/canvas")["activeSelf"].get<bool>());
    EXPECT_TRUE(p.ask("get confeti")["activeSelf"].get<bool>());
    EXPECT_FALSE(p.ask("get UICanvas/palettePanel")["activeSelf"].get<bool>());
    EXPECT_EQ(p.ask("get UICanvas/bottomIcons")["localScale"][0], 1.0);
    EXPECT_FLOAT_EQ(p.ask("get UICanvas/topIcons/completeProgressBar/completeProgress")["fill"].get<float>(), 1.0f);

    p.ask("tap UICanvas/bottomIcons/home");
    p.ask("seconds 1.5");
    // 17 of the 18 cells are opaque, and colouring those alone gives 100.
    EXPECT_EQ(p.ask("pref get float P3-7 0")["value"], 100.0);
    EXPECT_EQ(p.ask("pref get string Progress none")["value"], "3-7");
    json journal = p.ask("journal 0");
    std::vector<std::string> scenes, events;
    for (auto& e : journal["entries"]) {
        if (e["kind"] == "scene") scenes.push_back(e["text"]);
        if (e["kind"] == "analytics") events.push_back(e["text"]);
    }
    EXPECT_EQ(scenes.back(), "Home");
    EXPECT_EQ(std::count(events.begin(), events.end(), "design Paint Garage:1.0:Jeeps:UnlockComplete:7"), 1);
    p.ask("quit");
    EXPECT_EQ(p.finish(), 0);

    // Every opaque cell coloured in its colour; the empty cell white.
    auto layer = pg::loadPngFile(dataDir / "List/3/7c.png");
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->width(), w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char ch = rows[static_cast<std::size_t>(h - 1 - y)][static_cast<std::size_t>(x)];
            // Exact comparison works because the key's colours survive quantising: 204 / 255 is
            // 0.8, which maps back to 204.
            const pg::Color32 want = ch == '.' ? pg::Color32{255, 255, 255, 255} : pixel_test::basicKey().at(ch);
            EXPECT_EQ(layer->pixel32(x, y), want) << x << "," << y;
        }
    auto preview = pg::loadPngFile(dataDir / "List/3/7.png");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->bytes(), layer->bytes());  // a finished picture's preview is its colour layer
    fs::remove_all(root);
}
