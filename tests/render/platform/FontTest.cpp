/*
 * Drives SdlFont against the font installed on the system: finding its file, measuring and
 * rasterising lines, adding an outline, and drawing a rendered line as a texture on a software
 * device. The fixture opens a fresh font before each test. Rendered lines come back as RGBA
 * bitmaps whose alpha carries the shape, so the tests judge glyphs by counting pixels and
 * comparing sizes instead of matching stored images.
 */
#include "engine/platform/sdl/SdlFont.h"

#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlGfxDevice.h"

namespace hex {
namespace {

// Alpha is every fourth byte, so the walk starts at index 3. The default threshold leaves out
// faint edge pixels: alphas 0, 127, 128 and 255 count as 2.
int InkPixels(const Bitmap& b, int minAlpha = 128) {
    int ink = 0;
    for (std::size_t i = 3; i < b.rgba.size(); i += 4) ink += b.rgba[i] >= minAlpha ? 1 : 0;
    return ink;
}

class Font : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests use font without
        // a null check.
        font = SdlFont::Open();
        ASSERT_NE(font, nullptr) << "the WenQuanYi Micro Hei font (fonts-wqy-microhei) is missing";
    }
    std::unique_ptr<SdlFont> font;
};

TEST_F(Font, FontconfigFindsTheGameFontAndNotAStandIn) {
    const SdlFont::FontFile found = SdlFont::FindFamily(SdlFont::kFamily);
    ASSERT_FALSE(found.path.empty());
    // Only part of the path is compared, because the folder depends on the installation.
    EXPECT_NE(found.path.find("wqy-microhei"), std::string::npos) << found.path;
    EXPECT_EQ(font->Path(), found.path);
    // fontconfig always answers with its nearest face; a family nobody has must come back empty.
    EXPECT_TRUE(SdlFont::FindFamily("No Such Family Hexgame").path.empty());
    EXPECT_EQ(SdlFont::OpenFile("/nonexistent/font.ttf"), nullptr);
}

TEST_F(Font, ChineseGlyphsHaveInkInWhite) {
    Bitmap line;
    ASSERT_TRUE(font->RenderLine("第12关", 32, 0, line));
    ASSERT_FALSE(line.Empty());
    EXPECT_GT(InkPixels(line), 150);
    // Measuring and rendering must agree to the pixel. The outline is 0 here, so no margin widens
    // the bitmap.
    EXPECT_EQ(line.width, font->MeasureWidth("第12关", 32));
    EXPECT_GE(line.height, font->LineHeight(32) - 2);
    // Each ideograph is about one em wide: the two of them and two digits make about 3 em.
    EXPECT_GT(line.width, 32 * 2 + 16);
    // Pure white with the shape in alpha alone lets a vertex colour tint the text exactly. Pixels
    // with zero alpha are skipped, as their colour is not seen.
    for (int y = 0; y < line.height; ++y) {
        for (int x = 0; x < line.width; ++x) {
            const Rgba8 p = line.At(x, y);
            if (p.a > 0) {
                ASSERT_EQ((Rgba8{255, 255, 255, p.a}), p);
            }
        }
    }
    // Distinct ideographs give distinct images (no shared missing-glyph box).
    Bitmap a, b;
    ASSERT_TRUE(font->RenderLine("第", 32, 0, a));
    ASSERT_TRUE(font->RenderLine("关", 32, 0, b));
    EXPECT_NE(a.rgba, b.rgba);
}

TEST_F(Font, MetricsAndEmptyText) {
    EXPECT_GT(font->Ascent(40), 20);
    EXPECT_GT(font->LineHeight(40), font->Ascent(40));
    EXPECT_GT(font->MeasureWidth("恭喜获得 40 金币.", 40), font->MeasureWidth("恭喜", 40));
    EXPECT_EQ(font->MeasureWidth("", 40), 0);
    Bitmap line;
    // The bitmap starts out non-empty, so finding it empty afterwards proves that rendering ""
    // clears old contents and does not just return early.
    line.Resize(3, 3);
    EXPECT_TRUE(font->RenderLine("", 24, 0, line));
    EXPECT_TRUE(line.Empty());
    // A size beyond the supported range is clamped, not an error.
    EXPECT_TRUE(font->RenderLine("1", 100000, 0, line));
    EXPECT_FALSE(line.Empty());
}

TEST_F(Font, OutlineIsARingAroundTheGlyphs) {
    Bitmap plain, ring;
    ASSERT_TRUE(font->RenderLine("金币", 40, 0, plain));
    ASSERT_TRUE(font->RenderLine("金币", 40, 3, ring));
    // The outline of 3 widens the bitmap on both sides: 3 + 3 = 6, and the same for the height.
    EXPECT_EQ(ring.width, plain.width + 6);
    EXPECT_EQ(ring.height, plain.height + 6);
    EXPECT_GT(InkPixels(ring), InkPixels(plain));
}

TEST_F(Font, GlyphTexturesDrawTintedThroughTheDevice) {
    auto device = SdlGfxDevice::CreateSoftware(160, 60);
    ASSERT_NE(device, nullptr);
    Bitmap line;
    ASSERT_TRUE(font->RenderLine("第12关", 32, 0, line));
    const TextureId t = device->CreateTexture(line);
    const auto w = static_cast<float>(line.width), h = static_cast<float>(line.height);
    const Rgba8 gold{250, 200, 40, 255};
    // The quad has exactly the bitmap's size, so one texel falls on one output pixel and no
    // scaling blurs the ink.
    const GfxVertex v[4] = {{{10, 10}, gold, {0, 0}},
                            {{10 + w, 10}, gold, {1, 0}},
                            {{10 + w, 10 + h}, gold, {1, 1}},
                            {{10, 10 + h}, gold, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    device->Clear(Rgba8{0, 0, 0, 255});
    device->DrawTriangles(t, v, idx);
    Bitmap frame;
    ASSERT_TRUE(device->ReadPixels(frame));
    int gilded = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Rgba8 p = frame.At(x, y);
            // Over black, gold at full coverage gives (250, 200, 40) and passes, while half
            // coverage gives about (125, 100, 20) and fails. Untinted white fails on blue, so the
            // count also proves the tint.
            gilded += (p.r > 200 && p.g > 150 && p.b < 80) ? 1 : 0;
        }
    EXPECT_GT(gilded, 100);
}

}  // namespace
}  // namespace hex
