// The player's side of backups: Settings "Back up" and "Restore", and a backup dropped on the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace home_backup {

// The backup goes into the pictures folder's album beside gallery saves (the browser downloads it).
// What the player was told is returned.
std::string backUp();
// Restores the backup and, when the work changed, opens the library again to show it. Only the
// library may be left for it: a screen being coloured holds its own picture. What the player was told.
std::string restoreBytes(std::span<const std::uint8_t> bytes);
std::string restoreFile(const std::filesystem::path& file);
// Settings "Restore": the newest backup in the album (a file picker in the browser); without one
// the player is told to drop a backup on the window.
std::string restoreFromAlbum();
// True for a file that is a backup rather than a picture to import (by its first bytes).
bool isBackupFile(const std::filesystem::path& file);

// Where the platform offers one (the browser), the file picker "Restore" opens instead; the chosen
// file comes back as a dropped one.
inline std::function<void()> pickBackup;

inline constexpr const char* kDropHint = "Drop a backup file on the window to restore it.";

}  // namespace home_backup
