#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace hex {

// An 8-bit straight-alpha colour as vertices and bitmaps carry it.
struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A colour in [0, 1] per channel (components keep colours this way) to its 8-bit form, clamped
// and rounded to nearest.
inline Rgba8 ToRgba8(const glm::vec4& c) {
    auto channel = [](float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}
inline glm::vec4 ToVec4(Rgba8 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// One vertex of a 2D triangle in output pixels (origin top-left, y down). The texture colour is
// multiplied by `color`; `uv` is in [0, 1] across the texture. The layout is the platform's own
// vertex layout, so a span of these is handed to it without copying.
struct GfxVertex {
    glm::vec2 position{0.0f};
    Rgba8 color{};
    glm::vec2 uv{0.0f};
};

// A pixel rectangle of the output (origin top-left).
struct GfxRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const GfxRect&, const GfxRect&) = default;
};

// A texture made by the device; 0 is "no texture" (vertex colours only).
using TextureId = std::uint32_t;
inline constexpr TextureId kNoTexture = 0;

enum class BlendMode : std::uint8_t {
    Alpha,     // source over destination with straight alpha
    Additive,  // source * alpha added to destination (glows, bursts)
    Opaque,    // source replaces destination
};

// A CPU image: width * height pixels, rows top-down, 4 bytes per pixel in R, G, B, A order,
// straight alpha.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    void Resize(int w, int h) {
        width = w;
        height = h;
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0);
    }
    bool Empty() const { return width <= 0 || height <= 0; }
    Rgba8 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    void Set(int x, int y, Rgba8 c) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4u;
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
};

}  // namespace hex
