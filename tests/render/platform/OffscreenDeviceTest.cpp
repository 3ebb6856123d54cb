/*
 * Draws two quads through an accelerated offscreen SDL device and checks single pixels of the
 * frame read back. A half-transparent quad tests blending over the clear colour, and a textured
 * one tests tinting by the vertex colour. Where no such device opens, the test is skipped.
 */
#include <array>

#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlGfxDevice.h"

namespace hex {
namespace {

// The accelerated path without a display: SDL's offscreen video driver over EGL (Mesa's
// llvmpipe on machines without a GPU).
TEST(OffscreenDevice, DrawsAcceleratedAndReadsBack) {
    auto device = SdlGfxDevice::OpenOffscreen(96, 64);
    if (device == nullptr) {
        GTEST_SKIP() << "SDL's offscreen video driver with an accelerated renderer is not "
                        "available on this machine";
    }
    EXPECT_EQ(device->Mode(), SdlGfxMode::Offscreen);
    EXPECT_TRUE(device->IsAccelerated()) << device->RendererName();
    EXPECT_EQ(device->OutputSize(), glm::ivec2(96, 64));
    device->Clear(Rgba8{0, 0, 255, 255});
    const Rgba8 red{255, 0, 0, 128};
    const std::array<GfxVertex, 4> quad = {
        {{{10, 10}, red, {}}, {{50, 10}, red, {}}, {{50, 50}, red, {}}, {{10, 50}, red, {}}}};
    const std::array<int, 6> idx = {0, 1, 2, 0, 2, 3};
    device->DrawTriangles(kNoTexture, quad, idx);
    Bitmap image;
    image.Resize(4, 4);
    // Resize must come first, since the fill takes its length from the buffer. White texels leave
    // the vertex colour unchanged when multiplied, so the textured quad must read back as exactly
    // green.
    image.rgba.assign(image.rgba.size(), 255);
    const TextureId t = device->CreateTexture(image);
    const Rgba8 green{0, 255, 0, 255};
    const std::array<GfxVertex, 4> textured = {{{{60, 10}, green, {0, 0}},
                                                {{90, 10}, green, {1, 0}},
                                                {{90, 40}, green, {1, 1}},
                                                {{60, 40}, green, {0, 1}}}};
    device->DrawTriangles(t, textured, idx);
    Bitmap frame;
    ASSERT_TRUE(device->ReadPixels(frame));
    ASSERT_EQ(frame.width, 96);
    // Red at alpha 128 over opaque blue gives 128 red and 127 blue, with a little room for
    // rounding. The pixel lies on the diagonal both triangles share: blended twice, it would show
    // about 192 red.
    const Rgba8 mixed = frame.At(30, 30);
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 127, 3);
    EXPECT_EQ(mixed.a, 255);
    EXPECT_EQ(frame.At(75, 25), green);
    EXPECT_EQ(frame.At(5, 60), (Rgba8{0, 0, 255, 255}));
    // Rows come back top-down, as the software image has them.
    EXPECT_EQ(frame.At(30, 5), (Rgba8{0, 0, 255, 255}));
    device->Present();
}

}  // namespace
}  // namespace hex
