// How different two colours look to a person: the CIEDE2000 colour difference on CIELAB (D65).
#pragma once

#include "platform/image/color32.h"

namespace pg {

// Palette colours closer than this are hard to tell apart on a phone screen.
inline constexpr double kMinPaletteDifference = 8.0;

struct CieLab {
    double L = 0, a = 0, b = 0;
};

// An sRGB colour (alpha ignored) in CIELAB with the D65 white.
CieLab toCieLab(Color32 c);
// CIEDE2000 with the usual weights (kL = kC = kH = 1); 0 for equal colours, about 100 for black
// against white.
double ciede2000(CieLab x, CieLab y);
double ciede2000(Color32 x, Color32 y);

}  // namespace pg
