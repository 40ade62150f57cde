// File helpers the desktop services share: the user's pictures folder and safe file names.
#pragma once

#include <filesystem>
#include <string_view>

namespace pg {

// The user's pictures folder: $XDG_PICTURES_DIR, else the XDG user-dirs file's entry, else
// ~/Pictures. Empty when no home folder is known.
std::filesystem::path picturesFolder();

// True for a single path component the game may create: not empty, not ".", no ".." anywhere, no
// separators and no control characters.
bool isPlainFileName(std::string_view name);

}  // namespace pg
