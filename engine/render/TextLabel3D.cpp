#include "engine/render/TextLabel3D.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/FontBackend.h"
#include "engine/render/RenderPass3D.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace hex {
namespace {

constexpr int kMinPixelSize = 8;
constexpr int kMaxPixelSize = 160;
constexpr float kFar = 1e9f;
constexpr float kDiagonal = 1.41421356f;
constexpr std::uint8_t kInkThreshold = 40;  // coverage that counts as ink for centring

// Copies the coverage of `src` into `dst` (w wide), the bitmap centred at (cx, cy); overlapping
// lines keep the larger coverage.
void BlitCoverage(std::vector<std::uint8_t>& dst, int w, int h, const Bitmap& src, int cx, int cy) {
    const int x0 = cx - src.width / 2, y0 = cy - src.height / 2;
    for (int y = 0; y < src.height; ++y) {
        const int dy = y0 + y;
        if (dy < 0 || dy >= h) continue;
        for (int x = 0; x < src.width; ++x) {
            const int dx = x0 + x;
            if (dx < 0 || dx >= w) continue;
            std::uint8_t& d = dst[static_cast<std::size_t>(dy * w + dx)];
            d = std::max(d, src.At(x, y).a);
        }
    }
}

// Two-pass chamfer distance (1 and sqrt 2) from every pixel to the ink, in pixels: 0 inside,
// the uncovered part of an edge pixel for partly covered ones. Even in every direction, unlike
// a ring drawn by the font, which sits a pixel off on odd sizes.
void DistanceToInk(const std::vector<std::uint8_t>& coverage, int w, int h,
                   std::vector<float>& dist) {
    dist.assign(coverage.size(), kFar);
    for (std::size_t i = 0; i < coverage.size(); ++i)
        if (coverage[i] > 0) dist[i] = std::max(0.0f, 0.5f - coverage[i] / 255.0f);
    auto at = [&](int x, int y) -> float& { return dist[static_cast<std::size_t>(y * w + x)]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float d = at(x, y);
            if (x > 0) d = std::min(d, at(x - 1, y) + 1.0f);
            if (y > 0) {
                d = std::min(d, at(x, y - 1) + 1.0f);
                if (x > 0) d = std::min(d, at(x - 1, y - 1) + kDiagonal);
                if (x + 1 < w) d = std::min(d, at(x + 1, y - 1) + kDiagonal);
            }
            at(x, y) = d;
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            float d = at(x, y);
            if (x + 1 < w) d = std::min(d, at(x + 1, y) + 1.0f);
            if (y + 1 < h) {
                d = std::min(d, at(x, y + 1) + 1.0f);
                if (x + 1 < w) d = std::min(d, at(x + 1, y + 1) + kDiagonal);
                if (x > 0) d = std::min(d, at(x - 1, y + 1) + kDiagonal);
            }
            at(x, y) = d;
        }
    }
}

}  // namespace

TextLabel3D::TextLabel3D() : mTexture(std::make_shared<Texture>(Bitmap{})) {
    mDrawMaterial.unlit = true;
    mDrawMaterial.doubleSided = true;
    mDrawMaterial.mainTexture = mTexture;
}

TextLabel3D::~TextLabel3D() = default;

void TextLabel3D::SetText(std::string_view text) {
    if (text == mText) return;
    mText.assign(text);
    mDirty = true;
}

void TextLabel3D::SetColor(const glm::vec4& color) {
    if (color == mColor) return;
    mColor = color;
    mDirty = true;
}

void TextLabel3D::SetFontSize(float worldUnits) {
    if (worldUnits == mFontSize || !(worldUnits > 0.0f)) return;
    mFontSize = worldUnits;
    mDirty = true;
}

void TextLabel3D::SetOutlineWidth(float fractionOfFontSize) {
    if (fractionOfFontSize == mOutlineWidth) return;
    mOutlineWidth = std::max(0.0f, fractionOfFontSize);
    mDirty = true;
}

void TextLabel3D::SetOutlineColor(const glm::vec4& color) {
    if (color == mOutlineColor) return;
    mOutlineColor = color;
    mDirty = true;
}

void TextLabel3D::SetAnchor(TextAnchor anchor) {
    if (anchor == mAnchor) return;
    mAnchor = anchor;
    mDirty = true;
}

float TextLabel3D::EffectiveOutlineWidth() const {
    const Material& m = DrawMaterial();
    return m.HasFloat(kOutlineWidthProperty) ? std::max(0.0f, m.GetFloat(kOutlineWidthProperty))
                                             : mOutlineWidth;
}

void TextLabel3D::Collect(RenderPass3D& pass) {
    if (mText.empty()) return;
    // Raster at about one texel per output pixel; only a zoom past these bounds redraws.
    const float wanted = mFontSize * pass.View().pixelsPerUnit;
    int pixelSize = mPixelSize;
    if (pixelSize == 0 || wanted > static_cast<float>(pixelSize) * 1.25f ||
        wanted < static_cast<float>(pixelSize) * 0.5f) {
        pixelSize = std::clamp(static_cast<int>(std::ceil(wanted / 4.0f)) * 4, kMinPixelSize,
                               kMaxPixelSize);
    }
    const float outline = EffectiveOutlineWidth();
    if (mDirty || pixelSize != mPixelSize || outline != mRasterOutline) {
        if (!Rasterize(pixelSize, outline)) return;
    }
    const Material& look = DrawMaterial();
    mDrawMaterial.color = look.color;
    mDrawMaterial.renderQueue = look.renderQueue;
    mDrawMaterial.blend = look.blend;
    pass.AddMesh(mQuad, mDrawMaterial, GetNode().LocalToWorld(), sortingOrder, Sequence());
}

