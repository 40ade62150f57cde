// Resource paths of the game's generated sprites (loaded without extension, letter case ignored).
#pragma once

#include <string_view>

namespace content::sprites {

// Home banner strip: "Banner/" + n, n from 0 to kBannerCount - 1 (1024 x 320).
inline constexpr int kBannerCount = 4;
inline constexpr std::string_view kBannerPrefix = "Banner/";

// House promotion for the maker's other games, one art set per game index 0..kPromoGames-1:
//   "Ads/" + n + "Ad"      pop-in card of the pixel-art screen (512 x 512)
//   "PromoBanners/" + n    car sort sliding strip banner (600 x 200)
//   "Promos/" + n + "Ad"   car sort holder tile (256 x 256)
inline constexpr int kPromoGames = 9;
inline constexpr std::string_view kAdsPrefix = "Ads/";
inline constexpr std::string_view kPromoBannerPrefix = "PromoBanners/";
inline constexpr std::string_view kPromosPrefix = "Promos/";
// Display names of the promoted games (the strip's captions), by game index.
inline constexpr std::string_view kPromoGameNames[kPromoGames] = {
    "Kitty Paint Pals", "Dino Dot Colors", "Tiny Train Town", "Cake Color Club", "Sky Kite Puzzle",
    "Robo Builder",     "Ocean Doodle",    "Castle Quest",    "Farm Tap Friends",
};

// Library cells.
inline constexpr std::string_view kLibraryCover = "UI/Library/Cover";     // CellView sprites[2], 256 x 256
inline constexpr std::string_view kNewBadge = "UI/Library/NewBadge";      // cell child 2, 128 x 64
inline constexpr std::string_view kModelBadge = "UI/Library/ModelBadge";  // cell child 3, 96 x 96

// App icon, a car with a paint brush (home, invite and car sort share it).
inline constexpr std::string_view kAppIcon = "UI/AppIcon";      // 512 x 512
inline constexpr std::string_view kAppIconSmall = "UI/AppIcon64";  // 64 x 64

// Pixel-art screen.
inline constexpr std::string_view kIdleHand = "UI/IdleHand";  // 128 x 128, fingertip at the top left quarter
// Brush marker and the voxel brush toggle: [0] drag-colouring on, [1] turning back.
inline constexpr std::string_view kBrushSprites[2] = {"UI/Brush/On", "UI/Brush/Off"};
// Paint bucket button image: [0] idle, [1] while a fill runs.
inline constexpr std::string_view kPaintBucketSprites[2] = {"UI/PaintBucket/Idle", "UI/PaintBucket/Filling"};
inline constexpr std::string_view kPaletteButton = "UI/PaletteButton";          // white disc, tinted by colour, 128 x 128
inline constexpr std::string_view kPaletteButtonRing = "UI/PaletteButtonRing";  // selection ring, 128 x 128
// Two-tone rim over a palette button: the dark outer line shows on light colours and the white
// panel, the light inner line on dark colours. 128 x 128, untinted.
inline constexpr std::string_view kPaletteButtonOutline = "UI/PaletteButtonOutline";
inline constexpr std::string_view kProgressRing = "UI/ProgressRing";            // white ring for radial fill, 256 x 256
inline constexpr std::string_view kGridCell = "UI/GridCell";                    // one-cell border, repeated per cell, 32 x 32

// Settings switches: [0] off, [1] on.
inline constexpr std::string_view kMusicSprites[2] = {"UI/Switch/MusicOff", "UI/Switch/MusicOn"};
inline constexpr std::string_view kSoundSprites[2] = {"UI/Switch/SoundOff", "UI/Switch/SoundOn"};
inline constexpr std::string_view kToggleSprites[2] = {"UI/Switch/Off", "UI/Switch/On"};  // 128 x 64 pill

// How-to-play pages of the tutorial panel (720 x 540).
inline constexpr int kTutorialPageCount = 4;
inline constexpr std::string_view kTutorialPages[kTutorialPageCount] = {"UI/Tutorial/0", "UI/Tutorial/1", "UI/Tutorial/2",
                                                                       "UI/Tutorial/3"};

// Plain white shapes for tinted UI.
struct NineSlice {
    int left, bottom, right, top;
};
inline constexpr std::string_view kWhite = "UI/White";              // 1 x 1
inline constexpr std::string_view kEdgeFade = "UI/EdgeFade";  // 64 x 1, white from clear on the left to opaque
inline constexpr std::string_view kCircle = "UI/Circle";            // 128 x 128
inline constexpr std::string_view kRoundedRect = "UI/RoundedRect";  // 64 x 64, corner radius 24
inline constexpr NineSlice kRoundedRectBorder{24, 24, 24, 24};
inline constexpr std::string_view kPanel = "UI/Panel";  // 128 x 128, corner radius 40, soft shadow below
inline constexpr NineSlice kPanelBorder{48, 56, 48, 48};

}  // namespace content::sprites
