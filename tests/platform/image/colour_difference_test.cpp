// CIEDE2000 against published reference pairs, including the hue wrap-around cases that a plain
// angle average gets wrong, and the sRGB to CIELAB step at its ends.
#include <gtest/gtest.h>

#include "platform/image/colour_difference.h"

namespace {

TEST(ColourDifference, MatchesTheReferencePairs) {
    struct Case {
        pg::CieLab x, y;
        double expected;
    };
    const Case cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},  // hues on both sides of 0 degrees
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(pg::ciede2000(c.x, c.y), c.expected, 1e-4);
        EXPECT_NEAR(pg::ciede2000(c.y, c.x), c.expected, 1e-4) << "symmetric";
    }
}

TEST(ColourDifference, SrgbEndsAndNeighbours) {
    const pg::CieLab white = pg::toCieLab({255, 255, 255, 255}), black = pg::toCieLab({0, 0, 0, 255});
    EXPECT_NEAR(white.L, 100, 1e-3);
    EXPECT_NEAR(white.a, 0, 1e-2);
    EXPECT_NEAR(white.b, 0, 1e-2);
    EXPECT_NEAR(black.L, 0, 1e-9);
    EXPECT_DOUBLE_EQ(pg::ciede2000(pg::Color32{12, 200, 99, 255}, pg::Color32{12, 200, 99, 0}), 0) << "alpha is not colour";
    EXPECT_GT(pg::ciede2000(pg::Color32{0, 0, 0, 255}, pg::Color32{255, 255, 255, 255}), 99);
    // Two pale yellows one palette step apart look alike; yellow and blue do not.
    EXPECT_LT(pg::ciede2000(pg::Color32{255, 255, 204, 255}, pg::Color32{255, 255, 153, 255}), pg::kMinPaletteDifference * 2);
    EXPECT_GT(pg::ciede2000(pg::Color32{255, 255, 153, 255}, pg::Color32{51, 102, 255, 255}), 50);
}

}  // namespace
