/*
 * Checks what the interface finally draws, by building small hierarchies, stepping a frame and
 * reading the fake device's pixels, draw calls and vertices. Most tests change one property, step
 * again and compare, because a change shows only once another frame is drawn. At the default 720 x
 * 1280 output one canvas unit is one pixel and the canvas centre is pixel (360, 640), so expected
 * edges follow directly from sizes and positions, with positive y going up the screen. Sample
 * points are picked where just one of the possible results gives the expected colour.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

constexpr glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Every call makes a sprite of its own, so two of them count as different textures when draws are
// batched, although their pixels are identical.
std::shared_ptr<Sprite> White() {
    Bitmap b;
    b.Resize(2, 2);
    // The index runs through the 2 x 2 pixels row by row: (0,0), (1,0), (0,1), (1,1).
    for (int i = 0; i < 4; ++i) b.Set(i % 2, i / 2, {255, 255, 255, 255});
    return Sprite::FromBitmap(std::move(b));
}

class UiDrawTest : public ::testing::Test {
protected:
    // Pixel reads need rasterising, so it is switched on before any test steps a frame. The
    // members below initialise in order, each from the one above, and must keep that order.
    UiDrawTest() { ui.device.rasterize = true; }
    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    Node& root = canvas.GetNode();
};

TEST_F(UiDrawTest, HierarchyOrderLaterSiblingsAndChildrenOnTop) {
    Image& back = Ui::CreateImage(root, "Back", kRed, {200, 200});
    Image& child = Ui::CreateImage(back.GetNode(), "Child", kGreen, {50, 50});
    Image& front = Ui::CreateImage(root, "Front", kBlue, {100, 100});
    front.Rect().SetAnchoredPosition({60, 0});
    ui.h->StepFrames(1);
    // Back covers x 260 to 460, the child 335 to 385, and Front, shifted by 60, 370 to 470. So 280
    // is Back alone, 350 the child and 400 Back and Front only.
    EXPECT_EQ(ui.device.At(280, 640), (Rgba8{255, 0, 0, 255}));  // back only
    EXPECT_EQ(ui.device.At(350, 640), (Rgba8{0, 255, 0, 255}));  // the child over its parent
    EXPECT_EQ(ui.device.At(400, 640), (Rgba8{0, 0, 255, 255}));  // the later sibling on top
    // Front is now drawn first and Back covers it, except from 460 to 470, where it sticks out.
    front.GetNode().SetAsFirstSibling();
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.At(400, 640), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(ui.device.At(465, 640), (Rgba8{0, 0, 255, 255}));  // outside Back: still seen
    (void)child;
}

TEST_F(UiDrawTest, RunsOfOneTextureShareADrawCall) {
    auto a = White(), b = White();
    for (int i = 0; i < 3; ++i) Ui::CreateImage(root, "a", kRed, {10, 10}, a);
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.calls.size(), 1u);
    // Three quads of two triangles each.
    EXPECT_EQ(ui.device.TriangleCount(), 6u);
    Ui::CreateImage(root, "b", kRed, {10, 10}, b);
    // This image cannot join the first batch of the same texture, because that would draw it
    // before b, which comes earlier in the hierarchy.
    Ui::CreateImage(root, "a again", kRed, {10, 10}, a);
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.calls.size(), 3u);  // painter's order is kept: a a a | b | a
    UiSystem* system = UiSystem::Find(ui.GetScene());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->LastDrawCalls(), 3u);
}

TEST_F(UiDrawTest, GroupsFadeTheirSubtreeAndMasksClipIt) {
    Image& panel = Ui::CreateImage(root, "Panel", kRed, {200, 200});
    Image& inner = Ui::CreateImage(panel.GetNode(), "Inner", kGreen, {400, 50});
    auto* group = panel.GetNode().AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    ui.h->StepFrames(1);
    ASSERT_EQ(ui.device.calls.size(), 1u);
    // The group's alpha multiplies each image's own. The panel gives 0.5 x 255 = 127.5, rounded to
    // 128; the inner image gives 0.25 x 255 = 63.75, rounded to 64. Both quads share one call, so
    // the inner one starts at vertex 4.
    EXPECT_EQ(ui.device.calls[0].vertices[0].color.a, 128);  // 1 x 0.5
    EXPECT_EQ(ui.device.calls[0].vertices[4].color.a, 64);   // 0.5 x 0.5

    group->SetAlpha(0.0f);
    ui.h->StepFrames(1);
    EXPECT_TRUE(ui.device.calls.empty());  // nothing of an invisible subtree is drawn

    group->SetAlpha(1.0f);
    inner.SetAlpha(1.0f);
    panel.GetNode().AddComponent<RectMask2D>();
    ui.h->StepFrames(1);
    ASSERT_EQ(ui.device.calls.size(), 1u);
    EXPECT_TRUE(ui.device.calls[0].clipped);
    // The clip is the panel's own rectangle: 360 - 100 = 260 and 640 - 100 = 540, 200 on each
    // side. The inner image would reach x 560 but now ends at 460, between the two samples below.
    EXPECT_EQ(ui.device.calls[0].clip, (GfxRect{260, 540, 200, 200}));
    EXPECT_EQ(ui.device.At(450, 640), (Rgba8{0, 255, 0, 255}));
    EXPECT_NE(ui.device.At(470, 640), (Rgba8{0, 255, 0, 255}));  // cut off by the mask
}

TEST_F(UiDrawTest, RootCanvasesDrawBySortingOrder) {
    // The canvas for the top is created before the one for the bottom, so creation order alone
    // would give the wrong picture.
    Canvas& top = Ui::CreateCanvas(ui.GetScene(), "Top", 10);
    Canvas& bottom = Ui::CreateCanvas(ui.GetScene(), "Bottom", -5);
    Ui::CreateImage(top.GetNode(), "T", kBlue, {100, 100});
    Ui::CreateImage(root, "M", kGreen, {150, 150});
    Ui::CreateImage(bottom.GetNode(), "B", kRed, {200, 200});
    ui.h->StepFrames(1);
    // The squares are 100, 150 and 200 wide, so they end 50, 75 and 100 pixels from the centre.
    // The offsets 0, 60 and 90 each hit a different canvas.
    EXPECT_EQ(ui.device.At(360, 640), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(ui.device.At(360 + 60, 640), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(ui.device.At(360 + 90, 640), (Rgba8{255, 0, 0, 255}));
    // At -10 it falls below even the canvas at -5, so the fixture's canvas, at order 0, shows at
    // the centre.
    top.SetSortingOrder(-10);
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.At(360, 640), (Rgba8{0, 255, 0, 255}));

    // A nested canvas with its own sorting order is drawn as a root of its own.
    Image& under = Ui::CreateImage(bottom.GetNode(), "Under", kRed, {40, 40});
    // 200 units up is screen y 640 - 200 = 440, clear of the squares above.
    under.Rect().SetAnchoredPosition({0, 200});
    Image& cover = Ui::CreateImage(root, "Cover", kGreen, {100, 100});
    cover.Rect().SetAnchoredPosition({0, 200});
    auto* nested = under.GetNode().AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(100);
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.At(360, 440), (Rgba8{255, 0, 0, 255}));  // over the canvas of order 0
    // Without the override its order of 100 no longer counts, and the image sinks back with its
    // parent canvas at -5, under the cover.
    nested->SetOverrideSorting(false);
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.At(360, 440), (Rgba8{0, 255, 0, 255}));  // back inside its canvas
}

TEST_F(UiDrawTest, PressedAndDisabledLooks) {
    Button& button = Ui::CreateButton(root, "Button", {200, 100}, {}, {0.2f, 0.6f, 1.0f, 1.0f});
    Image& icon = Ui::CreateImage(button.GetNode(), "Icon", kRed, {20, 20});
    ui.h->StepFrames(1);
    // Sampled at x 300, on the button but left of the icon, which covers 350 to 370.
    const Rgba8 normal = ui.device.At(300, 640);
    EXPECT_EQ(normal, ToRgba8({0.2f, 0.6f, 1.0f, 1.0f}));

    ui.h->Press(ui.Screen({0, 0}));
    ui.h->StepFrames(1);
    // The pressed tint multiplies red, green and blue by 0.78 and leaves alpha alone.
    EXPECT_EQ(ui.device.At(300, 640), ToRgba8({0.2f * 0.78f, 0.6f * 0.78f, 0.78f, 1.0f}));
    ui.h->Release();
    ui.h->StepFrames(1);

    button.SetTransition(Selectable::Transition::Scale);
    ui.h->Press(ui.Screen({0, 0}));
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.At(265, 640), ui.device.At(5, 5));  // shrunk: the edge shows background
    // The colour is the normal one, so this transition shrinks the button instead of tinting it.
    // The two samples put the left edge between 265 and 275, against 260 at rest.
    EXPECT_EQ(ui.device.At(275, 640), normal);
    ui.h->Release();
    ui.h->StepFrames(1);

    button.SetInteractable(false);
    ui.h->StepFrames(1);
    const Rgba8 disabled = ui.device.At(300, 640);
    EXPECT_EQ(disabled.r, disabled.g);
    EXPECT_EQ(disabled.g, disabled.b);
    const Rgba8 iconGrey = ui.device.At(360, 640);  // its children go grey with it
    // Grey is weighted by brightness: full red gives 76, where a plain average of the channels
    // would give 85.
    EXPECT_EQ(iconGrey.r, 76);
    EXPECT_EQ(iconGrey.g, 76);
    (void)icon;
}

TEST_F(UiDrawTest, HoleMaskDarkensAroundItsHoles) {
    // A band across the middle of the screen keeps the rasterising small.
    RectTransform& band = Ui::CreateRect(root, "Band", {720, 160});
    Ui::CreateImage(band.GetNode(), "Bright", glm::vec4(1.0f), {720, 160});
    // Created after the white image, so it is drawn over it and the darkening can be measured.
    HoleMask& mask = Ui::CreateHoleMask(band.GetNode(), "Mask");
    mask.SetColor({0, 0, 0, 0.5f});
    RectTransform& square = Ui::CreateRect(root, "Square", {100, 100}, {-200, 0});
    RectTransform& round = Ui::CreateRect(root, "Round", {100, 100}, {200, 0});
    // The mask keeps referring to the rectangle rather than to a fixed area: further down,
    // deactivating a node closes its hole without another SetHole call. The targets are not
    // children of the mask, so their place has to be converted into its space.
    mask.SetHole(0, &square);
    mask.SetHole(1, &round, HoleMask::Shape::Circle);
    ui.h->StepFrames(1);
    const Rgba8 white{255, 255, 255, 255};
    const Rgba8 dark = ui.device.At(360, 640);  // between the holes: half dark
    EXPECT_NEAR(dark.r, 127, 1);
    EXPECT_EQ(ui.device.At(160, 640), white);           // in the square hole
    EXPECT_EQ(ui.device.At(560, 640), white);           // the round hole's centre
    // The radius is 50. The point (45, 45) from the centre is about 64 away, outside the circle
    // but inside its box, while (30, 30) is about 42 away and inside both.
    EXPECT_EQ(ui.device.At(560 + 45, 640 - 45), dark);  // its box corner is still dark
    EXPECT_EQ(ui.device.At(560 + 30, 640 - 30), white);
    round.GetNode().SetActive(false);  // a hole of an inactive node is closed
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.device.At(560, 640), dark);
}

TEST_F(UiDrawTest, TheInterfacePassRunsAfterTheCameraPasses) {
    std::vector<std::size_t> seen;
    // Each pass notes how many draw calls exist when it runs. The interface pass has to fall
    // between orders 50 and 2000, giving 0 and then 1. The lambdas hold a reference to the local
    // vector and stay registered, so no frame may be stepped once it has gone.
    ui.pipeline.AddPass(50, [&](GfxDevice& d) {
        seen.push_back(static_cast<testing::FakeDevice&>(d).calls.size());
    });
    ui.pipeline.AddPass(2000, [&](GfxDevice& d) {
        seen.push_back(static_cast<testing::FakeDevice&>(d).calls.size());
    });
    Ui::CreateImage(root, "I", kRed, {10, 10});
    ui.h->StepFrames(1);
    // Compared before the next step, because that frame adds two more entries.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1}));

    // Output of another width scales the canvas: a full-width image covers 1080 pixels.
    ui.device.SetSize({1080, 1920});
    Image& wide = Ui::CreateImage(root, "Wide", kGreen, {720, 10});
    ui.h->StepFrames(1);
    // The scale is 1080 / 720 = 1.5 and the centre row is now 960. The samples sit just inside the
    // left and right edges, so a canvas left at scale 1 would miss both.
    EXPECT_EQ(ui.device.At(1, 960), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(ui.device.At(1078, 960), (Rgba8{0, 255, 0, 255}));
    (void)wide;
}

}  // namespace
}  // namespace hex
