// Car sort: level set-up by lane count, a frame with eight cars driving on an 18-lane board, and the
// solver over random deals.
// libs: pg_game pg_app pg_backend_sdl
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "backends/sdl/sdl_backend.h"
#include "car_sort/car_sort_content.h"
#include "car_sort/car_sort_layout.h"
#include "car_sort/game_manager_car_sort.h"
#include "car_sort/solver.h"
#include "core/global_values.h"
#include "game/loading_script.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/render.h"
#include "platform/storage/asset_folder.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/engine_systems.h"

namespace {

// The level that has L lanes (18: any level from 126 on).
int levelFor(int lanes) {
    if (lanes == 4) return 1;
    if (lanes >= 18) return 200;
    for (int n = 1; n < 200; ++n)
        if (CarSort::GameManagerCarSort::CalculateTubes(n) == lanes) return n;
    return 1;
}

// The car sort screen on the packaged content, without the windowed app.
class Screen {
public:
    explicit Screen(int level, bool drawn = false) {
        store_.openInMemory();
        pg::PreferenceStore::setCurrent(&store_);
        store_.setInt("isTutorialShown", 1);
        store_.setInt("Level", level);
        GlobalValues::reset();
        pg::Journal::instance().clear();
        static pg::AssetFolder folder(std::string(PG_BINARY_DIR) + "/assets");
        pg::Resources::instance().setFileLoader(
            [](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
                std::vector<std::string_view> views(exts.begin(), exts.end());
                auto file = folder.resolve(path, std::span<const std::string_view>(views.data(), views.size()));
                if (!file) return std::nullopt;
                return pg::DataFolder::readFileAbsolute(*file);
            });
        engine_ = std::make_unique<pg::Engine>();
        engine_->setScreenSize(1080, 1920);
        if (drawn) {
            backend_ = std::make_unique<pg::SdlBackend>(pg::SdlBackend::Options{pg::SdlBackend::Mode::Offscreen});
            std::string error;
            if (!backend_->open(1080, 1920, error)) backend_.reset();
        }
        systems_ = std::make_unique<pg::EngineSystems>(*engine_);
        engine_->registerScene("CarSort", [this](pg::Scene&) { gm_ = &CarSort::buildCarSortScene(); });
        engine_->loadScene("CarSort");
        untilDealt();
        for (int i = 0; i < 3; ++i) engine_->step();
    }
    ~Screen() {
        systems_.reset();
        engine_.reset();
        backend_.reset();
        pg::Resources::instance().clear();
        pg::Resources::instance().setFileLoader(nullptr);
        CarSort::clearContentCache();
        pg::PreferenceStore::setCurrent(nullptr);
    }
    void untilDealt() {
        for (int i = 0; i < 60 && !(gm_ && gm_->dealt()); ++i) engine_->step();
    }
    void frame() {
        engine_->step(1.0f / 60.0f);
        if (backend_) backend_->draw(*engine_);
    }
    bool drawn() const { return backend_ != nullptr; }
    pg::SdlBackend& backend() { return *backend_; }
    CarSort::GameManagerCarSort& gm() { return *gm_; }
    pg::Engine& engine() { return *engine_; }

private:
    pg::PreferenceStore store_;
    std::unique_ptr<pg::Engine> engine_;
    std::unique_ptr<pg::SdlBackend> backend_;
    std::unique_ptr<pg::EngineSystems> systems_;
    CarSort::GameManagerCarSort* gm_ = nullptr;
};

// Restart: every car back to the pool, a new layout, drivable area and deal (solver check included).
void BM_LevelSetUp(benchmark::State& state) {
    Screen screen(levelFor(static_cast<int>(state.range(0))));
    int deals = 0;
    for (auto _ : state) {
        screen.gm().RestartLevel();
        screen.untilDealt();
        deals += screen.gm().dealsTried;
    }
    state.counters["lanes"] = screen.gm().totalTubesCount;
    state.counters["deals/setup"] = benchmark::Counter(deals, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelSetUp)->Arg(4)->Arg(10)->Arg(18)->Unit(benchmark::kMillisecond);

// Building a drivable area from its file (done once per layout and kept).
void BM_DrivableAreaBuild(benchmark::State& state) {
    Screen screen(1);
    const int L = static_cast<int>(state.range(0));
    for (auto _ : state) {
        pg::NavMesh::clearCache();
        auto mesh = pg::NavMesh::load("Navmesh/" + std::to_string(L) + ".0");
        benchmark::DoNotOptimize(mesh.get());
    }
}
BENCHMARK(BM_DrivableAreaBuild)->Arg(4)->Arg(10)->Arg(18)->Unit(benchmark::kMillisecond);

// Eight cars of an 18-lane board driving back and forth between two lanes' slots: the crowd
// update, the lanes' and cars' frame hooks, and (drawn) the frame on the GL renderer.
void drivingFrame(benchmark::State& state, bool drawn) {
    Screen screen(200, drawn);
    if (drawn && !screen.drawn()) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    auto& gm = screen.gm();
    std::vector<pg::NavAgent*> agents;
    std::vector<pg::Vec3> ends[2];
    for (int l = 0; l < gm.Level->childCount() && agents.size() < 8; ++l) {
        auto* lane = gm.Level->child(l);
        if (lane->childCount() == 0) continue;
        auto* car = lane->child(lane->childCount() - 1);
        auto* agent = car->getComponent<pg::NavAgent>();
        const pg::Vec3 here = car->transform().position();
        const pg::Vec3 there = gm.Level->child((l + 9) % gm.Level->childCount())->transform().transformPoint(CarSort::slotPosition(3));
        agent->setEnabled(true);
        agent->setDestination(there);
        agents.push_back(agent);
        ends[0].push_back(here);
        ends[1].push_back(there);
    }
    std::vector<int> leg(agents.size(), 1);
    auto steer = [&] {
        for (std::size_t k = 0; k < agents.size(); ++k)
            if (!agents[k]->pathPending() && agents[k]->remainingDistance() <= agents[k]->stoppingDistance + 0.5f) {
                leg[k] = 1 - leg[k];
                agents[k]->setDestination(ends[leg[k]][k]);
            }
    };
    // Drawn, the warm-up also covers a leg of the drive: the GL driver builds the shader variants
    // of what it shows (braking lights, turns) the first time it draws them.
    for (int i = 0; i < (drawn ? 150 : 30); ++i) {
        screen.frame();
        steer();
    }
    const auto before = bench::allocationCount();
    for (auto _ : state) {
        screen.frame();
        steer();
    }
    // Counted first: adding a counter is an allocation of its own.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
    int driving = 0;
    for (auto* a : agents) driving += a->enabled();
    state.counters["driving"] = driving;
    if (drawn) {
        const auto& stats = screen.backend().renderer()->stats();
        state.counters["drawCalls/frame"] = stats.drawCalls;
        state.counters["meshBatches"] = stats.meshBatches;
        state.counters["meshRenderers"] = stats.meshRenderers;
    }
}
void BM_EightCarsDriving(benchmark::State& state) { drivingFrame(state, false); }
void BM_EightCarsDrivingDrawn(benchmark::State& state) { drivingFrame(state, true); }
BENCHMARK(BM_EightCarsDriving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EightCarsDrivingDrawn)->Unit(benchmark::kMicrosecond);

// Deals as the game makes them: four cars of L - 2 kinds at random over the first L - 2 lanes.
CarSort::Board randomDeal(int L, std::mt19937& rng) {
    std::vector<int> cars;
    for (int k = 0; k < L - 2; ++k)
        for (int j = 0; j < 4; ++j) cars.push_back(k);
    std::shuffle(cars.begin(), cars.end(), rng);
    CarSort::Board b(static_cast<std::size_t>(L));
    for (std::size_t i = 0; i < cars.size(); ++i) b[i / 4].push_back(cars[i]);
    return b;
}

// The search over random deals at the biggest boards: the share it decides (every one, or a board
// could be shown without proof), p50 and p99 time and positions stored, the share that cannot be
// won, and the unwinnable boards the game would keep (a deal is kept only once proven winnable).
// Arguments: lanes, deals. PG_SOLVER_DEALS overrides the deal count.
void BM_SolverRandomDeals(benchmark::State& state) {
    const int L = static_cast<int>(state.range(0));
    int deals = static_cast<int>(state.range(1));
    if (const char* e = std::getenv("PG_SOLVER_DEALS")) deals = std::max(1, std::atoi(e));
    int decided = 0, unwinnable = 0, keptUnwinnable = 0;
    std::vector<double> millis, positions;
    CarSort::SolverSearch search;
    for (auto _ : state) {
        std::mt19937 rng(static_cast<std::uint32_t>(1000 + L));
        decided = unwinnable = keptUnwinnable = 0;
        millis.clear();
        positions.clear();
        for (int d = 0; d < deals; ++d) {
            const CarSort::Board b = randomDeal(L, rng);
            const auto t0 = std::chrono::steady_clock::now();
            search.reset(b, CarSort::kSolverNodeCap);
            while (!search.step(1L << 20)) {
            }
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            const auto& s = search.solution();
            positions.push_back(static_cast<double>(s.nodes));
            decided += s.result != CarSort::SolveResult::Unknown;
            unwinnable += s.result == CarSort::SolveResult::Unsolvable;
            // What the game does with the answer: only a proven win is dealt to the player.
            const bool kept = s.result == CarSort::SolveResult::Solvable;
            if (kept) {
                CarSort::Board replay = b;
                for (const auto& m : s.moves) CarSort::applyMove(replay, m);
                keptUnwinnable += !CarSort::isWon(replay);
            }
        }
    }
    auto at = [](std::vector<double>& v, int pct) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(pct) / 100)];
    };
    state.counters["deals"] = deals;
    state.counters["decided%"] = 100.0 * decided / deals;
    state.counters["unwinnable%"] = 100.0 * unwinnable / deals;
    state.counters["keptUnwinnable"] = keptUnwinnable;
    state.counters["p50_ms"] = at(millis, 50);
    state.counters["p99_ms"] = at(millis, 99);
    state.counters["max_ms"] = millis.back();
    state.counters["p50_positions"] = at(positions, 50);
    state.counters["p99_positions"] = at(positions, 99);
    state.counters["max_positions"] = positions.back();
}
BENCHMARK(BM_SolverRandomDeals)->Args({16, 10000})->Args({17, 10000})->Args({18, 10000})->Iterations(1)->Unit(benchmark::kSecond);

