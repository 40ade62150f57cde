// Pixel-art screen: puzzle building against one plain pass over the pixels, and the per-frame colouring step, by picture size.
// libs: pg_game pg_app
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_screen.h"
#include "core/artwork_files.h"
#include "core/global_values.h"
#include "game/loading_script.h"
#include "pixel_art/camera_handler.h"
#include "pixel_art/cell_locator.h"
#include "pixel_art/game_manager.h"
#include "pixel_art/pixel_art_layout.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"
#include "platform/render/camera.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/engine_systems.h"

namespace {

// A pixel-art-like picture: blocks of 24 colours, a transparent border, colour 0 the big background.
pg::Image benchPicture(int n) {
    pg::Image img(n, n, pg::PixelFormat::RGBA32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool border = x == n - 1 || y == n - 1;
            const int block = ((x / 5) * 7 + (y / 3) * 3) % 24;
            const bool background = (x * 3 + y) % 8 != 5;
            if (border) {
                img.setPixel32(x, y, {0, 0, 0, 0});
            } else if (background) {
                img.setPixel32(x, y, {230, 230, 230, 255});
            } else {
                img.setPixel32(x, y, {static_cast<std::uint8_t>(40 + block * 9), static_cast<std::uint8_t>(200 - block * 7),
                                      static_cast<std::uint8_t>((block * 37) % 255), 255});
            }
        }
    return img;
}

// The pixel-art screen on a picture of n x n cells, built and ready, without the windowed app.
class Screen : BenchScreen {
public:
    explicit Screen(int n) : BenchScreen(std::filesystem::temp_directory_path() / ("pg-pixel-bench-" + std::to_string(n))) {
        store_.setInt("IsLearning", 1);
        GlobalValues::currentCategory = 3;
        GlobalValues::currentModel = 7;
        png_ = pg::encodePng(benchPicture(n));
        pg::Resources::instance().setFileLoader(
            [this](std::string_view path, const std::vector<std::string>&) -> std::optional<std::vector<std::uint8_t>> {
                if (pg::resourceKey(path) == pg::resourceKey("List/3/Color/7")) return png_;
                return std::nullopt;
            });
        engine_->registerScene("Main", [this](pg::Scene&) { gm_ = &PixelArtProject::buildMainScene(); });
        engine_->loadScene("Main");
        // A large picture is built over several frames.
        for (int i = 0; i < 3 || (gm_ && !gm_->built() && i < 600); ++i) engine_->step();
    }
    ~Screen() { shutDown(); }
    pg::Engine& engine() { return *engine_; }
    PixelArtProject::GameManager& gm() { return *gm_; }

    // Removes what a build made (number chunks, palette buttons) so the next build starts clean.
    void clearBuild() {
        for (int i = 0; i < gm_->canvas->childCount(); ++i) pg::destroy(&gm_->canvas->getChild(i)->gameObject());
        if (gm_->progressBar) gm_->progressBar->setParent(gm_->colorButtonList->parent(), false);
        for (int i = 0; i < gm_->colorButtonList->childCount(); ++i) pg::destroy(&gm_->colorButtonList->getChild(i)->gameObject());
        engine_->applyDestroys();
        gm_->isColorTextureExist = false;
    }

private:
    std::vector<std::uint8_t> png_;
    PixelArtProject::GameManager* gm_ = nullptr;
};

// texutreReading(): the scan, palette, cell lists, number chunks and buttons of the whole picture.
void BM_PuzzleBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Screen screen(n);
    for (auto _ : state) {
        state.PauseTiming();
        screen.clearBuild();
        state.ResumeTiming();
        screen.gm().texutreReading();
    }
    state.SetItemsProcessed(state.iterations() * n * n);
    state.counters["colours"] = static_cast<double>(screen.gm().mapping.size());
}
BENCHMARK(BM_PuzzleBuild)->Arg(32)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// The floor to compare against: one read of every pixel of the same picture, nothing built.
void BM_PlainPixelPass(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const pg::Image img = benchPicture(n);
    for (auto _ : state) {
        const std::uint8_t* p = img.bytes().data();
        std::uint64_t opaque = 0, sum = 0;
        for (std::size_t i = 0, e = static_cast<std::size_t>(n) * static_cast<std::size_t>(n); i < e; ++i, p += 4) {
            opaque += p[3] >= 128;
            sum += p[0] + p[1] + p[2];
        }
        benchmark::DoNotOptimize(opaque);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_PlainPixelPass)->Arg(32)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// One engine frame of a stroke: the finger moves onto the next uncoloured cell of the selected
// colour and the colouring step paints it. The same number of frames at every size.
constexpr int kStrokeFrames = 600;

void BM_ColouringFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Screen screen(n);
    auto& gm = screen.gm();
    auto& engine = screen.engine();
    pg::Camera& cam = *gm.cam;
    // Background cells in scan order, as screen points.
    std::vector<pg::Vec2> targets;
    for (int cell : gm.mapping[0].toVector()) {
        if (static_cast<benchmark::IterationCount>(targets.size()) > state.max_iterations + 40) break;
        const pg::Vec3 s = cam.worldToScreenPoint(gm.cellWorldCenter(cell % n, cell / n));
        targets.push_back({s.x, s.y});
    }
    auto& in = engine.input();
    in.fingerDown(0, targets[0]);
    for (int i = 0; i < 24; ++i) engine.step();  // held still: the stroke begins
    std::size_t next = 1;
    for (int i = 0; i < 10; ++i) {  // warm the frame up
        in.fingerMove(0, targets[next++]);
        engine.step();
    }
    const int before = gm.totalColorPixels;
    const auto allocs = bench::allocationCount();
    for (auto _ : state) {
        in.fingerMove(0, targets[next++]);
        engine.step();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - allocs), benchmark::Counter::kAvgIterations);
    state.counters["cells/frame"] =
        benchmark::Counter(static_cast<double>(gm.totalColorPixels - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColouringFrame)->Arg(32)->Arg(256)->Arg(1024)->Iterations(kStrokeFrames)->Unit(benchmark::kMicrosecond);

// A long stroke over the big picture: 10,000 frames, each colouring the next cell; no frame may allocate.
void BM_LongStroke(benchmark::State& state) { BM_ColouringFrame(state); }
BENCHMARK(BM_LongStroke)->Arg(1024)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// One engine frame while the player pans a zoomed-in picture whose selected colour is all out of
// view: the locator counts the colour's cells again and moves its arrows every frame.
void BM_LocatorPanningFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Screen screen(n);
    auto& gm = screen.gm();
    auto& engine = screen.engine();
    gm.cam->setOrthographicSize(3);
    pg::Vec3 at{static_cast<float>(n), static_cast<float>(n), 0};
    auto pan = [&] {
        at.x += 0.01f;
        gm.spriteController->setPosition(at);
        engine.step();
    };
    for (int i = 0; i < 10; ++i) pan();  // warm the frame up
    const auto allocs = bench::allocationCount();
    for (auto _ : state) pan();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - allocs), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = static_cast<double>(gm.currentList ? gm.currentList->size() : 0);
    state.counters["arrows"] = static_cast<double>(gm.cellLocator ? gm.cellLocator->shownArrows() : 0);
}
BENCHMARK(BM_LocatorPanningFrame)->Arg(32)->Arg(96)->Arg(256)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
