// Colours the way a puzzle sees them: 0.1 steps per channel, and palettes whose colours a player can tell apart.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/color32.h"

namespace assetgen {

// A float colour to aim at, channels 0..1.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// A colour on the puzzle's grid: each channel a step 0..10 (the value / 10).
struct Level3 {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Level3&, const Level3&) = default;
};

// The puzzle's rule for one 8-bit channel: value / 255, times 10, rounded to nearest, ties to even.
int quantLevel(std::uint8_t byte);
// The byte drawn for a step: the centre of the step's range, so what is drawn is what the puzzle reads.
std::uint8_t levelByte(int level);
Level3 quantise(pg::Color32 c);
pg::Color32 toColor32(Level3 c, std::uint8_t alpha = 255);
Rgb toRgb(Level3 c);
Level3 nearestLevel(Rgb c);

// Players must tell palette colours apart: at least 2 steps in some channel, 3 among very dark colours,
// and no closer than pg::kMinPaletteDifference in CIEDE2000.
bool distinguishable(Level3 a, Level3 b);
// Luma of a colour, 0..1 (the weights the game uses for label colours).
float luma(Rgb c);

// Colour maths for choosing colours.
Rgb hsv(float hueDegrees, float saturation, float value);
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float k);  // darker below 1, clamped
Rgb lighten(Rgb c, float t);  // towards white

// Turns wished colours into grid colours that are pairwise distinguishable. Earlier wishes win:
// a later wish that clashes takes the nearest free grid colour instead.
class PaletteBuilder {
public:
    // Returns the grid colour given to this wish (also its index in colours()).
    int add(Rgb wish);
    const std::vector<Level3>& colours() const { return colours_; }

private:
    std::vector<Level3> colours_;
};

}  // namespace assetgen
