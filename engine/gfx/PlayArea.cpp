/*
 * Fits a portrait rectangle into the output and redirects drawing into it. Clear sets up a frame:
 * it recomputes mArea, clears and paints the margins with the clip off, then clips to the area.
 * DrawTriangles and SetClip afterwards shift their coordinates by that stored corner. While a
 * render texture is the target, all three pass straight through to the inner device.
 */
#include "engine/gfx/PlayArea.h"

#include <algorithm>
#include <cmath>

namespace hex {

// At most one side shrinks. 1920 x 1080 is too wide, so the width becomes 1080 * 0.75 = 810 and
// the area is {555, 0, 810, 1080}; 900 x 2400 is too narrow, so the height becomes 1950 and the
// area is {0, 225, 900, 1950}.
GfxRect PlayArea::Fit(glm::ivec2 output) {
    if (output.x <= 0 || output.y <= 0) return {};
    int w = output.x, h = output.y;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (aspect > kWidest) {
        w = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * kWidest)), 1, output.x);
    } else if (aspect < kNarrowest) {
        h = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) / kNarrowest)), 1,
                       output.y);
    }
    // An odd remainder leaves the extra pixel on the right or at the bottom.
    return {(output.x - w) / 2, (output.y - h) / 2, w, h};
}

namespace {

// Scales the colour channels and leaves alpha alone; at 0.72 a channel of 200 becomes 144.
Rgba8 Shade(Rgba8 c, float f) {
    auto s = [f](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * f), 0L, 255L));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// One band: a rectangle whose colours run top to bottom and, across, from `outer` (far from the
// area) to `inner` (its edge) in shade.
void PaintBand(GfxDevice& out, float x0, float y0, float x1, float y1, Rgba8 top, Rgba8 bottom,
               float shadeAtX0, float shadeAtX1) {
    const GfxVertex v[4] = {
        {{x0, y0}, Shade(top, shadeAtX0), {}},
        {{x1, y0}, Shade(top, shadeAtX1), {}},
        {{x1, y1}, Shade(bottom, shadeAtX1), {}},
        {{x0, y1}, Shade(bottom, shadeAtX0), {}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Opaque, so the bands replace the clear colour whatever alpha the gradient colours have.
    out.DrawTriangles(kNoTexture, v, idx, BlendMode::Opaque);
}

}  // namespace

PlayAreaDevice::MarginPainter PlayAreaDevice::GradientMargins(Rgba8 top, Rgba8 bottom) {
    // The colours are captured by value because the painter is called long after this function
    // returns.
    return [top, bottom](GfxDevice& out, GfxRect area) {
        const glm::ivec2 full = out.OutputSize();
        const auto W = static_cast<float>(full.x), H = static_cast<float>(full.y);
        const auto ax0 = static_cast<float>(area.x), ay0 = static_cast<float>(area.y);
        const auto ax1 = static_cast<float>(area.x + area.w);
        const auto ay1 = static_cast<float>(area.y + area.h);
        constexpr float kEdge = 0.72f;  // the shade right beside the area
        // Side bands can run the full height, since Fit never narrows both sides at once. The
        // shades are mirrored so that both bands darken towards the area.
        if (area.x > 0) {
            PaintBand(out, 0.0f, 0.0f, ax0, H, top, bottom, 1.0f, kEdge);
            PaintBand(out, ax1, 0.0f, W, H, top, bottom, kEdge, 1.0f);
        }
        if (area.y > 0) {
            // Bands above and below: uniform across, the gradient's end colours.
            PaintBand(out, 0.0f, 0.0f, W, ay0, top, top, 1.0f, 1.0f);
            PaintBand(out, 0.0f, ay1, W, H, bottom, bottom, 1.0f, 1.0f);
        }
    };
}

void PlayAreaDevice::Refresh() {
    mArea = PlayArea::Fit(mInner.OutputSize());
}

bool PlayAreaDevice::SetRenderTarget(TextureId target) {
    // The inner device goes first: if it refuses, mTargetActive and the clip stay as they were.
    if (!mInner.SetRenderTarget(target)) return false;
    mTargetActive = target != kNoTexture;
    // Back on the output, drawing is clipped to the area again.
    if (!mTargetActive) mInner.SetClip(&mArea);
    return true;
}

void PlayAreaDevice::Clear(Rgba8 color) {
    if (mTargetActive) {
        mInner.Clear(color);
        return;
    }
    Refresh();
    // The clip left from earlier drawing would keep the clear and the painter out of the bands.
    mInner.SetClip(nullptr);
    mInner.Clear(color);
    const glm::ivec2 full = mInner.OutputSize();
    // Calling an unset std::function throws, hence the test of mPainter.
    if (mPainter && (mArea.w != full.x || mArea.h != full.y)) {
        mPainter(mInner, mArea);
    }
    mInner.SetClip(&mArea);
}

void PlayAreaDevice::SetClip(const GfxRect* rect) {
    if (mTargetActive) {
        mInner.SetClip(rect);
        return;
    }
    if (rect == nullptr) {
        mInner.SetClip(&mArea);
        return;
    }
    // The clip in output pixels, kept inside the area.
    const int x0 = std::max(mArea.x, mArea.x + rect->x);
    const int y0 = std::max(mArea.y, mArea.y + rect->y);
    const int x1 = std::min(mArea.x + mArea.w, mArea.x + rect->x + rect->w);
    const int y1 = std::min(mArea.y + mArea.h, mArea.y + rect->y + rect->h);
    // A clip wholly outside the area ends up with zero width or height instead of a negative one.
    const GfxRect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    mInner.SetClip(&clip);
}

void PlayAreaDevice::DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                                   std::span<const int> indices, BlendMode mode) {
    // With the corner at 0, 0 both coordinate systems agree, so the vertices go through without a
    // copy.
    if (mTargetActive || !Offset()) {
        mInner.DrawTriangles(texture, vertices, indices, mode);
        return;
    }
    const glm::vec2 origin(static_cast<float>(mArea.x), static_cast<float>(mArea.y));
    // The caller's vertices are read-only, so a copy is moved. Their order is unchanged, which
    // keeps the indices valid, and the next shifted draw overwrites the buffer.
    mScratch.assign(vertices.begin(), vertices.end());
    for (GfxVertex& v : mScratch) v.position += origin;
    mInner.DrawTriangles(texture, mScratch, indices, mode);
}

}  // namespace hex
