#include "runtime/RuntimeArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Texture.h"
#include "runtime/SkinArt.h"

namespace hex::RuntimeArt {
namespace {

constexpr float kPi = 3.14159265358979f;

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Signed distance to a rounded box centred at the origin with half size `half` and corner
// radius `r` (negative inside).
float RoundBox(glm::vec2 p, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Signed distance to a triangle (negative inside).
float Triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto edge = [](glm::vec2 p0, glm::vec2 e0, glm::vec2 e1) {
        const glm::vec2 e = e1 - e0, w = p0 - e0;
        const glm::vec2 d = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        return std::make_pair(glm::dot(d, d), e.x * w.y - e.y * w.x);
    };
    const auto [d0, s0] = edge(p, a, b);
    const auto [d1, s1] = edge(p, b, c);
    const auto [d2, s2] = edge(p, c, a);
    const float d = std::sqrt(std::min({d0, d1, d2}));
    const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -d : d;
}

// Coverage of a shape at distance d (pixels), anti-aliased over one pixel.
float Cover(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Straight-alpha "over" of a colour with coverage onto a pixel.
glm::vec4 Over(glm::vec4 dst, glm::vec3 rgb, float a) {
    const float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f) return glm::vec4(0.0f);
    const glm::vec3 outRgb = (rgb * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
    return {outRgb, outA};
}

std::shared_ptr<Texture> Paint(int w, int h, const std::function<glm::vec4(glm::vec2)>& pixel) {
    Bitmap image;
    image.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y,
                      ToRgba8(pixel({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f})));
    return std::make_shared<Texture>(std::move(image), true);
}

float Hash(glm::vec2 p) {
    const float h = std::sin(glm::dot(p, glm::vec2(127.1f, 311.7f))) * 43758.5453f;
    return h - std::floor(h);
}

// Smooth value noise in about 0..1.
float Noise(glm::vec2 p) {
    const glm::vec2 i = glm::floor(p), f = p - i;
    const glm::vec2 u = f * f * (3.0f - 2.0f * f);
    const float a = Hash(i), b = Hash(i + glm::vec2(1, 0)), c = Hash(i + glm::vec2(0, 1)),
                d = Hash(i + glm::vec2(1, 1));
    return glm::mix(glm::mix(a, b, u.x), glm::mix(c, d, u.x), u.y);
}

// Hexagon "radius" of q for a hexagon with a corner on +x: 1 on the outline, less inside.
float HexRadius(glm::vec2 q) {
    constexpr float kC = 0.8660254f;
    return std::max({std::fabs(q.y), std::fabs(kC * q.x + 0.5f * q.y),
                     std::fabs(kC * q.x - 0.5f * q.y)}) /
           kC;
}

// Distance from p to the segment a-b.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Flat faces with their own corners, wound so that their normal points along `outward`.
struct FlatMesh {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<int> indices;

    void Face(std::vector<glm::vec3> corners, std::vector<glm::vec2> cornerUvs,
              const glm::vec3& outward) {
        glm::vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        if (glm::dot(n, outward) < 0.0f) {
            std::reverse(corners.begin(), corners.end());
            std::reverse(cornerUvs.begin(), cornerUvs.end());
            n = -n;
        }
        const float len = glm::length(n);
        if (len <= 1e-12f) return;
        const int base = static_cast<int>(positions.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            positions.push_back(corners[i]);
            normals.push_back(n / len);
            uvs.push_back(cornerUvs[i]);
        }
        for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i)
            indices.insert(indices.end(), {base, base + i, base + i + 1});
    }

