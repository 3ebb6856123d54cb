#pragma once

#include <cstdint>

namespace hex {

// Easing curves: map a tween's linear progress t in [0, 1] to eased progress (0 at 0, 1 at 1;
// the Back curves overshoot). `Unset` takes the tween service's default ease (OutQuad).
enum class Ease : std::uint8_t {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;  // the Back curves' usual overshoot

// Eased progress of `t` (clamped to [0, 1]); `overshoot` only matters for the Back curves.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace hex
