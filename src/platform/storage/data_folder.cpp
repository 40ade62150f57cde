// File operations of the data folder on POSIX calls, so that each step of an atomic write can be checked.
#include "platform/storage/data_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/storage/path_rules.h"
#include "platform/storage/storage_log.h"

namespace pg {

namespace fs = std::filesystem;
using storage::logError;

namespace {

// tempPathFor puts this ending on every temp name, listFiles hides names that carry it, and
// removeLeftoverTempFiles searches for it. With a different ending here, temp files already on
// disk would show up in listings and would not be swept.
constexpr std::string_view kTempSuffix = ".pgtmp";

std::string errnoText(int error) { return std::strerror(error); }

std::string describe(const fs::path& file, const char* step, int error) {
    return "data folder: " + std::string(step) + " " + file.string() + ": " + errnoText(error);
}

// Hidden, unique per process and call, and short enough for any file-name limit.
fs::path tempPathFor(const fs::path& target) {
    // The PID keeps processes apart and the counter keeps calls apart, so two threads writing the
    // same target get different temp files.
    static std::atomic<unsigned> counter{0};
    std::string base = target.filename().string();
    // Only the temp name is cut, the target keeps its full name. The first call in process 4321
    // for "12c.png" gives ".12c.png.4321.0.pgtmp", a shape that writerStillRuns parses.
    if (base.size() > 64) base.resize(64);
    const std::string name = "." + base + "." + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1)) + std::string(kTempSuffix);
    // Beside the target, because rename cannot cross file systems.
    return target.parent_path() / name;
}

// One write may take fewer bytes than asked, so the loop goes on from done: of 10 bytes, a write
// of 4 is followed by one for the remaining 6. An empty span succeeds without a write. On failure
// errno is left for the caller to report.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Syncing a file does not have to make its name durable; the name is an entry of the folder, which
// needs an fsync of its own.
bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logError(describe(folder, "cannot open folder to sync", errno));
        return false;
    }
    // Some file systems do not sync folders; the file itself is already in place then.
    bool ok = true;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        logError(describe(folder, "cannot sync folder", errno));
        ok = false;
    }
    ::close(fd);
    return ok;
}

// Creates the missing folders down to folder; the new names are synced into their parents, so a
// file synced into a new folder cannot vanish with the folder after a power cut.
bool createFolders(const fs::path& folder) {
    // Recurses up to the nearest existing folder, then creates on the way back. With only "a"
    // present, "a/b/c" makes b and syncs a, then makes c and syncs b.
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    // A file system root is its own parent, so the comparison with folder is what ends the
    // recursion there.
    if (folder.has_parent_path() && folder.parent_path() != folder && !createFolders(folder.parent_path())) return false;
    // EEXIST is no failure: another thread or process may have made the folder since the check
    // above.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        logError(describe(folder, "cannot create", errno));
        return false;
    }
    syncFolder(folder.has_parent_path() ? folder.parent_path() : fs::path("."));
    return true;
}

}  // namespace

DataFolder::DataFolder(fs::path root) {
    // Absolute, so that paths handed out still hold as "file://" URLs.
    std::error_code ec;
    root_ = fs::absolute(root, ec).lexically_normal();
    // After normalising, "/data/game/" has an empty last part and becomes "/data/game". A bare "/"
    // equals its root path and is kept.
    if (!root_.has_filename() && root_ != root_.root_path()) root_ = root_.parent_path();  // drop a trailing '/'
    // If no absolute path can be formed, the path is used as it was given. This test must come
    // before the next call, which sets ec anew.
    if (ec) root_ = std::move(root);
    fs::create_directories(root_, ec);
    if (ec) logError("data folder: cannot create " + root_.string() + ": " + ec.message());
}

