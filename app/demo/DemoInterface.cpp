/*
 * Builds the demo's user interface on one canvas: a title banner, a scrolling list of level rows
 * and a reward dialog. Build creates the canvas and hands its root node to three helpers, each of
 * which adds its part and stores pointers to it in the DemoInterface that is returned. Pressing
 * the claim button raises the shared claim counter and destroys the dialog, after which the
 * dialog, message and claim pointers must not be used.
 */
#include "app/demo/DemoInterface.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnim.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"

namespace hex {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.32f, 0.22f, 0.12f, 1.0f};  // brown text on the cream panel
constexpr glm::vec4 kOutline{0.10f, 0.12f, 0.22f, 1.0f};

// Places a rectangle by its centre, in canvas units from the canvas's bottom-left corner.
void PlaceFromBottomLeft(RectTransform& rect, glm::vec2 center, glm::vec2 size) {
    // Both anchors sit on the same corner, so the size does not depend on the parent's, and the
    // middle pivot makes the position name the rectangle's centre.
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(center);
}

void BuildTitle(Node& root, DemoInterface& ui) {
    Image& banner =
        Ui::CreateImage(root, "TitleBanner", kWhite, {360.0f, 96.0f},
                        VectorArt::RoundedRectSprite(360.0f, 96.0f, 40.0f, Rgba8{255, 176, 46, 255},
                                                     Rgba8{255, 236, 170, 255}, 5.0f));
    banner.SetType(Image::Type::Sliced);
    // Decoration does not take part in pointer hits; the same goes for the title text, the frame,
    // the icons and the labels below.
    banner.SetRaycastTarget(false);
    RectTransform& rect = banner.Rect();
    // Anchored to the middle of the top edge, so the banner stays centred and keeps its distance
    // from the top when the canvas changes size.
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.SetAnchoredPosition({0.0f, -104.0f});
    Text& title = Ui::CreateText(banner.GetNode(), "Title", "第12关", 60, {360.0f, 96.0f});
    title.SetAlignment(TextAnchor::MiddleCenter);
    title.SetColor(kWhite);
    title.SetOutline(kOutline, 3.0f);
    title.SetRaycastTarget(false);
    ui.title = &title;
}

void BuildList(Node& root, DemoInterface& ui) {
    ScrollRect& scroll = Ui::CreateScrollView(root, "LevelList", DemoInterface::kListSize);
    // kListOrigin is the lower-left corner, while the helper wants a centre, hence the half size:
    // an origin of (10, 20) with a size of (300, 330) would give (160, 185).
    PlaceFromBottomLeft(RectTransform::Of(scroll.GetNode()),
                        DemoInterface::kListOrigin + DemoInterface::kListSize * 0.5f,
                        DemoInterface::kListSize);
    Image& frame =
        Ui::CreateImage(scroll.GetNode(), "Frame", kWhite, DemoInterface::kListSize,
                        VectorArt::RoundedRectSprite(300.0f, 330.0f, 24.0f, Rgba8{22, 30, 58, 220},
                                                     Rgba8{120, 150, 230, 255}, 3.0f));
    frame.SetType(Image::Type::Sliced);
    frame.SetRaycastTarget(false);
    frame.GetNode().SetSiblingIndex(0);  // behind the viewport
    // The rows span the viewport's width; inset it so the frame shows around them.
    if (Node* viewport = scroll.GetNode().Find("Viewport")) {
        RectTransform& v = RectTransform::Of(*viewport);
        // The signs differ because each offset moves its own corner inwards: 14 units at the left
        // and right, 8 at the bottom and top.
        v.SetOffsetMin({14.0f, 8.0f});
        v.SetOffsetMax({-14.0f, -8.0f});
    }
    RecyclingList& list = *scroll.GetNode().AddComponent<RecyclingList>();
    // The sprites are made once and captured by value in the callbacks below, so the rows share
    // them and the callbacks stay valid after this function returns.
    auto rowSprite = VectorArt::RoundedRectSprite(260.0f, 56.0f, 18.0f, Rgba8{58, 76, 140, 255});
    auto starSprite =
        VectorArt::ToSprite(VectorArt::Star(Rgba8{255, 206, 60, 255}), {34.0f, 34.0f});
    auto lockSprite = VectorArt::ToSprite(
        VectorArt::Lock(Rgba8{170, 180, 200, 255}, Rgba8{120, 130, 150, 255}), {30.0f, 30.0f});
    list.SetPadding(14.0f, 14.0f);
    list.SetSpacing(10.0f);
    // The first callback builds a row without knowing its index, and the second fills a row for a
    // given index. Anything that depends on the level therefore belongs in the second. They are
    // tied together by the child names "Label" and "Icon"; renaming one on one side only would
    // leave that part unfilled.
    list.Setup(
        &scroll, 56.0f,
        [rowSprite](Node& content) -> Node* {
            Image& row = Ui::CreateImage(content, "Row", kWhite, {260.0f, 56.0f}, rowSprite);
            row.SetType(Image::Type::Sliced);
            Text& label = Ui::CreateText(row.GetNode(), "Label", "", 28, {170.0f, 56.0f});
            label.SetAlignment(TextAnchor::MiddleLeft);
            // The label's middle lies 120 units left of the icon's (-25 against 95). Half their
            // widths take up 85 and 17, which leaves a gap of 18.
            label.Rect().SetAnchoredPosition({-25.0f, 0.0f});
            label.SetRaycastTarget(false);
            Image& icon = Ui::CreateImage(row.GetNode(), "Icon", kWhite, {34.0f, 34.0f});
            icon.Rect().SetAnchoredPosition({95.0f, 0.0f});
            icon.SetRaycastTarget(false);
            return &row.GetNode();
        },
        [starSprite, lockSprite](Node& row, int index) {
            // Indices start at 0 and levels at 1: index 11 is level 12 and gets the star, index 12
            // is level 13 and gets the lock. The 12 matches the level in the title text, and both
            // are literals to be changed together.
            const int level = index + 1;
            if (Node* label = row.Find("Label")) {
                label->GetComponent<Text>()->SetText("第" + std::to_string(level) + "关");
            }
            if (Node* icon = row.Find("Icon")) {
                icon->GetComponent<Image>()->SetSprite(level <= 12 ? starSprite : lockSprite);
            }
        });
    // Comes after Setup, which supplies the callbacks that the rows are made and filled with.
    list.SetCount(DemoInterface::kListRows);
    ui.scroll = &scroll;
    ui.list = &list;
}

