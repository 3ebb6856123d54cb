#pragma once

#include <span>

#include "engine/gfx/GfxTypes.h"

namespace hex {

// Where a frame is drawn: a window, or an offscreen image headless. Everything the game shows
// reaches the output as textured, vertex-coloured 2D triangles (the 3D board is projected and
// sorted on the CPU first), so one device interface serves the window, the software image and
// the accelerated offscreen path alike. Main thread only.
//
// A frame is: Clear, any number of DrawTriangles (in painter's order), then ReadPixels if a
// screenshot is wanted, then Present.
class GfxDevice {
public:
    virtual ~GfxDevice() = default;

    // The device that frames go to, or nullptr (tools and logic tests draw nothing).
    static GfxDevice* Current() { return sCurrent; }
    static GfxDevice* SetCurrent(GfxDevice* device) {  // answers the previous one
        GfxDevice* previous = sCurrent;
        sCurrent = device;
        return previous;
    }

    virtual glm::ivec2 OutputSize() const = 0;  // in pixels; follows window resizes

    // ---- Textures ----
    virtual TextureId CreateTexture(const Bitmap& image, bool smooth = true) = 0;
    virtual void UpdateTexture(TextureId texture, const Bitmap& image) = 0;  // same size
    virtual void DestroyTexture(TextureId texture) = 0;                      // 0 is ignored
    virtual glm::ivec2 TextureSize(TextureId texture) const = 0;             // {0, 0} if unknown

    // ---- Render targets ----
    // A texture of `width` x `height` pixels that drawing can be sent into and that draws like
    // any other texture afterwards (cleared to transparent). kNoTexture when the device cannot
    // draw into textures; destroyed with DestroyTexture.
    virtual TextureId CreateRenderTexture(int width, int height) {
        (void)width;
        (void)height;
        return kNoTexture;
    }
    // Sends Clear, SetClip, DrawTriangles and OutputSize to `target` (a render texture) until the
    // next call; kNoTexture goes back to the output. The clip is off after every switch. False
    // (and nothing changes) for a texture that is not a render texture of this device.
    virtual bool SetRenderTarget(TextureId target) { return target == kNoTexture; }

    // ---- Drawing ----
    virtual void Clear(Rgba8 color) = 0;
    virtual void SetClip(const GfxRect* rect) = 0;  // nullptr: the whole output
    // Triangles indexed into `vertices` (three indices each), textured with `texture` (or
    // untextured with kNoTexture), blended with `mode`.
    virtual void DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                               std::span<const int> indices, BlendMode mode = BlendMode::Alpha) = 0;

    // The frame drawn so far, as RGBA with alpha forced opaque. False when the device cannot
    // read back.
    virtual bool ReadPixels(Bitmap& out) = 0;
    virtual void Present() = 0;

private:
    static inline GfxDevice* sCurrent = nullptr;
};

// The size of the screen in pixels: the current device's output, or the reference portrait
// size 540 x 960 when nothing draws.
inline glm::ivec2 ScreenSize() {
    if (const GfxDevice* d = GfxDevice::Current()) return d->OutputSize();
    return {540, 960};
}

}  // namespace hex
