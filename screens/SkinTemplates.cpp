// The skin screen and the skin award dialog as templates, in the look of the other screens: a
// ribbon title over two tab buttons, a cream card holding the tab's sections, entries as small
// wells with the skin's preview and the widget of its unlock kind.

#include "screens/SkinTemplates.h"

#include <cstdio>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/DefaultButton.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/OpeningPanel.h"
#include "gameplay/ScreenArt.h"
#include "screens/SkinPanel.h"
#include "screens/SwitchTab.h"

namespace hex::SkinTemplates {

using namespace ScreenArt;

namespace {

// The root size of an entry and the grid's cell size at once. Four cells of 146 and three gaps of
// 12 fill kSectionWidth exactly; a fifth would need 730.
constexpr glm::vec2 kEntry{146.0f, 160.0f};
constexpr float kSectionWidth = 620.0f;
constexpr Rgba8 kWhite8{255, 255, 255, 255};

Text& TextOf(Button& button) {
    // The button must have a child named "Text" that carries a Text, since the result is
    // dereferenced unchecked.
    return *button.GetNode().Find("Text")->GetComponent<Text>();
}

// A small glossy button with an icon on its left and a label.
Button& BadgeButton(Node& parent, const char* handlerName, const Gloss& gloss, std::string iconSvg,
                    std::string_view label, Ref<Text>* labelOut) {
    Button& button =
        GlossButton(parent, handlerName, {132.0f, 44.0f}, {0.0f, 0.0f}, gloss, label, 24);
    Text& text = TextOf(button);
    // With an icon, the label moves 14 to the right and narrows to 92, spanning -32 to 60 in a
    // button from -66 to 66; the icon takes the left end. Without one, the label stays where
    // GlossButton put it.
    if (!iconSvg.empty()) {
        Image& icon =
            Picture(button.GetNode(), "Icon", std::move(iconSvg), {30.0f, 30.0f}, {-44.0f, 1.0f});
        // Lets a press on the icon reach the button.
        icon.SetRaycastTarget(false);
        text.Rect().SetAnchoredPosition({14.0f, 0.0f});
        text.Rect().SetSizeDelta({92.0f, 40.0f});
    }
    // Callers whose label stays fixed pass null, as the share button does.
    if (labelOut != nullptr) *labelOut = &text;
    return button;
}

void BuildEntry(Node& root) {
    // Runs for each entry made, before its config is known. Texts and states set here are starting
    // values that SkinItemItemTemplate::Init then replaces.
    RectTransform::Of(root).SetSizeDelta(kEntry);
    SkinItemItemTemplate* entry = root.AddComponent<SkinItemItemTemplate>();
    // The entry as a whole is its button.
    Image& well =
        Ui::CreateImage(root, "Well", kWhite, kEntry,
                        VectorArt::RoundedRectSprite(80.0f, 80.0f, 22.0f, {255, 250, 240, 255},
                                                     {222, 196, 160, 255}, 3.0f));
    // The 80 by 80 sprite is stretched to the entry's size; slicing keeps the rounded corners in
    // shape.
    well.SetType(Image::Type::Sliced);
    // The Button sits on the root, which has no image of its own, so the well has to receive the
    // press.
    well.SetRaycastTarget(true);
    Button* press = root.AddComponent<Button>();
    OnClick(*press, *entry, &SkinItemItemTemplate::Btn_Entry);

    Image& icon = Ui::CreateImage(root, "Icon", kWhite, {116.0f, 104.0f});
    icon.Rect().SetAnchoredPosition({0.0f, 18.0f});
    // Previews of other proportions fit into the 116 by 104 box undistorted.
    icon.SetPreserveAspect(true);
    icon.SetRaycastTarget(false);
    entry->m_icon = &icon;

    // The selection: a gold frame, shown by the entry's toggle.
    Image& border = Ui::CreateImage(
        root, "Border", kWhite, kEntry + glm::vec2(8.0f),
        VectorArt::RoundedRectSprite(80.0f, 80.0f, 24.0f, {0, 0, 0, 0}, {255, 178, 36, 255}, 7.0f));
    // The frame measures 154 by 168, so it stands out 4 units on each side of the entry.
    border.SetType(Image::Type::Sliced);
    // Only the edge is drawn, leaving the preview beneath visible.
    border.SetFillCenter(false);
    border.SetRaycastTarget(false);
    entry->m_border = border.GetNode().Handle();
    RectTransform& toggleRect = Ui::CreateRect(root, "Toggle_Choose", {10.0f, 10.0f});
    // The toggle holds the selection and has no image to press; Btn_Entry and Choose switch it
    // from code.
    Toggle* toggle = toggleRect.GetNode().AddComponent<Toggle>();
    toggle->SetCheckGraphic(&border);
    toggle->SetIsOnWithoutNotify(false);
    // The graphic is hidden by hand to match the off state that was set without notifying.
    border.SetEnabled(false);
    entry->m_toggle = toggle;
    // Connected after the initial state is set, so that building an entry cannot reach
    // Toggle_Choose.
    OnToggle(*toggle, *entry, &SkinItemItemTemplate::Toggle_Choose);

    // In use: a green tag in the upper corner.
    Image& used = Picture(
        root, "Used",
        VectorArt::RoundedRect(90.0f, 34.0f, 17.0f, {64, 186, 80, 255}, {255, 255, 255, 255}, 3.0f),
        {90.0f, 34.0f}, {30.0f, 64.0f});
    Label(used.GetNode(), "Text", "使用中", 20, {86.0f, 30.0f}, {0.0f, 0.0f})
        .SetRaycastTarget(false);
    // Hidden until refreshUnlockInfo finds the skin unlocked and applied.
    used.GetNode().SetActive(false);
    entry->m_used = used.GetNode().Handle();

    // The unlock widget: level, video, share, coin.
    RectTransform& info = Ui::CreateRect(root, "Info", {132.0f, 44.0f});
    info.SetAnchoredPosition({0.0f, -52.0f});
    // The four widgets lie on the same spot inside this node. refreshUnlockInfo shows the one of
    // the skin's kind and hides the whole node once the skin is unlocked.
    Node& in = info.GetNode();
    {
        Image& pill =
            Ui::CreateImage(in, "Level", kWhite, {132.0f, 44.0f},
                            VectorArt::RoundedRectSprite(80.0f, 44.0f, 22.0f, {120, 96, 170, 255},
                                                         {80, 60, 126, 255}, 3.0f));
        pill.SetType(Image::Type::Sliced);
        Button* level = pill.GetNode().AddComponent<Button>();
        pill.GetNode().SetName("Btn_Level");
        OnClick(*level, *entry, &SkinItemItemTemplate::Btn_Level);
        Picture(pill.GetNode(), "Icon", VectorArt::Lock({255, 214, 90, 255}, {230, 230, 240, 255}),
                {28.0f, 28.0f}, {-44.0f, 1.0f})
            .SetRaycastTarget(false);
        // The text is replaced by the progress, such as "12/20", while the skin is locked.
        Text& num = Label(pill.GetNode(), "Text", "1/1", 24, {92.0f, 40.0f}, {14.0f, 0.0f});
        num.SetRaycastTarget(false);
        entry->m_level_rctr = pill.GetNode().Handle();
        entry->m_level_lbnum = &num;
    }
    {
        Button& video = BadgeButton(in, "Btn_Video", kGreen, VectorArt::Video(kWhite8), "1",
                                    &entry->m_video_lbnum);
        OnClick(video, *entry, &SkinItemItemTemplate::Btn_Video);
        entry->m_video_rctr = video.GetNode().Handle();
    }
    {
        Button& share =
            BadgeButton(in, "Btn_Share", kBlue, VectorArt::Share(kWhite8), "分享", nullptr);
        OnClick(share, *entry, &SkinItemItemTemplate::Btn_Share);
        entry->m_share_rctr = share.GetNode().Handle();
    }
    {
        Button& coin =
            BadgeButton(in, "Btn_Coin", kOrange, VectorArt::Coin(), "0", &entry->m_coin_lbnum);
        OnClick(coin, *entry, &SkinItemItemTemplate::Btn_Coin);
        entry->m_coin_rctr = coin.GetNode().Handle();
    }
    // Must sit on the Info node itself: refreshUnlockInfo reaches the node to hide through this
    // component.
    entry->m_switch_info = in.AddComponent<SwitchTab>();
}

// A section: its title with an icon, and the grid of entries.
SkinItemTemplate& Section(Node& content, const char* name, std::string_view title,
                          std::string iconSvg) {
    // The height of 300 is provisional; SkinItemTemplate::Layout sets it from the number of rows.
    RectTransform& rect = Ui::CreateRect(content, name, {kSectionWidth, 300.0f});
    Node& s = rect.GetNode();
    SkinItemTemplate* section = s.AddComponent<SkinItemTemplate>();
    // The strip's 42 units and a gap of 4; Layout puts the grid that far below the section's top.
    section->m_titleHeight = 46.0f;
    Image& strip =
        Ui::CreateImage(s, "TitleStrip", kWhite, {kSectionWidth, 42.0f},
                        VectorArt::RoundedRectSprite(80.0f, 42.0f, 21.0f, {246, 226, 196, 255},
                                                     {0, 0, 0, 0}, 0.0f));
    strip.SetType(Image::Type::Sliced);
    strip.SetRaycastTarget(false);
    // Fixed to the top edge, so the strip stays in place when Layout changes the section's height.
    strip.Rect().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    strip.Rect().SetPivot({0.5f, 1.0f});
    strip.Rect().SetAnchoredPosition({0.0f, 0.0f});
    Picture(strip.GetNode(), "Icon", std::move(iconSvg), {32.0f, 32.0f},
            {-kSectionWidth / 2.0f + 30.0f, 0.0f})
        .SetRaycastTarget(false);
    // The icon is centred at -310 + 30 = -280 and ends at -264. The text is centred at -310 + 256
    // = -54 and is 400 wide, so it starts at -254, ten units further right.
    Text& text = Label(strip.GetNode(), "Title", title, 28, {400.0f, 40.0f},
                       {-kSectionWidth / 2.0f + 256.0f, 0.0f}, kInk);
    text.SetAlignment(TextAnchor::MiddleLeft);
    text.SetRaycastTarget(false);

    RectTransform& grid = Ui::CreateRect(s, "Grid", {kSectionWidth, 200.0f});
    // Hung from the top, the grid grows downwards from the position Layout gives it.
    grid.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    grid.SetPivot({0.5f, 1.0f});
    GridLayoutGroup* layout = grid.GetNode().AddComponent<GridLayoutGroup>();
    // Must equal the size BuildEntry gives the root, because Layout counts columns and rows from
    // the cell size.
    layout->SetCellSize(kEntry);
    section->m_gridLayoutGroup = layout;
    ToggleGroup* group = s.AddComponent<ToggleGroup>();
    group->SetAllowSwitchOff(true);  // a section with no applied skin shows none chosen
    section->m_toggleGroup = group;
    // Stores the builder without running it; CreateTemplate makes an entry from it for each
    // config, and refuses a template without a build function.
    section->m_itemobj = Template{"SkinItem", "SkinItem", &BuildEntry};
    return *section;
}

// Points at the panel's own Ref fields, so that one function can fill either tab. All four must be
// set, as TabScroll writes through them unchecked.
struct TabRefs {
    Ref<SkinItemTemplate>* level;
    Ref<SkinItemTemplate>* video;
    Ref<SkinItemTemplate>* share;
    Ref<SkinItemTemplate>* coin;
};

NodeHandle TabScroll(Node& card, const char* name, glm::vec2 size, TabRefs refs) {
    // Makes the scroll view and its four empty sections. Their places and the content's height
    // come later, from SkinPanel::LayoutTab, once the entries exist.
    ScrollRect& scroll = Ui::CreateScrollView(card, name, size);
    scroll.SetMovementType(ScrollRect::MovementType::Elastic);
    Node& content = scroll.Content()->GetNode();
    const Rgba8 gold{255, 190, 60, 255};
    *refs.level = &Section(content, "Level", "通关解锁", VectorArt::Star(gold));
    *refs.video = &Section(content, "Video", "看视频解锁", VectorArt::Video({76, 190, 90, 255}));
    *refs.share = &Section(content, "Share", "分享解锁", VectorArt::Share({70, 130, 230, 255}));
    *refs.coin = &Section(content, "Coin", "金币购买", VectorArt::Coin());
    // The handle must be that of the ScrollRect's own node, where LayoutTab looks for the
    // component.
    return scroll.GetNode().Handle();
}

Toggle& TabButton(Node& parent, const char* handlerName, std::string_view label, glm::vec2 at) {
    // Builds the off look with the on look as a check graphic inside it. The caller sets the
    // group, the starting tab and the handler.
    const glm::vec2 size{220.0f, 72.0f};
    Image& off =
        Ui::CreateImage(parent, handlerName, kWhite, size,
                        VectorArt::RoundedRectSprite(110.0f, 72.0f, 30.0f, {236, 218, 190, 255},
                                                     {190, 160, 120, 255}, 4.0f));
    off.SetType(Image::Type::Sliced);
    off.Rect().SetAnchoredPosition(at);
    Image& on = Ui::CreateImage(
        off.GetNode(), "Checkmark", kWhite, size,
        VectorArt::ToSprite(VectorArt::GradientRoundedRect(110.0f, 72.0f, 30.0f, kOrange.top,
                                                           kOrange.bottom, kOrange.edge, 4.0f),
                            {110.0f, 72.0f}, glm::vec4(32.0f)));
    on.SetType(Image::Type::Sliced);
    on.SetRaycastTarget(false);
    // The label hangs on the off image and not on the check graphic, so it stays visible in both
    // states.
    Text& text = Label(off.GetNode(), "Text", label, 34, size, {0.0f, 2.0f});
    text.SetOutline(kOrange.textEdge, 3.0f);
    text.SetRaycastTarget(false);
    Toggle* toggle = off.GetNode().AddComponent<Toggle>();
    toggle->SetCheckGraphic(&on);
    toggle->SetIsOnWithoutNotify(false);
    // Matches the off state, which was set without notifying.
    on.SetEnabled(false);
    return *toggle;
}

std::string PanelSky() {
    // The colour changes from top to bottom alone, so this small picture can be stretched over a
    // screen of other proportions.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"72\" height=\"128\" viewBox=\"0 0 72 "
           "128\"><defs><linearGradient id=\"s\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
           "<stop offset=\"0\" stop-color=\"#8a7cf0\"/><stop offset=\"0.5\" "
           "stop-color=\"#b9a6f5\"/><stop offset=\"1\" stop-color=\"#f3c4dc\"/>"
           "</linearGradient></defs><rect width=\"72\" height=\"128\" fill=\"url(#s)\"/></svg>";
}

void BuildSkinPanel(Node& root) {
    // Builds the screen with empty sections and fills the panel's references, which
    // SkinPanel::Start needs to make and lay out the entries.
    RectTransform::Of(root).Stretch();
    SkinPanel* panel = root.AddComponent<SkinPanel>();
    Image& sky =
        Ui::CreateImage(root, "Sky", kWhite, {72.0f, 128.0f}, Svg(PanelSky(), {72.0f, 128.0f}));
    sky.Rect().Stretch();
    sky.SetRaycastTarget(true);  // nothing behind the screen takes a press

    RectTransform& top = Ui::CreateRect(root, "Top", {720.0f, 260.0f});
    // The bar keeps its 260 units at the top of the screen whatever the height. Its children count
    // from its middle, so y runs from 130 at the top to -130.
    top.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    top.SetPivot({0.5f, 1.0f});
    top.SetAnchoredPosition({0.0f, 0.0f});
    Node& t = top.GetNode();
    // Places from the middle of the bar: the way back and the coins in the corners above the
    // title, the tabs under it.
    Ribbon(t, "皮肤", kOrange, {0.0f, 2.0f});
    OnClick(RoundButton(t, "Btn_Back", VectorArt::Arrow(VectorArt::Direction::Left, kWhite8),
                        {-300.0f, 86.0f}, 76.0f, kRed),
            *panel, &SkinPanel::Btn_Back);
    // The player's coins, as on the level's opening panel.
    Image& coinBar =
        Ui::CreateImage(t, "RectCoin", kWhite, {150.0f, 50.0f},
                        VectorArt::RoundedRectSprite(80.0f, 50.0f, 25.0f, {60, 40, 90, 200},
                                                     {255, 255, 255, 200}, 3.0f));
    coinBar.SetType(Image::Type::Sliced);
    coinBar.Rect().SetAnchoredPosition({264.0f, 92.0f});
    Picture(coinBar.GetNode(), "Icon", VectorArt::Coin(), {44.0f, 44.0f}, {-62.0f, 0.0f})
        .SetRaycastTarget(false);
    Text& coins = Label(coinBar.GetNode(), "Num", "0", 28, {100.0f, 44.0f}, {14.0f, 0.0f});
    coins.SetRaycastTarget(false);
    TopbarComp* topbar = coinBar.GetNode().AddComponent<TopbarComp>();
    topbar->m_rectCoin_lbnum = &coins;
    // The panel keeps a reference to the coin display built here.
    panel->m_topbarComp = topbar;

    // The tabs are 72 high and centred 86 under the bar's middle, so they end 130 + 86 + 36 = 252
    // below the screen's top. The card starts at 250, which leaves no gap between them.
    Toggle& tabBg = TabButton(t, "Toggle_Tab_Bg", "背景", {-120.0f, -86.0f});
    Toggle& tabHex = TabButton(t, "Toggle_Tab_Hexagon", "方块", {120.0f, -86.0f});
    ToggleGroup* tabs = t.AddComponent<ToggleGroup>();
    // In one group, choosing a tab switches the other off, and the two handlers show and hide
    // their own scroll views.
    tabBg.SetGroup(tabs);
    tabHex.SetGroup(tabs);
    // Set before the handlers are connected and without notifying; the matching scroll view state
    // is set by hand further down.
    tabHex.SetIsOnWithoutNotify(true);
    panel->m_tab_bg = &tabBg;
    panel->m_tab_hexagon = &tabHex;
    OnToggle(tabBg, *panel, &SkinPanel::Toggle_Tab_Bg);
    OnToggle(tabHex, *panel, &SkinPanel::Toggle_Tab_Hexagon);

    // The card from under the tabs down to the banner advert's strip.
    RectTransform& body = Ui::CreateRect(root, "Body", {680.0f, 1000.0f});
    // Anchored to both the top and bottom edges, the card follows the screen's height. On a screen
    // 1280 high it is 1280 - 106 - 250 = 924, and the 1000 given above no longer counts.
    body.SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    body.SetOffsetMin({-340.0f, 106.0f});
    body.SetOffsetMax({340.0f, -250.0f});
    Image& card = Card(body.GetNode(), {680.0f, 1000.0f}, {0.0f, 0.0f});
    card.Rect().Stretch();
    RectTransform& inner = Ui::CreateStretched(card.GetNode(), "Inner");
    // Leaves 680 - 24 = 656 units of width for the scroll views, so a section of 620 has 18 free
    // on either side.
    inner.SetOffsetMin({12.0f, 14.0f});
    inner.SetOffsetMax({-12.0f, -14.0f});
    Node& in = inner.GetNode();
    panel->m_skin_bg_scroll = TabScroll(in, "BgScroll", {656.0f, 980.0f},
                                        {&panel->m_skin_bg_level, &panel->m_skin_bg_video,
                                         &panel->m_skin_bg_share, &panel->m_skin_bg_coin});
    panel->m_skin_hexagon_scroll =
        TabScroll(in, "HexagonScroll", {656.0f, 980.0f},
                  {&panel->m_skin_hexagon_level, &panel->m_skin_hexagon_video,
                   &panel->m_skin_hexagon_share, &panel->m_skin_hexagon_coin});
    for (NodeHandle h : {panel->m_skin_bg_scroll, panel->m_skin_hexagon_scroll}) {
        // The given height of 980 gives way to the height of the card. Both handles come from
        // nodes made just above, hence no null check.
        RectTransform::Of(*h.Get()).Stretch();
    }
    // Hides the background tab to match the toggles. Its sections stay active themselves, so they
    // can still be laid out.
    if (Node* bg = panel->m_skin_bg_scroll.Get()) bg->SetActive(false);
    // Going back does the same as the button in the corner.
    OnBack(root, *panel, &SkinPanel::Btn_Back);
}

std::string Rays() {
    // Draws twelve narrow triangles with their tips in the centre and a disc over the middle, as
    // the light behind a new skin.
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 "
        "200\"><defs><radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff6c0\" "
        "stop-opacity=\"0.95\"/><stop offset=\"1\" stop-color=\"#ffd35a\" stop-opacity=\"0\"/>"
        "</radialGradient></defs><g fill=\"url(#g)\">";
    for (int i = 0; i < 12; ++i) {
        // A ray takes about 70 characters, well within the buffer; snprintf would cut a longer one
        // short.
        char ray[160];
        // Steps of 30 degrees close the circle: ray 3 stands at 90 and the last, ray 11, at 330.
        std::snprintf(ray, sizeof ray,
                      "<polygon points=\"100,100 92,0 108,0\" transform=\"rotate(%d 100 100)\"/>",
                      i * 30);
        svg += ray;
    }
    return svg + "<circle cx=\"100\" cy=\"100\" r=\"46\"/></g></svg>";
}

void BuildSkinAwardDialog(Node& root) {
    SkinAwardDialog* dialog = root.AddComponent<SkinAwardDialog>();
    // The backdrop is a child of the root and not of the content, so the opening animation, which
    // plays on the content, leaves it still.
    Backdrop(root);
    const glm::vec2 size{600.0f, 720.0f};
    RectTransform& content = Ui::CreateRect(root, "Content", size);
    dialog->m_content = content.GetNode().Handle();
    Image& card = Card(content.GetNode(), size, {0.0f, 0.0f});
    // 720 / 2 - 8 = 352 puts the ribbon's centre just inside the card's top edge.
    Ribbon(content.GetNode(), "新皮肤", kOrange, {0.0f, size.y / 2.0f - 8.0f});
    Node& c = card.GetNode();
    Image& flash = Picture(c, "Flash", Rays(), {460.0f, 460.0f}, {0.0f, 70.0f});
    flash.SetRaycastTarget(false);
    // SkinAwardDialog::Start turns this node without end.
    dialog->m_rtFlash = flash.GetNode().Handle();
    Image& icon = Ui::CreateImage(c, "Icon", kWhite, {250.0f, 250.0f});
    // Shares the flash's centre but is its sibling, not its child, so the preview stays upright
    // while the light turns.
    icon.Rect().SetAnchoredPosition({0.0f, 70.0f});
    icon.SetPreserveAspect(true);
    icon.SetRaycastTarget(false);
    // Stays without a picture until InitSkinAwardDialog gives the skin.
    dialog->m_imgIcon = &icon;
    Label(c, "Caption", "通关获得新皮肤", 34, {520.0f, 50.0f}, {0.0f, -150.0f}, kInk);
    // At -130 and 130 and 230 wide, the two buttons leave a gap of 30 between them.
    Button& claim =
        GlossButton(c, "Btn_Claim", {230.0f, 92.0f}, {-130.0f, -262.0f}, kBlue, "领取", 40);
    OnClick(claim, *dialog, &SkinAwardDialog::Btn_Claim);
    Button& use =
        GlossButton(c, "Btn_Use", {230.0f, 92.0f}, {130.0f, -262.0f}, kGreen, "立即使用", 40);
    OnClick(use, *dialog, &SkinAwardDialog::Btn_Use);
    use.GetNode().AddComponent<DefaultButton>();
    // The corner's way out and the back key keep the skin, as the claim does.
    OnClick(RoundButton(content.GetNode(), "Btn_Close", VectorArt::CloseCross(kWhite8),
                        {size.x / 2.0f - 24.0f, size.y / 2.0f - 24.0f}, 76.0f, kRed),
            *dialog, &SkinAwardDialog::Btn_Claim);
    OnBack(root, *dialog, &SkinAwardDialog::Btn_Claim);
}

}  // namespace

void Register() {
    // Records the builders under their names; the nodes are built when a template is instantiated.
    TemplateRegistry::Register(kSkinPanel, &BuildSkinPanel);
    TemplateRegistry::Register(kSkinAwardDialog, &BuildSkinAwardDialog);
}

void Unregister() {
    // Must name the same templates as Register, so one added there needs its line here too.
    TemplateRegistry::Unregister(kSkinPanel);
    TemplateRegistry::Unregister(kSkinAwardDialog);
}

}  // namespace hex::SkinTemplates
