/*
 * Checks what UI images send to a fake device: corner positions, texture coordinates, index counts
 * and, where the device rasterises, pixels. Each test builds images on a shared canvas, steps the
 * harness so that they are drawn, then reads the device's recorded calls or its picture. Changes
 * to an image are followed by another step before anything is read. The screen is 720 x 1280 units
 * with y growing downwards, so a centred image sits around (360, 640).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiMaterial.h"
#include "engine/ui/VectorArt.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

Bitmap Solid(int w, int h, Rgba8 c) {
    Bitmap b;
    b.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Set(x, y, c);
    return b;
}

// The order of the members matters: the canvas is created in the scene that ui owns, so ui must be
// declared first.
class ImageTest : public ::testing::Test {
protected:
    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");

    // The count check does not stop the test, so at() is used to throw on an empty list instead of
    // reading past it. Tests call this after several steps, so the list has to hold the latest
    // frame alone.
    const testing::FakeDevice::Call& OnlyCall() {
        EXPECT_EQ(ui.device.calls.size(), 1u);
        return ui.device.calls.at(0);
    }
};

TEST_F(ImageTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // Borders of 10 on a 30-pixel bitmap put the inner texture coordinates at 1/3 and 2/3, and
    // make the image sliced without a call to SetType.
    auto sprite = Sprite::FromBitmap(Solid(30, 30, {255, 255, 255, 255}), glm::vec4(10.0f));
    Image& image = Ui::CreateImage(canvas.GetNode(), "Panel", glm::vec4(1.0f), {100, 60}, sprite);
    ASSERT_EQ(image.GetType(), Image::Type::Sliced);
    ui.h->StepFrames(1);
    const auto& call = OnlyCall();
    // A 4 x 4 lattice of corners is shared by the nine quads, each drawn as two triangles.
    ASSERT_EQ(call.vertices.size(), 16u);
    EXPECT_EQ(call.indices.size(), 9u * 6u);
    // Sets fold repeated coordinates together, leaving just the grid lines in ascending order.
    std::set<float> xs, ys, us, vs;
    for (const GfxVertex& v : call.vertices) {
        xs.insert(v.position.x);
        ys.insert(v.position.y);
        us.insert(v.uv.x);
        vs.insert(v.uv.y);
    }
    EXPECT_EQ(xs, (std::set<float>{310, 320, 400, 410}));  // centred at x 360, 100 wide
    EXPECT_EQ(ys, (std::set<float>{610, 620, 660, 670}));
    EXPECT_EQ(us.size(), 4u);
    EXPECT_NEAR(*std::next(us.begin()), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(*std::next(vs.begin()), 1.0f / 3.0f, 1e-6f);

    // Narrower than both corners: the corners shrink together and meet.
    image.Rect().SetSizeDelta({15, 60});
    image.SetFillCenter(false);
    ui.h->StepFrames(1);
    xs.clear();
    for (const GfxVertex& v : OnlyCall().vertices) xs.insert(v.position.x);
    // Two corners of 10 need 20 units but have 15, so each is scaled to 7.5 and they meet at the
    // centre, 360.
    EXPECT_EQ(xs, (std::set<float>{352.5f, 360.0f, 367.5f}));
    // Removing the middle column takes three of the nine quads. The centre cell is one of those,
    // so turning off the centre fill removes nothing further.
    EXPECT_EQ(OnlyCall().indices.size(), 6u * 6u);  // the empty middle column and no centre
}

TEST_F(ImageTest, LinearFillsCutTheQuadAndItsUvs) {
    auto sprite = Sprite::FromBitmap(Solid(8, 8, {255, 255, 255, 255}));
    Image& image = Ui::CreateImage(canvas.GetNode(), "Bar", glm::vec4(1.0f), {200, 20}, sprite);
    image.SetType(Image::Type::Filled);
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        float amount;
        float x0, x1, y0, y1;  // screen bounds of the quad
        float u0, u1, v0, v1;
    };
    const Case cases[] = {
        {"left quarter", Image::FillMethod::Horizontal, Image::kOriginLeft, 0.25f, 260, 310, 630,
         650, 0, 0.25f, 0, 1},
        {"right quarter", Image::FillMethod::Horizontal, Image::kOriginRight, 0.25f, 410, 460, 630,
         650, 0.75f, 1, 0, 1},
        {"bottom half", Image::FillMethod::Vertical, Image::kOriginBottom, 0.5f, 260, 460, 640, 650,
         0, 1, 0.5f, 1},
        {"top half", Image::FillMethod::Vertical, Image::kOriginTop, 0.5f, 260, 460, 630, 640, 0, 1,
         0, 0.5f},
    };
    // The uncut bar spans 260 to 460 by 630 to 650. A quarter from the right keeps 50 of its 200
    // units, so it begins at 410 with u at 0.75: the texture is cut, not squeezed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        ui.h->StepFrames(1);
        const auto& v = OnlyCall().vertices;
        ASSERT_EQ(v.size(), 4u);
        // Vertices 0 and 2 are opposite corners, top left and bottom right, so together they give
        // the bounds. This depends on the order in which the quad is emitted.
        EXPECT_NEAR(v[0].position.x, c.x0, 1e-3f);
        EXPECT_NEAR(v[2].position.x, c.x1, 1e-3f);
        EXPECT_NEAR(v[0].position.y, c.y0, 1e-3f);
        EXPECT_NEAR(v[2].position.y, c.y1, 1e-3f);
        EXPECT_NEAR(v[0].uv.x, c.u0, 1e-5f);
        EXPECT_NEAR(v[2].uv.x, c.u1, 1e-5f);
        EXPECT_NEAR(v[0].uv.y, c.v0, 1e-5f);
        EXPECT_NEAR(v[2].uv.y, c.v1, 1e-5f);
    }
    // An empty fill must skip the draw altogether, so the list is inspected directly and not
    // through OnlyCall.
    image.SetFillAmount(0.0f);
    ui.h->StepFrames(1);
    EXPECT_TRUE(ui.device.calls.empty());
}

TEST_F(ImageTest, RadialFillCoversItsShareClockwiseFromTheOrigin) {
    ui.device.rasterize = true;
    Image& ring = Ui::CreateImage(canvas.GetNode(), "Ring", {1, 0, 0, 1}, {200, 200});
    ring.SetType(Image::Type::Filled);
    ring.SetFillMethod(Image::FillMethod::Radial360);
    ring.SetFillOrigin(Image::kRadialTop);
    // Counts the pure red pixels in the ring's 200 x 200 square; it relies on the background not
    // having full red.
    auto covered = [&] {
        int n = 0;
        for (int y = 540; y < 740; ++y)
            for (int x = 260; x < 460; ++x) n += ui.device.At(x, y).r == 255 ? 1 : 0;
        return n;
    };
    // A square swept from its centre: at multiples of 1/8 (the corners) the area is that share
    // of the square; 36 degrees from the top covers a triangle reaching tan(36) of the half-edge.
    struct Case {
        float amount;
        float area;
    };
    // One eighth is 45 degrees, a triangle of 100 * 100 / 2 = 5000. A tenth is 36 degrees, about
    // 0.5 * 100 * 100 * 0.7265 = 3633.
    const Case cases[] = {{0.125f, 5000}, {0.25f, 10000},
                          {0.5f, 20000},  {0.875f, 35000},
                          {1.0f, 40000},  {0.1f, 0.5f * 100 * 100 * std::tan(glm::radians(36.0f))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        ring.SetFillAmount(c.amount);
        ui.h->StepFrames(1);
        // The margin allows for pixels that the slanted edge cuts through.
        EXPECT_NEAR(covered(), c.area, 250.0f);
    }
    ring.SetFillAmount(0.25f);
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.At(400, 600).r, 255);  // upper right: swept first
    EXPECT_NE(ui.device.At(320, 600).r, 255);  // upper left: not yet
    ring.SetFillClockwise(false);
    ui.h->StepFrames(1);
    EXPECT_NE(ui.device.At(400, 600).r, 255);
    EXPECT_EQ(ui.device.At(320, 600).r, 255);
}

TEST_F(ImageTest, VectorSpritesRasteriseAtTheShownSizeOnce) {
    auto icon = VectorArt::ToSprite(VectorArt::Star({255, 200, 0, 255}), {64, 64});
    Image& big = Ui::CreateImage(canvas.GetNode(), "Big", glm::vec4(1.0f), {100, 50}, icon);
    Image& small = Ui::CreateImage(canvas.GetNode(), "Small", glm::vec4(1.0f), {100, 50}, icon);
    // The counter is shared beyond this test, so only differences from this starting value are
    // compared.
    const int before = testing::SvgRasterCalls();
    ui.h->StepFrames(3);
    EXPECT_EQ(testing::SvgRasterCalls() - before, 1);  // both show it at 100 x 50 pixels
    EXPECT_EQ(testing::LastSvgSize(), glm::ivec2(100, 50));
    // 540 / 720 gives the scale; 100 x 50 becomes 75 x 37.5, and the height rounds up to 38.
    ui.device.SetSize({540, 960});  // scale 0.75
    ui.h->StepFrames(3);
    EXPECT_EQ(testing::SvgRasterCalls() - before, 2);
    EXPECT_EQ(testing::LastSvgSize(), glm::ivec2(75, 38));
    // Only the small image needs a new raster. The big one goes on using 75 x 38 over both frames,
    // so the sprite has to keep more than one size at a time.
    small.Rect().SetSizeDelta({20, 20});
    ui.h->StepFrames(2);
    EXPECT_EQ(testing::SvgRasterCalls() - before, 3);
    EXPECT_EQ(icon->RasterCount(), 3);

    // A sliced vector sprite keeps its own size's raster, whatever the rectangle.
    auto button = VectorArt::RoundedRectSprite(120, 60, 20, {60, 160, 255, 255});
    Image& wide = Ui::CreateImage(canvas.GetNode(), "Wide", glm::vec4(1.0f), {400, 80}, button);
    ui.h->StepFrames(1);
    // The sprite's own 120 x 60 times 0.75, not the 300 x 60 that the rectangle covers on screen.
    EXPECT_EQ(testing::LastSvgSize(), glm::ivec2(90, 45));
    (void)big;
    (void)wide;
}

TEST_F(ImageTest, TheGreyMaterialDesaturates) {
    ui.device.rasterize = true;
    // Here the red comes from the image's tint with no sprite, while the second image takes its
    // blue from a texture, so both sources of colour are covered.
    Image& plain = Ui::CreateImage(canvas.GetNode(), "Plain", {1, 0, 0, 1}, {10, 10});
    plain.SetMaterial(UiMaterial::UIGray());
    auto sprite = Sprite::FromBitmap(Solid(4, 4, {0, 0, 255, 255}));
    Image& textured =
        Ui::CreateImage(canvas.GetNode(), "Textured", glm::vec4(1.0f), {10, 10}, sprite);
    textured.Rect().SetAnchoredPosition({100, 0});
    textured.SetMaterial(UiMaterial::UIGray());
    ui.h->StepFrames(1);
    EXPECT_EQ(UiMaterial::UIGray()->name, "UIGray");
    const Rgba8 red = ui.device.At(360, 640);
    EXPECT_EQ(red.r, red.g);
    // 0.299 * 255 is about 76.2; for blue below, 0.114 * 255 is about 29.1.
    EXPECT_EQ(red.r, 76);  // the luminance of pure red
    const Rgba8 blue = ui.device.At(460, 640);
    EXPECT_EQ(blue.r, blue.b);
    EXPECT_EQ(blue.b, 29);  // the grey copy of the blue texture
}

}  // namespace
}  // namespace hex
