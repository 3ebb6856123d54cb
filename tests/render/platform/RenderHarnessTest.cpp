/*
 * Checks the render harness that other tests build on. While it lives, its device, font backend
 * and pipeline are the current ones; each stepped frame runs the pipeline's passes and replaces
 * the kept frame, which can be saved as an image. Once it is destroyed, nothing is current.
 */
#include "tests/support/RenderHarness.h"

#include <array>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/gfx/ImageCodec.h"

namespace hex {
namespace {

TEST(RenderHarness, RendersThePipelineEachFrameAndSavesScreenshots) {
    testing::RenderHarness h(120, 80);
    ASSERT_TRUE(h.Ok());
    EXPECT_EQ(GfxDevice::Current(), &h.Device());
    EXPECT_EQ(FontBackend::Current(), &h.Font());
    EXPECT_EQ(RenderPipeline::Current(), &h.Pipeline());
    EXPECT_EQ(ScreenSize(), glm::ivec2(120, 80));

    // A pass whose quad moves one pixel a frame: the kept frame is always the latest one.
    float x = 0.0f;
    h.Pipeline().SetClearColor(Rgba8{0, 0, 0, 255});
    h.Pipeline().AddPass(1000, [&x](GfxDevice& d) {
        const Rgba8 c{255, 255, 255, 255};
        const std::array<GfxVertex, 4> q = {
            {{{x, 0}, c, {}}, {{x + 10, 0}, c, {}}, {{x + 10, 10}, c, {}}, {{x, 10}, c, {}}}};
        const std::array<int, 6> i = {0, 1, 2, 0, 2, 3};
        d.DrawTriangles(kNoTexture, q, i);
        // Moving after the draw puts the first frame's quad at 0 to 10 and the second's at 20 to
        // 30, so pixel (5, 5) turns from white to black.
        x += 20.0f;
    });
    EXPECT_TRUE(h.LastFrame().Empty());
    h.StepFrames(1);
    EXPECT_EQ(h.PixelAt(5, 5).g, 255);
    h.StepFrames(1);
    EXPECT_EQ(h.PixelAt(5, 5), (Rgba8{0, 0, 0, 255}));
    EXPECT_GE(h.PixelAt(25, 5).g, 254);

    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("hex-harness-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(h.Screenshot(path.string()));
    Bitmap back;
    ASSERT_TRUE(LoadImageFile(path.string(), back));
    std::filesystem::remove(path);
    EXPECT_EQ(back.width, 120);
    EXPECT_EQ(back.rgba, h.LastFrame().rgba);
}

TEST(RenderHarness, RestoresTheCurrentDrawingPartsWhenDone) {
    {
        // The inner block destroys the harness before the checks below.
        testing::RenderHarness h(32, 32);
        ASSERT_TRUE(h.Ok());
    }
    EXPECT_EQ(GfxDevice::Current(), nullptr);
    EXPECT_EQ(FontBackend::Current(), nullptr);
    EXPECT_EQ(RenderPipeline::Current(), nullptr);
}

}  // namespace
}  // namespace hex
