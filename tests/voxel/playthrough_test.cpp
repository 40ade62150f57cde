// The real program, driven over its automation pipe, colours a generated model to the end and leaves it saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/image/png_codec.h"
#include "support/driver_process.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string num(float v) { return std::to_string(v); }

struct Player {
    DriverProcess& p;
    int groups = 0;
    int taps = 0;

    std::string block(int g, int j) const { return "character/#0/#" + std::to_string(g) + "/#" + std::to_string(j); }
    int blocks(int g) { return static_cast<int>(p.ask("get character/#0/#" + std::to_string(g))["children"].size()); }
    // Taps every block of colour g still to colour that the camera sees; how many it coloured.
    int tapVisible(int g) {
        int coloured = 0;
        const int n = blocks(g);
        for (int j = 0; j < n; ++j) {
            json b = p.ask("get " + block(g, j));
            if (b["tag"] != "grey" || b["reach"].is_null()) continue;
            const std::string at = num(b["reach"][0].get<float>()) + " " + num(b["reach"][1].get<float>());
            p.ask("press " + at);
            p.ask("release");
            ++taps;
            coloured += p.ask("get " + block(g, j))["tag"] == "color";
        }
        return coloured;
    }
    // One finger dragged across empty space above the model: a turn of about 60 degrees.
    void turn(float dx, float dy) {
        const float x = 540, y = 1400;
        p.ask("press " + num(x) + " " + num(y));
        for (int i = 1; i <= 10; ++i) p.ask("move " + num(x + dx * static_cast<float>(i) / 10) + " " + num(y + dy * static_cast<float>(i) / 10));
        p.ask("release");
    }
};

}  // namespace

TEST(VoxelPlayThrough, DriverColoursEveryBlockAndLeavesTheModelSaved) {
    const fs::path root = fs::temp_directory_path() / ("pg-voxel-playthrough-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path dataDir = root / "data";
    // Model 32 of the classic cars is the smallest generated one.
    DriverProcess p({"--headless", "--drive", "--scene", "Voxel", "--category", "1", "--model", "32", "--data-dir", dataDir.string()});
    p.ask("frames 3");
    Player player{p};
    player.groups = static_cast<int>(p.ask("get character/#0")["children"].size()) - 1;
    ASSERT_GE(player.groups, 2);
    const int total = std::stoi(p.ask("get character/#0")["name"].get<std::string>());
    int buckets = 0;
    for (int g = 0; g < player.groups; ++g) {
        // Finishing a colour selects the next one by itself; select this one when it is not.
        if (p.ask("get UICanvas/palette/buttonList/#" + std::to_string(g))["localScale"][0].get<float>() > 0.9f)
            p.ask("tap UICanvas/palette/buttonList/#" + std::to_string(g));
        // Turn the model around to reach its sides; blocks hidden inside take the paint bucket.
        const float turns[][2] = {{0, 0}, {200, 0}, {200, 0}, {200, 0}, {200, 0}, {200, 0}, {0, 200}, {0, -400}};
        for (const auto& t : turns) {
            if (std::stoi(p.ask("get character/#0/#" + std::to_string(g))["name"].get<std::string>()) == 0) break;
            if (t[0] != 0 || t[1] != 0) player.turn(t[0], t[1]);
            player.tapVisible(g);
        }
        if (std::stoi(p.ask("get character/#0/#" + std::to_string(g))["name"].get<std::string>()) != 0) {
            p.ask("tap UICanvas/paintBucket");
            p.ask("frames 400");
            ++buckets;
        }
        EXPECT_EQ(p.ask("get character/#0/#" + std::to_string(g))["name"], "0") << g;
    }
    EXPECT_GT(player.taps, total / 3);
    p.ask("seconds 1.5");
    // The finished view: celebration on, palette hidden, the finished-view tools in.
    EXPECT_EQ(p.ask("get character/#0")["name"], "0");
    EXPECT_TRUE(p.ask("get \"Main Camera/fireCrackersCamera/fireCrackers\"")["activeSelf"].get<bool>());
    EXPECT_FALSE(p.ask("get UICanvas/palette")["activeSelf"].get<bool>());
    EXPECT_EQ(p.ask("get UICanvas/bottomIcons")["localScale"][0], 1.0);

    p.ask("tap UICanvas/bottomIcons/home");
    p.ask("seconds 2");
    EXPECT_EQ(p.ask("pref get float V1-32 0")["value"], 100.0);
    EXPECT_EQ(p.ask("pref get string Progress none")["value"], "V1-32");
    const std::string record = p.ask("pref get string S1-32 none")["value"];
    EXPECT_EQ(record.find("-0"), std::string::npos);  // no block left uncoloured
    EXPECT_EQ(std::count(record.begin(), record.end(), ':'), player.groups - 1);
    json journal = p.ask("journal 0");
    std::vector<std::string> scenes;
    int completed = 0;
    for (auto& e : journal["entries"]) {
        if (e["kind"] == "scene") scenes.push_back(e["text"]);
        if (e["kind"] == "analytics" && e["text"].get<std::string>().find(":VoxelModelCompleted:Classic Cars:32") != std::string::npos)
            ++completed;
    }
    EXPECT_EQ(scenes.back(), "Home");
    EXPECT_EQ(completed, 1);

    // The home button's interstitial covers the library until it is closed.
    EXPECT_EQ(p.ask("ads state")["kind"], "interstitial");
    p.ask("ads answer 1");

    // My Work lists it first, with its thumbnail.
    json myWork = p.ask("find myWorkObject");
    ASSERT_FALSE(myWork["paths"].empty());
    p.ask("tap " + myWork["paths"][0].get<std::string>());
    p.ask("frames 10");
    EXPECT_EQ(p.ask("global myWork")["value"], true);
    EXPECT_EQ(p.ask("global trackList")["value"], json::array({"V1-32"}));
    // The first cell of the first row: the model (cells are named by their place in the progress list).
    json first = p.ask("get Canvas/gridArea/simpleDemo/Content/0/#0");
    EXPECT_EQ(first["tag"], "Voxel");
    EXPECT_EQ(first["name"], "0");
    EXPECT_TRUE(first["activeSelf"].get<bool>());
    p.ask("quit");
    EXPECT_EQ(p.finish(), 0);

    auto thumbnail = pg::loadPngFile(dataDir / "List/1/Voxel/32.png");
    ASSERT_TRUE(thumbnail);
    EXPECT_GT(thumbnail->width(), 0);
    EXPECT_LE(std::max(thumbnail->width(), thumbnail->height()), 290);
    std::printf("taps %d, paint buckets %d, blocks %d\n", player.taps, buckets, total);
    fs::remove_all(root);
}
