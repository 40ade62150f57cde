// The catalogue's pixel-art pictures: which exist, how each is drawn, its grey rendition and its file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/palette.h"
#include "platform/image/image.h"

namespace assetgen::pics {

struct CategoryInfo {
    int number;
    const char* name;
    int pictures;
};

// The seven library categories and the special event (category 20).
inline constexpr CategoryInfo kPictureCategories[] = {
    {0, "Bus", 15},       {1, "Classic Cars", 52}, {2, "Hyper Cars", 29}, {3, "Jeeps", 21},
    {4, "SportsCar", 48}, {5, "SuperCar", 46},     {6, "Truck", 12},      {20, "Special event", 32},
};
inline constexpr int kEventCategory = 20;

// How much two same-size pictures may share their shape: the opaque cells both have over those
// either has, as drawn or with one mirrored. Kept under the library's limit of 0.85 with a margin.
inline constexpr double kMaxShapeOverlap = 0.8;
double shapeOverlap(const pg::Image& a, const pg::Image& b);  // 0 for different sizes
bool sameShape(const pg::Image& a, const pg::Image& b);

// The colour picture of (category, picture): RGBA, empty cells transparent, every opaque colour
// already on the puzzle's 0.1 grid. `palette` receives its colours.
pg::Image colourPicture(int category, int picture, std::vector<Level3>* palette = nullptr);
// The picture of a calendar day (days since 1970-01-01): a vehicle of one of the seven library
// categories, drawn from the day alone, so every player gets the same one. A salt above 0 draws
// again from a fresh stream (for a drawing whose shape repeats a catalogue picture).
pg::Image dailyPicture(int day, std::uint64_t salt, std::vector<Level3>* palette = nullptr);
// The grey rendition shown under the numbers: same size and opaque cells, a pale page with each
// cell's grey from its luma, lighter than the pixel-art screen's highlight grey (215) everywhere so
// highlighted cells read darker at a glance.
inline constexpr float kGreyLow = 238, kGreyHigh = 255;  // 8-bit grey levels
pg::Image greyPicture(const pg::Image& colour);

std::string colourPath(int category, int picture);  // "List/1/Color/5.png"
std::string greyPath(int category, int picture);    // "List/1/Grey/5.png", or ".../5n.png" when replaced

}  // namespace assetgen::pics
