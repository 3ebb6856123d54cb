/*
 * Builds prisms, boxes and quads out of separate flat faces. Each creator lists a face's corners
 * with a rough outward direction; a face builder settles the winding, works out the normal and
 * appends vertices and triangles, and the finished arrays are moved into a new mesh. Both prism
 * creators share one routine that follows an outline profile from the top cap down to the bottom
 * cap. That routine has to add the top cap first, because it records the cap as the mesh's leading
 * triangles.
 */
#include "engine/render/MeshShapes.h"

#include <array>
#include <cmath>
#include <vector>

namespace hex {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCos30 = 0.8660254f;

// Collects flat faces: each face gets its own corners and its normal, wound so that the normal
// points along `outward`.
struct FaceBuilder {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<int> indices;

    template <std::size_t N>
    void Face(std::array<glm::vec3, N> corners, std::array<glm::vec2, N> cornerUvs,
              const glm::vec3& outward) {
        // The normal comes from the first three corners alone, so all N must lie in one plane;
        // `outward` only has to point to the right side of it. Reversing the corners turns the
        // winding round, and the uvs are swapped along with them so that each corner keeps its
        // own.
        glm::vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        if (glm::dot(n, outward) < 0.0f) {
            for (std::size_t i = 0; i < N / 2; ++i) {
                std::swap(corners[i], corners[N - 1 - i]);
                std::swap(cornerUvs[i], cornerUvs[N - 1 - i]);
            }
            n = -n;
        }
        const float len = glm::length(n);
        if (len <= 1e-12f) return;  // a band of zero width
        n /= len;
        const int base = static_cast<int>(positions.size());
        for (std::size_t i = 0; i < N; ++i) {
            positions.push_back(corners[i]);
            normals.push_back(n);
            uvs.push_back(cornerUvs[i]);
        }
        // Fans out from the first corner, which suits convex faces only: four corners give
        // triangles 0-1-2 and 0-2-3, six corners give four triangles.
        for (int i = 1; i + 1 < static_cast<int>(N); ++i) {
            indices.push_back(base);
            indices.push_back(base + i);
            indices.push_back(base + i + 1);
        }
    }

