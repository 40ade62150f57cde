// Shared helpers of the storage tests: a scratch folder per test and a capture of storage log lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/storage/storage_log.h"

namespace pg::testing {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pg-storage-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, so the string has to
        // be writable and holds the real path afterwards.
        const char* made = ::mkdtemp(pattern.data());
        if (!made) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Gives the owner's rights back first, since a folder without them could not be emptied.
        // The error_code overloads keep a failed cleanup from throwing out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void writeRaw(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Writes by length, so NUL bytes in the content are kept.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
inline std::string readRaw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Collects storage log lines for the lifetime of the object, then puts the previous sink back.
class LogCapture {
public:
    LogCapture() : previous_(storage::logSink()) {
        // The list is shared by every capture, so a new one drops what an earlier one collected.
        // Nested captures would lose the outer one's lines.
        lines().clear();
        storage::setLogSink(&LogCapture::sink);
    }
    ~LogCapture() { storage::setLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int errors() const {
        int n = 0;
        // Only lines flagged as errors count here, while contains() searches the others as well.
        for (const auto& [error, text] : lines()) n += error ? 1 : 0;
        return n;
    }
    bool contains(std::string_view fragment) const {
        for (const auto& line : lines()) {
            if (line.second.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    void clear() { lines().clear(); }

private:
    // Static because the sink is a plain function without an object to store into.
    static std::vector<std::pair<bool, std::string>>& lines() {
        static std::vector<std::pair<bool, std::string>> all;
        return all;
    }
    // Copies the text, since the view need not outlive the call.
    static void sink(bool error, std::string_view message) { lines().emplace_back(error, std::string(message)); }

    storage::LogSink previous_;
};

}  // namespace pg::testing
