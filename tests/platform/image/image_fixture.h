// Shared 3 x 2 picture for the image tests: every pixel distinct, so any flip or stride slip shows.
#pragma once

#include "platform/image/image.h"

namespace pg::test {

// kFixture[y][x], y = 0 is the bottom row.
inline constexpr Color32 kFixture[2][3] = {
    {{255, 0, 0, 255}, {0, 255, 0, 200}, {0, 0, 255, 150}},
    {{10, 20, 30, 100}, {40, 50, 60, 50}, {70, 80, 90, 0}},
};

inline Image makeFixture(PixelFormat format) {
    Image image(3, 2, format);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel32(x, y, kFixture[y][x]);
    image.apply();
    return image;
}

// What the fixture reads back as in `format` (RGB24 has no alpha).
inline Color32 fixturePixel(int x, int y, PixelFormat format) {
    Color32 c = kFixture[y][x];
    if (format == PixelFormat::RGB24) c.a = 255;
    return c;
}

}  // namespace pg::test
