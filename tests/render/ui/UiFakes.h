#pragma once

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/gfx/FontBackend.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/RenderPipeline.h"
#include "tests/support/Harness.h"

namespace hex::testing {

// Advances fixed per character, so wrapping is exact: half the pixel size for ASCII, the whole
// size for everything else; lines are 1.25 x the size. Glyphs are solid boxes (spaces empty).
class FakeFont : public FontBackend {
public:
    int Ascent(int px) override { return px; }
    int LineHeight(int px) override { return px + px / 4; }
    int MeasureWidth(std::string_view utf8, int px) override;
    bool RenderLine(std::string_view utf8, int px, int outline, Bitmap& out) override;
    int renders = 0;
};

// Records every draw call of a frame and rasterises it into `frame` (nearest texel sampling,
// straight alpha over), so tests can look at both the geometry and the pixels.
class FakeDevice : public GfxDevice {
public:
    explicit FakeDevice(glm::ivec2 size = {720, 1280}) : mSize(size) {}

    struct Call {
        TextureId texture;
        bool clipped;
        GfxRect clip;
        std::vector<GfxVertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Call> calls;  // since the last Clear
    Bitmap frame;
    bool rasterize = false;  // tests that look at pixels turn it on
    std::map<TextureId, Bitmap> textures;
    int created = 0, destroyed = 0, updated = 0;

    void SetSize(glm::ivec2 size) { mSize = size; }
    glm::ivec2 OutputSize() const override { return mSize; }
    TextureId CreateTexture(const Bitmap& image, bool smooth = true) override;
    void UpdateTexture(TextureId texture, const Bitmap& image) override;
    void DestroyTexture(TextureId texture) override;
    glm::ivec2 TextureSize(TextureId texture) const override;
    void Clear(Rgba8 color) override;
    void SetClip(const GfxRect* rect) override;
    void DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                       std::span<const int> indices, BlendMode mode = BlendMode::Alpha) override;
    bool ReadPixels(Bitmap& out) override {
        out = frame;
        return true;
    }
    void Present() override {}

    Rgba8 At(int x, int y) const { return frame.At(x, y); }
    std::size_t TriangleCount() const;

private:
    void Raster(const GfxVertex& a, const GfxVertex& b, const GfxVertex& c, const Bitmap* tex);
    glm::ivec2 mSize;
    bool mClipped = false;
    GfxRect mClip;
    TextureId mNext = 1;
};

// How often the fake SVG rasteriser ran, and the size it was last asked for.
int SvgRasterCalls();
glm::ivec2 LastSvgSize();

// The harness with the fake font, device and a render pipeline installed, rendering each frame.
// Destroyed in the right order: the scene (and its canvases) before the pipeline.
class UiHarness {
public:
    explicit UiHarness(glm::ivec2 output = {720, 1280}, double step = 1.0 / 60.0);
    ~UiHarness();

    FakeFont font;
    FakeDevice device;
    RenderPipeline pipeline;
    std::unique_ptr<Harness> h;

    Scene& GetScene() { return h->GetScene(); }
    // Screen point of a canvas point for a 720-wide output (y up, origin at the centre).
    glm::vec2 Screen(glm::vec2 canvas) const;

private:
    GfxDevice* mPreviousDevice;
    FontBackend* mPreviousFont;
};

}  // namespace hex::testing
