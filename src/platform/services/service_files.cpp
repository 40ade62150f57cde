// Pictures folder lookup, file name checks and whole-file writes for the desktop services.
#include "platform/services/service_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace pg {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Reads XDG_PICTURES_DIR="$HOME/Pictures" from the user-dirs file, if there is one.
std::filesystem::path userDirsPictures(const std::string& home) {
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            value = home + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::filesystem::path picturesFolder() {
    std::string direct = env("XDG_PICTURES_DIR");
    if (!direct.empty()) return direct;
    const std::string home = env("HOME");
    if (auto fromFile = userDirsPictures(home); !fromFile.empty()) return fromFile;
    if (home.empty()) return {};
    return std::filesystem::path(home) / "Pictures";
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    // ".." anywhere is refused too: no name of ours needs it and it reads like an escape.
    return name.find("..") == std::string_view::npos;
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errnoText("cannot create " + temp.string()));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = errnoText("cannot write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(std::move(why));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string why = errnoText("cannot flush " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(std::move(why));
    }
    if (::close(fd) != 0) {
        std::string why = errnoText("cannot close " + temp.string());
        ::unlink(temp.c_str());
        return fail(std::move(why));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = errnoText("cannot rename onto " + path.string());
        ::unlink(temp.c_str());
        return fail(std::move(why));
    }
    return true;
}

}  // namespace pg