    std::shared_ptr<Mesh> Build() {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(std::move(positions), std::move(normals), std::move(uvs));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

glm::vec3 HexCorner(float radius, int k, float y) {
    const float a = static_cast<float>(k % 6) * (kPi / 3.0f);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// Planar uv of a top point over a hexagon of `radius` (+z, the far side, at the top).
glm::vec2 TopUv(const glm::vec3& p, float radius) {
    return {0.5f + p.x / (2.0f * radius), 0.5f - p.z / (2.0f * radius)};
}

// The top rows of a texture that sides read (outside the hexagon the top uvs cover).
constexpr float kSideBandV = 2.0f / 128.0f;

// Side faces of a prism read the texture's side band, the top cap keeps its planar uvs.
std::shared_ptr<Mesh> WithSideBand(const Mesh& prism) {
    std::vector<glm::vec2> uvs = prism.Uvs();
    std::vector<bool> onCap(uvs.size(), false);
    if (const auto& top = prism.GetTopFace()) {
        for (int t = top->firstTriangle; t < top->firstTriangle + top->triangleCount; ++t)
            for (int k = 0; k < 3; ++k)
                onCap[static_cast<std::size_t>(
                    prism.Indices()[static_cast<std::size_t>(t * 3 + k)])] = true;
    }
    for (std::size_t i = 0; i < uvs.size(); ++i)
        if (!onCap[i]) uvs[i] = {std::clamp(uvs[i].x, 0.05f, 0.95f), kSideBandV};
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(prism.Positions(), prism.Normals(), std::move(uvs));
    mesh->SetTriangles(prism.Indices());
    if (prism.GetTopFace()) mesh->SetTopFace(*prism.GetTopFace());
    return mesh;
}

// Texture pixel p (centre of the texel) of a size x size top texture as a point in units of
// the hexagon's radius, +y towards the far side.
glm::vec2 TopPoint(glm::vec2 p, float size) {
    return {(p.x / size - 0.5f) * 2.0f, (0.5f - p.y / size) * 2.0f};
}

template <class Make>
std::shared_ptr<Mesh> OnceMesh(std::shared_ptr<Mesh>*& slot, Make make) {
    if (!slot) slot = new std::shared_ptr<Mesh>(make());
    return *slot;
}

template <class Make>
std::shared_ptr<Texture> Once(std::shared_ptr<Texture>*& slot, Make make) {
    if (!slot) slot = new std::shared_ptr<Texture>(make());
    return *slot;
}

}  // namespace

// ---- Cells ----

std::shared_ptr<Mesh> CellPlate() {
    static std::shared_ptr<Mesh>* slot = nullptr;
    return OnceMesh(slot, [] {
        // Radii and heights of the profile, from the outer edge in: a side down to the plate's
        // bottom, the rim sloping in (the light picks out the facets that face it; the texture
        // adds a bright edge), the recessed face. No bottom: the plate is only ever seen from
        // above. As few vertices as the old flat plate: the 3D pass pays for every one.
        constexpr float r = kCellRadius, face = 0.375f;
        constexpr float top = 0.05f, bottom = -0.05f, recess = 0.024f;
        FlatMesh b;
        std::vector<glm::vec3> corners;
        std::vector<glm::vec2> cornerUvs;
        for (int k = 0; k < 6; ++k) {
            corners.push_back(HexCorner(face, k, top - recess));
            cornerUvs.push_back(TopUv(corners.back(), r));
        }
        b.Face(corners, cornerUvs, {0, 1, 0});
        struct Ring {
            float radius, y;
        };
        const std::array<Ring, 3> rings{Ring{face, top - recess}, Ring{r, top}, Ring{r, bottom}};
        for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
            const bool side = i == rings.size() - 2;
            for (int k = 0; k < 6; ++k) {
                const glm::vec3 a = HexCorner(rings[i].radius, k, rings[i].y);
                const glm::vec3 c = HexCorner(rings[i].radius, k + 1, rings[i].y);
                const glm::vec3 d = HexCorner(rings[i + 1].radius, k + 1, rings[i + 1].y);
                const glm::vec3 e = HexCorner(rings[i + 1].radius, k, rings[i + 1].y);
                // Outward for the outer bands; the inner bevel faces up and in.
                glm::vec3 mid = (a + c + d + e) * 0.25f;
                const glm::vec3 outward =
                    i == 0 ? glm::vec3(-mid.x, 1.0f, -mid.z) : glm::vec3(mid.x, 0.2f, mid.z);
                if (side) {
                    const glm::vec2 band{0.5f, kSideBandV};
                    b.Face({a, c, d, e}, {band, band, band, band}, outward);
                } else {
                    b.Face({a, c, d, e}, {TopUv(a, r), TopUv(c, r), TopUv(d, r), TopUv(e, r)},
                           outward);
                }
            }
        }
        return b.Build();
    });
}

std::shared_ptr<Texture> CellTexture() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(128, 128, [](glm::vec2 p) {
            if (p.y < 4.0f) return glm::vec4(0.80f, 0.74f, 0.66f, 1.0f);  // the sides
            const glm::vec2 q = TopPoint(p, 128.0f);
            const float h = HexRadius(q);
            // Warm stone: a little mottled, lighter towards the light (upper left).
            const float mottle =
                0.035f * (Noise(q * 5.0f) - 0.5f) + 0.02f * (Noise(q * 13.0f) - 0.5f);
            const float lit = 0.03f * glm::dot(q, glm::normalize(glm::vec2(-0.6f, 0.8f)));
            glm::vec3 c = glm::vec3(0.97f, 0.9f, 0.79f) * (1.0f + mottle + lit);
            // The recessed face darkens towards its edge, under the rim.
            constexpr float faceEdge = 0.375f / kCellRadius;
            c *= 1.0f - 0.09f * Smooth(faceEdge - 0.2f, faceEdge, h);
            // The rim is the brightest part; a thin light line along its outer edge.
            if (h > faceEdge) c = glm::vec3(1.0f, 0.95f, 0.87f) * (1.0f + 0.5f * mottle);
            c = glm::mix(c, glm::vec3(1.0f), 0.35f * Smooth(0.93f, 0.97f, h));
            return glm::vec4(glm::min(c, glm::vec3(1.0f)), 1.0f);
        });
    });
}

