// Case-insensitive resource registry.
#include "platform/core/resources.h"

#include <cctype>

namespace pg {

// Keeps templates in a map under normalised path keys and passes byte and text loads on to the
// installed loader. A key is lower case, has forward slashes and loses its trailing slashes, so
// "Cars\Red/" and "cars/red" meet in one entry. Registering and finding both build the key the
// same way; loads hand the loader the path as given, and yield nullopt while no loader is set.
std::string resourceKey(std::string_view path) {
    std::string k;
    k.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    while (!k.empty() && k.back() == '/') k.pop_back();
    return k;
}

Resources& Resources::instance() {
    static Resources r;
    return r;
}

void Resources::registerTemplate(std::string_view path, Template tmpl) {
    // The default name keeps the caller's spelling, not the normalised key.
    if (tmpl.name.empty()) tmpl.name = std::string(path);
    templates_[resourceKey(path)] = std::move(tmpl);
}

const Template* Resources::findTemplate(std::string_view path) const {
    auto it = templates_.find(resourceKey(path));
    return it == templates_.end() ? nullptr : &it->second;
}

std::optional<std::vector<std::uint8_t>> Resources::loadBytes(std::string_view path,
                                                              const std::vector<std::string>& exts) const {
    if (!loader_) return std::nullopt;
    return loader_(path, exts);
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    static const std::vector<std::string> kText{".json", ".txt", ""};
    auto bytes = loadBytes(path, kText);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void Resources::clear() {
    // The file loader stays installed.
    templates_.clear();
}

}  // namespace pg
