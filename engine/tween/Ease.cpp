/*
 * Computes eased progress from linear progress with closed-form curves and keeps no state between
 * calls. EaseValue clamps its input, then picks a formula by the Ease value. The three bounce
 * curves share OutBounce, which the In and InOut forms mirror and halve.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace hex {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolic arcs that meet at height 1. Since n equals d squared, the first arc reaches
// exactly 1 at t = 1/d; there the second gives n * (0.5/d)^2 + 0.75 = 0.25 + 0.75 = 1, so the
// curve has no jump. The last arc ends at 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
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

float EaseValue(Ease ease, float t, float s) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Unset:  // resolved by the tween service before it gets here
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f + 4.0f * (t - 1.0f) * (t - 1.0f) * (t - 1.0f);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            // u lies in [-1, 0], so its fourth power is positive and has to be subtracted, while
            // the cube in OutCubic keeps its sign and is added.
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InExpo:
            // The power never reaches 0: at t = 0 it would give 2^-10, about 0.001, and the tween
            // would not begin exactly on its start value. OutExpo has the same gap at t = 1. The
            // exact comparisons work because the clamp yields exact end values.
            return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InBack:
            // Negative while t < s / (s + 1), about 0.63 for the default overshoot; this is the
            // pull backwards before the move.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((s2 + 1.0f) * v + s2) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height; at t = 0.5 the second
            // half starts from 0.5 * OutBounce(0) + 0.5 = 0.5.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value outside the enumerators, which then behaves as Linear.
    return t;
}

}  // namespace hex
