// The content generator's registry and the writer every generator writes its files through.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

// Writes files under the output folder and remembers them for the manifest. Paths are the game's
// resource paths with an extension ("List/1/Grey/5.png").
class AssetWriter {
public:
    explicit AssetWriter(std::string root) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }
    bool writeBytes(const std::string& relPath, const std::vector<std::uint8_t>& bytes);
    bool writeText(const std::string& relPath, const std::string& text);
    bool writeJson(const std::string& relPath, const nlohmann::json& j);  // compact, stable key order
    const std::map<std::string, std::string>& files() const { return files_; }  // path -> kind
    void setKind(const std::string& kind) { kind_ = kind; }

private:
    std::string root_;
    std::string kind_ = "file";
    std::map<std::string, std::string> files_;
};

using Generator = std::function<void(AssetWriter&)>;

// Generators register themselves at start-up; they run in name order. Those named "contact..."
// draw sheets for people to look at, not game assets: they run only when asked for by name.
std::map<std::string, Generator>& generators();

struct Registrar {
    Registrar(const std::string& name, Generator g) { generators()[name] = std::move(g); }
};

}  // namespace assetgen

#define ASSETGEN_REGISTER(name, fn) static ::assetgen::Registrar assetgen_registrar_##fn(name, fn)
