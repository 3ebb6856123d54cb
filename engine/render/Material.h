#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"

namespace hex {

class Texture;

// How a surface is drawn: colour (alpha included), an optional texture with offset and scale,
// the render queue (lower queues are drawn first, whatever their depth: 2000 is the board,
// 2010 the selector heaps drawn over it), blending, lighting and a table of named float
// properties ("_OutlineWidth" of 3D labels, ...).
//
// A material is shared by every renderer that has it as its shared material (std::shared_ptr);
// a renderer's own instance is a Clone made on first request (Renderer::GetMaterial), so one
// tile can change colour or queue without touching the others.
class Material {
public:
    static constexpr int kGeometryQueue = 2000;  // opaque board geometry

    Material() = default;
    explicit Material(glm::vec4 tint) : color(tint) {}

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    std::string name;
    glm::vec4 color{1.0f};                 // multiplies the texture; alpha fades the surface
    std::shared_ptr<Texture> mainTexture;  // none: the colour alone
    glm::vec2 mainTextureOffset{0.0f};     // uv = mesh uv * scale + offset
    glm::vec2 mainTextureScale{1.0f};
    int renderQueue = kGeometryQueue;
    BlendMode blend = BlendMode::Alpha;
    bool unlit = false;        // true: the colour as it is, no light (labels, effects, sprites)
    bool doubleSided = false;  // true: back faces are drawn too

    // Named float properties. Getting a missing one answers `fallback`.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const;

    // Opaque enough to hide what is behind it: full alpha and not added light.
    bool IsOpaque() const { return color.a >= 0.999f && blend != BlendMode::Additive; }

private:
    struct Property {
        std::string name;
        float value;
    };
    std::vector<Property> mFloats;
};

}  // namespace hex
