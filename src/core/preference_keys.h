// Every preference key outside the car sort game, with the default every caller reads it with.
#pragma once

#include <string>
#include <string_view>

#include "core/progress_entry.h"

namespace keys {

// Settings and counters owned by the home screen.
inline constexpr std::string_view IsMusicOn = "IsMusicOn";              // int, 1
inline constexpr std::string_view IsSoundOn = "IsSoundOn";              // int, 1
inline constexpr std::string_view MusicCollection = "MusicCollection";  // int, 0
inline constexpr std::string_view currentCategory = "currentCategory";  // int, 7
inline constexpr std::string_view remindLater = "remindLater";          // int, 0
inline constexpr std::string_view IsLearning = "IsLearning";            // int, 0
inline constexpr std::string_view ColoredButton = "ColoredButton";      // int, 0
inline constexpr std::string_view CompletedImages = "CompletedImages";  // int, 0
inline constexpr std::string_view userContry = "userContry";            // string, ""
inline constexpr std::string_view lastRewardTime = "lastRewardTime";    // string, now minus 2 days
inline constexpr std::string_view InviteStatus = "InviteStatus";        // int, 0
inline constexpr std::string_view RewardDate = "RewardDate";            // int, 0
inline constexpr std::string_view Language = "Language";                // string, "": the system's

// Keys owned by the colouring screens.
inline constexpr std::string_view Progress = "Progress";                                      // string, ""
inline constexpr std::string_view numberofHint = "numberofHint";                              // int, 10
inline constexpr std::string_view numberofBucketPaint = "numberofBucketPaint";                // int, 10
inline constexpr std::string_view numberofColorButtonCompleted = "numberofColorButtonCompleted";  // int, 0
inline constexpr std::string_view IsLongPress = "IsLongPress";                                // int, 1
inline constexpr std::string_view AppVersion = "AppVersion";                                  // float, 0

inline constexpr int kDefaultIsMusicOn = 1;
inline constexpr int kDefaultIsSoundOn = 1;
inline constexpr int kDefaultCurrentCategory = 7;
inline constexpr int kDefaultHints = 10;
inline constexpr int kDefaultBuckets = 10;
inline constexpr int kDefaultIsLongPress = 1;

// Key patterns: a prefix and decimal numbers, "-" between category and number.
inline std::string progress(int c, int m) { return ProgressEntry::picture(c, m).recordKey(); }
inline std::string voxelProgress(int c, int v) { return ProgressEntry::voxelModel(c, v).recordKey(); }
inline std::string voxelState(int c, int v) { return "S" + std::to_string(c) + "-" + std::to_string(v); }
inline std::string voxelColor(int c, int v, int k) {
    return "C" + std::to_string(c) + "-" + std::to_string(v) + "-" + std::to_string(k);
}
inline std::string voxelMaterial(int c, int v) { return "M" + std::to_string(c) + "-" + std::to_string(v); }
// The version key itself, and the picture-opened-under-this-version key.
inline std::string version(std::string_view ver) { return std::string(ver); }
inline std::string openedUnderVersion(std::string_view ver, int c, int m) {
    return std::string(ver) + "N" + std::to_string(c) + "-" + std::to_string(m);
}
inline std::string bannerSlot(int i) { return "Ad" + std::to_string(i); }       // int, i
inline std::string promotionCard(int i) { return "Ads" + std::to_string(i); }   // int, 0 ("Ads0")
inline std::string promotionOrder(int k) { return "AdsIndex" + std::to_string(k); }  // int, k

}  // namespace keys
