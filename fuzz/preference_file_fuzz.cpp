// A hostile preference store file: opening it (moving it aside when damaged), reading keys, and the
// start-up repair that follows the file moves a store says are owed. The repair acts inside a
// scratch data folder and may never touch anything outside it.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "core/artwork_files.h"
#include "core/save_transaction.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/storage_log.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("pg-fuzz-prefs-" + std::to_string(::getpid()));
    static const bool quiet = [] {
        pg::storage::setLogSink([](bool, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::error_code ec;
    fs::remove_all(root, ec);
    const fs::path data_ = root / "data";
    fs::create_directories(data_ / "List/3", ec);
    std::ofstream(data_ / "List/3/7.png") << "kept";
    std::ofstream(root / "outside.png") << "outside";
    std::ofstream(data_ / "preferences.sqlite", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        pg::PreferenceStore store;
        store.open(data_ / "preferences.sqlite");
        pg::PreferenceStore::setCurrent(&store);
        pg::DataFolder folder(data_);
        setDataFolder(&folder);
        (void)store.getInt("numberofHint", 10);
        (void)store.getFloat("P3-7", 0);
        (void)store.getString("Progress", "");
        artwork::finishInterruptedSaves();
        setDataFolder(nullptr);
        pg::PreferenceStore::setCurrent(nullptr);
    }
    std::ifstream outside(root / "outside.png");
    std::string text;
    outside >> text;
    if (text != "outside") __builtin_trap();
    return 0;
}
