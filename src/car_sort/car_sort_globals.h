// Run-wide values of the car sort screens and the preference keys they keep.
#pragma once

#include <string>

namespace CarSort {

class GlobalValues {
public:
    // The move being recorded: source lane, target lane, cars.
    static inline int From = 0;
    static inline int To = 0;
    static inline int Count = 0;
    static inline bool isAmazon = false;
    static inline bool isAdsOn = true;
    static void reset() { From = To = Count = 0; }
};

namespace keys {
inline constexpr const char* Level = "Level";
inline constexpr const char* Coins = "Coins";
inline constexpr const char* SkipCount = "SkipCount";
inline constexpr const char* maxRenderNumber = "maxRenderNumber";
inline constexpr const char* RenderNumber = "RenderNumber";
inline constexpr const char* Material = "Material";
inline constexpr const char* RunOnlyOnce = "RunOnlyOnce";
inline constexpr const char* DefaultPack = "DefaultPack";
inline constexpr const char* ratePanelShown = "ratePanelShown";
inline constexpr const char* isTutorialShown = "isTutorialShown";
inline std::string pack(int p) { return std::to_string(p) + "pack"; }
inline std::string locked(int n) { return std::to_string(n) + "locked"; }
inline std::string skinlocked(int s) { return std::to_string(s) + "skinlocked"; }
}  // namespace keys

// The stored values, read safely: a level below 1 or absurdly high, a board colour outside the
// four colours or a pack outside -1..4 would break the level set-up, so they read as the nearest
// sound value (and the store is corrected, with a log line).
int storedLevel();
// a + b held within the range of int: a counter at its top stays there instead of wrapping.
int saturatingAdd(int a, int b);
// Adds delta to a stored counter (read with its default) in one store write, saturating; returns
// the new value.
int addToCounter(const char* key, int delta, int defaultValue);
int storedMaterial();
int storedDefaultPack();

// Packs of 13 car kinds; packs 0 to 4 can be owned. The content holds cars up to kCarCount - 1.
inline constexpr int kPackSize = 13;
inline constexpr int kPackCount = 5;
inline constexpr int kCarCount = 80;
inline constexpr int kMaxLevel = 1000000;

}  // namespace CarSort
