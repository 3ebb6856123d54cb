#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/gfx/TextAnchor.h"

namespace hex {

// A rectangle in a RectTransform's local space (y up): the lower-left corner and the size.
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Space kept free inside a layout group's rectangle, in canvas units.
struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

// Horizontal share of the free space left of the content: 0, 0.5 or 1.
inline float AlignX(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// Vertical share of the free space above the content: 0 (upper), 0.5 or 1 (lower).
inline float AlignYFromTop(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

enum class UiAxis : std::uint8_t { Horizontal = 0, Vertical = 1 };

// A 2D affine map (local canvas units -> output pixels): p' = m * p + t.
struct UiAffine {
    glm::mat2 m{1.0f};
    glm::vec2 t{0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return m * p + t; }
    bool Invertible() const { return glm::abs(glm::determinant(m)) > 1e-12f; }
    glm::vec2 Inverse(glm::vec2 q) const { return glm::inverse(m) * (q - t); }
};

}  // namespace hex
