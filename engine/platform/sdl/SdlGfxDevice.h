#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/WindowPlacement.h"
#include "engine/platform/sdl/SoftwareFill.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hex {

// Where an SdlGfxDevice draws.
enum class SdlGfxMode : std::uint8_t {
    Software,   // an RGBA image in memory, SDL's software renderer; needs no display at all
    Window,     // a desktop window with an accelerated renderer (or software if there is none)
    Offscreen,  // a hidden window of SDL's offscreen video driver (EGL), accelerated, no display
};

struct SdlWindowOptions {
    std::string title = "hexgame";
    int width = 540;  // window size in window points (portrait 9:16 by default)
    int height = 960;
    bool vsync = true;
    bool resizable = true;
    // A remembered placement (from an earlier run): its size replaces width x height, and its
    // position is used when it lies on a display now connected (else the window is centred).
    std::optional<WindowPlacement> placement;
};

// The GfxDevice of the SDL platform: every frame is SDL_RenderGeometry calls on one
// SDL_Renderer, whatever the output, so the window, the headless image and the offscreen
// accelerated path run the same drawing code. The software image is the exception: it draws its
// triangles with our scanline rasterizer (SoftwareFill), which covers the pixels SDL's GPU
// renderers cover, samples textures as they do, and is several times faster than SDL's
// software triangles on the thin faces of the board. SDL still clears and reads it back. Made by
// one of the factories and owned by the app (or a test); it does not make itself current. A window
// or offscreen device holds a reference on SDL's video subsystem for its lifetime; the software
// device needs none. Main thread only.
class SdlGfxDevice final : public GfxDevice {
public:
    // An offscreen RGBA image of `width` x `height` pixels. nullptr (and a log line) on failure.
    static std::unique_ptr<SdlGfxDevice> CreateSoftware(int width, int height);
    // A window on the desktop, output in drawable pixels (HiDPI aware). Prefers an accelerated
    // renderer with vsync and falls back to the software renderer in the same window. nullptr
    // (and a log line) when no window can be opened.
    static std::unique_ptr<SdlGfxDevice> OpenWindow(const SdlWindowOptions& options = {});
    // The accelerated path without a display: SDL's offscreen video driver with an OpenGL (ES)
    // renderer over EGL. nullptr (and a log line naming the reason) when the driver or an
    // accelerated renderer is not available here; the caller then falls back to CreateSoftware.
    // Fails while SDL video already runs on another driver.
    static std::unique_ptr<SdlGfxDevice> OpenOffscreen(int width, int height);

    ~SdlGfxDevice() override;
    SdlGfxDevice(const SdlGfxDevice&) = delete;
    SdlGfxDevice& operator=(const SdlGfxDevice&) = delete;

    SdlGfxMode Mode() const { return mMode; }
    bool IsAccelerated() const { return mAccelerated; }
    bool HasVsync() const { return mVsync; }
    const std::string& RendererName() const { return mRendererName; }  // "software", "opengl", ...
    SDL_Window* Window() const { return mWindow; }  // nullptr for the software image
    SDL_Renderer* Renderer() const { return mRenderer; }

    // ---- GfxDevice ----
    glm::ivec2 OutputSize() const override;
    TextureId CreateTexture(const Bitmap& image, bool smooth = true) override;
    void UpdateTexture(TextureId texture, const Bitmap& image) override;
    void DestroyTexture(TextureId texture) override;
    glm::ivec2 TextureSize(TextureId texture) const override;
    TextureId CreateRenderTexture(int width, int height) override;
    bool SetRenderTarget(TextureId target) override;
    void Clear(Rgba8 color) override;
    void SetClip(const GfxRect* rect) override;
    void DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                       std::span<const int> indices, BlendMode mode = BlendMode::Alpha) override;
    bool ReadPixels(Bitmap& out) override;
    void Present() override;

    std::size_t TextureCount() const { return mLiveTextures; }  // live textures, for leak checks
    // Returns once everything drawn so far is in the output (accelerated renderers queue their
    // work); for measuring frames. Reads back one pixel whose value is not used.
    void WaitIdle();

private:
    SdlGfxDevice() = default;
    bool FinishRenderer();  // fills the renderer facts after the renderer exists
    struct Slot;
    Slot* Lookup(TextureId texture);  // nullptr for 0, unknown or destroyed ids
    const Slot* Lookup(TextureId texture) const;
    // SDL's software renderer looks at each triangle of a call together with the one before
    // it, and draws a pair that spans an axis-aligned rectangle of one colour as a rectangle
    // fill (or copy) instead. That fill rounds its edges differently from the triangle
    // rasterizer, which leaves 1-pixel seams between stacked quads. Returns the indices to draw:
    // `indices` itself, or a copy in mScratchIndices with a zero-area triangle between the two
    // triangles of each such pair. The pair then stays triangles, drawn in the same order with
    // their colours untouched (a uniform colour keeps SDL's fast fill).
    std::span<const int> GuardRectangleSeams(std::span<const GfxVertex> vertices,
                                             std::span<const int> indices);

    struct Slot {
        SDL_Texture* texture = nullptr;    // the renderer's copy (not for the software image)
        std::vector<std::uint8_t> pixels;  // the software image's copy, RGBA
        std::uint32_t generation = 0;
        int width = 0;
        int height = 0;
        bool smooth = true;
        bool live = false;
        bool target = false;  // a render texture
    };
    // Registers a slot for `texture` (nullptr for the software image); kNoTexture when full.
    TextureId AddSlot(SDL_Texture* texture, int width, int height, bool smooth);
    // The software image's pixels that drawing goes to now: the render target's or the image's.
    FillTarget CurrentFillTarget();

    SdlGfxMode mMode = SdlGfxMode::Software;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Surface* mSurface = nullptr;  // the software image
    bool mOwnsVideo = false;
    bool mAccelerated = false;
    bool mVsync = false;
    bool mSoftwareRasterizer = false;  // the renderer is SDL's software one (the seam guard)
    std::string mRendererName;
    std::vector<Slot> mSlots;
    std::vector<std::uint32_t> mFreeSlots;
    std::size_t mLiveTextures = 0;
    std::vector<int> mScratchIndices;
    bool mHasClip = false;
    GfxRect mClip;
    TextureId mTarget = kNoTexture;  // the render texture drawing goes to, if any
    glm::ivec2 mTargetSize{0};
};

}  // namespace hex