// ---- Wooden boards ----

std::shared_ptr<Mesh> BoardSlab(int layer) {
    static std::array<std::shared_ptr<Mesh>*, kMaxBoardLayers> slots{};
    layer = std::clamp(layer, 0, kMaxBoardLayers - 1);
    return OnceMesh(slots[static_cast<std::size_t>(layer)], [layer] {
        HexPrismShape shape;
        shape.radius = BoardRadius(layer);
        shape.height = kBoardThickness;
        shape.bevel = 0.008f;
        shape.bottomBevel = 0.0f;
        auto slab = WithSideBand(*CreateHexPrismMesh(shape));
        slab->ClearTopFace();  // so a board never hides the top of another prism
        return slab;
    });
}

float BoardRadius(int layer) {
    // Each board a little smaller than the one below, so every edge of the stack shows.
    return kBoardBaseRadius -
           0.022f * static_cast<float>(std::clamp(layer, 0, kMaxBoardLayers - 1));
}

std::shared_ptr<Texture> BoardTexture(int tone) {
    static std::array<std::shared_ptr<Texture>*, 3> slots{};
    tone = ((tone % 3) + 3) % 3;
    return Once(slots[static_cast<std::size_t>(tone)], [tone] {
        const std::array<glm::vec3, 3> woods{glm::vec3(0.78f, 0.53f, 0.30f),
                                             glm::vec3(0.70f, 0.46f, 0.25f),
                                             glm::vec3(0.84f, 0.60f, 0.36f)};
        const glm::vec3 wood = woods[static_cast<std::size_t>(tone)];
        const float seed = 17.0f * static_cast<float>(tone);
        return Paint(128, 128, [wood, seed](glm::vec2 p) {
            const glm::vec3 edgeWood = wood * 0.5f;
            if (p.y < 4.0f) return glm::vec4(edgeWood, 1.0f);  // the sides
            const glm::vec2 q = TopPoint(p, 128.0f);
            const float h = HexRadius(q);
            // Three planks across; each its own shade and grain.
            constexpr float kPlank = 2.0f * 0.8660254f / 3.0f;
            const float fy = (q.y + 0.8660254f) / kPlank;
            const float plank = std::clamp(std::floor(fy), 0.0f, 2.0f);
            const float inPlank = fy - plank;
            const float shade = 0.9f + 0.16f * Hash(glm::vec2(plank + seed, 3.0f));
            const float warp = 2.5f * Noise(glm::vec2(q.x * 1.5f + seed, plank * 7.0f));
            const float grain = std::sin((inPlank * 9.0f + warp) * 3.14159f * 2.0f);
            const float fine = Noise(glm::vec2(q.x * 3.0f, q.y * 40.0f + seed)) - 0.5f;
            // Dark, thin grain lines over a gently banded plank.
            glm::vec3 c = wood * shade * (0.97f + 0.04f * grain + 0.08f * fine) *
                          (1.0f - 0.2f * Smooth(0.75f, 1.0f, grain));
            // A knot on the middle plank.
            const glm::vec2 knot{0.25f - 0.5f * Hash(glm::vec2(seed, 1.0f)), 0.0f};
            const float k = glm::length((q - knot) * glm::vec2(1.0f, 2.2f));
            c = glm::mix(c, wood * 0.55f, 0.7f * (1.0f - Smooth(0.03f, 0.07f, k)));
            c = glm::mix(c, wood * 0.7f, 0.5f * (1.0f - Smooth(0.0f, 0.02f, std::fabs(k - 0.1f))));
            // The joints between planks: a dark groove with a lit lower lip.
            const float joint = std::min(inPlank, 1.0f - inPlank) * kPlank * 64.0f;  // pixels
            if (plank > 0.0f || inPlank > 0.5f)
                c = glm::mix(c, wood * 0.35f, 1.0f - Smooth(0.6f, 1.6f, joint));
            // Two nails on each plank, near its ends.
            const float py = (plank + 0.5f) * kPlank - 0.8660254f;
            const float halfLen = 1.0f - std::fabs(py) / (0.8660254f * 2.0f);
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec2 nail{side * (halfLen - 0.2f), py};
                const float d = glm::length(q - nail) * 64.0f;  // pixels
                const glm::vec3 head = glm::mix(
                    glm::vec3(0.42f, 0.42f, 0.45f), glm::vec3(0.85f, 0.85f, 0.88f),
                    Smooth(3.5f, 0.0f, glm::length(q - nail - glm::vec2(-0.015f, 0.015f)) * 64.0f));
                c = glm::mix(c, wood * 0.4f, 1.0f - Smooth(4.0f, 5.2f, d));
                c = glm::mix(c, head, 1.0f - Smooth(3.0f, 4.0f, d));
            }
            // A clear edge: a dark border with a lit line just inside.
            c = glm::mix(c, glm::min(wood * 1.25f, glm::vec3(1.0f)),
                         0.55f * Smooth(0.84f, 0.88f, h) * (1.0f - Smooth(0.89f, 0.91f, h)));
            c = glm::mix(c, edgeWood, Smooth(0.9f, 0.93f, h));
            return glm::vec4(c, 1.0f);
        });
    });
}

