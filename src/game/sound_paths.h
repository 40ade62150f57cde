// Where the packaged sounds live (written by the content generator).
#pragma once

namespace sounds {
inline constexpr const char* click = "Sounds/click";
inline constexpr const char* color = "Sounds/color";
inline constexpr const char* colorButton = "Sounds/colorButton";
inline constexpr const char* completion = "Sounds/completion";
inline constexpr const char* success = "Sounds/success";
inline constexpr const char* horn = "Sounds/horn";
inline constexpr const char* starting = "Sounds/starting";
inline constexpr const char* tracks[] = {"Music/track0", "Music/track1", "Music/track2"};
}  // namespace sounds
