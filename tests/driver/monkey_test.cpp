// The monkey: a seeded random stream of input over every scene, in process; it must end with every
// scene played, the same stream for the same seed, and (under the sanitizers in CI) no report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "driver.h"
#include "game_app.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json play(const std::string& tag, const std::string& command, bool tutorialSeen = false) {
    AppOptions o;
    o.headless = o.drive = true;
    o.dataDir = fs::temp_directory_path() / ("pg-monkey-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(o.dataDir);
    o.assetsDir = std::string(PG_BINARY_DIR) + "/assets";
    nlohmann::json answer;
    {
        GameApp app(o);
        std::string error;
        EXPECT_TRUE(app.start(error)) << error;
        if (tutorialSeen) app.prefs().setInt("isTutorialShown", 1);
        Driver d(app);
        answer = d.handle(command);
    }
    fs::remove_all(o.dataDir);
    return answer;
}

}  // namespace

TEST(Monkey, PlaysEveryScene) {
    // A new player's car sort visit goes on to its tutorial in the same frame, so only a player who
    // has seen it plays the car sort screen itself; the tutorial is still reached by scene changes.
    const fs::path trace = fs::temp_directory_path() / ("pg-monkey-trace-" + std::to_string(::getpid()));
    const auto a = play("every", "monkey 7 3000 " + trace.string(), true);
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_EQ(a["events"], 3000);
    // The trace has a line for each arrival on a scene, with its memory read there.
    std::map<std::string, int> arrivals;
    std::ifstream in(trace);
    long events = 0, resident = 0, anon = 0, file = 0, heap = 0;
    std::string scene;
    while (in >> events >> scene >> resident >> anon >> file >> heap) {
        ++arrivals[scene];
        EXPECT_GT(resident, 0);
        EXPECT_GT(heap, 0);
    }
    fs::remove(trace);
    for (const char* scene : {"Home", "Main", "Voxel", "CarSort", "CarSortTutorial"}) {
        EXPECT_GT(a["scenes"].value(scene, 0), 0) << scene << " got no events: " << a["scenes"].dump();
        EXPECT_GT(arrivals[scene], 0) << scene << " has no line in the trace";
    }
    for (const char* kind : {"tap", "button", "drag", "pinch", "back", "ad", "scene", "stroke"})
        EXPECT_GT(a["kinds"].value(kind, 0), 0) << kind;
}

TEST(Monkey, SameSeedSameStream) {
    const auto a = play("a", "monkey 11 400"), b = play("b", "monkey 11 400");
    EXPECT_EQ(a["frames"], b["frames"]);
    EXPECT_EQ(a["scenes"], b["scenes"]);
    EXPECT_EQ(play("bad", "monkey x 5")["ok"], false);
}
