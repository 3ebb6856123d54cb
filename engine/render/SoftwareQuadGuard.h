#pragma once

#include <span>

#include "engine/gfx/GfxTypes.h"

namespace hex {

// SDL's software renderer walks the triangles of a geometry call in pairs and redraws two
// consecutive triangles that share two corners, span an upright rectangle and carry one colour
// as a rectangle fill (or copy). The fill rounds its edges differently from triangles, which
// opens 1-pixel seams between stacked tiles whose front sides are exactly such rectangles.
// This walks `indices` the same way and, for every pair SDL would take, nudges the colour of
// one corner by 1 so the pair stays triangles (an invisible change). Returns the pairs broken.
// Harmless on every other device.
int BreakScreenRectangles(std::span<GfxVertex> vertices, std::span<const int> indices);

}  // namespace hex
