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

// Straight-alpha "over" of `src` tinted by `tint`, centred at (cx, cy) on `dst`.
void BlitTinted(Bitmap& dst, const Bitmap& src, int cx, int cy, const glm::vec4& tint) {
    const int x0 = cx - src.width / 2, y0 = cy - src.height / 2;
    for (int y = 0; y < src.height; ++y) {
        const int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            const int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            const Rgba8 s = src.At(x, y);
            const float sa = (s.a / 255.0f) * tint.a;
            if (sa <= 0.0f) continue;
            const glm::vec4 d = ToVec4(dst.At(dx, dy));
            const float oa = sa + d.a * (1.0f - sa);
            const glm::vec3 sc = glm::vec3(s.r, s.g, s.b) / 255.0f * glm::vec3(tint);
            const glm::vec3 oc = (sc * sa + glm::vec3(d) * d.a * (1.0f - sa)) / oa;
            dst.Set(dx, dy, ToRgba8(glm::vec4(oc, oa)));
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
    const int lineHeight = font->LineHeight(pixelSize);

    // 1. Each line into its own glyph bitmap (and outline ring).
    std::size_t lines = 0;
    std::size_t begin = 0;
    int width = 0;
    for (;;) {
        const std::size_t end = std::min(mText.find('\n', begin), mText.size());
        const std::string_view line(mText.data() + begin, end - begin);
        if (mGlyphs.size() <= lines) {
            mGlyphs.resize(lines + 1);
            mRings.resize(lines + 1);
        }
        Bitmap& glyph = mGlyphs[lines];
        Bitmap& ring = mRings[lines];
        glyph.Resize(0, 0);
        ring.Resize(0, 0);
        if (!line.empty()) {
            if (!font->RenderLine(line, pixelSize, 0, glyph)) glyph.Resize(0, 0);
            if (outlinePx > 0 && !font->RenderLine(line, pixelSize, outlinePx, ring))
                ring.Resize(0, 0);
        }
        width = std::max({width, glyph.width + 2 * outlinePx, ring.width});
        ++lines;
        if (end >= mText.size()) break;
        begin = end + 1;
    }
    const int height = static_cast<int>(lines) * lineHeight + 2 * outlinePx;
    if (width <= 0 || height <= 0) return false;

    // 2. The block: rings first, glyphs over them, each line aligned by the anchor.
    Bitmap& canvas = mTexture->EditImage();
    canvas.Resize(width, height);
    const int column = static_cast<int>(mAnchor) % 3;  // 0 left, 1 centre, 2 right
    for (std::size_t i = 0; i < lines; ++i) {
        const Bitmap& glyph = mGlyphs[i];
        const int cy = outlinePx + static_cast<int>(i) * lineHeight + lineHeight / 2;
        const int half = glyph.width / 2;
        const int cx = column == 0   ? outlinePx + half
                       : column == 1 ? width / 2
                                     : width - outlinePx - (glyph.width - half);
        if (!mRings[i].Empty()) BlitTinted(canvas, mRings[i], cx, cy, mOutlineColor);
        if (!glyph.Empty()) BlitTinted(canvas, glyph, cx, cy, mColor);
    }
    mTexture->MarkChanged();

    // 3. The quad, in local units, placed by the anchor.
    const float unitsPerPixel = mFontSize / static_cast<float>(pixelSize);
    const float w = static_cast<float>(width) * unitsPerPixel;
    const float h = static_cast<float>(height) * unitsPerPixel;
    const int row = static_cast<int>(mAnchor) / 3;  // 0 upper, 1 middle, 2 lower
    const float left = column == 0 ? 0.0f : column == 1 ? -w * 0.5f : -w;
    const float top = row == 0 ? 0.0f : row == 1 ? h * 0.5f : h;
    const glm::vec3 n{0.0f, 0.0f, -1.0f};
    mQuad.SetVertices({{left, top, 0.0f},
                       {left + w, top, 0.0f},
                       {left + w, top - h, 0.0f},
                       {left, top - h, 0.0f}},
                      {n, n, n, n}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mQuad.SetTriangles({0, 1, 2, 0, 2, 3});
    mQuadSize = {w, h};
    mPixelSize = pixelSize;
    mRasterOutline = outline;
    mDirty = false;
    ++mRasterCount;
    return true;
}

}  // namespace hex
