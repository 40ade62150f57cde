// File operations of the data folder on POSIX calls, so that each step of an atomic write can be checked.
#include "platform/storage/data_folder.h"

#include <fcntl.h>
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

constexpr std::string_view kTempSuffix = ".pgtmp";

std::string errnoText(int error) { return std::strerror(error); }

std::string describe(const fs::path& file, const char* step, int error) {
    return "data folder: " + std::string(step) + " " + file.string() + ": " + errnoText(error);
}

// Hidden, unique per process and call, and short enough for any file-name limit.
fs::path tempPathFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string base = target.filename().string();
    if (base.size() > 64) base.resize(64);
    const std::string name = "." + base + "." + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1)) + std::string(kTempSuffix);
    return target.parent_path() / name;
}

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

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logError(describe(folder, "cannot open folder to sync", errno));
        return;
    }
    // Some file systems do not sync folders; the file itself is already in place then.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        logError(describe(folder, "cannot sync folder", errno));
    }
    ::close(fd);
}

}  // namespace

DataFolder::DataFolder(fs::path root) {
    // Absolute, so that paths handed out still hold as "file://" URLs.
    std::error_code ec;
    root_ = fs::absolute(root, ec).lexically_normal();
    if (!root_.has_filename() && root_ != root_.root_path()) root_ = root_.parent_path();  // drop a trailing '/'
    if (ec) root_ = std::move(root);
    fs::create_directories(root_, ec);
    if (ec) logError("data folder: cannot create " + root_.string() + ": " + ec.message());
}

std::optional<fs::path> DataFolder::path(std::string_view relative) const {
    if (relative.empty()) return root_;
    if (!storage::isContainedRelativePath(relative)) {
        logError("data folder: refused a name that leaves the folder: \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    return root_ / fs::path(relative);
}

bool DataFolder::writeFileAtomicAbsolute(const fs::path& file, std::span<const std::uint8_t> bytes) {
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
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError(describe(temp, "cannot create", errno));
        return false;
    }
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
    if (::fsync(fd) != 0) {
        ::close(fd);
        return abandon("cannot sync");
    }
    if (::close(fd) != 0) return abandon("cannot close");
    if (::rename(temp.c_str(), file.c_str()) != 0) return abandon("cannot replace");
    syncFolder(folder);
    return true;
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
    return writeFileAtomic(relative, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::optional<std::vector<std::uint8_t>> DataFolder::readFileAbsolute(const fs::path& file) {
    // O_NONBLOCK so that a FIFO in the folder cannot hang the game; it is refused below like any non-file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) logError(describe(file, "cannot open", errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        logError(describe(file, "not a readable file", error));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            logError(describe(file, "cannot read", error));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> DataFolder::readFile(std::string_view relative) const {
    const auto file = path(relative);
    if (!file) return std::nullopt;
    return readFileAbsolute(*file);
}

bool DataFolder::exists(std::string_view relative) const {
    const auto file = path(relative);
    std::error_code ec;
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
        if (ec != std::errc::no_such_file_or_directory) {
            logError("data folder: cannot list " + dir->string() + ": " + ec.message());
        }
        return names;
    }
    // increment(ec) rather than a range loop, which would throw on a folder that vanishes mid-listing.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (!name.ends_with(kTempSuffix)) names.push_back(std::move(name));
    }
    if (ec) logError("data folder: listing of " + dir->string() + " cut short: " + ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pg