// Relative names are checked here in two stages: first the text alone, then the folders on disk.
// The text check has to come first, since the walk below relies on the name having no ".." part.
std::optional<fs::path> DataFolder::path(std::string_view relative) const {
    // Callers that need a file must refuse the empty name themselves, as writeFileAtomic,
    // writeNewFile and remove do; otherwise they would act on the root.
    if (relative.empty()) return root_;
    if (!storage::isContainedRelativePath(relative)) {
        logError("data folder: refused a name that leaves the folder: \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    fs::path full = root_ / fs::path(relative);
    // A folder link on the way would take the name outside the folder: the folders beneath the root
    // are checked as they stand (a missing one is made fresh by the writer).
    fs::path folder = root_;
    // For "List/3/12c.png" the walk looks at List and List/3, not at the last part. A link there
    // is left to the caller: readPlainFile refuses it, readFile follows it.
    const fs::path parent = fs::path(relative).parent_path();
    for (const auto& part : parent) {
        folder /= part;
        struct stat info {};
        // lstat describes the link itself; stat would follow it and S_ISLNK could never be true.
        if (::lstat(folder.c_str(), &info) != 0) break;
        if (S_ISLNK(info.st_mode)) {
            logError("data folder: refused a name through the link " + folder.string() + ": \"" + std::string(relative) + "\"");
            return std::nullopt;
        }
    }
    return full;
}

bool DataFolder::writeFileAtomicAbsolute(const fs::path& file, std::span<const std::uint8_t> bytes) {
    // A path such as "List/" ends in an empty file name, so there is nothing to rename onto.
    if (file.filename().empty()) {
        logError("data folder: write to a folder name: " + file.string());
        return false;
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        logError("data folder: cannot create " + folder.string() + ": " + ec.message());
        return false;
    }

    const fs::path temp = tempPathFor(file);
    // O_EXCL makes the open fail if anything, even a link, already has the temp name, so no
    // existing file is written into.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError(describe(temp, "cannot create", errno));
        return false;
    }
    // errno is copied first because unlink may change it. The lambda returns false so that each
    // failing step can clean up, log and return in one statement.
    auto abandon = [&](const char* step) {
        const int error = errno;
        ::unlink(temp.c_str());
        logError(describe(file, step, error));
        return false;
    };
    if (!writeAll(fd, bytes)) {
        ::close(fd);
        return abandon("cannot write");
    }
    // The content must be on disk before the rename. Otherwise a power cut could leave the new
    // name pointing at an empty or partial file.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return abandon("cannot sync");
    }
    // Some file systems report a delayed write error only at close, so it is checked while the old
    // file is still in place.
    if (::close(fd) != 0) return abandon("cannot close");
    // Replaces the target in one step. A link at that name is itself replaced and the file it
    // points to is not touched.
    if (::rename(temp.c_str(), file.c_str()) != 0) return abandon("cannot replace");
    // The new content is already in place, so a failed sync is logged but does not turn the result
    // into false.
    pg::syncFolder(folder);
    return true;
}

// Unlike writeFileAtomicAbsolute, this writes straight under the final name, so a reader could see
// a half-written file. Use it only for names that nothing reads yet.
bool DataFolder::writeNewFile(std::string_view relative, std::span<const std::uint8_t> bytes) const {
    const auto file = path(relative);
    if (!file || relative.empty()) return false;
    if (!createFolders(file->parent_path())) return false;
    // Never written through a link planted at the name: the link goes, the file is made in its place.
    int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    // O_NOFOLLOW reports a link at the name as ELOOP. unlink removes the link and not its target,
    // and the open is tried once more.
    if (fd < 0 && errno == ELOOP && ::unlink(file->c_str()) == 0)
        fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        logError(describe(*file, "cannot create", errno));
        return false;
    }
    const char* step = nullptr;
    // step holds the first failure, and the sync is skipped once a write has failed. It stays null
    // when everything worked.
    if (!writeAll(fd, bytes)) step = "cannot write";
    else if (::fsync(fd) != 0) step = "cannot sync";
    const int error = errno;
    if (::close(fd) != 0 && !step) step = "cannot close";
    if (!step) return true;
    ::unlink(file->c_str());
    logError(describe(*file, step, error));
    return false;
}

bool DataFolder::syncFolder(std::string_view relative) const {
    const auto folder = path(relative);
    // The pg:: prefix is needed: inside the class, plain syncFolder means this member, not the
    // free function.
    return folder && pg::syncFolder(*folder);
}

bool DataFolder::writeFileAtomic(std::string_view relative, std::span<const std::uint8_t> bytes) const {
    if (relative.empty()) {
        logError("data folder: write without a file name");
        return false;
    }
    const auto file = path(relative);
    return file && writeFileAtomicAbsolute(*file, bytes);
}

