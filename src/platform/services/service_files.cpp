// Pictures folder lookup and file name checks for the desktop services.
#include "platform/services/service_files.h"

#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace pg
