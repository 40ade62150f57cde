// File helpers the desktop services share: the pictures folder, safe names, atomic writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace pg {

// The user's pictures folder: $XDG_PICTURES_DIR, else the XDG user-dirs file's entry, else
// ~/Pictures. Empty when no home folder is known.
std::filesystem::path picturesFolder();

// True for a single path component the game may create: not empty, not "." or "..", no
// separators and no control characters.
bool isPlainFileName(std::string_view name);

// Writes bytes to path whole or not at all: a temporary file beside it, flushed to disk, then
// renamed over path. On failure path is untouched, the temporary is removed and error says why.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

}  // namespace pg
