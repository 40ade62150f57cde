// The picture of the day made against the packaged pictures (whole, and its longest step), and a backup of 200 started pictures written and read.
// libs: pg_game
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/artwork_files.h"
#include "core/backup.h"
#include "core/daily_picture.h"
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"
#include "platform/storage/asset_folder.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"

namespace {

namespace fs = std::filesystem;

// The loader keeps a reference to the folder, so it must be removed before the folder goes out of
// scope. It ignores the extensions the caller asks for and tries only .png.
void useAssets(pg::AssetFolder& assets) {
    pg::Resources::instance().setFileLoader([&assets](std::string_view path, const std::vector<std::string>&) {
        auto file = assets.resolve(path, {".png"});
        return file ? pg::DataFolder::readFileAbsolute(*file) : std::nullopt;
    });
}

void BM_DailyPicture(benchmark::State& state) {
    pg::AssetFolder assets(fs::path(PG_BINARY_DIR) / "assets");
    useAssets(assets);
    double longestStepMs = 0;
    int day = 20821;
    for (auto _ : state) {
        // Each iteration makes a different day's picture, 20821 and then 20822, so the timing
        // covers varied work.
        daily::Maker maker(day++);
        for (bool done = false; !done;) {
            const auto t0 = std::chrono::steady_clock::now();
            done = maker.step();
            // Keeps the longest single step over all iterations, while the benchmark's own time
            // covers whole pictures.
            longestStepMs = std::max(longestStepMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(maker.picture());
    }
    state.counters["longest_step_ms"] = longestStepMs;
    pg::Resources::instance().setFileLoader(nullptr);
}
BENCHMARK(BM_DailyPicture)->Unit(benchmark::kMillisecond);

// A player with 200 started 96 x 64 pictures and their records.
struct Player {
    // The process id keeps benchmark processes running at the same time out of each other's
    // folders.
    fs::path root = fs::temp_directory_path() / ("pg-bench-backup-" + std::to_string(::getpid()));
    pg::DataFolder folder{root};
    pg::PreferenceStore store;
    Player() {
        store.openInMemory();
        pg::PreferenceStore::setCurrent(&store);
        setDataFolder(&folder);
        pg::Image layer(96, 64, pg::PixelFormat::RGBA32);
        // The colours stay within a byte (at most 95 * 2 = 190 and 63 * 3 = 189). Columns 0 to 49
        // are opaque and 50 to 95 fully transparent, like a partly painted layer.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) layer.setPixel32(x, y, {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3), 90, static_cast<std::uint8_t>(x < 50 ? 255 : 0)});
        const auto png = pg::encodePng(layer);
        // Picture 10 gets first number 10 % 7 = 3 and the key "P3-10". As m never repeats, there
        // are 200 distinct keys, each with a progress file and a preview.
        for (int m = 0; m < 200; ++m) {
            folder.writeFileAtomic(artwork::colorProgressFile(m % 7, m), png);
            folder.writeFileAtomic(artwork::previewFile(m % 7, m), png);
            store.setFloat("P" + std::to_string(m % 7) + "-" + std::to_string(m), 52);
        }
    }
    ~Player() {
        // The global pointers refer to members of this object, so they are cleared before those
        // members are destroyed.
        setDataFolder(nullptr);
        pg::PreferenceStore::setCurrent(nullptr);
        fs::remove_all(root);
    }
};

void BM_BackupWrite(benchmark::State& state) {
    Player player;
    std::size_t bytes = 0;
    // Collecting the player's files is timed along with writing the archive; the size reported is
    // that of the last iteration.
    for (auto _ : state) bytes = backup::write(backup::collect()).size();
    state.counters["archive_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_BackupWrite)->Unit(benchmark::kMillisecond);

void BM_BackupReadAndCheck(benchmark::State& state) {
    Player player;
    // Built once before the loop, so only reading the archive back is timed.
    const auto archive = backup::write(backup::collect());
    for (auto _ : state) benchmark::DoNotOptimize(backup::read(archive).contents.has_value());
}
BENCHMARK(BM_BackupReadAndCheck)->Unit(benchmark::kMillisecond);

}  // namespace