std::shared_ptr<Texture> PlankTexture() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(64, 16, [](glm::vec2 p) {
            const glm::vec3 wood{0.76f, 0.51f, 0.29f};
            const float grain =
                std::sin((p.y / 16.0f * 5.0f + 2.0f * Noise({p.x / 12.0f, 1.0f})) * 6.283f);
            glm::vec3 c = wood * (0.94f + 0.07f * grain);
            for (float x : {6.0f, 58.0f}) {
                const float d = glm::length(p - glm::vec2(x, 8.0f));
                c = glm::mix(c, glm::vec3(0.75f, 0.75f, 0.78f), 1.0f - Smooth(1.5f, 2.5f, d));
            }
            const float edge = std::min({p.x, 64.0f - p.x, p.y, 16.0f - p.y});
            c = glm::mix(wood * 0.5f, c, Smooth(0.5f, 1.5f, edge));
            return glm::vec4(c, 1.0f);
        });
    });
}

// ---- Ice ----

std::shared_ptr<Mesh> IceBlock() {
    static std::shared_ptr<Mesh>* slot = nullptr;
    return OnceMesh(slot, [] {
        HexPrismShape shape;
        shape.radius = 0.5f;
        shape.height = 1.0f;
        shape.bevel = 0.03f;
        shape.bevelSteps = 2;
        auto prism = CreateHexPrismMesh(shape);
        // The texture holds three sides (0 .. 0.75 in u, one per quarter) and the cap (the last
        // quarter); neighbouring sides read different quarters, so no two visible sides match.
        std::vector<glm::vec2> uvs = prism->Uvs();
        const std::vector<int>& indices = prism->Indices();
        std::vector<bool> done(uvs.size(), false);
        const auto& top = prism->GetTopFace();
        for (int t = 0; t < prism->TriangleCount(); ++t) {
            const bool cap =
                top && t >= top->firstTriangle && t < top->firstTriangle + top->triangleCount;
            float minU = 1.0f;
            for (int k = 0; k < 3; ++k)
                minU = std::min(
                    minU,
                    uvs[static_cast<std::size_t>(indices[static_cast<std::size_t>(t * 3 + k)])].x);
            const float side = std::round(minU * 6.0f);
            for (int k = 0; k < 3; ++k) {
                const std::size_t v =
                    static_cast<std::size_t>(indices[static_cast<std::size_t>(t * 3 + k)]);
                if (done[v]) continue;
                done[v] = true;
                glm::vec2& uv = uvs[v];
                if (cap) {
                    uv = {0.75f + 0.25f * std::clamp(uv.x, 0.02f, 0.98f), uv.y};
                } else {
                    const float across = std::clamp(uv.x * 6.0f - side, 0.0f, 1.0f);
                    uv = {(std::fmod(side, 3.0f) + 0.02f + 0.96f * across) * 0.25f,
                          std::clamp(uv.y, 0.01f, 0.99f)};
                }
            }
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(prism->Positions(), prism->Normals(), std::move(uvs));
        mesh->SetTriangles(prism->Indices());
        // See-through: nothing counts as covered by it. It spans y 0..1.
        mesh->Transform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.5f, 0.0f)));
        return mesh;
    });
}