bool TextLabel3D::Rasterize(int pixelSize, float outline) {
    FontBackend* font = FontBackend::Current();
    if (font == nullptr) return false;
    const int outlinePx =
        outline > 0.0f
            ? std::max(1, static_cast<int>(std::lround(outline * static_cast<float>(pixelSize))))
            : 0;
    // Room for the outline and its soft outer pixel.
    const int pad = outlinePx > 0 ? outlinePx + 1 : 0;
    const int lineHeight = font->LineHeight(pixelSize);

    // Step 1. Each line into its own glyph bitmap.
    std::size_t lines = 0;
    std::size_t begin = 0;
    int width = 0;
    for (;;) {
        const std::size_t end = std::min(mText.find('\n', begin), mText.size());
        const std::string_view line(mText.data() + begin, end - begin);
        if (mGlyphs.size() <= lines) mGlyphs.resize(lines + 1);
        Bitmap& glyph = mGlyphs[lines];
        glyph.Resize(0, 0);
        if (!line.empty() && !font->RenderLine(line, pixelSize, 0, glyph)) glyph.Resize(0, 0);
        width = std::max(width, glyph.width + 2 * pad);
        ++lines;
        if (end >= mText.size()) break;
        begin = end + 1;
    }
    const int height = static_cast<int>(lines) * lineHeight + 2 * pad;
    if (width <= 0 || height <= 0) return false;

    // Step 2. The coverage of the block, each line aligned by the anchor, and its ink box.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    mCoverage.assign(pixels, 0);
    const int column = static_cast<int>(mAnchor) % 3;  // 0 left, 1 centre, 2 right
    for (std::size_t i = 0; i < lines; ++i) {
        const Bitmap& glyph = mGlyphs[i];
        if (glyph.Empty()) continue;
        const int cy = pad + static_cast<int>(i) * lineHeight + lineHeight / 2;
        const int half = glyph.width / 2;
        const int cx = column == 0   ? pad + half
                       : column == 1 ? width / 2
                                     : width - pad - (glyph.width - half);
        BlitCoverage(mCoverage, width, height, glyph, cx, cy);
    }
    int inkX0 = width, inkY0 = height, inkX1 = -1, inkY1 = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (mCoverage[static_cast<std::size_t>(y * width + x)] < kInkThreshold) continue;
            inkX0 = std::min(inkX0, x);
            inkX1 = std::max(inkX1, x);
            inkY0 = std::min(inkY0, y);
            inkY1 = std::max(inkY1, y);
        }
    }

    // Step 3. Glyphs over an outline grown evenly around them.
    if (outlinePx > 0) DistanceToInk(mCoverage, width, height, mDistance);
    Bitmap& canvas = mTexture->EditImage();
    canvas.Resize(width, height);
    const glm::vec3 fill(mColor), ring(mOutlineColor);
    for (std::size_t i = 0; i < pixels; ++i) {
        const float ga = mCoverage[i] / 255.0f * mColor.a;
        const float ra =
            outlinePx > 0
                ? std::clamp(static_cast<float>(outlinePx) + 0.5f - mDistance[i], 0.0f, 1.0f) *
                      mOutlineColor.a
                : 0.0f;
        const float a = ga + ra * (1.0f - ga);
        const glm::vec3 rgb = a > 0.0f ? (fill * ga + ring * ra * (1.0f - ga)) / a : fill;
        canvas.Set(static_cast<int>(i % static_cast<std::size_t>(width)),
                   static_cast<int>(i / static_cast<std::size_t>(width)),
                   ToRgba8(glm::vec4(rgb, a)));
    }
    mTexture->MarkChanged();

    // Step 4. The quad, in local units, placed by the anchor. A centred anchor centres the ink,
    // not the line boxes: digits sit above the middle of their line (the descender's room is
    // below them), and a label on a heap must look centred on it.
    const float unitsPerPixel = mFontSize / static_cast<float>(pixelSize);
    const float w = static_cast<float>(width) * unitsPerPixel;
    const float h = static_cast<float>(height) * unitsPerPixel;
    const int row = static_cast<int>(mAnchor) / 3;  // 0 upper, 1 middle, 2 lower
    const bool ink = inkX1 >= inkX0;
    const float inkCx =
        ink ? 0.5f * static_cast<float>(inkX0 + inkX1 + 1) * unitsPerPixel : w * 0.5f;
    const float inkCy =
        ink ? 0.5f * static_cast<float>(inkY0 + inkY1 + 1) * unitsPerPixel : h * 0.5f;
    const float left = column == 0 ? 0.0f : column == 1 ? -inkCx : -w;
    const float top = row == 0 ? 0.0f : row == 1 ? inkCy : h;
    const glm::vec3 n{0.0f, 0.0f, -1.0f};
    mQuad.SetVertices({{left, top, 0.0f},
                       {left + w, top, 0.0f},
                       {left + w, top - h, 0.0f},
                       {left, top - h, 0.0f}},
                      {n, n, n, n}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mQuad.SetTriangles({0, 1, 2, 0, 2, 3});
    mQuadSize = {w, h};
    mInkCenter =
        ink ? glm::vec2(left + inkCx, top - inkCy) : glm::vec2(left + w * 0.5f, top - h * 0.5f);
    mPixelSize = pixelSize;
    mRasterOutline = outline;
    mDirty = false;
    ++mRasterCount;
    return true;
}

}  // namespace hex
