#pragma once

#include <memory>
#include <string>

#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/PlayArea.h"
#include "engine/gfx/RenderPipeline.h"
#include "engine/platform/sdl/SdlFont.h"
#include "engine/platform/sdl/SdlGfxDevice.h"
#include "tests/support/Harness.h"

namespace hex::testing {

namespace detail {
// The drawing parts of a RenderHarness, in a base constructed before (and destroyed after) the
// Harness base, so that the scene dies while the pipeline, device and font it draws with live.
struct RenderParts {
    RenderParts(int width, int height, bool offscreen, bool playArea);
    ~RenderParts();
    RenderParts(const RenderParts&) = delete;
    RenderParts& operator=(const RenderParts&) = delete;

    std::unique_ptr<SdlGfxDevice> device;
    std::unique_ptr<PlayAreaDevice> area;  // PlayArea output only
    std::unique_ptr<SdlFont> font;
    std::unique_ptr<RenderPipeline> pipeline;
    GfxDevice* previousDevice = nullptr;
    FontBackend* previousFont = nullptr;
};
}  // namespace detail

// The headless harness with real drawing: a software SdlGfxDevice of the given size (or the
// offscreen accelerated one), the game's font and a RenderPipeline, all installed as current.
// Every frame's render phase draws the pipeline, keeps the frame (RGBA, opaque) and presents;
// Screenshot saves the kept frame as PNG. Check Ok() first: false when the device or the font
// could not be opened (the offscreen path is missing on some machines).
class RenderHarness : private detail::RenderParts, public Harness {
public:
    // PlayArea: the software image seen through the portrait play area, as the game program
    // draws (the current device is the area; frames and pixels are of the whole image).
    enum class Output { Software, Offscreen, PlayArea };
    explicit RenderHarness(int width = 720, int height = 1280, double stepSeconds = 1.0 / 60.0,
                           Output output = Output::Software);
    ~RenderHarness();

    bool Ok() const { return device != nullptr && font != nullptr; }
    SdlGfxDevice& Device() { return *device; }
    PlayAreaDevice* Area() { return area.get(); }  // nullptr unless Output::PlayArea
    SdlFont& Font() { return *font; }
    RenderPipeline& Pipeline() { return *pipeline; }

    const Bitmap& LastFrame() const { return mFrame; }  // empty before the first frame
    Rgba8 PixelAt(int x, int y) const { return mFrame.At(x, y); }
    void SetKeepFrames(bool keep) { mKeep = keep; }  // on by default
    // Off by default. On: a frame that is not kept is not drawn either (the scene still steps),
    // for tests that look at a few pictures of long sessions.
    void SetDrawKeptFramesOnly(bool only) { mDrawKeptOnly = only; }

private:
    void RenderHook();
    Bitmap mFrame;
    bool mKeep = true;
    bool mDrawKeptOnly = false;
};

}  // namespace hex::testing
