// The application's persistent data folder: artwork and progress files, written whole and atomically.
#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

// Game code names files relative to the folder ("List/3/12c.png"); a name that would leave the
// folder (absolute, with a ".." segment, or through a folder link beneath the root) is refused with a
// log line. Code that really holds an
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

    // Whole file; nullopt when it is missing (not logged: a missing progress file is normal), unreadable
    // or larger than maxBytes (logged; the size is checked before anything is read or allocated).
    // Every read is bounded: no file the game stores or ships comes near kReadByteLimit.
    static constexpr std::size_t kReadByteLimit = std::size_t{64} << 20;
    std::optional<std::vector<std::uint8_t>> readFile(std::string_view relative, std::size_t maxBytes = kReadByteLimit) const;
    static std::optional<std::vector<std::uint8_t>> readFileAbsolute(const std::filesystem::path& file,
                                                                     std::size_t maxBytes = kReadByteLimit);
    // What reading a file found, for callers that must tell a missing file from one that is there
    // but cannot be read (which must then never be written over unasked).
    enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };
    ReadStatus readFileChecked(std::string_view relative, std::size_t maxBytes, std::vector<std::uint8_t>& out) const;
    // The same, but a link at the name is not followed (Unreadable): for names only the game makes.
    ReadStatus readPlainFile(std::string_view relative, std::size_t maxBytes, std::vector<std::uint8_t>& out) const;

    // A file no reader knows of yet (a save's staged file): created or truncated, written and synced,
    // with missing parent folders made. Its folder is not synced, so a caller
    // writing several syncs each folder once (syncFolder) before anything names the files. On failure
    // nothing is left behind.
    bool writeNewFile(std::string_view relative, std::span<const std::uint8_t> bytes) const;
    // Makes the names created, renamed or removed in the folder (relative; empty for the root) survive
    // a power cut. False (logged) when the folder cannot be opened or synced.
    bool syncFolder(std::string_view relative) const;

    // Renames from over to (both relative), then syncs the folder so the move survives a power cut;
    // FolderSync::Later leaves that to the caller (one syncFolder after several moves).
    enum class FolderSync { Now, Later };
    bool move(std::string_view from, std::string_view to, FolderSync sync = FolderSync::Now) const;
    // Keeps a second name for the file (a hard link, or a rename where links are not offered) so
    // that replacing it cannot lose its bytes: name + suffix, or name + suffix + "-2", "-3" ... when taken.
    // The name used, or nullopt (logged).
    std::optional<std::string> keepAside(std::string_view relative, std::string_view suffix) const;
    // Every file under the folder, at any depth, whose name ends with suffix (links too, not followed):
    // relative names, sorted.
    std::vector<std::string> findFiles(std::string_view suffix) const;
    // Removes the temp files that writes cut short (a killed process) left anywhere in the folder.
    // Returns how many went.
    int removeLeftoverTempFiles() const;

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
