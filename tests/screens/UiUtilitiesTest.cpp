/*
 * Puts small UI components on nodes, sets their fields, then steps a harness by known amounts of
 * time and compares positions, sizes, visibility and callbacks with values worked out by hand.
 * Most animation checks land part-way through a tween, which is predictable because frames are a
 * fixed 0.01 s and Item gives its tweens a linear ease. Fields have to be set before the frame or
 * call that makes a component act on them. The screen-edge tests also write the static player
 * info, which the fixture resets afterwards. The last test leaves the fixture for a rendering
 * harness, since it reads pixels back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "screens/CheckboxTab.h"
#include "screens/ContentSizeChildren.h"
#include "screens/FitScrn.h"
#include "screens/GraphicUI.h"
#include "screens/SwitchTab.h"
#include "screens/UITool.h"
#include "screens/UtilityTweener.h"
#include "services/app/DontDestroy.h"
#include "services/platform/MyPlatformUtils.h"
#include "tests/support/Harness.h"
#include "tests/support/RenderHarness.h"

namespace hex {
namespace {

// Fixed 0.01 s frames; the reference screen (540 x 960) when nothing draws.
class UiUtilities : public ::testing::Test {
protected:
    UiUtilities() : harness(0.01) { canvas = &Ui::CreateCanvas(harness.GetScene(), "Canvas"); }
    // sPlayerInfo is static and outlives the fixture; without this reset the exit button distance
    // or the notch set by one test would reach the next.
    ~UiUtilities() override { DontDestroy::sPlayerInfo = PlayerInfo{}; }

    // Children are named c0, c1 and so on in child order, so a listener's record of names also
    // tells which index was shown. Zero children is a valid request.
    Node& Parent(int children) {
        Node* parent = harness.GetScene().CreateNode("Parent", &canvas->GetNode());
        for (int i = 0; i < children; ++i)
            harness.GetScene().CreateNode("c" + std::to_string(i), parent);
        return *parent;
    }
    // Reads each child's own active flag, in child order; the state of its ancestors plays no
    // part.
    static std::vector<bool> Shown(const Node& parent) {
        std::vector<bool> out;
        for (std::size_t i = 0; i < parent.ChildCount(); ++i)
            out.push_back(parent.GetChild(i)->ActiveSelf());
        return out;
    }

    testing::Harness harness;
    Canvas* canvas = nullptr;
};

// ---- Switchers --------------------------------------------------------------------------------

TEST_F(UiUtilities, SwitchTabShowsOneChildAndFallsBackToTheFirst) {
    Node& parent = Parent(4);
    SwitchTab* tab = parent.AddComponent<SwitchTab>();
    std::vector<std::string> told;
    tab->AddAction([&](Node& shown) { told.push_back(shown.Name()); });
    tab->SetTargetIdx(2);
    EXPECT_EQ(Shown(parent), (std::vector<bool>{false, false, true, false}));
    // The parent has indexes 0 to 3, so 7 and then -1 both fall back to 0. The listener is told
    // each time, even when c0 is already the child on show, hence the second "c0" in the list
    // below.
    tab->SetTargetIdx(7);
    EXPECT_EQ(tab->TargetIdx(), 0);
    EXPECT_EQ(Shown(parent), (std::vector<bool>{true, false, false, false}));
    tab->SetTargetIdx(-1);
    EXPECT_EQ(tab->TargetIdx(), 0);
    EXPECT_EQ(told, (std::vector<std::string>{"c2", "c0", "c0"}));
    // AddAction replaces the listener.
    int second = 0;
    tab->AddAction([&](Node&) { ++second; });
    tab->SetTargetIdx(3);
    EXPECT_EQ(told.size(), 3u);
    EXPECT_EQ(second, 1);

    // With no children there is nothing to fall back to: the index still reads 0, but the listener
    // is not called and `second` stays at 1.
    Node& empty = Parent(0);
    SwitchTab* none = empty.AddComponent<SwitchTab>();
    none->AddAction([&](Node&) { ++second; });
    none->SetTargetIdx(1);
    EXPECT_EQ(none->TargetIdx(), 0);
    EXPECT_EQ(second, 1);
}

TEST_F(UiUtilities, CheckboxTabShowsByMaskOrByList) {
    Node& parent = Parent(3);
    CheckboxTab* box = parent.AddComponent<CheckboxTab>();
    // Bit i stands for child i: 5 is binary 101, so children 0 and 2 show.
    box->SetVisibly(5u);
    EXPECT_EQ(Shown(parent), (std::vector<bool>{true, false, true}));
    box->SetVisibly(0u);
    EXPECT_EQ(Shown(parent), (std::vector<bool>{false, false, false}));
    // This overload takes child indexes. Of the three, only 1 exists here; 3 is one past the last
    // child and -2 is below the first, and both are passed over.
    const std::vector<int> list{1, 3, -2};
    box->SetVisibly(list);
    EXPECT_EQ(Shown(parent), (std::vector<bool>{false, true, false}));
}

// ---- UtilityTweener -------------------------------------------------------------------------

itemtweener Item(anitype type, float duration, bool join = false) {
    // The linear ease makes expected values simple fractions: half the duration is half the way.
    // isjoin starts an item together with the one before it instead of after it.
    itemtweener item;
    item.anitype = type;
    item.duration = duration;
    item.isjoin = join;
    item.ease = Ease::Linear;
    return item;
}

TEST_F(UiUtilities, TweenerWithDisableDeactivatesAtTheEndWithoutTheCallback) {
    RectTransform& rect = Ui::CreateRect(canvas->GetNode(), "Panel");
    UtilityTweener* tw = rect.GetNode().AddComponent<UtilityTweener>();
    tw->m_finishtype = finishtype::Disable;
    tw->m_loop = 1;
    itemtweener move = Item(anitype::MoveAnchorPosX, 0.2f);
    move.pos = 100.0f;
    // Not joined, so it starts when the move ends: the move runs from 0 to 0.2 s, the scale from
    // 0.2 to 0.3 s.
    itemtweener scale = Item(anitype::Scale, 0.1f);
    scale.pos3 = glm::vec3(2.0f);
    tw->m_itemtweeners = {move, scale};
    int called = 0;
    tw->PlayAni(true, {[&] { ++called; }});
    harness.StepSeconds(0.1);
    EXPECT_NEAR(rect.AnchoredPosition().x, 50.0f, 1.0f);
    // At 0.25 s the move is complete but the scale is still running, so the node must not be
    // switched off yet.
    harness.StepSeconds(0.15);
    EXPECT_NEAR(rect.AnchoredPosition().x, 100.0f, 1e-3f);
    EXPECT_TRUE(rect.GetNode().ActiveSelf());
    harness.StepSeconds(0.1);
    EXPECT_FALSE(rect.GetNode().ActiveSelf());
    EXPECT_NEAR(rect.GetNode().LocalScale().x, 2.0f, 1e-3f);
    // With Disable as the finish type the node goes inactive, and the callback handed to PlayAni
    // is not called.
    EXPECT_EQ(called, 0);
}

TEST_F(UiUtilities, TweenerWaitsJoinsLoopsAndCallsBack) {
    RectTransform& rect = Ui::CreateRect(canvas->GetNode(), "Panel");
    Image& image = *rect.GetNode().AddComponent<Image>();
    UtilityTweener* tw = rect.GetNode().AddComponent<UtilityTweener>();
    tw->m_delay = 0.1f;
    tw->m_loop = 2;
    itemtweener y = Item(anitype::MoveAnchorPosY, 0.2f);
    y.pos = 40.0f;
    y.isrelative = true;
    itemtweener fade = Item(anitype::FadeUI, 0.2f, true);  // with the move
    fade.value = 0.0f;
    // Had its 5 s counted, the two loops could not be over by the last check at 0.62 s.
    itemtweener group = Item(anitype::FadeAlphaUI, 5.0f);  // no transparency group: skipped
    tw->m_itemtweeners = {y, fade, group};
    int called = 0;
    tw->PlayAni(true, {[&] { ++called; }});
    harness.StepSeconds(0.09);
    EXPECT_NEAR(rect.AnchoredPosition().y, 0.0f, 1e-4f);  // still waiting
    // Now at 0.2 s: 0.1 s of delay, then half of the 0.2 s move, so y is 20 of 40 and the joined
    // fade is at half alpha.
    harness.StepSeconds(0.11);
    EXPECT_NEAR(rect.AnchoredPosition().y, 20.0f, 1.0f);
    EXPECT_NEAR(image.Alpha(), 0.5f, 0.06f);  // joined: fading at the same time
    // At 0.31 s the first loop, which ended at 0.3 s, has passed without a callback; it comes
    // once, after the last loop.
    harness.StepSeconds(0.11);
    EXPECT_EQ(called, 0);  // one loop of two done
    harness.StepSeconds(0.31);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(rect.GetNode().ActiveSelf());
}

TEST_F(UiUtilities, TweenerAnimatesEachAxisItNames) {
    RectTransform& rect = Ui::CreateRect(canvas->GetNode(), "Panel");
    UtilityTweener* tw = rect.GetNode().AddComponent<UtilityTweener>();
    itemtweener x = Item(anitype::MoveAnchorPos3DX, 0.1f);
    x.pos = 5.0f;
    itemtweener z = Item(anitype::MoveAnchorPos3DZ, 0.1f, true);
    z.pos = 7.0f;
    itemtweener sy = Item(anitype::ScaleY, 0.1f, true);
    sy.pos = 3.0f;
    itemtweener turn = Item(anitype::RotateLocal, 0.1f, true);
    turn.pos3 = {0.0f, 0.0f, 90.0f};
    tw->m_itemtweeners = {x, z, sy, turn};
    // The three later items are joined, so all four run side by side and 0.15 s covers them. The
    // checks also cover what no item names: anchored y stays 0 and scale x stays 1.
    tw->PlayAni();
    harness.StepSeconds(0.15);
    const glm::vec3 p = rect.AnchoredPosition3D();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 7.0f, 1e-3f);
    EXPECT_NEAR(rect.GetNode().LocalScale().y, 3.0f, 1e-3f);
    EXPECT_NEAR(rect.GetNode().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(rect.GetNode().LocalEulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(UiUtilities, TweenerPausesWhileInactiveAndDrivesItsChildren) {
    RectTransform& rect = Ui::CreateRect(canvas->GetNode(), "Panel");
    // The child's node is a sibling of the panel and not under it, so switching the panel off does
    // not switch the child off. Its pause has to come through m_utilityTweener_children.
    RectTransform& childRect = Ui::CreateRect(canvas->GetNode(), "Child");
    UtilityTweener* tw = rect.GetNode().AddComponent<UtilityTweener>();
    UtilityTweener* child = childRect.GetNode().AddComponent<UtilityTweener>();
    itemtweener move = Item(anitype::MoveAnchorPosX, 0.2f);
    move.pos = 100.0f;
    tw->m_itemtweeners = {move};
    child->m_itemtweeners = {move};
    tw->m_utilityTweener_children = {child};
    int mine = 0, childs = 0;
    // Callbacks are matched by position: the first belongs to this tweener, the second to its
    // first child.
    tw->PlayAni(true, {[&] { ++mine; }, [&] { ++childs; }});
    harness.StepSeconds(0.1);
    rect.GetNode().SetActive(false);
    const float x = rect.AnchoredPosition().x;
    // Only 0.1 s of each move is left, so 0.3 s would finish both if they were not paused.
    harness.StepSeconds(0.3);
    EXPECT_EQ(rect.AnchoredPosition().x, x);
    EXPECT_EQ(childs, 0);  // the child paused with its parent tweener
    rect.GetNode().SetActive(true);
    // Playing resumes from where it stopped: the remaining 0.1 s fits into this 0.15 s.
    harness.StepSeconds(0.15);
    EXPECT_NEAR(rect.AnchoredPosition().x, 100.0f, 1e-3f);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(childs, 1);
    // Stop: back to the start and gone.
    rect.SetAnchoredPosition({0.0f, 0.0f});
    tw->PlayAni(false);
    harness.StepSeconds(0.1);
    // Makes sure the panel has really moved; otherwise the return to 0 below would prove nothing.
    ASSERT_GT(rect.AnchoredPosition().x, 10.0f);
    tw->StopAni();
    EXPECT_NEAR(rect.AnchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_FALSE(tw->GetSequence().IsActive());
    // Longer than the rest of the move, so a tween that survived StopAni would show up as a
    // changed x.
    harness.StepSeconds(0.2);
    EXPECT_NEAR(rect.AnchoredPosition().x, 0.0f, 1e-3f);
}

TEST_F(UiUtilities, TweenerWithDestoryRemovesItsObjectAndAwakePlayStartsAtOnce) {
    // The node is built outside the scene tree so that the fields are in place before it wakes. On
    // a node already in the tree, the awake play could come before m_isawakeplay and the items are
    // set.
    Node* node = harness.GetScene().CreateDetached("Panel");
    RectTransform::Of(*node);
    UtilityTweener* tw = node->AddComponent<UtilityTweener>();
    tw->m_isawakeplay = true;
    tw->m_finishtype = finishtype::Destory;
    itemtweener move = Item(anitype::MoveAnchorPos, 0.1f);
    move.pos2 = {10.0f, 20.0f};
    tw->m_itemtweeners = {move};
    // The raw pointer cannot be used once the node is destroyed; the handle can still be asked
    // whether it is alive.
    const NodeHandle handle = node->Handle();
    node->SetParent(&canvas->GetNode(), false);  // wakes: plays
    harness.StepSeconds(0.05);
    ASSERT_TRUE(handle.IsAlive());
    EXPECT_GT(RectTransform::Of(*node).AnchoredPosition().y, 1.0f);
    harness.StepSeconds(0.1);
    EXPECT_FALSE(handle.IsAlive());
}

// ---- ContentSizeChildren --------------------------------------------------------------------

TEST_F(UiUtilities, NestedContentSizeChildrenFitInnerFirst) {
    RectTransform& outer = Ui::CreateRect(canvas->GetNode(), "Outer", {300.0f, 10.0f});
    Ui::CreateRect(outer.GetNode(), "RowA", {300.0f, 40.0f});
    RectTransform& inner = Ui::CreateRect(outer.GetNode(), "Inner", {300.0f, 5.0f});
    RectTransform& hidden = Ui::CreateRect(outer.GetNode(), "Hidden", {300.0f, 100.0f});
    hidden.GetNode().SetActive(false);
    RectTransform& b = Ui::CreateRect(inner.GetNode(), "RowB", {300.0f, 30.0f});
    Ui::CreateRect(inner.GetNode(), "RowC", {300.0f, 20.0f});
    // The outer fitter is added first, yet it must add up its rows after the inner one has been
    // fitted. The inner height is 30 + 20 = 50 and the outer 40 + 50 = 90, with the hidden row's
    // 100 left out; using the inner's starting height of 5 would give 45.
    ContentSizeChildren* outerFit = outer.GetNode().AddComponent<ContentSizeChildren>();
    ContentSizeChildren* innerFit = inner.GetNode().AddComponent<ContentSizeChildren>();
    harness.StepFrames(1);
    EXPECT_TRUE(outerFit->m_isInit);
    EXPECT_TRUE(innerFit->m_isInit);
    EXPECT_NEAR(inner.Size().y, 50.0f, 1e-3f);
    EXPECT_NEAR(outer.Size().y, 90.0f, 1e-3f);
    EXPECT_NEAR(outer.Size().x, 300.0f, 1e-3f);
    // A row grows: only a forced fit follows it.
    b.SetSizeWithCurrentAnchors(UiAxis::Vertical, 60.0f);
    harness.StepFrames(2);
    EXPECT_NEAR(outer.Size().y, 90.0f, 1e-3f);
    // Called on the outer fitter alone, it refits the inner one too: 60 + 20 = 80, then 40 + 80 =
    // 120.
    outerFit->ForceFitHeight();
    EXPECT_NEAR(inner.Size().y, 80.0f, 1e-3f);
    EXPECT_NEAR(outer.Size().y, 120.0f, 1e-3f);
}

// ---- FitScrn --------------------------------------------------------------------------------

TEST_F(UiUtilities, FitScrnLinesTheTopEdgeUpWithTheHostButton) {
    DontDestroy::sPlayerInfo.exitBtnDistanceTop =
        MyPlatformUtils::GetExitBottomDistanceTop(720, 1280);
    // The expected positions below are built on this distance, so a different value stops the test
    // here.
    ASSERT_NEAR(DontDestroy::sPlayerInfo.exitBtnDistanceTop, 118.4f, 1e-3f);
    struct Case {
        const char* name;
        EdgeType edge;
        float offset;
        float pivotY;
        float y;
    };
    // The rectangle is 100 high, so with a centred pivot its top edge lies 50 above the anchored
    // y: -118.4 - 50 = -168.4. Middle sits 30 lower and Bottom 60 lower, and an offset of 10 moves
    // it further down: -168.4 - 60 - 10 = -238.4. With the pivot at the top the distance is used
    // as it is.
    const Case cases[] = {
        {"top", EdgeType::Top, 0.0f, 0.5f, -168.4f},
        {"middle", EdgeType::Middle, 0.0f, 0.5f, -198.4f},
        {"bottom with offset", EdgeType::Bottom, 10.0f, 0.5f, -238.4f},
        {"top, pivot at the top", EdgeType::Top, 0.0f, 1.0f, -118.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rect = Ui::CreateRect(canvas->GetNode(), c.name, {200.0f, 100.0f});
        rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect.SetPivot({0.5f, c.pivotY});
        rect.SetAnchoredPosition({7.0f, 0.0f});
        FitScrn* fit = rect.GetNode().AddComponent<FitScrn>();
        // The fit happens during the next frame, so setting the fields after AddComponent is early
        // enough. The x of 7 must come through unchanged.
        fit->m_edgetype = c.edge;
        fit->m_verticaloffset = c.offset;
        harness.StepFrames(1);
        EXPECT_NEAR(rect.AnchoredPosition().y, c.y, 1e-3f);
        EXPECT_NEAR(rect.AnchoredPosition().x, 7.0f, 1e-3f);
        EXPECT_TRUE(fit->m_ishaped);
        fit->Adapt();  // once only
        EXPECT_NEAR(rect.AnchoredPosition().y, c.y, 1e-3f);
    }
}

TEST_F(UiUtilities, FitScrnMovesDownOnlyOnANotch) {
    for (bool notch : {false, true}) {
        DontDestroy::sPlayerInfo.isLiuHaiPing = notch;
        RectTransform& rect = Ui::CreateRect(canvas->GetNode(), "Bar", {200.0f, 100.0f});
        rect.SetAnchoredPosition({0.0f, -50.0f});
        // Down is negative y: -50 becomes -82 with a notch, and without one the bar stays where it
        // was.
        rect.GetNode().AddComponent<FitScrn>()->m_edgetype = EdgeType::Increase32px;
        harness.StepFrames(1);
        EXPECT_NEAR(rect.AnchoredPosition().y, notch ? -82.0f : -50.0f, 1e-3f) << notch;
    }
}

// ---- UITool -----------------------------------------------------------------------------------

TEST_F(UiUtilities, OpeningAnimationScalesDialogsOnlyAndEndsAtOneAfterThreeTenths) {
    RectTransform& dialog = Ui::CreateRect(canvas->GetNode(), "Dialog");
    EXPECT_TRUE(UITool::PlayOpeningAni(dialog.GetNode()).IsActive());
    // The scale is already 0 before any frame has run, so the dialog does not flash at full size.
    EXPECT_EQ(dialog.GetNode().LocalScale(), glm::vec3(0.0f));
    harness.StepSeconds(0.2);
    EXPECT_GT(dialog.GetNode().LocalScale().x, 1.0f);  // OutBack overshoots before settling
    harness.StepSeconds(0.1);
    EXPECT_NEAR(dialog.GetNode().LocalScale().x, 1.0f, 1e-4f);

    // Made directly by the scene and not through Ui::CreateRect: it gets an inactive tween and
    // keeps its scale of 1.
    Node* plain = harness.GetScene().CreateNode("Plain");
    EXPECT_FALSE(UITool::PlayOpeningAni(*plain).IsActive());
    EXPECT_EQ(plain->LocalScale(), glm::vec3(1.0f));

    UITool::DestoryObj(nullptr);
    const NodeHandle handle = plain->Handle();
    UITool::DestoryObj(plain);
    // The node is checked only after a frame, so it need not be gone as soon as DestoryObj
    // returns.
    harness.StepFrames(1);
    EXPECT_FALSE(handle.IsAlive());
}

TEST_F(UiUtilities, WorldPointToRectangleLocalPoint) {
    RectTransform& full = Ui::CreateStretched(canvas->GetNode(), "Full");
    // No main camera: (0, 0).
    EXPECT_EQ(UITool::WorldPosToRtLocalPos({3.0f, 1.0f, 10.0f}, full), glm::vec2(0.0f));
    Node* cameraNode = harness.GetScene().CreateNode("Main");
    Camera* camera = cameraNode->AddComponent<Camera>();
    // orthographicSize is half the height of the view, so 5 units up from the axis is half of
    // 1280, the 640 expected at the end.
    camera->orthographicSize = 5.0f;
    camera->SetMain(true);
    harness.StepFrames(1);
    // The camera looks along +z from the origin: the axis is the screen centre, the top edge of
    // the view is 5 units up, which is the top of the 720 x 1280 canvas.
    const glm::vec2 centre = UITool::WorldPosToRtLocalPos({0.0f, 0.0f, 10.0f}, full);
    EXPECT_NEAR(centre.x, 0.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-2f);
    const glm::vec2 top = UITool::WorldPosToRtLocalPos({0.0f, 5.0f, 10.0f}, full);
    EXPECT_NEAR(top.y, 640.0f, 1e-1f);
}

// ---- GraphicUI ------------------------------------------------------------------------------

TEST(GraphicUI, DrawsOnRequestAndIsHitEitherWay) {
    testing::RenderHarness h(72, 128);
    ASSERT_TRUE(h.Ok());
    h.Pipeline().SetClearColor(Rgba8{0, 0, 0, 255});
    Canvas& canvas = Ui::CreateCanvas(h.GetScene(), "Canvas");
    RectTransform& rect = Ui::CreateStretched(canvas.GetNode(), "Area");
    GraphicUI* g = rect.GetNode().AddComponent<GraphicUI>();
    g->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    h.StepFrames(1);
    EXPECT_EQ(h.PixelAt(36, 64), (Rgba8{0, 0, 0, 255}));
    UiSystem* ui = UiSystem::Find(h.GetScene());
    ASSERT_NE(ui, nullptr);
    // The graphic has drawn nothing yet, and the raycast still finds it: being hit does not depend
    // on m_isCanvasUpdate.
    EXPECT_EQ(ui->Raycast({36.0f, 64.0f}), g);
    g->m_isCanvasUpdate = true;
    h.StepFrames(1);
    EXPECT_EQ(h.PixelAt(36, 64), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(ui->Raycast({36.0f, 64.0f}), g);
}

}  // namespace
}  // namespace hex
