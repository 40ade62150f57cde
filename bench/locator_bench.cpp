// Finding the last cells: the locator's per-frame work on a selected colour's remaining cells, and its heap allocations.
// libs: pg_game
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "pixel_art/cell_locator.h"
#include "pixel_art/palette.h"

namespace {

using PixelArtProject::CellList;
using PixelArtProject::OffscreenCells;

// A 96 x 96 picture whose selected colour has every fourth cell: the most an imported picture holds.
void BM_LocatorFramePanning(benchmark::State& state) {
    const int W = static_cast<int>(state.range(0));
    std::vector<int> positions(static_cast<std::size_t>(W) * static_cast<std::size_t>(W), -1);
    CellList cells(&positions);
    for (int i = 0; i < W * W; i += 4) cells.push_back(i);
    OffscreenCells found;
    float shift = 0;
    const std::uint64_t before = bench::allocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        // The view moves every frame (a pan), so every frame counts the cells again.
        shift += 0.01f;
        PixelArtProject::locateOffscreenCells(cells, W, {-W / 2.0f + shift, -W / 2.0f}, {-W * 2.0f, -3.0f, 4, 6}, found);
        benchmark::DoNotOptimize(found);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_LocatorFramePanning)->Arg(32)->Arg(96)->Arg(256);

}  // namespace
