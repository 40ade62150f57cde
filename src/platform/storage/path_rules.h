// Checks on the relative file names game code passes, shared by the data and asset folders.
#pragma once

#include <string>
#include <string_view>

namespace pg::storage {

// True for a name that stays inside its folder: not empty, not absolute, no ".." segment, no NUL byte.
bool isContainedRelativePath(std::string_view relative);

// ASCII lower case; asset names are ASCII, so nothing locale-dependent is needed.
std::string asciiLower(std::string_view text);

}  // namespace pg::storage