void BuildDialog(Node& root, DemoInterface& ui) {
    Image& panel = Ui::CreateImage(
        root, "RewardDialog", kWhite, DemoInterface::kDialogSize,
        VectorArt::RoundedRectSprite(360.0f, 330.0f, 36.0f, Rgba8{255, 247, 228, 255},
                                     Rgba8{245, 170, 60, 255}, 6.0f));
    panel.SetType(Image::Type::Sliced);
    PlaceFromBottomLeft(panel.Rect(), DemoInterface::kDialogCenter, DemoInterface::kDialogSize);
    Node& node = panel.GetNode();

    Image& coin = Ui::CreateImage(node, "Coin", kWhite, {96.0f, 96.0f},
                                  VectorArt::ToSprite(VectorArt::Coin(), {96.0f, 96.0f}));
    // Coin, message and button are stacked by their y offsets 88, 6 and -92. With heights of 96,
    // 60 and 84 the gaps are 4 and 26 units, so a taller message would soon run into the coin.
    coin.Rect().SetAnchoredPosition({0.0f, 88.0f});
    coin.SetRaycastTarget(false);

    Text& message = Ui::CreateText(node, "Message", "恭喜获得 40 金币.", 30, {320.0f, 60.0f});
    message.SetAlignment(TextAnchor::MiddleCenter);
    message.SetColor(kInk);
    message.Rect().SetAnchoredPosition({0.0f, 6.0f});
    message.SetRaycastTarget(false);

    Button& claim =
        Ui::CreateButton(node, "Claim", {220.0f, 84.0f},
                         VectorArt::RoundedRectSprite(220.0f, 84.0f, 36.0f, Rgba8{76, 200, 92, 255},
                                                      Rgba8{40, 140, 60, 255}, 5.0f),
                         kWhite, "领取", 36);
    claim.GetNode().GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, -92.0f});
    // The button's caption is looked up by the child name "Text"; without such a child the outline
    // is simply left out.
    if (Node* label = claim.GetNode().Find("Text")) {
        label->GetComponent<Text>()->SetOutline({0.12f, 0.42f, 0.16f, 1.0f}, 2.0f);
    }
    // Back (Escape) closes the dialog as the claim button does.
    node.AddComponent<BackStackEntry>();  // pointer result unused
    // The listener outlives this call, so it copies the claims pointer instead of referring to
    // `ui`, a local that Build returns by value. `node` is itself a reference, so the capture
    // refers to the scene's node.
    claim.onClick.AddListener([claims = ui.claims, &node] {
        ++*claims;
        node.GetScene().Destroy(&node);
    });

    UiAnim::PlayOpening(node);
    // These point into the dialog's own node tree and hold only while the dialog exists.
    ui.dialog = &node;
    ui.message = &message;
    ui.claim = &claim;
}

}  // namespace

DemoInterface DemoInterface::Build(Scene& scene) {
    DemoInterface ui;
    Canvas& canvas = Ui::CreateCanvas(scene, "DemoUI", 10);
    ui.canvas = &canvas;
    Node& root = canvas.GetNode();
    // Siblings are drawn in order, as the frame moved to index 0 shows, so the dialog is built
    // last to lie over the title and the list.
    BuildTitle(root, ui);
    BuildList(root, ui);
    BuildDialog(root, ui);
    return ui;
}

}  // namespace hex
