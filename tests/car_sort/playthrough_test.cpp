// The real program through its driver: home, the two tutorial levels, then levels 3 to 5 won by
// following the solver's moves with taps on the lanes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "car_sort/solver.h"
#include "support/driver_process.h"

namespace {

using nlohmann::json;

// Runs the game as a separate process and talks to it in command lines with JSON replies. The
// tests see no engine objects: the board is read from the scene tree and touched only by taps.
class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps the data folders of parallel runs apart. Leftovers under the
        // same name are deleted first, so the game starts with an empty store and shows the
        // tutorial.
        dir = std::filesystem::temp_directory_path() / ("pg-carsort-play-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        driver = std::make_unique<DriverProcess>(std::vector<std::string>{"--headless", "--drive", "--data-dir", dir.string()});
    }
    void TearDown() override {
        // The driver goes first, so that the game no longer uses the folder when it is deleted.
        driver.reset();
        std::filesystem::remove_all(dir);
    }
    json ask(const std::string& line) { return driver->ask(line); }
    void wait(float s) { ask("seconds " + std::to_string(s)); }
    // The level root: the one root whose name starts with "Level".
    std::string levelRoot() {
        // The level may still be loading, so the tree is read up to 40 times at 0.25 s, about ten
        // seconds of game time, before the test gives up.
        for (int k = 0; k < 40; ++k) {
            json tree = ask("tree");
            for (auto& node : tree["tree"])
                if (node["name"].get<std::string>().rfind("Level", 0) == 0) return node["name"];
            wait(0.25f);
        }
        ADD_FAILURE() << "no level on screen";
        return "";
    }
    // Rebuilds the solver's board from the tree: the children of the level are its lanes, and
    // their children are the cars, from the bottom up.
    CarSort::Board readBoard(const std::string& root) {
        json tree = ask("tree " + root + " 2");
        std::map<std::string, int> kinds;
        CarSort::Board b;
        for (auto& lane : tree["tree"][0]["children"]) {
            CarSort::Lane l;
            if (lane.contains("children"))
                for (auto& car : lane["children"]) {
                    const std::string name = car["name"];
                    // A complete lane also carries a cone among its children, which must not be
                    // counted as a fifth car.
                    if (name == "Cone") continue;
                    // Kinds are numbered in the order they first appear, and a name seen before
                    // keeps its number: cars "7", "3", "7" become 0, 1, 0.
                    l.push_back(kinds.emplace(name, static_cast<int>(kinds.size())).first->second);
                }
            b.push_back(l);
        }
        return b;
    }
    void tapLane(const std::string& root, int lane) { ask("tap " + root + "/Lane" + std::to_string(lane)); }
    // A reply without the field counts as hidden, so the caller can keep asking while the object
    // is not there yet.
    bool shown(const std::string& path) {
        json o = driver->ask("get " + path, false);
        return o.value("activeInHierarchy", false);
    }
    // Waits for the panel, then taps continue until the board goes.
    void continueFrom(const std::string& root) {
        for (int k = 0; k < 40 && !shown("Canvas/CompletionPanel"); ++k) wait(0.25f);
        ASSERT_TRUE(shown("Canvas/CompletionPanel")) << "the level-complete panel after " << root;
        wait(1.0f);
        ask("tap Canvas/CompletionPanel/TapToContinue");
        wait(1.0f);
    }
    // Moves the caller's position past the entries it read, so the next call reports only newer
    // scene changes. The names come back in order, each followed by a space.
    std::string scenes(std::size_t& from) {
        json j = ask("journal " + std::to_string(from));
        from = j["next"];
        std::string out;
        for (auto& e : j["entries"])
            if (e["kind"] == "scene") out += e["text"].get<std::string>() + " ";
        return out;
    }

    std::filesystem::path dir;
    std::unique_ptr<DriverProcess> driver;
};

TEST_F(PlayThrough, TutorialThenThreeLevelsWonByTheSolversMoves) {
    std::size_t journalAt = 0;
    wait(3);
    ask("tap Canvas/modeBar/MiniGame");
    wait(3);
    // The two names must stand side by side: the board scene opens first and hands over to the
    // tutorial.
    EXPECT_NE(scenes(journalAt).find("CarSort CarSortTutorial"), std::string::npos) << "the first visit is the tutorial";

    // Tutorial level 1: lane 0 onto lane 1, as the guide shows.
    std::string root = levelRoot();
    ASSERT_EQ(root, "Level2.0");
    wait(1.5f);
    tapLane(root, 0);
    // A pause between the two taps of a guided move; later levels tap both lanes without one.
    wait(0.5f);
    tapLane(root, 1);
    wait(4);
    continueFrom(root);
    // Tutorial level 2: two guided moves, then two free ones.
    root = levelRoot();
    ASSERT_EQ(root, "Level3.0");
    wait(1.5f);
    // The whole solution of this board as pairs of lanes, from and to. The wait after each pair
    // lets the cars arrive before the next tap.
    for (auto [a, b] : {std::pair{1, 2}, {0, 1}, {0, 2}, {0, 1}}) {
        tapLane(root, a);
        wait(0.5f);
        tapLane(root, b);
        wait(3);
    }
    continueFrom(root);
    // Finishing the second tutorial level stores this flag, which makes later visits open the
    // normal board.
    EXPECT_EQ(ask("pref get int isTutorialShown 0")["value"], 1);

    for (int level = 3; level <= 5; ++level) {
        SCOPED_TRACE(level);
        // The two tutorial levels count as 1 and 2, so normal play starts at 3, and each win must
        // raise the stored level by one.
        EXPECT_EQ(ask("pref get int Level 0")["value"], level);
        root = levelRoot();
        wait(2.2f);  // past the grace time
        const CarSort::Board b = readBoard(root);
        ASSERT_EQ(static_cast<int>(b.size()), level <= 4 ? 4 : 5);
        // Solved once from the opening board. The moves are then followed blindly, so this works
        // only if the game moves the same cars as the solver expects at each step.
        const auto solution = CarSort::solve(b);
        ASSERT_EQ(solution.result, CarSort::SolveResult::Solvable);
        for (auto m : solution.moves) {
            tapLane(root, m.from);
            tapLane(root, m.to);
            wait(2.0f);  // the cars drive and come to rest
        }
        // The board is read again from the running game, so the win is confirmed by the cars on
        // screen and not just by the solver's plan.
        EXPECT_TRUE(CarSort::isWon(readBoard(root)));
        continueFrom(root);
    }
    EXPECT_EQ(ask("pref get int Level 0")["value"], 6);
    EXPECT_GT(ask("pref get int Coins 0")["value"].get<int>(), 10);
    // Ends the first process before a second one opens the same data folder, so the values read
    // there come from disk and not from memory.
    ask("quit");
    // What the run stored is on disk for the next one.
    DriverProcess again({"--headless", "--drive", "--data-dir", dir.string()});
    EXPECT_EQ(again.ask("pref get int Level 0")["value"], 6);
    EXPECT_EQ(again.ask("pref get int isTutorialShown 0")["value"], 1);
}

}  // namespace
