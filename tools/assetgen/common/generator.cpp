// Atomic file writes and the generator registry.
#include "common/generator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

// Keeps the registry of named generators and writes their files through a temporary sibling that
// is renamed into place. The map is created on first call, so registrars running during static
// initialisation can use it in any order. Text and JSON both end up in writeBytes().
std::map<std::string, Generator>& generators() {
    static std::map<std::string, Generator> g;
    return g;
}

bool AssetWriter::writeBytes(const std::string& relPath, const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    fs::path full = fs::path(root_) / relPath;
    std::error_code ec;
    fs::create_directories(full.parent_path(), ec);
    fs::path tmp = full;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", tmp.c_str());
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    // The stream's scope has ended by now, so the file is closed before it is renamed.
    fs::rename(tmp, full, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot rename %s: %s\n", tmp.c_str(), ec.message().c_str());
        return false;
    }
    // Recorded only after success; writing the same path again replaces its kind.
    files_[relPath] = kind_;
    return true;
}

bool AssetWriter::writeText(const std::string& relPath, const std::string& text) {
    return writeBytes(relPath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool AssetWriter::writeJson(const std::string& relPath, const nlohmann::json& j) {
    return writeText(relPath, j.dump());
}

}  // namespace assetgen
