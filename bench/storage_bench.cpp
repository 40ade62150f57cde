// Stored artwork: one whole save, and reading hostile files in place of progress and preview files
// (a GiB, a header claiming 8192 x 8192) next to an ordinary one; time and largest allocation.
// libs: pg_game
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "alloc_counter.h"
#include "core/artwork_files.h"
#include "core/global_values.h"
#include "platform/image/png_codec.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/storage_log.h"

namespace fs = std::filesystem;

namespace {

// Each benchmark here first builds a Folder, which makes a private data directory and installs it
// and a preference store as the current ones the artwork functions work with. The read cases then
// plant one file, reset the allocation peak and time repeated reads of it, and report() publishes
// the peak. The Folder must outlive every artwork call, since the globals point at its members.
struct Folder {
    // The process id keeps two runs at the same time from sharing, and deleting, one directory.
    fs::path root = fs::temp_directory_path() / ("pg-storage-bench-" + std::to_string(::getpid()));
    std::unique_ptr<pg::DataFolder> data;
    pg::PreferenceStore store;
    Folder() {
        // The refusals' log lines are the point of the hostile cases, not worth printing every time.
        pg::storage::setLogSink([](bool, std::string_view) {});
        // A run that was killed leaves its directory behind, and a later process can get the same
        // id.
        fs::remove_all(root);
        data = std::make_unique<pg::DataFolder>(root);
        setDataFolder(data.get());
        store.open(root / "preferences.sqlite");
        pg::PreferenceStore::setCurrent(&store);
    }
    ~Folder() {
        // The globals are cleared before the objects they point at go away, and the store is
        // closed before its file is deleted.
        setDataFolder(nullptr);
        pg::PreferenceStore::setCurrent(nullptr);
        store.close();
        fs::remove_all(root);
    }
};

pg::Image picture(int n) {
    pg::Image img(n, n, pg::PixelFormat::RGBA32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) img.setPixel32(x, y, {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5), 40, 255});
    return img;
}

// In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, high byte first: 8192
// becomes 00 00 20 00. Everything else, checksum included, stays that of the 1 x 1 picture.
std::vector<std::uint8_t> claiming(int w, int h) {
    auto bytes = pg::encodePng(pg::Image(1, 1, pg::PixelFormat::RGBA32));
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(16 + i)] = static_cast<std::uint8_t>(static_cast<unsigned>(w) >> (24 - 8 * i));
        bytes[static_cast<std::size_t>(20 + i)] = static_cast<std::uint8_t>(static_cast<unsigned>(h) >> (24 - 8 * i));
    }
    return bytes;
}

void report(benchmark::State& state) { state.counters["largest_alloc_bytes"] = static_cast<double>(bench::largestAllocation()); }

void BM_SavePicture(benchmark::State& state) {
    Folder f;
    const int n = static_cast<int>(state.range(0));
    const pg::Image colour = picture(n), grey = picture(n);
    for (auto _ : state) benchmark::DoNotOptimize(artwork::savePicture(3, 7, colour, grey, 0.5f));
}
BENCHMARK(BM_SavePicture)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_ReadProgressFile(benchmark::State& state) {
    Folder f;
    f.data->writeFileAtomic(artwork::colorProgressFile(3, 7), pg::encodePng(picture(64)));
    // Reset after the setup, so encoding the planted file doesn't count towards the peak.
    bench::resetLargestAllocation();
    for (auto _ : state) benchmark::DoNotOptimize(artwork::readColorProgress(3, 7, 64, 64));
    report(state);
}
BENCHMARK(BM_ReadProgressFile)->Unit(benchmark::kMicrosecond);

void BM_ReadProgressFileOfOneGiB(benchmark::State& state) {
    Folder f;
    f.data->writeFileAtomic(artwork::colorProgressFile(3, 7), pg::encodePng(picture(64)));
    // Growing the file keeps the valid PNG at its front and fills the rest with zeros.
    fs::resize_file(f.root / artwork::colorProgressFile(3, 7), std::uintmax_t{1} << 30);
    bench::resetLargestAllocation();
    for (auto _ : state) benchmark::DoNotOptimize(artwork::readColorProgress(3, 7, 64, 64));
    report(state);
}
BENCHMARK(BM_ReadProgressFileOfOneGiB)->Unit(benchmark::kMicrosecond);

void BM_ReadPreviewClaiming8192(benchmark::State& state) {
    Folder f;
    f.data->writeFileAtomic(artwork::previewFile(3, 7), claiming(8192, 8192));
    const std::string path = (f.root / artwork::previewFile(3, 7)).string();
    bench::resetLargestAllocation();
    for (auto _ : state) benchmark::DoNotOptimize(artwork::readStoredImage(path));
    report(state);
}
BENCHMARK(BM_ReadPreviewClaiming8192)->Unit(benchmark::kMicrosecond);

}  // namespace