std::shared_ptr<Texture> IceTexture(int layersLeft) {
    static std::array<std::shared_ptr<Texture>*, 3> slots{};
    layersLeft = std::clamp(layersLeft, 1, 3);
    return Once(slots[static_cast<std::size_t>(layersLeft - 1)], [layersLeft] {
        // Cracks grow with every lost layer: none while whole, then a few, then many; each
        // side's cracks are random walks from its upper edge and its corners.
        const int cracks = layersLeft == 3 ? 0 : layersLeft == 2 ? 3 : 7;
        std::vector<std::pair<glm::vec2, glm::vec2>> segments;
        for (int side = 0; side < 3; ++side) {
            for (int c = 0; c < cracks; ++c) {
                const glm::vec2 cell{static_cast<float>(side), static_cast<float>(c)};
                glm::vec2 at{64.0f * static_cast<float>(side) + 8.0f + 48.0f * Hash(cell + 0.3f),
                             c % 2 == 0 ? 4.0f : 20.0f + 90.0f * Hash(cell + 5.1f)};
                float angle = 1.2f + 0.8f * (Hash(cell + 2.2f) - 0.5f);
                const int steps = 4 + static_cast<int>(4.0f * Hash(cell + 9.7f));
                for (int k = 0; k < steps; ++k) {
                    angle +=
                        0.9f * (Hash(cell + glm::vec2(static_cast<float>(k) * 1.7f, 3.0f)) - 0.5f);
                    const glm::vec2 next = at + glm::vec2(std::cos(angle), std::sin(angle)) * 12.0f;
                    segments.emplace_back(at, next);
                    at = next;
                }
            }
        }
        return Paint(256, 128, [segments](glm::vec2 p) {
            // Sides: frost thick at the rims and corners, clearer in the middle, with streaks.
            glm::vec2 s;
            if (p.x < 192.0f)
                s = {std::fmod(p.x, 64.0f) / 64.0f, p.y / 128.0f};
            else
                s = {(p.x - 192.0f) / 64.0f, p.y / 128.0f};
            const float rim = std::max({1.0f - Smooth(0.0f, 0.16f, s.y), Smooth(0.86f, 1.0f, s.y),
                                        Smooth(0.7f, 1.0f, std::fabs(2.0f * s.x - 1.0f))});
            const float streak = Smooth(0.55f, 0.9f, std::sin((s.x * 2.2f + s.y * 1.1f) * 6.283f));
            const float frost = Noise(p / 6.0f);
            glm::vec3 c = glm::mix(glm::vec3(0.70f, 0.87f, 1.0f), glm::vec3(0.97f, 0.99f, 1.0f),
                                   0.45f * rim + 0.25f * streak + 0.15f * frost);
            float a = 0.34f + 0.4f * rim + 0.12f * streak + 0.1f * frost;
            if (p.x >= 192.0f) {  // the cap: a thin frosted window
                const glm::vec2 q = TopPoint({(p.x - 192.0f) * 2.0f, p.y}, 128.0f);
                const float h = HexRadius(q);
                // Frost thick round the edge, two glare bands across the middle.
                const float glare =
                    std::max(1.0f - Smooth(0.04f, 0.12f, std::fabs(q.x + q.y - 0.35f)),
                             0.6f * (1.0f - Smooth(0.02f, 0.06f, std::fabs(q.x + q.y + 0.05f))));
                c = glm::mix(glm::vec3(0.82f, 0.93f, 1.0f), glm::vec3(1.0f),
                             0.5f * Smooth(0.7f, 1.0f, h) + 0.8f * glare);
                a = 0.36f + 0.45f * Smooth(0.7f, 1.0f, h) + 0.1f * frost + 0.35f * glare;
            }
            // Sparkles.
            const glm::vec2 cell = glm::floor(p / 9.0f);
            if (Hash(cell) > 0.86f) {
                const float d = glm::length(p - cell * 9.0f - glm::vec2(4.5f));
                const float spark = 1.0f - Smooth(0.3f, 1.4f, d);
                c = glm::mix(c, glm::vec3(1.0f), spark);
                a = std::max(a, spark * 0.95f);
            }
            // Cracks: a white line with a darker blue shoulder.
            float d = 1e9f;
            for (const auto& [a0, a1] : segments) d = std::min(d, SegmentDistance(p, a0, a1));
            const float shoulder = 1.0f - Smooth(0.8f, 2.4f, d);
            const float line = 1.0f - Smooth(0.2f, 0.9f, d);
            c = glm::mix(c, glm::vec3(0.35f, 0.55f, 0.8f), 0.6f * shoulder);
            a = std::max(a, 0.75f * shoulder);
            c = glm::mix(c, glm::vec3(1.0f), line);
            a = std::max(a, line);
            return glm::vec4(c, std::min(a, 1.0f));
        });
    });
}

