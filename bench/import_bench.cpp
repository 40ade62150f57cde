// Importing the player's own picture: a 4000 x 3000 photo decoded, scaled and reduced to a puzzle, with the largest buffer it needs.
// libs: pg_game
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>


#include "alloc_counter.h"
#include "core/picture_import.h"
#include "../tests/support/jpeg_encode.h"
#include "platform/image/png_codec.h"

namespace {

// Smooth shapes and sensor noise, as a photo has: thousands of distinct colours.
pg::Image photo(int w, int h) {
    pg::Image img(w, h, pg::PixelFormat::RGBA32);
    auto px = img.bytesForWriting();
    unsigned seed = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = static_cast<int>((seed >> 24) % 13) - 6;
            const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y) / h;
            const bool car = std::hypot(fx - 0.5f, (fy - 0.4f) * 2) < 0.3f;
            const int r = car ? 200 : static_cast<int>(90 + 120 * fy), g = car ? 40 : static_cast<int>(140 + 60 * std::sin(fx * 9)), b = car ? 50 : 220;
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            p[0] = static_cast<std::uint8_t>(std::clamp(r + n, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(g + n, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(b + n, 0, 255));
            p[3] = 255;
        }
    return img;
}

void run(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    bench::resetLargestAllocation();
    std::size_t colours = 0;
    for (auto _ : state) {
        auto made = picture_import::makePuzzle(file);
        benchmark::DoNotOptimize(made);
        colours = made.puzzle ? static_cast<std::size_t>(made.puzzle->colour.width()) : 0;
    }
    state.counters["largest_allocation_MiB"] = static_cast<double>(bench::largestAllocation()) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = static_cast<double>(file.size()) / (1024.0 * 1024.0);
    state.counters["cells_wide"] = static_cast<double>(colours);
}

// The largest allocation is the peak's bulk: the decoded picture (a JPEG is decoded at a reduced DCT scale).
void BM_ImportJpegPhoto4000x3000(benchmark::State& state) {
    static const auto file = fixture::encodeJpeg(photo(4000, 3000), 90);
    run(state, file);
}
BENCHMARK(BM_ImportJpegPhoto4000x3000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportPngPhoto4000x3000(benchmark::State& state) {
    static const auto file = pg::encodePng(photo(4000, 3000));
    run(state, file);
}
BENCHMARK(BM_ImportPngPhoto4000x3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
