// The portrait play area: its fit in any output, drawing through it, and the window placement
// that is remembered between runs.

#include "engine/gfx/PlayArea.h"

#include <gtest/gtest.h>

#include "engine/gfx/WindowPlacement.h"
#include "engine/platform/sdl/SdlGfxDevice.h"

namespace hex {
namespace {

TEST(PlayArea, FitsThePortraitRangeCentred) {
    struct Case {
        glm::ivec2 output;
        GfxRect area;
    } cases[] = {
        {{540, 960}, {0, 0, 540, 960}},  // 9:16 is inside the range
        {{1080, 1920}, {0, 0, 1080, 1920}},
        {{600, 800}, {0, 0, 600, 800}},     // 3:4 exactly
        {{900, 1950}, {0, 0, 900, 1950}},   // 9:19.5 exactly
        {{1280, 720}, {370, 0, 540, 720}},  // landscape: 3:4 in the middle
        {{1024, 576}, {296, 0, 432, 576}},
        {{1920, 1080}, {555, 0, 810, 1080}},
        {{800, 800}, {100, 0, 600, 800}},
        {{400, 1000}, {0, 66, 400, 867}},  // taller than 9:19.5: bands above and below
        {{1, 1000}, {0, 499, 1, 2}},
        {{0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.output.x) + "x" + std::to_string(c.output.y));
        EXPECT_EQ(PlayArea::Fit(c.output), c.area);
    }
}

GfxVertex V(float x, float y, Rgba8 c) {
    return {{x, y}, c, {}};
}

void FillRect(GfxDevice& d, float x0, float y0, float x1, float y1, Rgba8 c) {
    const GfxVertex v[4] = {V(x0, y0, c), V(x1, y0, c), V(x1, y1, c), V(x0, y1, c)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    d.DrawTriangles(kNoTexture, v, idx);
}

// Everything drawn lands inside the area, shifted to its corner and clipped to it; the bands
// beside it are the margin painter's; reading back gives the whole output.
TEST(PlayArea, DeviceDrawsInTheAreaAndPaintsTheBands) {
    auto inner = SdlGfxDevice::CreateSoftware(320, 180);
    ASSERT_NE(inner, nullptr);
    PlayAreaDevice area(*inner);
    const Rgba8 band{20, 30, 50, 255}, clear{200, 0, 0, 255}, green{0, 220, 0, 255},
        blue{0, 0, 230, 255};
    int painted = 0;
    area.SetMarginPainter([&](GfxDevice& out, GfxRect a) {
        ++painted;
        EXPECT_EQ(&out, inner.get());
        FillRect(out, 0, 0, static_cast<float>(a.x), 180, band);
        FillRect(out, static_cast<float>(a.x + a.w), 0, 320, 180, band);
    });
    area.BeginFrame();
    EXPECT_EQ(area.OutputSize(), glm::ivec2(135, 180));  // 3:4 of 180 high
    EXPECT_EQ(area.Area(), (GfxRect{92, 0, 135, 180}));
    area.Clear(clear);
    EXPECT_EQ(painted, 1);
    // A quad far larger than the area covers exactly the area.
    FillRect(area, -500, -500, 900, 900, blue);
    // A clip in area pixels: the area's top-left 10 x 10.
    const GfxRect clip{0, 0, 10, 10};
    area.SetClip(&clip);
    FillRect(area, 0, 0, 135, 180, green);
    area.SetClip(nullptr);

    Bitmap frame;
    ASSERT_TRUE(area.ReadPixels(frame));
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 180);
    EXPECT_EQ(frame.At(91, 90), band);
    EXPECT_EQ(frame.At(92, 90), blue);
    EXPECT_EQ(frame.At(226, 90), blue);
    EXPECT_EQ(frame.At(227, 90), band);
    EXPECT_EQ(frame.At(0, 0), band);
    EXPECT_EQ(frame.At(92, 0), green);
    EXPECT_EQ(frame.At(101, 9), green);
    EXPECT_EQ(frame.At(102, 9), blue);
    EXPECT_EQ(frame.At(101, 10), blue);
    // Points map between the output and the area.
    EXPECT_EQ(area.ToArea({100.0f, 40.0f}), glm::vec2(8.0f, 40.0f));
    EXPECT_EQ(area.ToOutput({8.0f, 40.0f}), glm::vec2(100.0f, 40.0f));
}

// An output already in the portrait range is drawn as it is, bands and all skipped.
TEST(PlayArea, PortraitOutputIsTheArea) {
    auto inner = SdlGfxDevice::CreateSoftware(90, 160);
    ASSERT_NE(inner, nullptr);
    PlayAreaDevice area(*inner);
    int painted = 0;
    area.SetMarginPainter([&](GfxDevice&, GfxRect) { ++painted; });
    area.Clear(Rgba8{1, 2, 3, 255});
    FillRect(area, 0, 0, 1, 1, Rgba8{9, 9, 9, 255});
    Bitmap frame;
    ASSERT_TRUE(area.ReadPixels(frame));
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(area.OutputSize(), glm::ivec2(90, 160));
    EXPECT_EQ(frame.At(0, 0), (Rgba8{9, 9, 9, 255}));
    EXPECT_EQ(frame.At(1, 1), (Rgba8{1, 2, 3, 255}));
}

TEST(WindowPlacement, RoundTripsAndRejectsDamagedText) {
    const WindowPlacement p{-40, 120, 720, 1000, true, false};
    EXPECT_EQ(p.ToString(), "-40 120 720 1000 1 0");
    EXPECT_EQ(WindowPlacement::Parse(p.ToString()), p);
    for (const char* bad :
         {"", "1 2 3", "0 0 720 1000 1 0 7", "0 0 100 1000 0 0", "0 0 720 99999 0 0",
          "0 0 720 1000 2 0", "a b c d e f", "0 0 720 1000 0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(WindowPlacement::Parse(bad).has_value());
    }
}

}  // namespace
}  // namespace hex