// ---- Baking ----

namespace {

using MakeArt = std::shared_ptr<Texture> (*)();

// In the order a first level needs them least: obstacles first (only some levels show them,
// and each takes the longest to paint), then what every level shows.
const MakeArt kBakeList[] = {
    [] { return IceTexture(3); },   [] { return IceTexture(2); },    [] { return IceTexture(1); },
    [] { return BoardTexture(0); }, [] { return BoardTexture(1); },  [] { return BoardTexture(2); },
    [] { return PlankTexture(); },  [] { return HintBubble(); },     [] { return HintTail(); },
    [] { return VideoIcon(); },     [] { return LockIcon(); },       [] { return CellTexture(); },
    [] { return ContactShadow(); }, [] { return DangerVignette(); }, [] { return Vignette(); },
    [] { return Mote(); },
};
constexpr int kBakeCount = static_cast<int>(std::size(kBakeList));
int sBaked = 0;

}  // namespace

bool BakeNext() {
    if (sBaked >= kBakeCount) return false;
    kBakeList[sBaked++]();
    return sBaked < kBakeCount;
}

int BakedCount() {
    return sBaked;
}

int BakeTotal() {
    return kBakeCount;
}

// ---- Video hint ----

std::shared_ptr<Texture> HintBubble() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(256, 96, [](glm::vec2 p) {
            glm::vec4 out(0.0f);
            const glm::vec2 c = p - glm::vec2(128.0f, 46.0f);
            // A soft shadow, an orange border, the cream bubble.
            const float body = RoundBox(c, {118, 36}, 20);
            out = Over(out, glm::vec3(0.0f), 0.3f * Cover((body - 3.0f) / 3.0f));
            out = Over(out, glm::vec3(0.96f, 0.55f, 0.15f), Cover(body));
            out = Over(out, glm::vec3(1.0f, 0.98f, 0.93f), Cover(body + 4.0f));
            return out;
        });
    });
}

std::shared_ptr<Texture> HintTail() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(48, 32, [](glm::vec2 p) {
            glm::vec4 out(0.0f);
            const glm::vec2 c = p - glm::vec2(24.0f, 0.0f);
            const float tail = Triangle(c, {-16, -4}, {16, -4}, {0, 28});
            out = Over(out, glm::vec3(0.96f, 0.55f, 0.15f), Cover(tail));
            out = Over(out, glm::vec3(1.0f, 0.98f, 0.93f), Cover(tail + 4.0f));
            return out;
        });
    });
}

