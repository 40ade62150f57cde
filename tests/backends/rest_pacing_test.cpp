// A screen left alone draws its small loops less often; input, big changes and fresh screens keep the full rate.
#include <gtest/gtest.h>

#include "backends/sdl/rest_pacing.h"

using pg::RestPacing;

namespace {

constexpr long long kScreen = 1080LL * 1920;
constexpr double kFrame = 1.0 / 60;

// Draws from `from` for `seconds` at 60 frames a second, each drawn frame covering `pixels`;
// answers how many were drawn.
int drawnFrames(RestPacing& pacing, double from, double seconds, long long pixels) {
    int drawn = 0;
    for (double t = from; t < from + seconds - 1e-9; t += kFrame)
        if (pacing.shouldDraw(t)) {
            pacing.drew(t, pixels, kScreen);
            ++drawn;
        }
    return drawn;
}

TEST(RestPacing, OnlySmallRedrawsAtRestSlowDown) {
    struct Case {
        const char* what;
        double lastInput;  // seconds before the measured second
        long long pixels;
        int low, high;     // frames drawn in that second
    } cases[] = {
        {"a small loop at rest", 10, kScreen / 50, 7, 9},
        {"a small loop just after a touch", 1, kScreen / 50, 60, 60},
        {"a big animation at rest (an ad, a panel)", 10, kScreen / 2, 60, 60},
        {"a small loop on the edge of small", 10, static_cast<long long>(RestPacing::kSmallShare * kScreen), 7, 9},
    };
    for (const Case& c : cases) {
        RestPacing pacing;
        pacing.input(100 - c.lastInput);
        const int n = drawnFrames(pacing, 100, 1.0, c.pixels);
        EXPECT_GE(n, c.low) << c.what;
        EXPECT_LE(n, c.high) << c.what;
    }
}

TEST(RestPacing, ATouchOrABigChangeBringsTheFullRateBack) {
    RestPacing pacing;
    pacing.input(0);
    EXPECT_LE(drawnFrames(pacing, 10, 1.0, kScreen / 50), 9);
    // A panel opens by itself: its first frame waits at most one rest interval, the next ones none.
    int waited = 0;
    double t = 11;
    while (!pacing.shouldDraw(t)) {
        t += kFrame;
        ++waited;
    }
    EXPECT_LE(waited * kFrame, RestPacing::kRestInterval + kFrame);
    pacing.drew(t, kScreen, kScreen);
    EXPECT_TRUE(pacing.shouldDraw(t + kFrame));
    // The player touches: every frame draws again, small or not.
    pacing.input(12);
    EXPECT_EQ(drawnFrames(pacing, 12, 1.0, kScreen / 50), 60);
}

}  // namespace
