// Resources by path, without regard to letter case: templates registered by code, and packaged
// files reached through a loader that the storage layer installs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"

namespace pg {

// "PrefabCars/12", "prefabcars/12" and "PREFABCARS/12" are one key.
std::string resourceKey(std::string_view path);

class Resources {
public:
    static Resources& instance();

    void registerTemplate(std::string_view path, Template tmpl);
    const Template* findTemplate(std::string_view path) const;
    bool hasTemplate(std::string_view path) const { return findTemplate(path) != nullptr; }

    // Packaged files: the loader maps a resource path (no extension) and the extensions to try to
    // the file's bytes.
    using FileLoader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view path,
                                                                              const std::vector<std::string>& exts)>;
    void setFileLoader(FileLoader loader) { loader_ = std::move(loader); }
    std::optional<std::vector<std::uint8_t>> loadBytes(std::string_view path, const std::vector<std::string>& exts) const;
    std::optional<std::string> loadText(std::string_view path) const;

    void clear();

private:
    std::unordered_map<std::string, Template> templates_;
    FileLoader loader_;
};

}  // namespace pg