// ---- Background depth ----

std::shared_ptr<Texture> Vignette() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(64, 64, [](glm::vec2 p) {
            const glm::vec2 d = (p / 64.0f - glm::vec2(0.5f)) * 2.0f;  // -1..1 over the view
            const float r = glm::length(d * glm::vec2(0.92f, 0.8f));
            return glm::vec4(0.1f, 0.03f, 0.02f, 0.62f * Smooth(0.55f, 1.25f, r));
        });
    });
}

std::shared_ptr<Mesh> VignetteFrame() {
    static std::shared_ptr<Mesh>* slot = nullptr;
    return OnceMesh(slot, [] {
        // A unit square round a hole where the vignette is clear anyway: the middle of the view
        // costs no blending.
        constexpr float hx = 0.25f, hy = 0.27f;
        FlatMesh b;
        const glm::vec3 back{0.0f, 0.0f, -1.0f};
        auto quad = [&](float x0, float y0, float x1, float y1) {
            auto uv = [](float x, float y) { return glm::vec2(x + 0.5f, 0.5f - y); };
            b.Face({{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}},
                   {uv(x0, y0), uv(x1, y0), uv(x1, y1), uv(x0, y1)}, back);
        };
        quad(-0.5f, hy, 0.5f, 0.5f);    // top
        quad(-0.5f, -0.5f, 0.5f, -hy);  // bottom
        quad(-0.5f, -hy, -hx, hy);      // left
        quad(hx, -hy, 0.5f, hy);        // right
        return b.Build();
    });
}

std::shared_ptr<Texture> Mote() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(32, 32, [](glm::vec2 p) {
            const float r = glm::length(p - glm::vec2(16.0f)) / 16.0f;
            const float a = 1.0f - Smooth(0.0f, 1.0f, r);
            return glm::vec4(1.0f, 1.0f, 1.0f, a * a);
        });
    });
}

std::shared_ptr<Mesh> UnitQuad() {
    static std::shared_ptr<Mesh>* slot = nullptr;
    return OnceMesh(slot, [] { return CreateQuadMesh(glm::vec2(1.0f)); });
}

std::shared_ptr<Texture> ContactShadow() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(64, 64, [](glm::vec2 p) {
            // A dense core where the heap meets the ground, then a wide, soft penumbra.
            const float r = glm::length(p - glm::vec2(32.0f)) / 32.0f;
            const float core = 1.0f - Smooth(0.5f, 0.74f, r);
            const float soft = 1.0f - Smooth(0.2f, 1.0f, r);
            return glm::vec4(0.0f, 0.0f, 0.0f, 0.6f * core + 0.4f * soft * std::sqrt(soft));
        });
    });
}

std::shared_ptr<Texture> VideoIcon() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(128, 128, [](glm::vec2 p) {
            const glm::vec2 c = p - glm::vec2(64.0f);
            const float r = glm::length(c);
            glm::vec4 out(0.0f);
            // A round play badge: soft shadow, white ring, an orange disc lit from above, a
            // white play triangle a little right of centre (its optical middle).
            out = Over(out, glm::vec3(0.0f),
                       0.35f * Cover((glm::length(c - glm::vec2(0, 4)) - 56.0f) / 4.0f));
            out = Over(out, glm::vec3(1.0f, 0.99f, 0.96f), Cover(r - 56.0f));
            const glm::vec3 disc =
                glm::mix(glm::vec3(1.0f, 0.62f, 0.2f), glm::vec3(0.93f, 0.36f, 0.12f),
                         Smooth(-48.0f, 48.0f, c.y));
            out = Over(out, disc, Cover(r - 48.0f));
            out = Over(out, glm::vec3(1.0f),
                       0.18f * Cover(RoundBox(c - glm::vec2(0, -26), {30, 12}, 12)));
            out = Over(out, glm::vec3(1.0f),
                       Cover(Triangle(c, {-14, -24}, {-14, 24}, {26, 0}) - 3.0f));
            return out;
        });
    });
}

