// Ease curves: exact ends, known midpoints, overshoot where the curve is meant to overshoot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/motion/ease.h"

using namespace pg;

namespace {

// Checks evaluate for the listed curves: exact ends, clamping outside 0 to 1, values at chosen
// points, and which curves leave that range. The list is kept by hand, so a new curve gets the end
// checks only once it is added here. peak and trough find the extremes by sampling instead of
// solving the curve.
constexpr Ease kAll[] = {Ease::Default,   Ease::Linear,     Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad,
                         Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic, Ease::InBack,    Ease::OutBack,
                         Ease::InOutBack, Ease::InElastic,  Ease::OutElastic, Ease::InBounce,  Ease::OutBounce,
                         Ease::InOutBounce, Ease::Spring};

float peak(Ease e) {
    float m = -1e9f;
    // Steps of a thousandth with both ends included; a narrower spike between two samples would go
    // unseen.
    for (int i = 0; i <= 1000; ++i) m = std::max(m, evaluate(e, i / 1000.0f));
    return m;
}

float trough(Ease e) {
    float m = 1e9f;
    for (int i = 0; i <= 1000; ++i) m = std::min(m, evaluate(e, i / 1000.0f));
    return m;
}

}  // namespace

TEST(Ease, EveryCurveIsExactAtItsEndsAndContinuousIntoThem) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(easeName(e)));
        EXPECT_EQ(evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluate(e, 1.0f), 1.0f);
        // Time outside the range is held at the nearer end, and NaN, which fails every ordered
        // comparison, must give the start.
        EXPECT_EQ(evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(evaluate(e, 3.0f), 1.0f);
        EXPECT_EQ(evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        // The exact ends are not a patch over a formula that misses them.
        EXPECT_NEAR(evaluate(e, 0.001f), 0.0f, 0.01f);
        EXPECT_NEAR(evaluate(e, 0.999f), 1.0f, 0.01f);
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The In and Out forms mirror each other, so their values at 0.5 add up to 1: 0.765625 and
    // 0.234375 for the bounces, 1.0876975 and -0.0876975 for the backs. InOutQuad at 0.25 is 2 *
    // 0.25 * 0.25 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},        {Ease::Default, 0.5f, 0.75f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},       {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f}, {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // The time belongs in the trace because InOutQuad appears twice.
        SCOPED_TRACE(std::string(easeName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, OvershootingCurvesGoPastTheirEnds) {
    EXPECT_GT(peak(Ease::OutBack), 1.05f);
    EXPECT_GT(peak(Ease::OutElastic), 1.05f);
    EXPECT_GT(peak(Ease::Spring), 1.05f);
    EXPECT_LT(trough(Ease::InBack), -0.05f);
    // Bounces touch 1 and rebound, never past it.
    EXPECT_LE(peak(Ease::OutBounce), 1.0f);
    // No tolerance here: rounding below zero would fail as well.
    EXPECT_GE(trough(Ease::InBounce), 0.0f);
    // Plain curves stay inside.
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic}) {
        EXPECT_LE(peak(e), 1.0f);
        EXPECT_GE(trough(e), 0.0f);
    }
}
