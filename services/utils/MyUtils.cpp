/*
 * Small stateless calculations for value ranges, screen shape and the viewport rectangle of an
 * interface element.
 */
#include "services/utils/MyUtils.h"

namespace hex {

float MyUtils::Remap(float value, float srcX, float srcY, float dstX, float dstY) {
    return (value - srcX) * (dstY - dstX) / (srcY - srcX) + dstX;
}

bool MyUtils::IsLiuhaiping(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return false;  // no screen yet: no notch
    // 1080 x 2340 gives 0.46, a notch; 1080 x 1920 gives 0.5625, none.
    return static_cast<float>(screenWidth) / static_cast<float>(screenHeight) < kLiuhaiAspect;
}

glm::vec4 MyUtils::GetScreenBox(glm::vec2 topLeft, glm::vec2 topRight, glm::vec2 bottomLeft) {
    return {topLeft.x, 1.0f - topLeft.y, topRight.x - topLeft.x, topLeft.y - bottomLeft.y};
}

}  // namespace hex
