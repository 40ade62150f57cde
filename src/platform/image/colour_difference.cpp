// CIEDE2000, following Sharma, Wu and Dalal's formulation (hue angles in degrees).
#include "platform/image/colour_difference.h"

#include <cmath>

namespace pg {

namespace {

// Takes sRGB bytes to linear light, then XYZ, then CIELAB, and measures the distance between two
// such points from lightness, chroma and hue terms. The Color32 overload chains both stages.
// Angles stay in degrees until a trigonometric call needs radians.
constexpr double kPi = 3.14159265358979323846;

double linear(std::uint8_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double labF(double t) {
    // The two branches meet at t = e: k * e is 8, and 24 / 116 is the cube root of 216 / 24389.
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16) / 116;
}

double degrees(double radians) { return radians * 180 / kPi; }
double radians(double degrees) { return degrees * kPi / 180; }

// Hue angle in [0, 360).
double hueOf(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

}  // namespace

CieLab toCieLab(Color32 c) {
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    // D65 white: 0.95047, 1, 1.08883.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labF(x), fy = labF(y), fz = labF(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ciede2000(CieLab x, CieLab y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cMean = (c1 + c2) / 2;
    const double c7 = std::pow(cMean, 7);
    // g falls from 0.5 for greys towards 0 for vivid colours, so a is stretched most at low
    // chroma. The 25^7 term keeps the divisor above zero when both colours are grey.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    const double hp1 = hueOf(x.b, a1), hp2 = hueOf(y.b, a2);

    const double dL = y.L - x.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = hp2 - hp1;
        // Takes the short way round the circle: hues 350 and 10 give -340, which becomes 20.
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    const double lMean = (x.L + y.L) / 2;
    const double cpMean = (cp1 + cp2) / 2;
    // A grey has hue 0 here, so with one grey the sum is already the other colour's hue and must
    // not be halved.
    double hMean = hp1 + hp2;
    if (cp1 * cp2 != 0) {
        // Hues 350 and 10 are over 180 apart; their sum of 360 gives a mean of 0, not the opposite
        // hue 180.
        if (std::fabs(hp1 - hp2) <= 180) hMean /= 2;
        else hMean = hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
                     0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cp7 = std::pow(cpMean, 7);
    const double rC = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sC = 1 + 0.045 * cpMean;
    const double sH = 1 + 0.015 * cpMean * t;
    // Never positive; for a given chroma it is strongest at mean hue 275, where dTheta peaks at
    // 30.
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double ciede2000(Color32 x, Color32 y) { return ciede2000(toCieLab(x), toCieLab(y)); }

}  // namespace pg