    // Moves the arrays out, so a builder serves for one mesh. The vertices go in before the
    // indices that refer to them.
    std::shared_ptr<Mesh> Build() {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(std::move(positions), std::move(normals), std::move(uvs));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

// Corner k (0..5) of the outline whose edges are `inset` inside the full outline of `radius`.
glm::vec3 HexCorner(float radius, float inset, int k, float y) {
    // Moving an edge inwards by `inset` brings the corner in by inset / cos 30: radius 0.47 with
    // inset 0.025 gives 0.47 - 0.0289 = 0.4411.
    const float r = radius - inset / kCos30;
    // The wrap makes corner 6 exactly corner 0, so the last side closes without a rounding gap.
    const float a = static_cast<float>(k % 6) * (kPi / 3.0f);
    return {r * std::cos(a), y, r * std::sin(a)};
}

// Divides by the full outline's radius even for an inset cap, so a bevel crops the picture at the
// rim instead of shrinking it.
glm::vec2 CapUv(const glm::vec3& p, float radius) {
    // +z is the far side of the board, which the camera shows at the top of the screen.
    return {0.5f + p.x / (2.0f * radius), 0.5f - p.z / (2.0f * radius)};
}

std::shared_ptr<Mesh> BuildPrism(float radius, float height, float bevel, int bevelSteps,
                                 float bottomBevel) {
    const float top = height * 0.5f, bottom = -height * 0.5f;
    // Each bevel may take at most 45% of the height, which leaves at least a tenth of it for the
    // upright side and keeps the profile from folding over itself.
    bevel = std::fmax(0.0f, std::fmin(bevel, height * 0.45f));
    bottomBevel = std::fmax(0.0f, std::fmin(bottomBevel, height * 0.45f));
    if (bevelSteps < 1) bevelSteps = 1;

    // The outline's profile from the top cap's edge round and down to the bottom cap's edge,
    // as (inset, height) pairs.
    std::vector<glm::vec2> profile;
    // A quarter circle from (bevel, top) to (0, top - bevel). With height 0.1, bevel 0.025, one
    // step and bottom bevel 0.012 the whole profile is (0.025, 0.05), (0, 0.025), (0, -0.038),
    // (0.012, -0.05).
    for (int s = 0; s <= bevelSteps; ++s) {
        const float a = (kPi * 0.5f) * static_cast<float>(s) / static_cast<float>(bevelSteps);
        profile.push_back({bevel * (1.0f - std::sin(a)), top - bevel * (1.0f - std::cos(a))});
    }
    profile.push_back({0.0f, bottom + bottomBevel});
    profile.push_back({bottomBevel, bottom});

    FaceBuilder b;
    std::array<glm::vec3, 6> topCap, bottomCap;
    std::array<glm::vec2, 6> topUv, bottomUv;
    for (int k = 0; k < 6; ++k) {
        topCap[static_cast<std::size_t>(k)] = HexCorner(radius, profile.front().x, k, top);
        bottomCap[static_cast<std::size_t>(k)] = HexCorner(radius, profile.back().x, k, bottom);
        topUv[static_cast<std::size_t>(k)] = CapUv(topCap[static_cast<std::size_t>(k)], radius);
        bottomUv[static_cast<std::size_t>(k)] =
            CapUv(bottomCap[static_cast<std::size_t>(k)], radius);
    }
    // The top cap comes first: its triangles are the mesh's top face.
    b.Face(topCap, topUv, {0.0f, 1.0f, 0.0f});
    const int topTriangles = static_cast<int>(b.indices.size() / 3);

    for (std::size_t p = 0; p + 1 < profile.size(); ++p) {
        const glm::vec2 upper = profile[p], lower = profile[p + 1];
        const float v0 = (top - upper.y) / height, v1 = (top - lower.y) / height;
        for (int k = 0; k < 6; ++k) {
            const glm::vec3 a = HexCorner(radius, upper.x, k, upper.y);
            const glm::vec3 c = HexCorner(radius, upper.x, k + 1, upper.y);
            const glm::vec3 d = HexCorner(radius, lower.x, k + 1, lower.y);
            const glm::vec3 e = HexCorner(radius, lower.x, k, lower.y);
            const float u0 = static_cast<float>(k) / 6.0f, u1 = static_cast<float>(k + 1) / 6.0f;
            // The prism is centred on the origin, so the middle of a side face, taken as a vector,
            // points outward and can serve as the winding hint.
            const glm::vec3 mid = (a + c + d + e) * 0.25f;
            b.Face<4>({a, c, d, e},
                      {glm::vec2(u0, v0), glm::vec2(u1, v0), glm::vec2(u1, v1), glm::vec2(u0, v1)},
                      mid);
        }
    }
    b.Face(bottomCap, bottomUv, {0.0f, -1.0f, 0.0f});

    auto mesh = b.Build();
    Mesh::TopFace face;
    face.firstTriangle = 0;
    face.triangleCount = topTriangles;
    face.topCenter = {0.0f, top, 0.0f};
    face.bottomCenter = {0.0f, bottom, 0.0f};
    face.reference = {1.0f, 0.0f, 0.0f};
    // This is the full outline's radius, before the bevel's inset, so prisms that differ only in
    // their bevel record the same footprint.
    face.radius = radius;
    face.symmetry = 6;
    mesh->SetTopFace(face);
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> CreateHexPrismMesh(const HexPrismShape& shape) {
    return BuildPrism(shape.radius, shape.height, shape.bevel, shape.bevelSteps, shape.bottomBevel);
}

std::shared_ptr<Mesh> CreateCellPlateMesh(float radius, float height) {
    // A bottom bevel of 0 makes the last two profile points equal; the builder drops that empty
    // band, and the side meets the bottom cap in a sharp edge.
    return BuildPrism(radius, height, 0.01f, 1, 0.0f);
}

// Six faces with four corners of their own each: 24 vertices and 12 triangles. No top face is
// marked. If one dimension is 0, the four faces that lose their area are dropped and two opposite
// ones remain.
std::shared_ptr<Mesh> CreateBoxMesh(const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    FaceBuilder b;
    const std::array<glm::vec2, 4> uv{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1),
                                      glm::vec2(0, 1)};
    // +x, -x, +y, -y, +z, -z; corners listed round each face, the builder fixes the winding.
    b.Face<4>({glm::vec3(h.x, h.y, -h.z), glm::vec3(h.x, h.y, h.z), glm::vec3(h.x, -h.y, h.z),
               glm::vec3(h.x, -h.y, -h.z)},
              uv, {1, 0, 0});
    b.Face<4>({glm::vec3(-h.x, h.y, h.z), glm::vec3(-h.x, h.y, -h.z), glm::vec3(-h.x, -h.y, -h.z),
               glm::vec3(-h.x, -h.y, h.z)},
              uv, {-1, 0, 0});
    b.Face<4>({glm::vec3(-h.x, h.y, h.z), glm::vec3(h.x, h.y, h.z), glm::vec3(h.x, h.y, -h.z),
               glm::vec3(-h.x, h.y, -h.z)},
              uv, {0, 1, 0});
    b.Face<4>({glm::vec3(-h.x, -h.y, -h.z), glm::vec3(h.x, -h.y, -h.z), glm::vec3(h.x, -h.y, h.z),
               glm::vec3(-h.x, -h.y, h.z)},
              uv, {0, -1, 0});
    b.Face<4>({glm::vec3(h.x, h.y, h.z), glm::vec3(-h.x, h.y, h.z), glm::vec3(-h.x, -h.y, h.z),
               glm::vec3(h.x, -h.y, h.z)},
              uv, {0, 0, 1});
    b.Face<4>({glm::vec3(-h.x, h.y, -h.z), glm::vec3(h.x, h.y, -h.z), glm::vec3(h.x, -h.y, -h.z),
               glm::vec3(-h.x, -h.y, -h.z)},
              uv, {0, 0, -1});
    return b.Build();
}

std::shared_ptr<Mesh> CreateQuadMesh(const glm::vec2& size) {
    const glm::vec2 h = size * 0.5f;
    FaceBuilder b;
    // There is a single face, towards -z, so with back faces culled the quad does not show from
    // the +z side.
    b.Face<4>({glm::vec3(-h.x, h.y, 0), glm::vec3(h.x, h.y, 0), glm::vec3(h.x, -h.y, 0),
               glm::vec3(-h.x, -h.y, 0)},
              {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}, {0, 0, -1});
    return b.Build();
}

}  // namespace hex
