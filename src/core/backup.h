// A player's whole work in one zip file: made from the data folder and the records, checked whole, merged back in one save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/preference_store.h"

namespace backup {

// The layout a backup holds: "manifest.json" ({"format", "game", "made"}), "records.json" (every
// record: [{"key", "int"|"float"|"string"}]) and "files/<name>" for every picture, preview,
// thumbnail, colouring order and imported picture of the data folder.
inline constexpr int kFormat = 1;
inline constexpr const char* kManifestEntry = "manifest.json";
inline constexpr const char* kRecordsEntry = "records.json";
inline constexpr const char* kFilesPrefix = "files/";

// What a backup may hold before it is refused unread; no player's work comes near these.
inline constexpr std::size_t kMaxArchiveBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxEntries = 20000;
inline constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{32} << 20;
inline constexpr std::uint64_t kMaxTotalBytes = std::uint64_t{256} << 20;
// An entry that inflates more than this many times its packed size is a bomb, not a picture.
inline constexpr std::uint64_t kMaxInflation = 200;

// What the player reads.
inline constexpr const char* kRefused = "This file is not a backup the game can restore.";
inline constexpr const char* kNewer = "This backup is from a newer version of the game.";
inline constexpr const char* kRestored = "Your work is restored.";
inline constexpr const char* kBackedUp = "Backup saved";

struct Record {
    std::string key;
    pg::PreferenceKind kind = pg::PreferenceKind::Int;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Contents {
    int format = kFormat;
    std::string gameVersion;
    std::map<std::string, std::vector<std::uint8_t>> files;  // data folder names
    std::vector<Record> records;
};

// Everything the player has, from dataFolder() and the current preference store.
Contents collect();
// The archive's bytes (deterministic for the same contents); empty when zipping failed.
std::vector<std::uint8_t> write(const Contents& contents);

struct Read {
    std::optional<Contents> contents;
    std::string message;  // kRefused or kNewer when there are no contents
};
// Reads and checks the whole archive: names, links, duplicates, sizes, checksums, manifest, records,
// and that every picture's colour layer decodes. Never throws; hostile bytes give no contents.
Read read(std::span<const std::uint8_t> bytes);

struct Restored {
    bool ok = false;
    std::string message;  // for the player
    int picturesTaken = 0;   // pictures and models whose backed-up side had more colouring
    int picturesKept = 0;    // ... whose side here had as much or more
    int renumbered = 0;      // imported pictures that met another picture of the same number here
};
// Merges the backup into the player's work as one save: all of it or none. Where both hold the same
// picture, the side with more coloured cells is kept; counters take the larger; a record only one
// side has is kept.
Restored restore(std::span<const std::uint8_t> bytes);

// Desktop helpers: the backup written whole and atomically to a file, or read from one.
bool writeFile(const std::filesystem::path& file, std::string& message);
Restored restoreFile(const std::filesystem::path& file);
inline constexpr const char* kFileNamePrefix = "Paint Garage backup ";
// The file name a backup made at that time is offered under ("Paint Garage backup 2027-01-03.zip").
std::string fileName(std::int64_t localSeconds);

}  // namespace backup
