#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/gfx/GfxDevice.h"

namespace hex::testing {

// Calls `fn(x, y, l0, l1, l2)` for every pixel of a `width` x `height` target whose centre
// (x + 0.5, y + 0.5) lies in the triangle a-b-c (either winding), with the barycentric weights
// of a, b and c. Edges follow the top-left rule, so two triangles sharing an edge never both
// cover a pixel. The device and the reference rasteriser share it, so their coverage agrees.
template <class Fn>
void RasterizeTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, int width, int height, Fn&& fn) {
    // Plain floats in the loops: this runs for every pixel of every test picture.
    float ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0.0f || !std::isfinite(area)) return;
    const bool swapped = area < 0.0f;
    if (swapped) {  // make the winding positive (clockwise on the y-down screen)
        std::swap(bx, cx);
        std::swap(by, cy);
        area = -area;
    }
    // With positive area and y down, a top edge runs in +x along a row and a left edge runs up.
    auto topLeft = [](float px, float py, float qx, float qy) {
        return (qy == py && qx > px) || qy < py;
    };
    const bool tl0 = topLeft(bx, by, cx, cy), tl1 = topLeft(cx, cy, ax, ay),
               tl2 = topLeft(ax, ay, bx, by);
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
    const float inv = 1.0f / area;
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float w0 = (cx - bx) * (py - by) - (cy - by) * (px - bx);
            if (w0 < 0.0f || (w0 == 0.0f && !tl0)) continue;
            const float w1 = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
            if (w1 < 0.0f || (w1 == 0.0f && !tl1)) continue;
            const float w2 = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
            if (w2 < 0.0f || (w2 == 0.0f && !tl2)) continue;
            if (swapped)
                fn(x, y, w0 * inv, w2 * inv, w1 * inv);
            else
                fn(x, y, w0 * inv, w1 * inv, w2 * inv);
        }
    }
}

// A GfxDevice that draws into a Bitmap on the CPU: straight-alpha blending, nearest texels,
// barycentric colours. With ids on, every pixel also remembers the rounded uv of the last
// triangle drawn over it (tests give their meshes uvs that name the object and face), and the
// draw calls are logged.
class RasterDevice final : public GfxDevice {
public:
    RasterDevice(int width, int height);

    glm::ivec2 OutputSize() const override { return {mTarget.width, mTarget.height}; }
    TextureId CreateTexture(const Bitmap& image, bool smooth) override;
    void UpdateTexture(TextureId texture, const Bitmap& image) override;
    void DestroyTexture(TextureId texture) override;
    glm::ivec2 TextureSize(TextureId texture) const override;
    void Clear(Rgba8 color) override;
    void SetClip(const GfxRect* rect) override;
    void DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                       std::span<const int> indices, BlendMode mode) override;
    bool ReadPixels(Bitmap& out) override;
    void Present() override { ++presents; }

    const Bitmap& Target() const { return mTarget; }
    Rgba8 Pixel(int x, int y) const { return mTarget.At(x, y); }

    void EnableIds(bool on) { mIds = on; }
    glm::ivec2 IdAt(int x, int y) const {
        return mIdBuffer[static_cast<std::size_t>(y * mTarget.width + x)];
    }

    struct Call {
        TextureId texture;
        BlendMode mode;
        std::vector<GfxVertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Call> calls;  // every DrawTriangles since the last Clear
    int presents = 0;
    int texturesCreated = 0;
    int textureUpdates = 0;
    int liveTextures() const { return static_cast<int>(mTextures.size()); }

private:
    Bitmap mTarget;
    std::vector<glm::ivec2> mIdBuffer;  // (0, 0): nothing drawn
    bool mIds = false;
    std::map<TextureId, Bitmap> mTextures;
    TextureId mNext = 1;
    bool mClipped = false;
    GfxRect mClip;
};

}  // namespace hex::testing
