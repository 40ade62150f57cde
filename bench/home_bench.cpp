// libs: pg_game pg_app
// The home screen's library grid scrolled over all 242 entries of the "All" tab, headless: frames per
// second with cold and warm image caches, and heap allocations per frame once every image is cached.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "alloc_counter.h"
#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "game/loading_script.h"
#include "home/cell_view.h"
#include "home/home_layout.h"
#include "home/list_manager.h"
#include "home/simple_demo.h"
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"
#include "platform/render/assets.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/list_view.h"
#include "platform/ui/ui_registry.h"

namespace {

namespace fs = std::filesystem;

std::string listJson() {
    nlohmann::json cats = nlohmann::json::array();
    for (std::size_t c = 0; c < GlobalValues::categories.size(); ++c) {
        nlohmann::json images = nlohmann::json::array(), voxels = nlohmann::json::array();
        for (int i = 0; i < GlobalValues::totalModels[c]; ++i) images.push_back(i);
        for (int i = 0; i < GlobalValues::totalVoxelModels[c]; ++i) voxels.push_back(i);
        cats.push_back({{"categoryName", GlobalValues::categories[c]}, {"imagesList", images}, {"voxelsList", voxels}});
    }
    return nlohmann::json{{"countryName", "Default"}, {"categories", cats}}.dump();
}

// A running home screen with pictures the size of the shipped ones; every third picture in progress
// with a preview file, so the cold pass reads files too.
struct Home {
    Home() {
        store.openInMemory();
        pg::PreferenceStore::setCurrent(&store);
        GlobalValues::reset();
        dir = fs::temp_directory_path() / ("pg-home-bench-" + std::to_string(::getpid()));
        data = std::make_unique<pg::DataFolder>(dir);
        setDataFolder(data.get());
        pg::Image picture(61, 18, pg::PixelFormat::RGBA32);
        picture.fill({0.7f, 0.4f, 0.2f, 1});
        const auto png = pg::encodePng(picture);
        const std::string list = listJson();
        pg::Resources::instance().setFileLoader(
            [png, list](std::string_view path, const std::vector<std::string>&) -> std::optional<std::vector<std::uint8_t>> {
                if (path.rfind("LocalizationData/", 0) == 0)
                    return path.ends_with("Default") ? std::optional(std::vector<std::uint8_t>(list.begin(), list.end()))
                                                     : std::nullopt;
                if (path.rfind("List/", 0) == 0 || path.rfind("Images/", 0) == 0) return png;
                return std::nullopt;
            });
        for (int c = 0; c < 7; ++c)
            for (int m = 0; m < GlobalValues::totalModels[static_cast<std::size_t>(c)]; m += 3) {
                store.setFloat(keys::progress(c, m), 40);
                data->writeFileAtomic(artwork::previewFile(c, m), png);
            }
        systems = std::make_unique<pg::EngineSystems>(engine);
        engine.registerScene("Home", buildHomeScene);
        createLoadingOverlay();
        engine.loadScene("Home");
        for (int i = 0; i < 40; ++i) engine.step();
        list_ = ListManager::instance->simpleDemo->scroller;
    }
    ~Home() {
        systems.reset();
        setDataFolder(nullptr);
        pg::Resources::instance().setFileLoader(nullptr);
        pg::PreferenceStore::setCurrent(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // One frame of a steady fling: down to the last row, then back up.
    void frame() {
        ++framesRun;
        const float max = list_->maxScrollPosition();
        pos += dir_ * 40;
        if (pos > max || pos < 0) {
            dir_ = -dir_;
            pos = std::clamp(pos, 0.0f, max);
        }
        list_->setScrollPosition(pos);
        engine.step();
        pg::UiRegistry::instance().collectDrawList(items);
        benchmark::DoNotOptimize(items.data());
    }
    // Down and back up once, then a few frames for the last previews to land.
    void fullPass() {
        do frame();
        while (dir_ > 0);
        do frame();
        while (dir_ < 0);
        for (int i = 0; i < 30; ++i) frame();
    }

    pg::PreferenceStore store;
    fs::path dir;
    std::unique_ptr<pg::DataFolder> data;
    pg::Engine engine;
    std::unique_ptr<pg::EngineSystems> systems;
    pg::ListView* list_ = nullptr;
    std::vector<pg::UiDrawItem> items;
    float pos = 0;
    float dir_ = 1;
    long framesRun = 0;
};

// From a freshly started screen: sprites decoded and previews read as rows come into view.
void BM_HomeScrollAllColdCache(benchmark::State& state) {
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GlobalValues::loadedSprites = nullptr;
        pg::Assets::clear();
        auto home = std::make_unique<Home>();
        state.ResumeTiming();
        home->fullPass();
        frames += home->framesRun;
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames/pass"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HomeScrollAllColdCache)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every image cached: one iteration is one frame of scrolling.
void BM_HomeScrollAllWarmCache(benchmark::State& state) {
    Home home;
    home.fullPass();
    const auto before = bench::allocationCount();
    for (auto _ : state) home.frame();
    // Counted first: adding a counter is an allocation of its own.
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HomeScrollAllWarmCache);

// The home screen's own share of a frame: filling one row of three cached pictures as it comes into view.
void BM_HomeFillCachedRow(benchmark::State& state) {
    Home home;
    home.fullPass();
    home.list_->setScrollPosition(0);
    auto* row = home.list_->viewForRow(1)->getComponent<CellView>();
    const auto before = bench::allocationCount();
    for (auto _ : state) row->SetData(1);
    state.counters["allocs/row"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomeFillCachedRow);

}  // namespace
