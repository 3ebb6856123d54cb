#pragma once

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"

namespace hex {

// The one fixed light of the 3D view: a directional light plus ambient, applied once per face
// (flat shading). A process-wide setting, read by every camera pass; tests that shade a
// reference picture read the same one. Main thread only.
struct SceneLight {
    glm::vec3 towardsLight{-0.2932f, 0.8377f, -0.4607f};  // unit vector from a surface to the light
    float ambient = 0.5f;  // brightness of a face turned away from the light
    float diffuse = 0.6f;  // added in proportion to how squarely a face sees the light

    static SceneLight& Current();

    // Brightness factor of a surface with unit normal `normal`: about 1.0 for a face looking
    // straight up (a tile's top, which thus shows its colour), 0.5 to 0.8 for upright sides.
    float Brightness(const glm::vec3& normal) const {
        const float d = glm::dot(normal, towardsLight);
        return ambient + diffuse * (d > 0.0f ? d : 0.0f);
    }
    // `color` lit on a face with unit normal `normal`; alpha is kept.
    Rgba8 Shade(const glm::vec4& color, const glm::vec3& normal) const {
        const float k = Brightness(normal);
        return ToRgba8({color.r * k, color.g * k, color.b * k, color.a});
    }
};

}  // namespace hex