bool DataFolder::writeTextAtomic(std::string_view relative, std::string_view text) const {
    // Views the text's bytes without copying them; no terminating NUL is written.
    return writeFileAtomic(relative, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

namespace {

// The one reader behind every read of the folder: O_NONBLOCK so that a FIFO cannot hang the game
// (it is refused like any non-file), and the size checked before anything is allocated.
DataFolder::ReadStatus readBounded(const fs::path& file, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                                   bool followLink = true) {
    // Cleared before anything can fail, so a result other than Ok leaves the buffer empty instead
    // of holding old or partial content.
    bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        // ENOTDIR means a parent in the path is a file, so the name cannot exist either. Both
        // cases are normal and not logged.
        if (errno == ENOENT || errno == ENOTDIR) return DataFolder::ReadStatus::Missing;
        logError(describe(file, "cannot open", errno));
        return DataFolder::ReadStatus::Unreadable;
    }
    struct stat info {};
    // The open descriptor is examined, not the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        logError(describe(file, "not a readable file", error));
        return DataFolder::ReadStatus::Unreadable;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        logError("data folder: " + file.string() + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                 std::to_string(maxBytes) + " it may hold; not read");
        return DataFolder::ReadStatus::TooLarge;
    }
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[1 << 16];
    // Reads to the end of the file instead of trusting the size taken above. With a limit of
    // 100000, a read of 65536 bytes followed by one of 40000 makes 105536 and ends as TooLarge;
    // exactly 100000 would pass.
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            bytes.clear();
            logError(describe(file, "cannot read", error));
            return DataFolder::ReadStatus::Unreadable;
        }
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            bytes.clear();
            logError("data folder: " + file.string() + " grew past " + std::to_string(maxBytes) + " bytes; not read");
            return DataFolder::ReadStatus::TooLarge;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return DataFolder::ReadStatus::Ok;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DataFolder::readFileAbsolute(const fs::path& file, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    if (readBounded(file, maxBytes, bytes) != ReadStatus::Ok) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> DataFolder::readFile(std::string_view relative, std::size_t maxBytes) const {
    const auto file = path(relative);
    if (!file) return std::nullopt;
    return readFileAbsolute(*file, maxBytes);
}

DataFolder::ReadStatus DataFolder::readFileChecked(std::string_view relative, std::size_t maxBytes,
                                                   std::vector<std::uint8_t>& out) const {
    const auto file = path(relative);
    // A refused name is Unreadable, not Missing, so a caller does not take it for a free name.
    // Here out keeps its old content.
    if (!file) return ReadStatus::Unreadable;
    return readBounded(*file, maxBytes, out);
}

DataFolder::ReadStatus DataFolder::readPlainFile(std::string_view relative, std::size_t maxBytes,
                                                 std::vector<std::uint8_t>& out) const {
    const auto file = path(relative);
    if (!file) return ReadStatus::Unreadable;
    return readBounded(*file, maxBytes, out, false);
}

// rename replaces an existing file at the target without asking, so a caller that must keep it has
// to check or use keepAside first.
bool DataFolder::move(std::string_view from, std::string_view to, FolderSync sync) const {
    const auto source = path(from);
    const auto target = path(to);
    if (!source || !target) return false;
    if (::rename(source->c_str(), target->c_str()) != 0) {
        logError(describe(*source, ("cannot move to " + target->string() + ":").c_str(), errno));
        return false;
    }
    if (sync == FolderSync::Now) pg::syncFolder(target->parent_path());
    return true;
}

std::optional<std::string> DataFolder::keepAside(std::string_view relative, std::string_view suffix) const {
    const auto source = path(relative);
    if (!source) return std::nullopt;
    for (int n = 1; n < 100; ++n) {
        // With "save.json" and ".old" the names tried are "save.json.old", "save.json.old-2" and
        // so on up to "-99".
        std::string name = std::string(relative) + std::string(suffix) + (n > 1 ? "-" + std::to_string(n) : "");
        const auto target = path(name);
        if (!target) return std::nullopt;
        // link fails with EEXIST instead of replacing, so testing for a free name and taking it
        // are one step and an earlier copy is not overwritten.
        if (::link(source->c_str(), target->c_str()) == 0) {
            pg::syncFolder(target->parent_path());
            return name;
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == EXDEV || errno == ENOTSUP || errno == EMLINK) {
            // No hard links here: the file itself moves; its writer puts a new one in its place.
            struct stat info {};
            // rename would replace whatever is there, so a taken name is skipped first. lstat also
            // counts a dangling link as taken.
            if (::lstat(target->c_str(), &info) == 0) continue;
            if (::rename(source->c_str(), target->c_str()) == 0) {
                pg::syncFolder(target->parent_path());
                return name;
            }
        }
        logError(describe(*source, "cannot keep aside", errno));
        return std::nullopt;
    }
    logError("data folder: too many copies kept aside of " + source->string());
    return std::nullopt;
}

std::vector<std::string> DataFolder::findFiles(std::string_view suffix) const {
    std::vector<std::string> names;
    std::error_code ec;
    // Subfolders that may not be opened are passed over instead of ending the search.
    fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A link is listed as itself (never followed), so that a link planted at such a name goes too.
        std::error_code typeError;
        if (!it->is_symlink(typeError) && !it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        // Relative to the root, so that a result can be handed back to the methods taking relative
        // names, as removeLeftoverTempFiles does.
        if (name.ends_with(suffix)) names.push_back(it->path().lexically_relative(root_).string());
    }
    // A missing root just gives an empty list. After other errors the names found so far are still
    // returned.
    if (ec && ec != std::errc::no_such_file_or_directory)
        logError("data folder: search of " + root_.string() + " cut short: " + ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// ".name.PID.N.pgtmp": a temp file of a process that still runs (another copy of the game) may
// still be written, so it is left to that process.
bool writerStillRuns(const std::string& relative) {
    // Parsed from the right because the base name may contain dots: ".a.b.png.4321.7.pgtmp" gives
    // the counter 7, then the PID 4321. The name must end with kTempSuffix, as findFiles ensures,
    // or the subtraction below would wrap.
    const std::string name = fs::path(relative).filename().string();
    const std::size_t end = name.size() - kTempSuffix.size();
    const std::size_t counterDot = name.rfind('.', end - 1);
    // The test for 0 keeps counterDot - 1 from wrapping. A file named just ".pgtmp" ends here,
    // since its only dot is at 0.
    if (counterDot == std::string::npos || counterDot == 0) return false;
    const std::size_t pidDot = name.rfind('.', counterDot - 1);
    if (pidDot == std::string::npos) return false;
    const std::string digits = name.substr(pidDot + 1, counterDot - pidDot - 1);
    // Nine digits at most, so the value stays below 2^31 and stol cannot throw. A name that does
    // not parse counts as having no writer and may be removed.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does,
    // under another user. Zero is excluded because kill would take it as the caller's process
    // group. This process's own PID counts as leftover.
    return pid != ::getpid() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

// Must not run while this process is writing atomically, because its own temp files are not
// spared. findFiles returns the whole list first, so nothing is deleted during the walk.
int DataFolder::removeLeftoverTempFiles() const {
    int removed = 0;
    for (const auto& name : findFiles(kTempSuffix)) {
        if (!writerStillRuns(name) && remove(name)) ++removed;
    }
    if (removed) storage::logInfo("data folder: removed " + std::to_string(removed) + " temp files of interrupted writes");
    return removed;
}

bool DataFolder::exists(std::string_view relative) const {
    const auto file = path(relative);
    std::error_code ec;
    // Follows a link at the last part, so a link to a regular file counts as existing. A failed
    // query gives false.
    return file && fs::is_regular_file(*file, ec);
}

bool DataFolder::remove(std::string_view relative) const {
    if (relative.empty()) {
        logError("data folder: refused to remove the folder itself");
        return false;
    }
    const auto file = path(relative);
    if (!file) return false;
    std::error_code ec;
    // Removes a link itself, not what it points to, and fails on a folder that still has entries.
    fs::remove(*file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        logError("data folder: cannot remove " + file->string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool DataFolder::createFolder(std::string_view relative) const {
    const auto folder = path(relative);
    if (!folder) return false;
    std::error_code ec;
    // An existing folder counts as success. Unlike createFolders, this does not sync the new names
    // into their parents.
    fs::create_directories(*folder, ec);
    if (ec) {
        logError("data folder: cannot create " + folder->string() + ": " + ec.message());
        return false;
    }
    return true;
}

std::vector<std::string> DataFolder::listFiles(std::string_view folder) const {
    std::vector<std::string> names;
    const auto dir = path(folder);
    if (!dir) return names;
    std::error_code ec;
    fs::directory_iterator it(*dir, ec);
    if (ec) {
        // A folder not made yet is normal and gives an empty list without a log line. The caller
        // cannot tell it from an empty folder.
        if (ec != std::errc::no_such_file_or_directory) {
            logError("data folder: cannot list " + dir->string() + ": " + ec.message());
        }
        return names;
    }
    // increment(ec) rather than a range loop, which would throw on a folder that vanishes mid-listing.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // The test follows links: a link to a regular file is listed, a dangling one is not.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (!name.ends_with(kTempSuffix)) names.push_back(std::move(name));
    }
    if (ec) logError("data folder: listing of " + dir->string() + " cut short: " + ec.message());
    // Directory order is unspecified; sorting gives callers the same order on each run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pg
