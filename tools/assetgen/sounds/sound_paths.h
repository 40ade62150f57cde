// Resource paths of the game's generated sounds and music (WAV, 16-bit PCM mono, 22.05 kHz; loaded without extension).
#pragma once

#include <string_view>

namespace content::sounds {

inline constexpr std::string_view kClick = "Sounds/Click";              // every button
inline constexpr std::string_view kColor = "Sounds/Color";              // a cell coloured: a soft pop
inline constexpr std::string_view kColorButton = "Sounds/ColorButton";  // palette buttons
inline constexpr std::string_view kCompletion = "Sounds/Completion";    // a colour or lane finished: a short chime
inline constexpr std::string_view kSuccess = "Sounds/Success";          // a picture finished: a fanfare
inline constexpr std::string_view kHorn = "Sounds/Horn";                // car sort horn (played at random pitch)
inline constexpr std::string_view kStarting = "Sounds/Starting";        // car sort engine start

// Background tracks in chooser order ("MusicCollection" indexes this list); each loops seamlessly.
inline constexpr int kTrackCount = 3;
inline constexpr std::string_view kTracks[kTrackCount] = {"Music/Track0", "Music/Track1", "Music/Track2"};
inline constexpr std::string_view kTrackNames[kTrackCount] = {"Sunny Drive", "Garage Groove", "Night Paint"};

}  // namespace content::sounds
