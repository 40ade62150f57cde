// Ease curves for the motion service: progress in [0, 1] mapped to an eased fraction.
#pragma once

#include <cstdint>
#include <string_view>

namespace pg {

// Every curve returns exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween lands on its end value.
// Back, elastic and spring curves overshoot 1 on the way.
enum class Ease : std::uint8_t {
    Default,  // the service's house curve when a screen does not name one: OutQuad
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Spring,  // fast start, a damped wobble past the end, settles on 1
};

inline constexpr Ease kDefaultEaseCurve = Ease::OutQuad;

float evaluate(Ease ease, float t);
std::string_view easeName(Ease ease);

}  // namespace pg