std::shared_ptr<Texture> LockIcon() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(96, 96, [](glm::vec2 p) {
            const glm::vec2 c = p - glm::vec2(48.0f);
            glm::vec4 out(0.0f);
            // Shackle: a ring of radius 17 around (0, -10), upper half and legs.
            const glm::vec2 s = c - glm::vec2(0.0f, -8.0f);
            float ring = std::fabs(glm::length(s) - 16.0f) - 4.5f;
            if (s.y > 0.0f) ring = std::fabs(std::fabs(s.x) - 16.0f) - 4.5f;
            if (s.y > 14.0f) ring = 1e3f;
            out = Over(out, glm::vec3(0.62f, 0.64f, 0.7f), Cover(ring));
            // Body with a soft shadow, a highlight and a keyhole.
            const glm::vec2 b = c - glm::vec2(0.0f, 14.0f);
            out = Over(out, glm::vec3(0.0f),
                       0.3f * Cover(RoundBox(b - glm::vec2(0, 3), {27, 21}, 7) / 2.5f));
            out = Over(out, glm::vec3(0.96f, 0.74f, 0.2f), Cover(RoundBox(b, {27, 21}, 7)));
            out = Over(out, glm::vec3(1.0f, 0.86f, 0.42f),
                       Cover(RoundBox(b - glm::vec2(0, -10), {22, 6}, 5)));
            const float hole = std::min(glm::length(b - glm::vec2(0, -2)) - 5.0f,
                                        RoundBox(b - glm::vec2(0, 6), {2.5f, 7}, 2));
            out = Over(out, glm::vec3(0.45f, 0.3f, 0.08f), Cover(hole));
            return out;
        });
    });
}

std::shared_ptr<Texture> Background(int index) {
    return SkinArt::Background(index);
}

std::shared_ptr<Texture> DangerVignette() {
    static std::shared_ptr<Texture>* slot = nullptr;
    return Once(slot, [] {
        return Paint(64, 112, [](glm::vec2 p) {
            const glm::vec2 d = glm::abs(p / glm::vec2(64.0f, 112.0f) - glm::vec2(0.5f)) * 2.0f;
            const float edge = std::max(d.x, d.y);
            return glm::vec4(0.92f, 0.12f, 0.1f, 0.85f * Smooth(0.55f, 1.0f, edge));
        });
    });
}

std::shared_ptr<Mesh> Sphere(float radius, int slices, int stacks) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<int> indices;
    for (int j = 0; j <= stacks; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(stacks);
        const float phi = v * kPi;
        for (int i = 0; i <= slices; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(slices);
            const float theta = u * 2.0f * kPi;
            const glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta)};
            positions.push_back(n * radius);
            normals.push_back(n);
            uvs.push_back({u, v});
        }
    }
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const int a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            for (std::array<int, 3> t :
                 {std::array<int, 3>{a, b, c}, std::array<int, 3>{b, d, c}}) {
                const glm::vec3& p0 = positions[static_cast<std::size_t>(t[0])];
                const glm::vec3& p1 = positions[static_cast<std::size_t>(t[1])];
                const glm::vec3& p2 = positions[static_cast<std::size_t>(t[2])];
                // Counter-clockwise seen from outside.
                if (glm::dot(glm::cross(p1 - p0, p2 - p0), p0 + p1 + p2) < 0.0f)
                    std::swap(t[1], t[2]);
                indices.insert(indices.end(), t.begin(), t.end());
            }
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions), std::move(normals), std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

std::shared_ptr<Mesh> FlatHexagon(float radius) {
    std::vector<glm::vec3> positions{{0.0f, 0.0f, 0.0f}};
    std::vector<glm::vec3> normals{{0.0f, 1.0f, 0.0f}};
    std::vector<glm::vec2> uvs{{0.5f, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * kPi / 3.0f;
        positions.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a)});
        normals.push_back({0.0f, 1.0f, 0.0f});
        uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    std::vector<int> indices;
    for (int i = 0; i < 6; ++i) {
        const int a = 1 + i, b = 1 + (i + 1) % 6;
        // Up-facing: counter-clockwise seen from +y.
        const glm::vec3 n = glm::cross(positions[static_cast<std::size_t>(b)] - positions[0],
                                       positions[static_cast<std::size_t>(a)] - positions[0]);
        if (n.y > 0.0f)
            indices.insert(indices.end(), {0, b, a});
        else
            indices.insert(indices.end(), {0, a, b});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions), std::move(normals), std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

}  // namespace hex::RuntimeArt
