/*
 * Checks how a rectangle's anchors, pivot, offsets and size resolve into a local position, a size
 * and screen points. The parents are centred on the canvas, so expected positions are measured
 * from the parent's middle with y up, while screen points count from the top left with y down.
 * Values are read straight after the setters and, in places, again after a canvas layout pass, and
 * both must agree. The last test adds the canvas scale, then a rotation and a node scale on top.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

// Both checks are non-fatal, so a wrong x still lets y be reported and the remaining cases run.
void ExpectVec2(glm::vec2 actual, glm::vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

TEST(RectTransform, AnchorsPivotAndSizesPlaceTheRectangle) {
    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    RectTransform& parent = Ui::CreateRect(canvas.GetNode(), "Parent", {400, 200});

    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        glm::vec2 localPosition;  // the pivot point in the parent (origin at the parent's pivot)
        UiRect rect;              // relative to the pivot
    };
    // Size is the anchor span plus the size delta: for "stretched with margins", 400 - 20 by 200 -
    // 10 gives 380 x 190. Position is the anchor point plus the anchored position: for "top-left
    // corner", (-200, 100) + (5, -5) gives (-195, 95). The rectangle starts at minus pivot times
    // size, here (0, -40). When the anchors differ, the pivot picks the point between them: in
    // "middle half", pivot x 0 takes the left anchor, a quarter of 400, which is x = -100.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {10, 20},
         {-50, -25, 100, 50}},
        {"top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {5, -5},
         {80, 40},
         {-195, 95},
         {0, -40, 80, 40}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {0, 0},
         {-190, -95, 380, 190}},
        {"top edge band",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {0, 60},
         {0, 90},
         {-200, -60, 400, 60}},
        {"bottom-right corner",
         {1, 0},
         {1, 0},
         {1, 0},
         {-4, 4},
         {30, 30},
         {196, -96},
         {-30, 0, 30, 30}},
        {"middle half, left pivot",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 0.5f},
         {0, 0},
         {0, 20},
         {-100, 0},
         {0, -10, 200, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = Ui::CreateRect(parent.GetNode(), c.name);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchored);
        // No layout pass has run since the setters, so these getters must work out the result
        // themselves.
        ExpectVec2(glm::vec2(rt.GetNode().LocalPosition()), c.localPosition);
        const UiRect r = rt.Rect();
        ExpectVec2(r.Min(), c.rect.Min());
        ExpectVec2(r.Size(), c.rect.Size());
        // The layout pass agrees with the values computed on demand.
        canvas.UpdateLayout();
        ExpectVec2(glm::vec2(rt.GetNode().LocalPosition()), c.localPosition);
        ExpectVec2(rt.LaidOutRect().Size(), c.rect.Size());
    }
}

TEST(RectTransform, OffsetsSizesAndParentChanges) {
    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    RectTransform& parent = Ui::CreateRect(canvas.GetNode(), "Parent", {400, 200});
    RectTransform& rt = Ui::CreateRect(parent.GetNode(), "Child");
    rt.Stretch();
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    // The margins come off the parent's 400 x 200: 400 - 10 - 30 = 360 and 200 - 20 - 40 = 140.
    ExpectVec2(rt.Size(), {360, 140});
    ExpectVec2(rt.OffsetMin(), {10, 20});
    ExpectVec2(rt.OffsetMax(), {-30, -40});

    // A stretched child follows its parent's size and keeps its margins.
    parent.SetSizeDelta({600, 300});
    canvas.UpdateLayout();
    ExpectVec2(rt.Size(), {560, 240});

    // The 100 is the final width, not a size delta, although the parent is now 600 wide.
    rt.SetSizeWithCurrentAnchors(UiAxis::Horizontal, 100);
    EXPECT_NEAR(rt.Size().x, 100, 1e-3f);

    // Moving the node directly moves its anchored position with it.
    RectTransform& point = Ui::CreateRect(parent.GetNode(), "Point", {10, 10}, {5, 5});
    point.GetNode().SetLocalPosition({50, 60, 0});
    ExpectVec2(point.AnchoredPosition(), {50, 60});
    point.SetAnchors({0, 0}, {0, 0});  // the anchored position stays, the node moves
    ExpectVec2(point.AnchoredPosition(), {50, 60});
    // The lower left anchor of the 600 x 300 parent lies at (-300, -150) from its centre, and the
    // kept (50, 60) is added to that.
    ExpectVec2(glm::vec2(point.GetNode().LocalPosition()), {-300 + 50, -150 + 60});
}

TEST(RectTransform, ScreenConversionsFollowTheCanvasScale) {
    UiHarness ui({540, 960});  // scale 0.75: the canvas is 720 x 1280
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    canvas.UpdateLayout();
    EXPECT_FLOAT_EQ(canvas.Scale(), 0.75f);
    ExpectVec2(canvas.CanvasSize(), {720, 1280});

    RectTransform& rt = Ui::CreateRect(canvas.GetNode(), "Box", {50, 50}, {100, 200});
    // The box's pivot is 100 right of and 200 above the centre of a 720 x 1280 canvas. Screen y
    // runs down, so the height is subtracted: (460, 440) in canvas units, times 0.75, is pixel
    // (345, 330).
    ExpectVec2(rt.LocalToScreen({0, 0}), {(100 + 360) * 0.75f, (640 - 200) * 0.75f});
    ExpectVec2(canvas.WorldToScreen(rt.WorldCenter()), {345, 330});
    glm::vec2 local;
    // Pixels are divided by the scale on the way back: 7.5 / 0.75 = 10 to the right, and 15 pixels
    // up the screen is +20 in local y.
    ASSERT_TRUE(rt.ScreenToLocal({345 + 7.5f, 330 - 15}, local));
    ExpectVec2(local, {10, 20});
    // Half the 50-unit width is 25 units, or 18.75 pixels, so 18 is inside and 20 is outside.
    EXPECT_TRUE(rt.ContainsScreenPoint({345 + 18, 330}));
    EXPECT_FALSE(rt.ContainsScreenPoint({345 + 20, 330}));

    // Rotated and scaled: a quarter turn and twice the size.
    rt.GetNode().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    rt.GetNode().SetLocalScale({2, 2, 1});
    // The quarter turn points local x upwards and the node scale doubles it, so 10 units become 20
    // units up, which is 15 pixels less in screen y.
    ExpectVec2(rt.LocalToScreen({10, 0}), {345, 330 - 20 * 0.75f});
    ASSERT_TRUE(rt.ScreenToLocal(rt.LocalToScreen({-7, 3}), local));
    ExpectVec2(local, {-7, 3});
    glm::vec2 lo, hi;
    rt.ScreenBounds(lo, hi);
    // Twice 50 units at scale 0.75 is 75 pixels, 37.5 each side. A square keeps the same bounds
    // after a quarter turn.
    ExpectVec2(lo, {345 - 37.5f, 330 - 37.5f});
    ExpectVec2(hi, {345 + 37.5f, 330 + 37.5f});

    // Seen edge-on (scale 0), no point maps back.
    rt.GetNode().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt.ScreenToLocal({345, 330}, local));
}

}  // namespace
}  // namespace hex