// One frame's slice of the search on the biggest boards: what the screen spends per frame while it
// checks a deal or a board at rest.
void BM_SolverSliceOf18Lanes(benchmark::State& state) {
    std::mt19937 rng(99);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    // One search reused for every board, as the screen does: once its tables have grown for the
    // biggest board so far, a slice allocates nothing.
    CarSort::SolverSearch search;
    std::vector<CarSort::Board> boards;
    for (int k = 0; k < 200; ++k) boards.push_back(randomDeal(18, rng));
    for (const auto& b : boards) {
        search.reset(b);
        while (!search.step(1L << 20)) {
        }
    }
    std::uint64_t sliceAllocations = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        search.reset(boards[next++ % boards.size()]);
        while (true) {
            const std::uint64_t a0 = bench::allocationCount();
            const auto t0 = std::chrono::steady_clock::now();
            const bool done = search.step(CarSort::GameManagerCarSort::kSolverNodesPerFrame);
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            sliceAllocations += bench::allocationCount() - a0;
            if (done) break;
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["slices"] = static_cast<double>(micros.size());
    state.counters["median_slice_us"] = micros[micros.size() / 2];
    state.counters["p99_slice_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_slice_us"] = micros.back();
    state.counters["allocations_in_slices"] = static_cast<double>(sliceAllocations);
}
BENCHMARK(BM_SolverSliceOf18Lanes)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
