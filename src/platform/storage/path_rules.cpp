// Relative-name checks and case folding for the storage folders.
#include "platform/storage/path_rules.h"

namespace pg::storage {

bool isContainedRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // "a/.." gives the segments "a" and "..", the second refused; with no slash left, end becomes
    // the size, so start passes it and the loop stops.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        // Whole segments are compared, so "a..b" and "..." pass.
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Other bytes, UTF-8 sequences included, stay unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace pg::storage
