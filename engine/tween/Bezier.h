#pragma once

#include <glm/glm.hpp>

namespace hex {

// The point at `t` in [0, 1] of the cubic Bézier curve from p0 to p3 with inner control points
// p1 and p2: (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3.
inline glm::vec3 CubicBezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                  const glm::vec3& p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

}  // namespace hex
