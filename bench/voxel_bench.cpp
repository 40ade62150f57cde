// libs: pg_game pg_app pg_backend_sdl
// Voxel screen: building a model against one plain parse of its file; idle, turning and drag-colouring frames by
// block count with heap allocations per frame; draw calls and drawn frames on the offscreen GL ES 3 backend.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_screen.h"
#include "backends/sdl/sdl_backend.h"
#include "core/artwork_files.h"
#include "core/global_values.h"
#include "game/loading_script.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/storage/asset_folder.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/engine_systems.h"
#include "voxel/game_manager.h"
#include "voxel/voxel_layout.h"

namespace {

namespace fs = std::filesystem;

// The generated content beside the build: build/bench/voxel_bench -> build/assets.
fs::path assetsDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return exe.parent_path().parent_path() / "assets";
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string largestGeneratedModel() { return readText(assetsDir() / "Json File/3/19.json"); }

constexpr int kWide = 40, kHigh = 25;

// n blocks (a multiple of 1,000) as layers of 40 x 25 from the front back, in twelve colours. The
// lower half of the front layer is colour 1, the path a drag colours; the model sits 70 units away,
// where 40 blocks fill the screen's width.
std::string fixtureModel(int n) {
    std::vector<std::string> positions(12);
    for (int i = 0; i < n; ++i) {
        const int x = i % kWide, y = (i / kWide) % kHigh, z = i / (kWide * kHigh);
        const int g = z == 0 && y < kHigh / 2 ? 0 : 1 + (x / 4 + y / 5 + z) % 11;
        auto& s = positions[static_cast<std::size_t>(g)];
        if (!s.empty()) s += '|';
        s += std::to_string(x - 19.5f) + "," + std::to_string(y - 12.0f) + "," + std::to_string(70.0f + static_cast<float>(z));
    }
    nlohmann::json doc;
    doc["info"] = nlohmann::json::array();
    for (int g = 0; g < 12; ++g)
        doc["info"].push_back({{"Positions", positions[static_cast<std::size_t>(g)]},
                               {"Rotation", "0,0,0"},
                               {"Color", std::to_string(0.1f + 0.07f * static_cast<float>(g)) + ",0.5," + std::to_string(0.9f - 0.06f * static_cast<float>(g))}});
    doc["Boundries"] = "20,0,0|-20,0,0|0,12.5,0|0,-12.5,0";
    doc["ParentValues"] = "1,1,1|0,0,0|0,0,0";
    return doc.dump();
}

// The voxel screen on one model, without the windowed app; the packaged assets are the generated ones.
class Screen : BenchScreen {
public:
    explicit Screen(const std::string& modelText)
        : BenchScreen(fs::temp_directory_path() / ("pg-voxel-bench-" + std::to_string(::getpid()))), assets_(assetsDir()) {
        GlobalValues::currentCategory = 1;
        GlobalValues::currentVoxelModel = 0;
        // Installed already, so the timed start-up reads this model and copies nothing.
        store_.setFloat("AppVersion", 1000);
        data_->writeTextAtomic("Json File/1/0.json", modelText);
        pg::AssetFolder* assets = &assets_;
        pg::Resources::instance().setFileLoader(
            [assets](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
                std::vector<std::string_view> views(exts.begin(), exts.end());
                auto file = assets->resolve(path, std::span<const std::string_view>(views.data(), views.size()));
                if (!file) return std::nullopt;
                return pg::DataFolder::readFileAbsolute(*file);
            });
        engine_->registerScene("Voxel", [this](pg::Scene&) { gm_ = &VoxelProject::buildVoxelScene(); });
        engine_->registerScene("Empty", [](pg::Scene&) {});
    }
    ~Screen() { shutDown(); }
    // Loads the scene and runs its first frame, in which the controller builds the model.
    void open() {
        engine_->loadScene("Voxel");
        engine_->step(1.0f / 60.0f);
    }
    void close() { engine_->loadScene("Empty"); }
    pg::Engine& engine() { return *engine_; }
    VoxelProject::GameManager& gm() { return *gm_; }

private:
    pg::AssetFolder assets_;
    VoxelProject::GameManager* gm_ = nullptr;
};

const std::string& modelText(int which) {
    static const std::string largest = largestGeneratedModel();
    static const std::string fixture = fixtureModel(20000);
    return which == 0 ? largest : fixture;
}

// Start-up of the screen on a model: the layout, reading and checking the file, every block, the palette.
void BM_BuildModel(benchmark::State& state) {
    const std::string& text = modelText(static_cast<int>(state.range(0)));
    Screen screen(text);
    for (auto _ : state) {
        screen.open();
        state.PauseTiming();
        state.counters["blocks"] = screen.gm().totalCells;
        screen.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildModel)->ArgName("fixture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor to compare against: one parse of the same file text into a JSON document.
void BM_PlainParse(benchmark::State& state) {
    const std::string& text = modelText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_PlainParse)->ArgName("fixture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int kFrames = 400;

enum class Gesture { Idle, Turning, DragColouring };

// Screen points of the drag path: the lower half of the front layer, row by row.
std::vector<pg::Vec2> dragPath(VoxelProject::GameManager& gm) {
    std::vector<pg::Vec2> out;
    for (int j = 0; j < gm.group(0)->childCount(); ++j) {
        const pg::Vec3 s = gm.cam->worldToScreenPoint(gm.block(0, j)->transform().position());
        out.push_back({s.x, s.y});
    }
    return out;
}

void frames(benchmark::State& state, Gesture gesture) {
    Screen screen(fixtureModel(static_cast<int>(state.range(0))));
    screen.open();
    auto& engine = screen.engine();
    auto& in = engine.input();
    auto& gm = screen.gm();
    std::vector<pg::Vec2> path = dragPath(gm);
    std::size_t next = 0;
    pg::Vec2 at{540, 1450};
    if (gesture == Gesture::Turning) in.fingerDown(0, at);
    if (gesture == Gesture::DragColouring) {
        in.fingerDown(0, path[next]);
        for (int i = 0; i < 20; ++i) engine.step(1.0f / 60.0f);  // the hold that starts drag-colouring
        ++next;
    }
    for (int i = 0; i < 60; ++i) {  // warm up: tweens, every burst effect and buffers reach their sizes
        if (gesture == Gesture::Turning) in.fingerMove(0, at = {at.x + (i % 2 ? -9.0f : 9.0f), at.y});
        if (gesture == Gesture::DragColouring) in.fingerMove(0, path[next++]);
        engine.step(1.0f / 60.0f);
    }
    const int before = gm.remainingCells();
    const auto allocs = bench::allocationCount();
    int step = 0;
    for (auto _ : state) {
        if (gesture == Gesture::Turning) in.fingerMove(0, at = {at.x + (++step % 2 ? -9.0f : 9.0f), at.y});
        if (gesture == Gesture::DragColouring) in.fingerMove(0, path[next++ % path.size()]);
        engine.step(1.0f / 60.0f);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - allocs), benchmark::Counter::kAvgIterations);
    state.counters["coloured/frame"] =
        benchmark::Counter(static_cast<double>(before - gm.remainingCells()), benchmark::Counter::kAvgIterations);
}

void BM_FrameIdle(benchmark::State& state) { frames(state, Gesture::Idle); }
void BM_FrameTurning(benchmark::State& state) { frames(state, Gesture::Turning); }
void BM_FrameDragColouring(benchmark::State& state) { frames(state, Gesture::DragColouring); }
BENCHMARK(BM_FrameIdle)->ArgName("blocks")->Arg(1000)->Arg(4000)->Arg(20000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTurning)->ArgName("blocks")->Arg(1000)->Arg(4000)->Arg(20000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDragColouring)->ArgName("blocks")->Arg(1000)->Arg(4000)->Arg(20000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Drawn frames of the screen while the player turns the model: draw calls and frame time on the
// offscreen backend (llvmpipe without a GPU).
void BM_DrawnFrame(benchmark::State& state) {
    Screen screen(fixtureModel(static_cast<int>(state.range(0))));
    pg::SdlBackend backend{pg::SdlBackend::Options{pg::SdlBackend::Mode::Offscreen}};
    std::string error;
    if (!backend.open(1080, 1920, error)) {
        state.SkipWithError(("no OpenGL ES 3 context: " + error).c_str());
        return;
    }
    screen.open();
    auto& engine = screen.engine();
    auto& in = engine.input();
    pg::Vec2 at{540, 1450};
    in.fingerDown(0, at);
    auto frame = [&](int i) {
        in.fingerMove(0, at = {at.x + (i % 2 ? -9.0f : 9.0f), at.y});
        engine.step(1.0f / 60.0f);
        backend.draw(engine);
        pg::Image px;
        backend.renderer()->readPixels({0, 0, 1, 1}, px);  // waits for the frame
    };
    for (int i = 0; i < 5; ++i) frame(i);
    const auto allocs = bench::allocationCount();
    int i = 0;
    for (auto _ : state) frame(++i);
    const auto& s = backend.renderer()->stats();
    state.counters["drawCalls/frame"] = s.drawCalls;
    state.counters["meshBatches"] = s.meshBatches;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawnFrame)->ArgName("blocks")->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
