#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/gfx/GfxDevice.h"

namespace hex {

// The screens were designed for portrait phones. On any other window the game lays itself out in
// a portrait play area: the largest rectangle of the output whose width / height lies between
// kNarrowest (9:19.5) and kWidest (3:4), centred; an output already in that range is the area.
struct PlayArea {
    static constexpr float kNarrowest = 9.0f / 19.5f;
    static constexpr float kWidest = 3.0f / 4.0f;

    // Whole pixels; an empty output gives an empty area.
    static GfxRect Fit(glm::ivec2 output);
};

// A device that shows another device's output through the play area: everything drawn on it lands
// inside the area (its OutputSize is the area's size, its origin the area's corner), so the 3D
// passes and the interface lay themselves out for the area and nothing spills outside it. Clear
// clears the whole output and then lets the margin painter fill the bands beside the area;
// ReadPixels reads the whole output, bands included, as the window shows it. Textures are the
// inner device's. The area follows the inner output at every frame (BeginFrame) and at every
// Clear, so a resize never leaves a frame drawn for the old shape.
class PlayAreaDevice final : public GfxDevice {
public:
    // Paints the bands of the output outside `area` (the inner device, clip off). Unset, the bands
    // keep the clear colour.
    using MarginPainter = std::function<void(GfxDevice& output, GfxRect area)>;

    // Bands in a vertical gradient from `top` to `bottom`, darkening towards the area's edges so
    // that the area reads as lit and the bands as its surround.
    static MarginPainter GradientMargins(Rgba8 top, Rgba8 bottom);

    explicit PlayAreaDevice(GfxDevice& inner) : mInner(inner) { Refresh(); }

    GfxDevice& Inner() { return mInner; }
    glm::ivec2 FullSize() const { return mInner.OutputSize(); }  // the whole output
    // The area for the inner output as it is now (a resize shows at once, before the next frame
    // is drawn).
    GfxRect Area() const { return PlayArea::Fit(mInner.OutputSize()); }
    // Recomputes the area from the inner output (call once per frame before drawing).
    void BeginFrame() { Refresh(); }
    void SetMarginPainter(MarginPainter painter) { mPainter = std::move(painter); }

    // Output pixels (origin top-left) to play-area pixels, and back.
    glm::vec2 ToArea(glm::vec2 output) const {
        const GfxRect a = Area();
        return {output.x - static_cast<float>(a.x), output.y - static_cast<float>(a.y)};
    }
    glm::vec2 ToOutput(glm::vec2 area) const {
        const GfxRect a = Area();
        return {area.x + static_cast<float>(a.x), area.y + static_cast<float>(a.y)};
    }

    // ---- GfxDevice ----
    glm::ivec2 OutputSize() const override {
        if (mTargetActive) return mInner.OutputSize();
        const GfxRect a = Area();
        return {a.w, a.h};
    }
    TextureId CreateTexture(const Bitmap& image, bool smooth = true) override {
        return mInner.CreateTexture(image, smooth);
    }
    void UpdateTexture(TextureId texture, const Bitmap& image) override {
        mInner.UpdateTexture(texture, image);
    }
    void DestroyTexture(TextureId texture) override { mInner.DestroyTexture(texture); }
    glm::ivec2 TextureSize(TextureId texture) const override { return mInner.TextureSize(texture); }
    // A render texture is drawn whole: no area, no margins.
    TextureId CreateRenderTexture(int width, int height) override {
        return mInner.CreateRenderTexture(width, height);
    }
    bool SetRenderTarget(TextureId target) override;
    void Clear(Rgba8 color) override;
    void SetClip(const GfxRect* rect) override;
    void DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                       std::span<const int> indices, BlendMode mode = BlendMode::Alpha) override;
    bool ReadPixels(Bitmap& out) override { return mInner.ReadPixels(out); }
    void Present() override { mInner.Present(); }

private:
    void Refresh();
    bool Offset() const { return mArea.x != 0 || mArea.y != 0; }

    GfxDevice& mInner;
    GfxRect mArea;  // where this frame draws, fixed from its Clear on
    MarginPainter mPainter;
    bool mTargetActive = false;       // drawing goes to a render texture
    std::vector<GfxVertex> mScratch;  // vertices moved to the area's corner
};

}  // namespace hex
