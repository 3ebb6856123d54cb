#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace hex {

// Screen helpers. Aspects are width over height of a portrait screen.
class MyUtils {
public:
    static constexpr float kDevAspect = 0.5625f;         // 9 : 16, the reference canvas
    static constexpr float kSmallPhoneAspect = 0.5625f;  // 9 : 16
    static constexpr float kBigPhoneAspect = 0.45f;
    static constexpr float kLiuhaiAspect = 0.5217391f;  // 12 : 23

    // Linear map of `value` from srcX..srcY to dstX..dstY, not clamped. srcX == srcY divides by 0.
    static float Remap(float value, float srcX, float srcY, float dstX, float dstY);

    // The screen has a notch, judged by shape alone: width / height < kLiuhaiAspect.
    static bool IsLiuhaiping(int screenWidth, int screenHeight);

    // The rectangle of an interface element in viewport fractions (0..1, y up) from its corners
    // as projected by the interface camera: x = left edge, y = 1 - top edge (distance from the
    // top), z = width, w = height.
    static glm::vec4 GetScreenBox(glm::vec2 topLeft, glm::vec2 topRight, glm::vec2 bottomLeft);
};

}  // namespace hex
