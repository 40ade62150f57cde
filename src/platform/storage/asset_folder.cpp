// Index and reads of the packaged asset folder, plus the blocking local URL reader.
#include "platform/storage/asset_folder.h"

#include <algorithm>
#include <system_error>

#include "platform/storage/data_folder.h"
#include "platform/storage/path_rules.h"
#include "platform/storage/storage_log.h"

namespace pg {

namespace fs = std::filesystem;
using storage::asciiLower;
using storage::logError;
using storage::logInfo;

namespace {

// Lower case, '/' separated, no leading, trailing or doubled '/'.
std::string normalizeKey(std::string_view resourcePath) {
    std::string key;
    key.reserve(resourcePath.size());
    for (char c : resourcePath) {
        // Dropping a '/' at the start or after another one turns "/List//20/" into "list/20/"; the
        // single '/' that can remain at the end goes after the loop.
        if (c == '/' && (key.empty() || key.back() == '/')) continue;
        // Folds ASCII letters only, as the index keys are meant to be folded; other bytes, such as
        // those of UTF-8 letters, pass unchanged.
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

// Position of the extension's dot in the last segment, or npos.
std::size_t extensionDot(std::string_view key) {
    const std::size_t dot = key.rfind('.');
    const std::size_t slash = key.rfind('/');
    // A dot before the last '/' belongs to a folder name: in "v1.2/car" the dot is at 2 and the
    // slash at 4, so the file has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string_view::npos;
    if (dot == 0 || dot == slash + 1) return std::string_view::npos;  // ".hidden" has no extension
    return dot;
}

// The first argument must already be lower case; only wanted is folded here, so callers may pass
// ".PNG" as an extension.
bool sameExtension(std::string_view lowered, std::string_view wanted) {
    if (lowered.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        char c = wanted[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (lowered[i] != c) return false;
    }
    return true;
}

// Reuses the folding comparison on the lowered head of the text. The size test comes first, so a
// text shorter than the prefix simply does not match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameExtension(asciiLower(text.substr(0, prefix.size())), prefix);
}

// Gives -1 for a character that is no hex digit, which percentDecoded uses to leave a malformed
// escape as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist inside the text, so a trailing "%4" is copied literally. "%20"
        // becomes 2 * 16 + 0 = 32, a space. Decoded output is not scanned again: "%2541" gives
        // "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "scheme:" before any '/': a URL this reader does not serve.
bool hasScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::size_t slash = url.find('/');
    // A colon after the first '/' is part of a file name, as in "list/a:b", and does not make a
    // scheme.
    if (slash != std::string_view::npos && slash < colon) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        // A scheme starts with a letter; digits, '+', '-' and '.' count only from the second
        // character on.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Makes the root absolute and normalized before the scan, because index paths and the containment
// test in readUrlBlocking are both computed relative to it. "/data/assets/" is kept as
// "/data/assets". If no absolute path can be formed, the path is used as given.
AssetFolder::AssetFolder(fs::path root) {
    std::error_code ec;
    root_ = fs::absolute(root, ec).lexically_normal();
    if (!root_.has_filename() && root_ != root_.root_path()) root_ = root_.parent_path();  // drop a trailing '/'
    if (ec) root_ = std::move(root);
    rebuildIndex();
}

// Starts from an empty table, so files deleted since the last scan disappear and a failed scan
// leaves no stale entries. Pointers obtained from candidates() do not survive this call.
void AssetFolder::rebuildIndex() {
    index_.clear();
    fileCount_ = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        logError("assets: cannot scan " + root_.string() + ": " + ec.message());
        return;
    }
    std::vector<fs::path> files;
    // increment(ec) reports errors without throwing. After an error the loop ends, and the files
    // collected so far are still indexed.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not regular and is skipped. Links to
        // regular files are followed and do count.
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    if (ec) logError("assets: scan of " + root_.string() + " cut short: " + ec.message());
    // Sorted so that which of two case-twins wins does not depend on the file system's order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The generic form separates with '/' on every platform, which is what normalizeKey
        // produces for lookups.
        const std::string relative = file.lexically_relative(root_).generic_string();
        const std::string lowered = asciiLower(relative);
        const std::size_t dot = extensionDot(lowered);
        // "List/20/Grey/3.PNG" is stored under the key "list/20/grey/3" with the extension ".png".
        // Files that differ only in extension share one key and one list.
        std::string key = dot == std::string::npos ? lowered : lowered.substr(0, dot);
        std::string extension = dot == std::string::npos ? std::string() : lowered.substr(dot);
        auto& list = index_[std::move(key)];
        // Same key and same extension means the paths differ only in letter case. The one sorted
        // first is already in the list and stays; the other is not counted in fileCount_.
        const bool twin = std::any_of(list.begin(), list.end(),
                                      [&](const Candidate& c) { return c.extension == extension; });
        if (twin) {
            logInfo("assets: " + relative + " differs from another asset only in case; ignored");
            continue;
        }
        list.push_back(Candidate{std::move(extension), file});
        ++fileCount_;
    }
}

// Expects a key already normalized and without extension. The pointer refers into index_; null
// means that no file has this key.
const std::vector<AssetFolder::Candidate>* AssetFolder::candidates(std::string_view key) const {
    const auto found = index_.find(std::string(key));
    return found == index_.end() ? nullptr : &found->second;
}

// Tries the whole path as a key first, then splits off an extension. The order matters for names
// with dots: "v1.2" must find "v1.2.png", which is indexed under "v1.2", before ".2" is taken for
// an extension.
std::optional<fs::path> AssetFolder::lookup(std::string_view resourcePath,
                                            std::span<const std::string_view> extensions, bool anyExtension) const {
    const std::string key = normalizeKey(resourcePath);
    if (const auto* list = candidates(key)) {
        // Extensions form the outer loop, so the caller's preference decides and not the order of
        // the files in the list.
        for (std::string_view wanted : extensions) {
            for (const Candidate& c : *list) {
                if (sameExtension(c.extension, wanted)) return c.file;
            }
        }
        // None of the preferred extensions exists; the first candidate in sorted path order stands
        // in.
        if (anyExtension && !list->empty()) return list->front().file;
    }
    // The caller may have named the file with its extension.
    const std::size_t dot = extensionDot(key);
    if (dot == std::string::npos) return std::nullopt;
    const std::string_view given = std::string_view(key).substr(dot);
    // A named extension must be among the caller's, unless any is accepted: asking for
    // "list/3.txt" with only ".png" allowed finds nothing.
    const bool allowed = anyExtension || std::any_of(extensions.begin(), extensions.end(), [&](std::string_view e) {
                             return sameExtension(given, e);
                         });
    if (!allowed) return std::nullopt;
    if (const auto* list = candidates(std::string_view(key).substr(0, dot))) {
        for (const Candidate& c : *list) {
            // Both sides are lower case here, so a plain comparison is enough.
            if (c.extension == given) return c.file;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> AssetFolder::resolve(std::string_view resourcePath,
                                             std::span<const std::string_view> extensions) const {
    return lookup(resourcePath, extensions, false);
}

std::optional<fs::path> AssetFolder::resolve(std::string_view resourcePath) const {
    return lookup(resourcePath, kKnownExtensions, true);
}

std::optional<std::vector<std::uint8_t>> AssetFolder::readBytes(std::string_view resourcePath) const {
    const auto file = resolve(resourcePath);
    if (!file) {
        logError("assets: no asset \"" + std::string(resourcePath) + "\" in " + root_.string());
        return std::nullopt;
    }
    return DataFolder::readFileAbsolute(*file);
}

std::optional<std::string> AssetFolder::readText(std::string_view resourcePath) const {
    // With both "help.txt" and "help.json" present, "help" reads the .txt; a lone "help.csv" is
    // still found through the any-extension fallback.
    const auto file = lookup(resourcePath, kTextExtensions, true);
    if (!file) {
        logError("assets: no text asset \"" + std::string(resourcePath) + "\" in " + root_.string());
        return std::nullopt;
    }
    auto bytes = DataFolder::readFileAbsolute(*file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> AssetFolder::readUrlBlocking(std::string_view url) const {
    auto readLocal = [&](const fs::path& file) -> std::optional<std::vector<std::uint8_t>> {
        std::error_code ec;
        // Checked first so that a missing file or a folder gives a quiet nullopt and the caller
        // can try its next form of the name.
        if (!fs::is_regular_file(file, ec)) return std::nullopt;
        return DataFolder::readFileAbsolute(file);
    };
    bool refused = false;
    auto readInside = [&](std::string_view relative) -> std::optional<std::vector<std::uint8_t>> {
        if (!storage::isContainedRelativePath(relative)) {
            logError("assets: refused a URL that leaves the asset folder: \"" + std::string(url) + "\"");
            // Tells the end of the function that this failure has been logged already.
            refused = true;
            return std::nullopt;
        }
        // The exact name on disk wins; only then does the table allow other letter case or a
        // left-out extension.
        if (auto bytes = readLocal(root_ / fs::path(relative))) return bytes;
        if (const auto file = resolve(relative)) return DataFolder::readFileAbsolute(*file);
        return std::nullopt;
    };

    std::optional<std::vector<std::uint8_t>> bytes;
    if (startsWithNoCase(url, "file://")) {
        std::string_view rest = url.substr(7);
        if (startsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
        if (!rest.empty() && rest.front() == '/') {
            // Names are usually joined without encoding; decode only when the raw name is not there.
            bytes = readLocal(fs::path(rest));
            if (!bytes && rest.find('%') != std::string_view::npos) bytes = readLocal(fs::path(percentDecoded(rest)));
        } else {
            bytes = readInside(rest);
        }
    } else if (hasScheme(url)) {
        logError("assets: cannot read \"" + std::string(url) + "\": only local files are served");
        return std::nullopt;
    } else if (!url.empty() && url.front() == '/') {
        // Normalizing resolves ".." before the comparison: with the root "/data/assets",
        // "/data/assets/x/../a.png" becomes the relative path "a.png".
        const fs::path file = fs::path(url).lexically_normal();
        const fs::path relative = file.lexically_relative(root_);
        // The relative path is empty when the two paths cannot be related, for example when root_
        // stayed relative.
        if (relative.empty() || !storage::isContainedRelativePath(relative.generic_string())) {
            logError("assets: refused a path outside the asset folder: \"" + std::string(url) + "\"");
            return std::nullopt;
        }
        bytes = readInside(relative.generic_string());
    } else {
        bytes = readInside(url);
    }
    if (!bytes && !refused) logError("assets: nothing to read at \"" + std::string(url) + "\"");
    return bytes;
}

}  // namespace pg
