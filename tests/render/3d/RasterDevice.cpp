/*
 * Draws triangles on the CPU into a bitmap that tests can read back pixel by pixel. A draw call is
 * logged first, then rasterised straight over the target with no depth test, so submission order
 * alone decides what ends up on top. The id buffer runs parallel to the target and is overwritten
 * in that same order. Clear starts a new picture by resetting colour, ids and log together, while
 * textures and the clip rectangle carry over.
 */
#include "RasterDevice.h"

#include <algorithm>
#include <cmath>

namespace hex::testing {

RasterDevice::RasterDevice(int width, int height) {
    mTarget.Resize(width, height);
    mIdBuffer.assign(static_cast<std::size_t>(width * height), glm::ivec2(0));
}

TextureId RasterDevice::CreateTexture(const Bitmap& image, bool) {
    // Ids only count up, so a destroyed texture's id is not handed out again; drawing with it
    // finds no bitmap and uses plain vertex colours.
    const TextureId id = mNext++;
    mTextures[id] = image;
    ++texturesCreated;
    return id;
}

void RasterDevice::UpdateTexture(TextureId texture, const Bitmap& image) {
    auto it = mTextures.find(texture);
    if (it != mTextures.end()) it->second = image;
    ++textureUpdates;
}

void RasterDevice::DestroyTexture(TextureId texture) {
    mTextures.erase(texture);
}

glm::ivec2 RasterDevice::TextureSize(TextureId texture) const {
    auto it = mTextures.find(texture);
    return it == mTextures.end() ? glm::ivec2(0) : glm::ivec2(it->second.width, it->second.height);
}

void RasterDevice::Clear(Rgba8 color) {
    for (int y = 0; y < mTarget.height; ++y)
        for (int x = 0; x < mTarget.width; ++x) mTarget.Set(x, y, color);
    std::fill(mIdBuffer.begin(), mIdBuffer.end(), glm::ivec2(0));
    calls.clear();
}

void RasterDevice::SetClip(const GfxRect* rect) {
    // Null turns clipping off; the old rectangle stays in mClip but is ignored.
    mClipped = rect != nullptr;
    if (rect) mClip = *rect;
}

void RasterDevice::DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                                 std::span<const int> indices, BlendMode mode) {
    // The log holds copies, since the spans are only views, and includes triangles that clipping
    // or zero area keeps off the target.
    calls.push_back(
        {texture, mode, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}});
    const Bitmap* tex = nullptr;
    if (texture != kNoTexture) {
        auto it = mTextures.find(texture);
        if (it != mTextures.end()) tex = &it->second;
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const GfxVertex& a = vertices[static_cast<std::size_t>(indices[i])];
        const GfxVertex& b = vertices[static_cast<std::size_t>(indices[i + 1])];
        const GfxVertex& c = vertices[static_cast<std::size_t>(indices[i + 2])];
        RasterizeTriangle(
            a.position, b.position, c.position, mTarget.width, mTarget.height,
            [&](int x, int y, float l0, float l1, float l2) {
                // The far edges are exclusive: x = 10 with w = 5 lets columns 10 to 14 through.
                if (mClipped && (x < mClip.x || y < mClip.y || x >= mClip.x + mClip.w ||
                                 y >= mClip.y + mClip.h))
                    return;
                glm::vec4 src = ToVec4(a.color) * l0 + ToVec4(b.color) * l1 + ToVec4(c.color) * l2;
                const glm::vec2 uv = a.uv * l0 + b.uv * l1 + c.uv * l2;
                if (tex != nullptr && !tex->Empty()) {
                    // With a width of 4, u = 0.6 gives texel 2, while u = 1.0 gives 4 and is
                    // clamped to 3.
                    const int tx = std::clamp(
                        static_cast<int>(std::floor(uv.x * static_cast<float>(tex->width))), 0,
                        tex->width - 1);
                    const int ty = std::clamp(
                        static_cast<int>(std::floor(uv.y * static_cast<float>(tex->height))), 0,
                        tex->height - 1);
                    src *= ToVec4(tex->At(tx, ty));
                }
                const glm::vec4 dst = ToVec4(mTarget.At(x, y));
                glm::vec4 out;
                switch (mode) {
                    case BlendMode::Opaque:
                        out = src;
                        break;
                    case BlendMode::Additive:
                        out = glm::vec4(glm::vec3(dst) + glm::vec3(src) * src.a, dst.a);
                        break;
                    case BlendMode::Alpha:
                    default:
                        out = glm::vec4(glm::vec3(src) * src.a + glm::vec3(dst) * (1.0f - src.a),
                                        src.a + dst.a * (1.0f - src.a));
                        break;
                }
                mTarget.Set(x, y, ToRgba8(out));
                // A fully transparent pixel keeps the earlier id, but the faintest visible one
                // replaces it. Rounding absorbs interpolation error, so 6.9999 still reads as 7.
                if (mIds && src.a > 0.0f)
                    mIdBuffer[static_cast<std::size_t>(y * mTarget.width + x)] = glm::ivec2(
                        static_cast<int>(std::lround(uv.x)), static_cast<int>(std::lround(uv.y)));
            });
    }
}

bool RasterDevice::ReadPixels(Bitmap& out) {
    out = mTarget;
    // Starts at 3 to hit each pixel's alpha byte; only the copy becomes opaque, the target keeps
    // its blended alpha.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace hex::testing
