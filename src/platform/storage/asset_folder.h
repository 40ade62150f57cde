// The packaged, read-only asset folder, addressed by resource paths without regard to letter case.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pg {

// Game code names assets the way the content was authored ("List/20/Grey/3", "PrefabCars/4") but
// callers do not agree on case ("list/20/grey/3"). The folder is scanned once into a table from the
// lower-cased relative path without extension to the real files, so a lookup is one hash probe.
// Case folding is ASCII only; when two files differ only in case, the first in sorted order wins.
class AssetFolder {
public:
    static constexpr std::array<std::string_view, 5> kKnownExtensions{".png", ".json", ".txt", ".wav", ".ogg"};
    static constexpr std::array<std::string_view, 2> kTextExtensions{".txt", ".json"};

    // Scans the folder; a missing folder gives an empty table and a log line.
    explicit AssetFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::size_t fileCount() const { return fileCount_; }
    // Scans again, for tools that write assets while running.
    void rebuildIndex();

    // The real file for the resource path with the first of the extensions (in the caller's order of
    // preference) that exists. A path that already ends in one of them is found as well.
    std::optional<std::filesystem::path> resolve(std::string_view resourcePath,
                                                 std::span<const std::string_view> extensions) const;
    std::optional<std::filesystem::path> resolve(std::string_view resourcePath,
                                                 std::initializer_list<std::string_view> extensions) const {
        return resolve(resourcePath, std::span<const std::string_view>(extensions.begin(), extensions.size()));
    }
    // Any extension: the known ones in the order of kKnownExtensions, then any other.
    std::optional<std::filesystem::path> resolve(std::string_view resourcePath) const;

    // Whole asset; nullopt with a log line when it is missing or unreadable. readText prefers
    // kTextExtensions and falls back to any extension.
    std::optional<std::string> readText(std::string_view resourcePath) const;
    std::optional<std::vector<std::uint8_t>> readBytes(std::string_view resourcePath) const;

    // Reads a "file://" URL (any local file) or a plain path inside the asset folder (real name
    // first, then the case-insensitive table). Every other URL fails with a log line: no network.
    std::optional<std::vector<std::uint8_t>> readUrlBlocking(std::string_view url) const;

private:
    struct Candidate {
        std::string extension;  // lower case, with the dot; empty for a file without one
        std::filesystem::path file;
    };

    const std::vector<Candidate>* candidates(std::string_view key) const;
    std::optional<std::filesystem::path> lookup(std::string_view resourcePath,
                                                std::span<const std::string_view> extensions,
                                                bool anyExtension) const;

    std::filesystem::path root_;
    std::unordered_map<std::string, std::vector<Candidate>> index_;
    std::size_t fileCount_ = 0;
};

}  // namespace pg
