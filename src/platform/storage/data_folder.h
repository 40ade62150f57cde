// The application's persistent data folder: artwork and progress files, written whole and atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

// Game code names files relative to the folder ("List/3/12c.png"); a name that would leave the
// folder (absolute, or with a ".." segment) is refused with a log line. Code that really holds an
// absolute path uses the *Absolute functions. Failures are logged and reported as false or nullopt.
class DataFolder {
public:
    // Creates the folder (with parents) if missing.
    explicit DataFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    // root / relative; nullopt (logged) if relative leaves the folder. An empty name is the root itself.
    std::optional<std::filesystem::path> path(std::string_view relative) const;

    // Replaces the file with exactly these bytes, creating missing parent folders. A reader sees the
    // old content or the new, never a mix: temp file beside the target, write, fsync, rename, fsync
    // the folder. On failure the old file is untouched and no temp file is left behind.
    bool writeFileAtomic(std::string_view relative, std::span<const std::uint8_t> bytes) const;
    bool writeTextAtomic(std::string_view relative, std::string_view text) const;
    static bool writeFileAtomicAbsolute(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

    // Whole file; nullopt when it is missing (not logged: a missing progress file is normal) or unreadable (logged).
    std::optional<std::vector<std::uint8_t>> readFile(std::string_view relative) const;
    static std::optional<std::vector<std::uint8_t>> readFileAbsolute(const std::filesystem::path& file);

    // True for an existing regular file.
    bool exists(std::string_view relative) const;
    // Removes a file (or an empty folder). Removing what is not there succeeds.
    bool remove(std::string_view relative) const;
    bool createFolder(std::string_view relative) const;
    // Names of the regular files directly inside the folder, sorted; temp files of unfinished writes are left out.
    std::vector<std::string> listFiles(std::string_view folder = {}) const;

private:
    std::filesystem::path root_;
};

}  // namespace pg
