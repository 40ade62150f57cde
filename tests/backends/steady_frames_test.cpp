// Every screen drawn offscreen through the whole program: once a screen has run through what it
// shows, its frames allocate nothing, drawn whole or drawing only what changed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "driver.h"
#include "game_app.h"
#include "pixel_art/game_manager.h"
#include "platform/heap/heap_count.h"
#include "platform/render/camera.h"

using namespace pg;
namespace fs = std::filesystem;

namespace {

struct Session {
    GameApp& app;
    Driver& d;
    void operator()(const std::string& line) { answer(line); }
    nlohmann::json answer(const std::string& line) {
        nlohmann::json a = d.handle(line);
        EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
        return a;
    }
};

void frames(Session& run, int n) { run("frames " + std::to_string(n)); }

// A stroke over the next 20 cells of the selected colour, one a frame (in their scan order); the
// colour keeps cells enough for another stroke, so no colour is finished (a moment of its own).
void stroke(Session& run) {
    GameObject* camera = run.app.engine().find("Main Camera");
    auto* gm = camera ? camera->getComponent<PixelArtProject::GameManager>() : nullptr;
    ASSERT_TRUE(gm && gm->currentList && gm->cam);
    const std::vector<int> cells = gm->currentList->toVector();
    constexpr std::size_t kCells = 20;
    ASSERT_GT(cells.size(), 2 * kCells);
    auto at = [&](std::size_t i) {
        const int cell = cells[i];
        const Vec3 p = gm->cam->worldToScreenPoint(gm->cellWorldCenter(cell % gm->width(), cell / gm->width()));
        return std::to_string(p.x) + " " + std::to_string(p.y);
    };
    run("press " + at(0));
    frames(run, 24);  // held still: the stroke begins
    for (std::size_t i = 1; i < kCells; ++i) run("move " + at(i));
    run("release");
    frames(run, 30);
}

// A finger held on the first grey block, then moved over the next ones still uncoloured.
void colourBlocks(Session& run, std::size_t n) {
    std::vector<std::string> points;
    const nlohmann::json group = run.answer("get character/#0/#0");
    const std::size_t count = group.value("children", nlohmann::json::array()).size();
    for (std::size_t j = 0; j < count && points.size() < n; ++j) {
        const nlohmann::json b = run.answer("get character/#0/#0/#" + std::to_string(j));
        if (b.value("tag", "") == "grey" && b.contains("reach") && b["reach"].is_array())
            points.push_back(std::to_string(b["reach"][0].get<float>()) + " " + std::to_string(b["reach"][1].get<float>()));
    }
    ASSERT_EQ(points.size(), n) << "blocks left to colour";
    run("press " + points[0]);
    frames(run, 20);
    for (std::size_t i = 1; i < n; ++i) {
        run("move " + points[i]);
        frames(run, 2);
    }
    run("release");
    frames(run, 30);
}

std::string levelRoot(Session& run) {
    const nlohmann::json roots = run.answer("tree");
    for (const nlohmann::json& node : roots["tree"]) {
        const std::string name = node.value("name", "");
        if (name.rfind("Level", 0) == 0) return name;
    }
    ADD_FAILURE() << "no level on screen";
    return "Level";
}

std::vector<std::vector<std::string>> board(Session& run, const std::string& root) {
    std::vector<std::vector<std::string>> lanes;
    const nlohmann::json level = run.answer("tree " + root + " 2");
    for (const nlohmann::json& lane : level["tree"][0]["children"]) {
        auto& cars = lanes.emplace_back();
        for (const nlohmann::json& c : lane.value("children", nlohmann::json::array()))
            if (c.value("name", "") != "Cone") cars.push_back(c.value("name", ""));
    }
    return lanes;
}

// The first two taps of lanes that move cars, each left to drive home.
void carSortMoves(Session& run) {
    const std::string root = levelRoot(run);
    int moves = 0;
    const std::size_t n = board(run, root).size();
    for (std::size_t a = 0; a < n && moves < 2; ++a)
        for (std::size_t b = 0; b < n && moves < 2; ++b) {
            if (a == b) continue;
            const auto before = board(run, root);
            run("tap " + root + "/Lane" + std::to_string(a));
            run("tap " + root + "/Lane" + std::to_string(b));
            run("seconds 2");
            if (board(run, root) != before) ++moves;
        }
    EXPECT_EQ(moves, 2);
}

// A small screen keeps llvmpipe quick; the interface scales to it as on any phone.
constexpr int kWidth = 270, kHeight = 480;

struct Screen {
    const char* name;  // also the test's name
    std::vector<std::string> setup;  // driver commands before the first play
    std::function<void(Session&)> play;  // played once to warm up, then again measured
    std::vector<std::string> between = {};  // driver commands after the warm-up, unmeasured
};

std::function<void(Session&)> idle(int n) {
    return [n](Session& run) { frames(run, n); };
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kPicture = {"global set currentCategory 1", "global set currentModel 0", "load Main", "seconds 3"};
const std::vector<std::string> kVoxel = {"global set currentCategory 1", "global set currentModel 32", "load Voxel", "seconds 3"};

// The invite's countdown text changes every second; ten seconds show every digit.
const std::vector<std::string> kInviteCounting = with(
    kPicture, {"tap UICanvas/middleIcons/InviteHolder/Invite", "frames 6", "tap UICanvas/middleIcons/InviteHolder/ClaimReward", "seconds 1"});

// Between two slides of the promotion strip.
const std::vector<std::string> kCarSort = {"pref set int isTutorialShown 1", "pref set int Level 5", "load CarSort", "seconds 2.7"};

// Thirteen paint buckets finish the picture: the finished view with its celebration and the promotion card.
std::vector<std::string> finished() {
    std::vector<std::string> c = with({"pref set int numberofBucketPaint 100"}, kPicture);
    for (int i = 0; i < 13; ++i) c = with(c, {"tap UICanvas/middleIcons/paintbucket", "seconds 1"});
    return with(c, {"seconds 3"});
}

const std::vector<std::string> kTutorial = {"pref set int isTutorialShown 0", "load CarSortTutorial", "seconds 3"};

const Screen kScreens[] = {
    {"Home", {"seconds 3"}, idle(120)},
    // Down the library and back up to its top: the measured pass shows the rows the first one loaded.
    {"HomeScrolled", {"seconds 3"},
     [](Session& run) {
         for (int dir : {1, -1}) {
             const int from = dir > 0 ? kHeight / 5 : kHeight * 3 / 5;
             run("press " + std::to_string(kWidth / 2) + " " + std::to_string(from));
             for (int i = 1; i <= 30; ++i)
                 run("move " + std::to_string(kWidth / 2) + " " + std::to_string(from + dir * i * kHeight / 80));
             run("release");
             frames(run, 120);
         }
     }},
    {"HomeSettingsPanel", {"seconds 3", "tap Canvas/topBar/setting", "seconds 1"}, idle(120)},
    // The second ad counts down the digits the first one drew.
    {"AppOpenAdCountingDown",
     {"seconds 3", "app background", "app foreground", "seconds 3.5", "app background", "app foreground", "frames 2"},
     idle(60)},
    {"PixelArt", kPicture, idle(120)},
    {"PixelArtInviteCountdown", kInviteCounting, idle(600)},
    {"PixelArtStroke", kPicture, stroke},
    {"PixelArtFinishedWithPromotionCard", finished(), idle(120)},
    {"Voxel", kVoxel, idle(120)},
    {"VoxelTurnedThereAndBack", kVoxel,
     [](Session& run) {
         // One finger across empty space above the model, right and then back left.
         const std::string y = " " + std::to_string(kHeight * 3 / 4);
         for (int dir : {1, -1}) {
             run("press " + std::to_string(kWidth / 2) + y);
             for (int i = 1; i <= 30; ++i) run("move " + std::to_string(kWidth / 2 + dir * i * kWidth / 135) + y);
             run("release");
             frames(run, 60);
         }
     }},
    {"CarSortTutorial", kTutorial, idle(120)},
    {"CarSort", kCarSort, idle(40)},
    // In another language the texts are looked up; the countdown and the level's caption still cost nothing.
    {"PixelArtInviteCountdownInGerman",
     with({"lang de"}, kInviteCounting), idle(600)},
    {"CarSortInRussian", with({"lang ru"}, kCarSort), idle(40)},
};

// Play that still allocates a little (sequences started per move, cars and effects made anew, new
// draw batches): measured on request with PG_STEADY_PLAY=1 until it reaches zero.
const Screen kPlay[] = {
    {"VoxelColouring", kVoxel, [](Session& run) { colourBlocks(run, 12); }},
    {"CarSortMoves", with({"seed 7"}, kCarSort), carSortMoves},
    // The tutorial has one move: the screen is opened again for the measured one.
    {"CarSortTutorialMove", kTutorial,
     [](Session& run) {
         const std::string root = levelRoot(run);
         run("tap " + root + "/Lane0");
         run("seconds 0.5");
         run("tap " + root + "/Lane1");
         run("seconds 3");
     },
     kTutorial},
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class SteadyFrames : public ::testing::TestWithParam<Screen> {};

}  // namespace

TEST_P(SteadyFrames, AllocateNothingOnceTheScreenRuns) {
    if (!heap::counting()) GTEST_SKIP() << "allocations are not counted in this build";
    const Screen& c = GetParam();
    const bool play = std::any_of(std::begin(kPlay), std::end(kPlay), [&](const Screen& p) { return std::string(p.name) == c.name; });
    if (play && !std::getenv("PG_STEADY_PLAY")) GTEST_SKIP() << "still allocates; PG_STEADY_PLAY=1 measures it";
    const fs::path dir = fs::temp_directory_path() / ("pg-steady-" + std::string(c.name) + "-" + std::to_string(::getpid()));
    for (const bool tracked : {false, true}) {
        SCOPED_TRACE(tracked ? "drawing what changed" : "drawn whole");
        fs::remove_all(dir);
        AppOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.dataDir = dir;
        o.assetsDir = std::string(PG_BINARY_DIR) + "/assets";
        auto backend = std::make_unique<SdlBackend>(SdlBackend::Options{SdlBackend::Mode::Offscreen});
        SdlBackend* sdl = backend.get();
        GameApp app(o, std::move(backend));
        std::string error;
        if (!app.start(error)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << error;
        sdl->renderer()->setTrackChanges(tracked);
        Driver d(app);
        Session run{app, d};
        run("pref set int IsLearning 1");
        run("clock set 2025-03-03 10:00:00");  // the clock runs on with the frames
        for (const std::string& line : c.setup) run(line);
        c.play(run);
        for (const std::string& line : c.between) run(line);
        app.frameCosts().take();
        c.play(run);
        const FrameCosts::Summary s = app.frameCosts().take();
        EXPECT_GT(s.frames, 0u);
        EXPECT_EQ(s.maxAllocations, 0u) << s.allocationsPerFrame << " allocations a frame over " << s.frames << " frames";
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Screens, SteadyFrames, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Play, SteadyFrames, ::testing::ValuesIn(kPlay),
                         [](const auto& info) { return std::string(info.param.name); });
