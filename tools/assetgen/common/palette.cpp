// Puzzle colour steps, distinguishable palettes and small colour maths.
#include "common/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/image/colour_difference.h"

namespace assetgen {

// Converts between bytes, 0..1 floats and a grid of eleven steps per channel, and picks palette
// colours on that grid. PaletteBuilder::add rounds a wish to its nearest grid colour, tests it
// with distinguishable against the colours already held, and on a clash searches the whole grid by
// cost. Earlier picks constrain later ones, so the order of calls shapes the palette.
int quantLevel(std::uint8_t byte) {
    // Same float path as the game: byte to 0..1 by multiplying with 1/255, then x10 rounded half-even
    // (nearbyint in the default rounding mode).
    const float v = static_cast<float>(byte) * (1.0f / 255.0f);
    return static_cast<int>(std::nearbyint(v * 10.0f));
}

std::uint8_t levelByte(int level) {
    // Out-of-range steps take the nearest end. Halves round away from zero, so step 1 gives 25.5,
    // then 26, which quantLevel reads back as 1.
    level = std::clamp(level, 0, 10);
    return static_cast<std::uint8_t>(std::lround(level * 25.5));
}

Level3 quantise(pg::Color32 c) { return {quantLevel(c.r), quantLevel(c.g), quantLevel(c.b)}; }

pg::Color32 toColor32(Level3 c, std::uint8_t alpha) {
    return {levelByte(c.r), levelByte(c.g), levelByte(c.b), alpha};
}

Rgb toRgb(Level3 c) { return {c.r / 10.0f, c.g / 10.0f, c.b / 10.0f}; }

namespace {
int toLevel(float v) { return std::clamp(static_cast<int>(std::lround(v * 10.0f)), 0, 10); }

// Weighted squared distance used only to rank candidates. The luma term penalises brightness
// shifts: from mid grey, one step of green costs about 0.061, one of red about 0.025.
float cost(Rgb wish, Level3 c) {
    const Rgb g = toRgb(c);
    const float dr = g.r - wish.r, dg = g.g - wish.g, db = g.b - wish.b;
    const float dl = luma(g) - luma(wish);
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db + 6 * dl * dl;
}
}  // namespace

Level3 nearestLevel(Rgb c) { return {toLevel(c.r), toLevel(c.g), toLevel(c.b)}; }

bool distinguishable(Level3 a, Level3 b) {
    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    const int brightest = std::max({a.r, a.g, a.b, b.r, b.g, b.b});
    // The stricter limit applies only when neither colour has a channel above 3: black against
    // (2,0,0) fails here, while (5,5,5) against (7,5,5) goes on to the CIEDE2000 test.
    if (brightest <= 3 ? d < 3 : d < 2) return false;
    // Steps apart is not enough where the eye is least sensitive (pale blues, pale yellows).
    return pg::ciede2000(toColor32(a), toColor32(b)) >= pg::kMinPaletteDifference;
}

float luma(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Rgb hsv(float h, float s, float v) {
    h = std::fmod(h, 360.0f);
    // fmod keeps the sign of its input, so -30 becomes 330.
    if (h < 0) h += 360.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    const float c = v * s;
    const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
    const float m = v - c;
    Rgb o;
    if (h < 60) o = {c, x, 0};
    else if (h < 120) o = {x, c, 0};
    else if (h < 180) o = {0, c, x};
    else if (h < 240) o = {0, x, c};
    else if (h < 300) o = {x, 0, c};
    else o = {c, 0, x};
    return {o.r + m, o.g + m, o.b + m};
}

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f)};
}

Rgb lighten(Rgb c, float t) { return mix(c, {1, 1, 1}, t); }

int PaletteBuilder::add(Rgb wish) {
    auto fits = [&](Level3 c) {
        return std::all_of(colours_.begin(), colours_.end(), [&](Level3 o) { return distinguishable(c, o); });
    };
    Level3 best = nearestLevel(wish);
    if (!fits(best)) {
        float bestCost = std::numeric_limits<float>::max();
        for (int r = 0; r <= 10; ++r)
            for (int g = 0; g <= 10; ++g)
                for (int b = 0; b <= 10; ++b) {
                    const Level3 c{r, g, b};
                    const float k = cost(wish, c);
                    // Testing cost first spares the palette comparisons for candidates that cannot
                    // win. The strict comparison keeps the first of equal costs, so results are
                    // repeatable.
                    if (k < bestCost && fits(c)) {
                        bestCost = k;
                        best = c;
                    }
                }
    }
    // Appending keeps indices returned earlier valid.
    colours_.push_back(best);
    return static_cast<int>(colours_.size()) - 1;
}

}  // namespace assetgen
