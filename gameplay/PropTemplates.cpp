/*
 * Builds the node trees of the hammer panel, the mover panel and the prop dialog in code, and
 * registers the builders under their prefab paths. Each builder receives an empty root, adds the
 * screen's component to it, creates the children, and then stores handles to them in the component
 * and binds its button handlers. The two panels share their catcher, top shade, head and close
 * buttons, and differ in component, input handler, hint and colour. The component has to be added
 * before the steps that bind to it.
 */
#include "gameplay/PropTemplates.h"

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/HammerUse.h"
#include "gameplay/MoverUse.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "gameplay/PropArt.h"
#include "gameplay/PropDialog.h"
#include "gameplay/ScreenArt.h"

namespace hex {
namespace {

using namespace ScreenArt;

// Tells the player to tap a pile of blocks, an ice block or a board.
constexpr const char* kHammerHint = "点击一堆色块、冰块或木板";
// Tells the player to drag a pile to an empty cell, or onto another pile to swap the two.
constexpr const char* kMoverHint = "拖动色块到空格，或放到另一堆上交换";
constexpr const char* kFreeLabel = "免费获取";

// A transparent layer over the whole screen that takes every press the panel's buttons do not.
Image& Catcher(Node& root) {
    // The alpha is 0, so the layer shows nothing; the raycast target set below is what makes it
    // take presses.
    Image& catcher = Ui::CreateImage(root, "Catcher", {0.0f, 0.0f, 0.0f, 0.0f});
    catcher.Rect().Stretch();
    catcher.SetRaycastTarget(true);
    return catcher;
}

// A dark band fading down from the top edge, so the hint reads over any background.
void TopShade(Node& root) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"360\" viewBox=\"0 0 720 "
        "360\"><defs><linearGradient id=\"s\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
        "<stop offset=\"0%\" stop-color=\"#0c1020\" stop-opacity=\"0.75\"/>"
        "<stop offset=\"100%\" stop-color=\"#0c1020\" stop-opacity=\"0\"/></linearGradient>"
        "</defs><rect width=\"720\" height=\"360\" fill=\"url(#s)\"/></svg>";
    Image& shade =
        Ui::CreateImage(root, "Shade", kWhite, {720.0f, 360.0f}, Svg(svg, {720.0f, 360.0f}));
    // Stretch comes first and the next lines override part of it: with the lower anchor raised to
    // the top edge, the band keeps the full screen width, while the offsets -360 and 0 give it a
    // fixed height of 360 below that edge.
    shade.Rect().Stretch();
    shade.Rect().SetAnchorMin({0.0f, 1.0f});
    shade.Rect().SetOffsetMin({0.0f, -360.0f});
    shade.Rect().SetOffsetMax({0.0f, 0.0f});
    // The shade is decoration, and must let presses through to the catcher that was created before
    // it.
    shade.SetRaycastTarget(false);
}

// The head of a prop panel: the prop's icon on a disc, its name on a ribbon and the hint, in a
// block anchored to the top edge (HammerUse/MoverUse place it below or beside the notch).
Node& PanelHead(Node& root, PropType type, const char* hint, const Gloss& gloss) {
    RectTransform& content = Ui::CreateRect(root, "Content", {640.0f, 200.0f});
    content.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // With the pivot on the top edge, the position is the gap above the block: it starts 98 below
    // the top of the screen and, being 200 high, ends at 298.
    content.SetPivot({0.5f, 1.0f});
    content.SetAnchoredPosition({0.0f, -98.0f});
    Node& c = content.GetNode();
    // The prop on a disc beside its name, the hint under both: all above the board's top row.
    Picture(c, "Glow", VectorArt::Star({255, 236, 150, 80}, 12, 0.3f), {190.0f, 190.0f},
            {-170.0f, 40.0f});
    Picture(c, "Disc", VectorArt::Circle({255, 250, 238, 255}, {236, 170, 72, 255}, 6.0f),
            {120.0f, 120.0f}, {-170.0f, 40.0f});
    Picture(c, "Icon", PropArt::Icon(type), {92.0f, 92.0f}, {-170.0f, 43.0f});
    Node& ribbon = Ribbon(c, PropArt::Title(type), gloss, {60.0f, 40.0f});
    // Ribbon has a fixed size of 560 x 120, so the whole node is scaled, title included, to about
    // 347 x 74 to fit beside the disc.
    ribbon.SetLocalScale(glm::vec3(0.62f));
    Text& text = Label(c, "Hint", hint, 32, {660.0f, 48.0f}, {0.0f, -62.0f});
    text.SetOutline({0.05f, 0.07f, 0.15f, 1.0f}, 3.0f);
    return c;
}

// The two close buttons of a prop panel: left on a screen without a notch, right beside one.
template <class C>
void CloseButtons(Node& root, C& panel) {
    // The member pointer lets one loop fill two different handles of the panel, whichever panel
    // class C is. C needs both handle fields and a Btn_Close method.
    struct Place {
        const char* name;
        float anchorX, x;
        NodeHandle C::*field;
    };
    for (const Place& p : {Place{"Btn_Close", 0.0f, 76.0f, &C::m_rtLeftCloseBtn},
                           Place{"Btn_Close_Right", 1.0f, -76.0f, &C::m_rtRightCloseBtn}}) {
        // The position given here is only a placeholder; the button is moved to its corner below.
        Button& button = RoundButton(root, p.name, VectorArt::CloseCross({255, 255, 255, 255}),
                                     {0.0f, 0.0f}, 96.0f, kRed);
        RectTransform& rect = RectTransform::Of(button.GetNode());
        // Anchors go before the position, which is measured from them. The right button has anchor
        // 1 and x -76, so its centre is 76 in from the right edge and 76 below the top; at a size
        // of 96 that leaves a margin of 28.
        rect.SetAnchors({p.anchorX, 1.0f}, {p.anchorX, 1.0f});
        rect.SetAnchoredPosition({p.x, -76.0f});
        OnClick(button, panel, &C::Btn_Close);
        panel.*(p.field) = button.GetNode().Handle();
    }
}

void BuildHammerUse(Node& root) {
    RectTransform::Of(root).Stretch();
    HammerUse& panel = *root.AddComponent<HammerUse>();
    // The input component sits on the catcher's own node, because that is the node which receives
    // the presses on the board area. The catcher is created before the close buttons, so that they
    // lie over it and keep their own presses.
    Catcher(root).GetNode().AddComponent<HammerInput>();
    TopShade(root);
    panel.m_rtContent = PanelHead(root, PropType::Hammer, kHammerHint, kRed).Handle();
    CloseButtons(root, panel);
    OnBack(root, panel, &HammerUse::Btn_Close);
}

void BuildMoverUse(Node& root) {
    RectTransform::Of(root).Stretch();
    MoverUse& panel = *root.AddComponent<MoverUse>();
    // Same structure as the hammer's panel, with the mover's input on the catcher.
    Catcher(root).GetNode().AddComponent<MoverInput>();
    TopShade(root);
    panel.m_rtContent = PanelHead(root, PropType::Mover, kMoverHint, kBlue).Handle();
    CloseButtons(root, panel);
    OnBack(root, panel, &MoverUse::Btn_Close);
}

void BuildPropDialog(Node& root) {
    // The backdrop is created first so that the dialog's content is drawn over it.
    Backdrop(root);
    PropDialog& dialog = *root.AddComponent<PropDialog>();
    OnBack(root, dialog, &PropDialog::Btn_Close);

    RectTransform& content = Ui::CreateRect(root, "Content", {600.0f, 720.0f}, {0.0f, 20.0f});
    dialog.m_rtContent = content.GetNode().Handle();
    Node& c = content.GetNode();
    // The card spans y -290 to 300 in the content, so the ribbon centred at 290 straddles its top
    // edge.
    Card(c, {580.0f, 590.0f}, {0.0f, 5.0f});
    // Title, icon, description and price are filled with the hammer's values here as a starting
    // look; InitPropDialog sets them for the prop actually offered.
    Node& ribbon = Ribbon(c, "炸弹", kOrange, {0.0f, 290.0f});
    // The lookup depends on the child name that Ribbon gives its label. If the name changes there,
    // m_lbTitle stays unset here.
    if (Node* title = ribbon.Find("Title")) dialog.m_lbTitle = title->GetComponent<Text>();

    // The prop on a glowing well.
    Well(c, "IconWell", {260.0f, 230.0f}, {0.0f, 110.0f});
    Picture(c, "Glow", VectorArt::Star({255, 222, 120, 90}, 12, 0.3f), {280.0f, 280.0f},
            {0.0f, 110.0f});
    Image& icon = Ui::CreateImage(c, "PropIcon", kWhite, {170.0f, 170.0f},
                                  PropArt::IconSprite(PropType::Hammer));
    icon.Rect().SetAnchoredPosition({0.0f, 110.0f});
    icon.SetRaycastTarget(false);
    dialog.m_imgPropIcon = &icon;
    dialog.m_lbDesc =
        &Label(c, "Desc", "点击消除任意一堆色块.", 32, {500.0f, 80.0f}, {0.0f, -50.0f}, kInk);

    // The free offer and the coin price side by side.
    Button& free = GlossButton(c, "Btn_Free", {236.0f, 100.0f}, {-128.0f, -200.0f}, kGreen);
    // The button starts with the video flag; the dialog keeps the image in m_imgFlag so that the
    // share icon can take its place.
    Image& flag =
        Ui::CreateImage(free.GetNode(), "Flag", kWhite, {56.0f, 56.0f}, PropArt::VideoFlagSprite());
    flag.Rect().SetAnchoredPosition({-70.0f, 2.0f});
    flag.SetRaycastTarget(false);
    dialog.m_imgFlag = &flag;
    // The caption is a separate label shifted to x 30, leaving the left part of the button to the
    // flag. The coin button is laid out the same way around its coin.
    Label(free.GetNode(), "Text", kFreeLabel, 34, {150.0f, 60.0f}, {30.0f, 2.0f})
        .SetOutline(kGreen.textEdge, 3.0f);
    OnClick(free, dialog, &PropDialog::Btn_Free);

    Button& coin = GlossButton(c, "Btn_Coin", {236.0f, 100.0f}, {128.0f, -200.0f}, kOrange);
    Picture(coin.GetNode(), "Coin", VectorArt::Coin(), {60.0f, 60.0f}, {-56.0f, 2.0f});
    Text& price = Label(coin.GetNode(), "Price", "80", 44, {120.0f, 60.0f}, {30.0f, 2.0f});
    price.SetOutline(kOrange.textEdge, 3.0f);
    dialog.m_lbPrice = &price;
    OnClick(coin, dialog, &PropDialog::Btn_Coin);

    // Centred at 262, 262 with a size of 84, the button reaches 304 both ways and so overlaps the
    // card's upper right corner, which is at 290, 300.
    Button& close = RoundButton(c, "Btn_Close", VectorArt::CloseCross({255, 255, 255, 255}),
                                {262.0f, 262.0f}, 84.0f, kRed);
    OnClick(close, dialog, &PropDialog::Btn_Close);
}

}  // namespace

namespace PropTemplates {

// A template added here must also be added to the key list in Unregister, or its builder stays
// registered.
void Register() {
    TemplateRegistry::Register(kHammerUse, &BuildHammerUse, "HammerUse");
    TemplateRegistry::Register(kMoverUse, &BuildMoverUse, "MoverUse");
    TemplateRegistry::Register(kPropDialog, &BuildPropDialog, "PropDialog");
}

void Unregister() {
    for (const char* key : {kHammerUse, kMoverUse, kPropDialog}) TemplateRegistry::Unregister(key);
}

}  // namespace PropTemplates
}  // namespace hex
