// Every screen drawn offscreen through the whole program: once a screen has run through what it
// shows, its frames allocate nothing, drawn whole or drawing only what changed.
#include <gtest/gtest.h>

#include <unistd.h>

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
    void operator()(const std::string& line) {
        const nlohmann::json a = d.handle(line);
        ASSERT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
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

// A small screen keeps llvmpipe quick; the interface scales to it as on any phone.
constexpr int kWidth = 270, kHeight = 480;

struct Screen {
    const char* name;  // also the test's name
    std::vector<std::string> setup;  // driver commands before the first play
    std::function<void(Session&)> play;  // played once to warm up, then again measured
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
    {"CarSortTutorial", {"pref set int isTutorialShown 0", "load CarSortTutorial", "seconds 3"}, idle(120)},
    {"CarSort", kCarSort, idle(40)},
    // In another language the texts are looked up; the countdown and the level's caption still cost nothing.
    {"PixelArtInviteCountdownInGerman",
     with({"lang de"}, kInviteCounting), idle(600)},
    {"CarSortInRussian", with({"lang ru"}, kCarSort), idle(40)},
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class SteadyFrames : public ::testing::TestWithParam<Screen> {};

}  // namespace

TEST_P(SteadyFrames, AllocateNothingOnceTheScreenRuns) {
    if (!heap::counting()) GTEST_SKIP() << "allocations are not counted in this build";
    const Screen& c = GetParam();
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
