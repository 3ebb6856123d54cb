#pragma once

#include <cstdint>
#include <span>

#include "engine/gfx/GfxTypes.h"

namespace hex {

// A scanline rasterizer for the software image: vertex-coloured triangles, optionally textured,
// straight into an RGBA image (rows top-down, 4 bytes per pixel in R, G, B, A order). SDL's
// software triangles walk every pixel of a triangle's bounding box (the thin side faces of
// stacked tiles waste over 90% of that walk) and blend through a temporary surface per
// triangle; this visits only the pixels covered, which makes a board frame several times faster.
//
// Coverage follows the rules GPUs use: pixel centres are sampled with 8 bits of sub-pixel
// precision and the top-left rule decides samples on an edge, so triangles that share an edge
// neither overlap nor leave a gap. Colours and texture coordinates are interpolated linearly.
// Textures are sampled at the pixel centre, bilinearly when smooth (edges clamped), else the
// nearest texel, and multiplied by the vertex colour. Blending is straight alpha as SDL defines
// its modes: Alpha is src * a + dst * (1 - a) with alpha a + dstA * (1 - a); Additive adds
// src * a to the colour; Opaque replaces the pixel. Stateless; any thread.
struct FillTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes per row
    GfxRect clip;   // pixels outside are never written; within the image (the caller clips)
};

// A texture to sample: RGBA rows, straight alpha.
struct FillTexture {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool smooth = true;
};

// Fills the triangles `indices` (three per triangle, each in range) of `vertices`, textured when
// `texture` is given.
void FillTriangles(const FillTarget& target, std::span<const GfxVertex> vertices,
                   std::span<const int> indices, BlendMode mode,
                   const FillTexture* texture = nullptr);

}  // namespace hex
