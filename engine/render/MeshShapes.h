#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace hex {

// Builders of the board's meshes. Every face is flat (its own corner copies and normal), front
// faces wind outward, and all shapes are centred on the local origin.

// A hexagonal prism lying in the xz plane, y up: one corner on +x, so flat edges face +z and
// -z and the six sides face the six neighbours of a board cell (centres 0.75 apart in x and
// 0.4330127 in z, or 0.8660254 apart in z). Circumradius 0.5 would close the gap between
// neighbours; the default 0.47 leaves a small one. The top and bottom edges are rounded by a
// bevel of `bevel` (inset and drop) in `bevelSteps` flat bands, which shade into a soft edge.
struct HexPrismShape {
    float radius = 0.47f;        // centre to corner of the outline
    float height = 0.1f;         // one tile; the prism spans y in [-height / 2, height / 2]
    float bevel = 0.025f;        // size of the rounded top edge (0: a sharp edge)
    int bevelSteps = 1;          // flat bands across the rounded top edge (one is a chamfer; on a
                                 // board seen whole the bevel is a few pixels wide)
    float bottomBevel = 0.012f;  // size of the rounded bottom edge (one band)
};

// The tile: a prism with the top cap marked as the mesh's top face (left out when covered).
std::shared_ptr<Mesh> CreateHexPrismMesh(const HexPrismShape& shape = {});
// The plate of a board cell: a wide, nearly flat-edged prism (radius 0.49, a crisp bevel).
std::shared_ptr<Mesh> CreateCellPlateMesh(float radius = 0.49f, float height = 0.1f);
// An axis-aligned box of `size`, uvs 0..1 on each face.
std::shared_ptr<Mesh> CreateBoxMesh(const glm::vec3& size = glm::vec3(1.0f));
// A rectangle in the xy plane facing -z (seen from a camera looking along +z, text-like: uv
// (0, 0) at the top-left corner, x right, y up). Turned 90 degrees about x it lies flat facing up.
std::shared_ptr<Mesh> CreateQuadMesh(const glm::vec2& size = glm::vec2(1.0f));

}  // namespace hex
