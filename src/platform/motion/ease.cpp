// Ease curve formulas.
#include "platform/motion/ease.h"

#include <cmath>

#include "platform/core/math.h"

namespace pg {

namespace {

// Maps linear progress to an eased fraction with one closed formula per curve. evaluate() settles
// both ends before its switch, so a formula is only reached with t strictly between 0 and 1 and
// need not be exact at the ends itself. The house curve is replaced by a concrete one before the
// switch, and the three bounce curves share one piecewise helper. Nothing is stored between calls,
// so they can come in any order.
constexpr float kBack = 1.70158f;           // overshoot of the back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness, each shifted to its own low point. Because n is d squared,
// the first reaches 1 at t = 1 / d; the later ones dip to 0.75, 0.9375 and 0.984375 and climb back
// to 1 where they meet.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float evaluate(Ease ease, float t) {
    if (!(t > 0)) return 0;  // NaN lands on the start as well
    if (t >= 1) return 1;
    if (ease == Ease::Default) ease = kDefaultEaseCurve;
    switch (ease) {
        case Ease::Default:
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // Both halves give 0.5 at t = 0.5, so there is no jump at the switch.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        // Goes below 0 first: at t = 0.5 it gives about 0.338 - 0.425 = -0.088.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            }
            // Here u runs from -1 to 0; at t = 0.5 the result is (-1 + 2) / 2 = 0.5, which meets
            // the first half.
            float u = 2 * t - 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
        case Ease::Spring: {
            // A sine whose frequency rises while its amplitude dies away, riding on t and scaled so it
            // overshoots early and ends at 1.
            float wobble = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f);
            return (wobble + t) * (1 + 1.2f * (1 - t));
        }
    }
    // Reached only by a value outside the enumerators, which then moves linearly.
    return t;
}

std::string_view easeName(Ease ease) {
    switch (ease) {
        case Ease::Default: return "Default";
        case Ease::Linear: return "Linear";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
        case Ease::Spring: return "Spring";
    }
    return "?";
}

}  // namespace pg
