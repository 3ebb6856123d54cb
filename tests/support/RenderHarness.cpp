/*
 * Gives headless tests real drawing. The constructor opens the device, font and pipeline, makes
 * them current and hooks into the loop. On each frame drawn, the hook runs the pipeline, copies
 * the pixels if frames are kept, and presents. Teardown runs backwards and puts the previous
 * device and font back.
 */
#include "tests/support/RenderHarness.h"

#include "engine/gfx/ImageCodec.h"

namespace hex::testing {

namespace detail {

RenderParts::RenderParts(int width, int height, bool offscreen, bool playArea) {
    device = offscreen ? SdlGfxDevice::OpenOffscreen(width, height)
                       : SdlGfxDevice::CreateSoftware(width, height);
    if (playArea && device != nullptr) {
        area = std::make_unique<PlayAreaDevice>(*device);
        area->SetMarginPainter(
            PlayAreaDevice::GradientMargins(Rgba8{30, 40, 62, 255}, Rgba8{12, 16, 27, 255}));
    }
    font = SdlFont::Open();
    pipeline = std::make_unique<RenderPipeline>();
    previousDevice = area ? GfxDevice::SetCurrent(area.get()) : GfxDevice::SetCurrent(device.get());
    previousFont = FontBackend::SetCurrent(font.get());
}

// The pipeline goes first, while its device and font still exist and are current.
RenderParts::~RenderParts() {
    pipeline.reset();
    FontBackend::SetCurrent(previousFont);
    GfxDevice::SetCurrent(previousDevice);
}

}  // namespace detail

RenderHarness::RenderHarness(int width, int height, double stepSeconds, Output output)
    : RenderParts(width, height, output == Output::Offscreen, output == Output::PlayArea),
      Harness(stepSeconds) {
    Loop().SetRenderHook([this] { RenderHook(); });
    SetScreenshotHook(
        [this](const std::string& path) { return !mFrame.Empty() && SavePng(path, mFrame); });
}

RenderHarness::~RenderHarness() {
    // The hook captures this and fills mFrame, which is destroyed before the Harness base, so it
    // must be cleared here.
    Loop().SetRenderHook({});
}

void RenderHarness::RenderHook() {
    if (device == nullptr || (mDrawKeptOnly && !mKeep)) return;
    if (area) {
        area->BeginFrame();
        pipeline->RenderFrame(*area);
    } else {
        pipeline->RenderFrame(*device);
    }
    // Read before presenting: SDL does not promise the back buffer's contents afterwards.
    if (mKeep) device->ReadPixels(mFrame);
    device->Present();
}

}  // namespace hex::testing
