// The toolkit through the real SDL software device, the game's font and the SVG rasteriser.
#include <gtest/gtest.h>

#include "engine/gfx/FontBackend.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "tests/support/RenderHarness.h"

namespace hex {
namespace {

using testing::RenderHarness;

// Pixels brighter than `level` in a screen box.
int Bright(const RenderHarness& h, int x0, int y0, int x1, int y1, int level = 200) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba8 c = h.PixelAt(x, y);
            n += (c.r > level && c.g > level && c.b > level) ? 1 : 0;
        }
    return n;
}

TEST(UiRealRender, ChineseTextHasInkAndWrapsWithinItsWidth) {
    RenderHarness h(360, 640);  // scale 0.5: the canvas is 720 x 1280
    if (!h.Ok()) GTEST_SKIP() << "no software device or font here";
    h.Pipeline().SetClearColor({0, 0, 0, 255});
    Canvas& canvas = Ui::CreateCanvas(h.GetScene(), "Canvas");
    Text& title = Ui::CreateText(canvas.GetNode(), "Title", "第12关", 60, {400, 100});
    title.Rect().SetAnchoredPosition({0, 300});
    title.SetAlignment(TextAnchor::MiddleCenter);
    Text& message =
        Ui::CreateText(canvas.GetNode(), "Message", "恭喜获得 40 金币.", 48, {260, 200});
    message.SetAlignment(TextAnchor::UpperLeft);
    h.StepFrames(1);

    // "第12关" at 30 px, centred on canvas (0, 300): screen (180, 170).
    EXPECT_GT(Bright(h, 100, 145, 260, 195), 150);
    EXPECT_EQ(Bright(h, 0, 0, 360, 100), 0);  // nothing above it
    // The message wraps inside 260 units (130 px) and every line fits.
    ASSERT_GE(message.LineCount(), 2);
    FontBackend& font = *FontBackend::Current();
    for (int i = 0; i < message.LineCount(); ++i)
        EXPECT_LE(font.MeasureWidth(message.LineText(i), 24), 130) << message.LineText(i);
    EXPECT_EQ(message.LineText(0).substr(0, 3), "恭");
    EXPECT_GT(Bright(h, 115, 270, 245, 300), 100);  // the first line's ink
}

TEST(UiRealRender, VectorIconsAndNineSliceButtonsAreSharpShapes) {
    RenderHarness h(720, 1280);
    if (!h.Ok()) GTEST_SKIP() << "no software device or font here";
    h.Pipeline().SetClearColor({0, 0, 0, 255});
    Canvas& canvas = Ui::CreateCanvas(h.GetScene(), "Canvas");
    Image& coin = Ui::CreateImage(canvas.GetNode(), "Coin", glm::vec4(1.0f), {100, 100},
                                  VectorArt::ToSprite(VectorArt::Coin(), {48, 48}));
    coin.Rect().SetAnchoredPosition({-200, 0});
    auto button = VectorArt::RoundedRectSprite(120, 60, 24, {70, 170, 255, 255});
    Image& wide = Ui::CreateImage(canvas.GetNode(), "Button", glm::vec4(1.0f), {400, 100}, button);
    wide.Rect().SetAnchoredPosition({100, 0});
    h.StepFrames(1);

    const Rgba8 rim = h.PixelAt(160 - 46, 640);  // the coin's rim, left of its centre
    EXPECT_GT(rim.r, 150);
    EXPECT_GT(rim.g, 80);
    EXPECT_LT(rim.b, 80);
    EXPECT_EQ(h.PixelAt(160 - 49, 640 - 49), (Rgba8{0, 0, 0, 255}));  // outside the disc
    // The button spans x 260..660, y 590..690; its rounded corners stay round, not stretched.
    EXPECT_EQ(h.PixelAt(260, 590), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(h.PixelAt(460, 640), (Rgba8{70, 170, 255, 255}));
    EXPECT_EQ(h.PixelAt(290, 640), (Rgba8{70, 170, 255, 255}));
    EXPECT_EQ(h.PixelAt(460, 592), (Rgba8{70, 170, 255, 255}));  // top edge: straight, filled
}

}  // namespace
}  // namespace hex
