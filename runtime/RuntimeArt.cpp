#include "runtime/RuntimeArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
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

template <class Make>
std::shared_ptr<Texture> Once(std::shared_ptr<Texture>*& slot, Make make) {
    if (!slot) slot = new std::shared_ptr<Texture>(make());
    return *slot;
}

}  // namespace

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
        return Paint(96, 96, [](glm::vec2 p) {
            const glm::vec2 c = p - glm::vec2(48.0f);
            glm::vec4 out(0.0f);
            // Drop shadow, card, border, play triangle.
            out = Over(out, glm::vec3(0.0f),
                       0.35f * Cover(RoundBox(c - glm::vec2(0.0f, 3.0f), {38, 30}, 12) / 2.5f));
            out = Over(out, glm::vec3(0.98f, 0.97f, 0.94f), Cover(RoundBox(c, {38, 30}, 12)));
            out = Over(out, glm::vec3(0.93f, 0.55f, 0.16f),
                       Cover(std::fabs(RoundBox(c, {35, 27}, 10)) - 1.5f));
            out = Over(out, glm::vec3(0.95f, 0.45f, 0.12f),
                       Cover(Triangle(c, {-11, -16}, {-11, 16}, {17, 0}) - 1.0f));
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
