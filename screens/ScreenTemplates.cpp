// The home screen, the settings panel and the pause dialog as templates. The home screen is a
// sky over a winding path of level stones; the two dialogs are the cream cards of the level-end
// screens with a ribbon title, switch rows and glossy buttons.
//
// Index:
//   Level stones ......... the four looks, the path dots, the bubble, the boss crown
//   HomePanel ............ the sky, the map, the top and side buttons, the play button
//   SettingPanel ......... the toggles, ID and version, the two documents
//   PauseDialog .......... the toggles, go on, home, play again

#include "screens/ScreenTemplates.h"

#include <cstdio>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/DefaultButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "engine/ui/UiInput.h"
#include "gameplay/HexGame.h"
#include "gameplay/HexInfoLayer.h"
#include "screens/HomePanel.h"
#include "services/app/App.h"
#include "screens/PauseDialog.h"
#include "screens/QuitDialog.h"
#include "screens/RankTemplates.h"
#include "screens/UITool.h"
#include "screens/RewardTemplates.h"
#include "gameplay/ScreenArt.h"
#include "screens/ScrollLevelTemplate.h"
#include "screens/ScrollListParam.h"
#include "screens/ScrollListUI.h"
#include "screens/SettingDebugUI.h"
#include "screens/SettingPanel.h"
#include "screens/SkinTemplates.h"
#include "screens/SwitchTab.h"
#include "screens/UtilityTweener.h"

namespace hex::ScreenTemplates {

using namespace ScreenArt;

namespace {

// Row height and gap feed both the row and the list that lays the rows out. Together they make the
// 173 units from one stone to the next, so change them here and not at one of the uses.
constexpr float kRowHeight = 170.0f;
constexpr float kRowGap = 3.0f;
constexpr glm::vec2 kStone{136.0f, 124.0f};

// ---- Level stones -------------------------------------------------------------------------------

// A raised hexagonal stone: a darker side under a lit face with a shine.
std::string Stone(Rgba8 face, Rgba8 side, Rgba8 rim) {
    // The finished text is roughly 500 characters, well within the 900. snprintf would cut a
    // longer one and lose the closing tag, so enlarge the buffer when adding shapes. Only red,
    // green and blue are written; the alpha of the three colours is dropped.
    char buf[900];
    // Shapes are painted in order: shadow, side, face, shine. The side is the face's outline moved
    // down, its lowest edge at 102 + 10 = 112 against 96 for the face, and those 16 units make the
    // visible thickness. That is why the side's colour comes first in the arguments.
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"136\" height=\"124\" viewBox=\"0 0 136 "
        "124\">"
        "<ellipse cx=\"68\" cy=\"110\" rx=\"58\" ry=\"12\" fill=\"#000000\" fill-opacity=\"0.18\"/>"
        "<polygon points=\"34,18 102,18 132,60 102,102 34,102 4,60\" fill=\"#%02x%02x%02x\" "
        "transform=\"translate(0,10)\"/>"
        "<polygon points=\"34,8 102,8 132,52 102,96 34,96 4,52\" fill=\"#%02x%02x%02x\" "
        "stroke=\"#%02x%02x%02x\" "
        "stroke-width=\"5\" stroke-linejoin=\"round\"/>"
        "<polygon points=\"38,16 98,16 114,38 22,38\" fill=\"#ffffff\" fill-opacity=\"0.28\"/>"
        "</svg>",
        side.r, side.g, side.b, face.r, face.g, face.b, rim.r, rim.g, rim.b);
    return buf;
}

// One page of the stone's "Choose" switch. The holder and its picture are scaled alike, so the
// drawing itself stays the same: a scale of 1.18 turns 136 x 124 into about 160 x 146. The page is
// answered so that the caller can hang extras on it.
Node& Look(Node& choose, const char* name, Rgba8 face, Rgba8 side, Rgba8 rim, float scale) {
    RectTransform& look = Ui::CreateRect(choose, name, kStone * scale);
    Picture(look.GetNode(), "Stone", Stone(face, side, rim), kStone * scale, {0.0f, 0.0f});
    return look.GetNode();
}

// One page of the path, in one colour. The three dots all start at the page's origin, and this
// builder gives them no spacing; only their names, Dot0 to Dot2, tell them apart.
Node& Dots(Node& points, const char* name, Rgba8 fill, Rgba8 rim) {
    RectTransform& page = Ui::CreateRect(points, name, {10.0f, 10.0f});
    for (int i = 0; i < 3; ++i)
        Picture(page.GetNode(), "Dot" + std::to_string(i), VectorArt::Circle(fill, rim, 10.0f),
                {26.0f, 26.0f}, {0.0f, 0.0f});
    return page.GetNode();
}

// Builds one row of the map with everything the row component needs to show any level: all looks,
// both path colours, the crown and the bubble are created up front, and their handles or pointers
// are stored in the component's fields. A part that is added here but not stored there cannot be
// reached through those fields.
void BuildLevelRow(Node& root) {
    RectTransform::Of(root).SetSizeDelta({720.0f, kRowHeight});
    ScrollLevelTemplate* row = root.AddComponent<ScrollLevelTemplate>();
    // Must equal the item height plus the sibling distance that BuildHomePanel gives the list, 170
    // + 3 = 173. Otherwise the path would be measured for a different spacing than the rows have.
    row->m_rowStep = kRowHeight + kRowGap;

    // The path to the previous level's stone, drawn under the stone.
    RectTransform& points = Ui::CreateRect(root, "Points", {10.0f, 10.0f});
    points.SetAnchoredPosition({0.0f, 0.0f});
    Dots(points.GetNode(), "Off", {214, 226, 240, 255}, {150, 168, 196, 255});
    Dots(points.GetNode(), "On", {255, 214, 80, 255}, {206, 142, 24, 255});
    // The switch is attached after its pages Off and On exist, as is the one for the stone's look
    // below. Keep the pages' names and order when editing them.
    row->m_swtich_points = points.GetNode().AddComponent<SwitchTab>();

    RectTransform& stone = Ui::CreateRect(root, "Stone", kStone, {0.0f, 0.0f});
    row->m_rt_stone = stone.GetNode().Handle();
    Node& s = stone.GetNode();

    // The boss crown floats over the stone, bobbing.
    Image& crown = Picture(s, "BossAni", Crown({255, 206, 60, 255}, {190, 110, 20, 255}),
                           {84.0f, 70.0f}, {0.0f, 86.0f});
    row->m_tr_bossani = crown.GetNode().Handle();
    UtilityTweener* bob = crown.GetNode().AddComponent<UtilityTweener>();
    bob->m_loop = -1;
    // Both steps are relative and cancel out: 12 up and 12 down, 0.6 s each. If the distances
    // differed, the crown would drift away from the stone a little with every round. The row gets
    // the tweener in m_utilityTweener.
    itemtweener up;
    up.anitype = anitype::MoveAnchorPosY;
    up.isrelative = true;
    up.pos = 12.0f;
    up.duration = 0.6f;
    up.ease = Ease::InOutSine;
    itemtweener down = up;
    down.pos = -12.0f;
    bob->m_itemtweeners = {up, down};
    row->m_utilityTweener = bob;

    // Four looks for the same place, in the order Lock, Boss, Current, Prev. Boss and Current are
    // drawn larger, at 1.12 and 1.18, so that they stand out from the ordinary stones on the path.
    RectTransform& choose = Ui::CreateRect(s, "Choose", kStone);
    Look(choose.GetNode(), "Lock", {196, 204, 220, 255}, {128, 138, 160, 255}, {150, 160, 182, 255},
         1.0f);
    Look(choose.GetNode(), "Boss", {176, 98, 236, 255}, {104, 46, 160, 255}, {255, 214, 90, 255},
         1.12f);
    Node& current = Look(choose.GetNode(), "Current", {255, 190, 64, 255}, {214, 118, 20, 255},
                         {255, 255, 255, 255}, 1.18f);
    // The arrow belongs to the Current page, so it appears and vanishes with that look. At 100 up
    // and 50 tall its lower edge is at 75, just above the enlarged stone's top at about 73.
    Picture(current, "Marker", VectorArt::Arrow(VectorArt::Direction::Down, {255, 90, 80, 255}),
            {50.0f, 50.0f}, {0.0f, 100.0f});
    Look(choose.GetNode(), "Prev", {110, 210, 96, 255}, {40, 140, 52, 255}, {236, 255, 226, 255},
         1.0f);
    row->m_swtich_choose = choose.GetNode().AddComponent<SwitchTab>();

    // A child of the stone and not of a look, created after the looks, so one label lies over
    // whichever of them is showing. The dark outline keeps the number readable on all four face
    // colours.
    Text& number = Label(s, "Level", "1", 46, {130.0f, 60.0f}, {0.0f, 6.0f});
    number.SetOutline({0.18f, 0.14f, 0.24f, 0.9f}, 4.0f);
    row->m_lblevel = &number;

    // A speech bubble above and to the side, holding a picture of what waits there.
    Image& bubble =
        Ui::CreateImage(s, "Bubble", kWhite, {136.0f, 88.0f},
                        Svg(VectorArt::RoundedRect(136.0f, 88.0f, 30.0f, {255, 255, 255, 255},
                                                   {255, 176, 64, 255}, 5.0f),
                            {136.0f, 88.0f}));
    bubble.Rect().SetAnchoredPosition({118.0f, 62.0f});
    // Neither the bubble nor its icon takes touches, so a tap or drag that begins on them reaches
    // what lies beneath.
    bubble.SetRaycastTarget(false);
    row->m_rt_bubble = bubble.GetNode().Handle();
    Image& icon =
        Ui::CreateImage(bubble.GetNode(), "Icon", kWhite, ScrollLevelTemplate::kBubbleBox);
    icon.SetRaycastTarget(false);
    row->m_bubble_icon = &icon;

    // Marks the row as an entry of the level list for the scroll list code.
    ScrollListParam* param = root.AddComponent<ScrollListParam>();
    param->templateType = ScrollParam::LevelList;
}

// ---- HomePanel ----------------------------------------------------------------------------------

std::string Sky() {
    // A purely vertical gradient, so a small 72 x 128 picture is enough: it can be stretched to
    // any window without visible distortion.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"72\" height=\"128\" viewBox=\"0 0 72 "
           "128\">"
           "<defs><linearGradient id=\"s\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
           "<stop offset=\"0\" stop-color=\"#5ab4f2\"/><stop offset=\"0.55\" "
           "stop-color=\"#9ad8f6\"/>"
           "<stop offset=\"1\" stop-color=\"#b6e8b0\"/></linearGradient></defs>"
           "<rect width=\"72\" height=\"128\" fill=\"url(#s)\"/></svg>";
}

// Clouds and two hills on a transparent ground, which lets the separate sky show through. The
// nearer, darker hill comes last in the drawing because it has to cover the foot of the one behind
// it.
std::string Hills() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"1280\" viewBox=\"0 0 "
           "720 1280\">"
           "<g fill=\"#ffffff\" fill-opacity=\"0.7\">"
           "<ellipse cx=\"120\" cy=\"260\" rx=\"90\" ry=\"30\"/><ellipse cx=\"180\" cy=\"240\" "
           "rx=\"60\" ry=\"36\"/>"
           "<ellipse cx=\"590\" cy=\"520\" rx=\"100\" ry=\"30\"/><ellipse cx=\"540\" cy=\"500\" "
           "rx=\"60\" ry=\"34\"/>"
           "<ellipse cx=\"150\" cy=\"820\" rx=\"80\" ry=\"26\"/></g>"
           "<path d=\"M0 1060 Q180 960 360 1040 T720 1010 L720 1280 L0 1280 Z\" fill=\"#8fd37a\"/>"
           "<path d=\"M0 1140 Q220 1060 420 1130 T720 1110 L720 1280 L0 1280 Z\" fill=\"#6cbf5c\"/>"
           "</svg>";
}

// Children are drawn in the order they are created, so the order of the blocks is the layering:
// sky, hills, map, shade bands, then the buttons. HomePanel is added first because the list and
// every button below are bound to it.
void BuildHomePanel(Node& root) {
    RectTransform::Of(root).Stretch();
    HomePanel* home = root.AddComponent<HomePanel>();

    Image& sky = Ui::CreateImage(root, "Sky", kWhite, {72.0f, 128.0f}, Svg(Sky(), {72.0f, 128.0f}));
    sky.Rect().Stretch();
    // The sky is the backmost layer and catches touches that nothing above it takes, while the
    // hills let them pass.
    sky.SetRaycastTarget(true);
    Image& hills =
        Ui::CreateImage(root, "Hills", kWhite, {720.0f, 1280.0f}, Svg(Hills(), {720.0f, 1280.0f}));
    hills.Rect().Stretch();
    hills.SetRaycastTarget(false);

    // The map fills the screen; the bars float over it.
    ScrollRect& scroll = Ui::CreateScrollView(root, "LevelMap", {720.0f, 1280.0f});
    RectTransform& mapRect = RectTransform::Of(scroll.GetNode());
    mapRect.Stretch();
    scroll.SetMovementType(ScrollRect::MovementType::Elastic);
    ScrollListUI* list = scroll.GetNode().AddComponent<ScrollListUI>();
    // The list works on the scroll view it shares a node with. Its height and distance are the
    // same constants the row uses, and the two offsets leave room at the ends so that the first
    // and last stones can be scrolled clear of the bars.
    list->BaseScrollRect = &scroll;
    list->m_item_height = kRowHeight;
    list->m_sibling_distance = kRowGap;
    list->m_top_effset = 240.0f;     // under the top bar
    list->m_bottom_effset = 300.0f;  // over the play button
    // The row template goes straight to the list with its builder, which is why Register has no
    // entry for it.
    list->m_item_clone = Template{"ScrollLevelItem", "LevelItem", &BuildLevelRow};
    home->m_scrollListUI = list;

    // The top bar: settings and service on the left, leaderboards and skins on the right, over a
    // band of sky that the map's stones pass under.
    for (int i = 0; i < 24; ++i) {
        // Bands 0 to 11 are evenly 0.9 opaque, the other twelve fade out. Dividing by 13 continues
        // the slope without a step: band 12 gets 0.9 * 12 / 13 = 0.83 and band 23 gets 0.07. The
        // 24 bands of 10 units cover 240, the same as the list's top offset, so change both
        // together.
        const float alpha = i < 12 ? 0.9f : 0.9f * static_cast<float>(24 - i) / 13.0f;
        Image& band =
            Ui::CreateImage(root, "TopShade" + std::to_string(i), {0.29f, 0.65f, 0.92f, alpha},
                            {1600.0f, 10.0f});  // wider than any window's canvas
        band.Rect().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        band.Rect().SetPivot({0.5f, 1.0f});
        band.Rect().SetAnchoredPosition({0.0f, -10.0f * static_cast<float>(i)});
        // The bands are only shade; the map must stay draggable through them.
        band.SetRaycastTarget(false);
    }
    RectTransform& top = Ui::CreateRect(root, "Top", {720.0f, 200.0f});
    // Anchor and pivot both sit at the top centre, so the bar keeps to the upper edge whatever the
    // window's height. The bottom block does the same at the lower edge, and the side column hangs
    // on the left edge at half height.
    top.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    top.SetPivot({0.5f, 1.0f});
    top.SetAnchoredPosition({0.0f, 0.0f});
    Node& t = top.GetNode();
    OnClick(RoundButton(t, "Btn_Setting", VectorArt::Gear({255, 255, 255, 255}), {-290.0f, -80.0f},
                        96.0f, kOrange, "设置"),
            *home, &HomePanel::Btn_Setting);
    OnClick(RoundButton(t, "Btn_KeFu", Headset({255, 255, 255, 255}), {-170.0f, -80.0f}, 96.0f,
                        kBlue, "客服"),
            *home, &HomePanel::Btn_KeFu);
    Button& rank = RoundButton(t, "Btn_Rank", Trophy({255, 255, 255, 255}), {170.0f, -80.0f}, 96.0f,
                               kOrange, "排行榜");
    OnClick(rank, *home, &HomePanel::Btn_Rank);
    Button& skin = RoundButton(t, "Btn_Skin", VectorArt::Hexagon({255, 255, 255, 255}),
                               {290.0f, -80.0f}, 96.0f, kBlue, "皮肤");
    OnClick(skin, *home, &HomePanel::Btn_Skin);

    // The left column: the reward dialogs.
    RectTransform& side = Ui::CreateRect(root, "Side", {140.0f, 420.0f});
    side.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    side.SetAnchoredPosition({80.0f, 120.0f});
    Node& sd = side.GetNode();
    OnClick(RoundButton(sd, "Btn_YXQDialog", VectorArt::Plus({255, 255, 255, 255}), {0.0f, 140.0f},
                        88.0f, kGreen, "添加到桌面"),
            *home, &HomePanel::Btn_YXQDialog);
    Button& subscribe = RoundButton(sd, "Btn_SubscribeDialog", Gift({255, 255, 255, 255}),
                                    {0.0f, 0.0f}, 88.0f, kRed, "订阅");
    OnClick(subscribe, *home, &HomePanel::Btn_SubscribeDialog);
    // The only side button whose node the panel keeps, so that HomePanel can address it after the
    // build.
    home->m_ObjBtnSubscribe = subscribe.GetNode().Handle();
    OnClick(RoundButton(sd, "Btn_InviteDialog", VectorArt::Share({255, 255, 255, 255}),
                        {0.0f, -140.0f}, 88.0f, kBlue, "邀请"),
            *home, &HomePanel::Btn_InviteDialog);

    // The play button at the bottom.
    RectTransform& bottom = Ui::CreateRect(root, "Bottom", {720.0f, 240.0f});
    bottom.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    bottom.SetPivot({0.5f, 0.0f});
    bottom.SetAnchoredPosition({0.0f, 0.0f});
    Button& play = GlossButton(bottom.GetNode(), "Btn_Play", {400.0f, 124.0f}, {0.0f, 120.0f},
                               kGreen, "开始游戏", 54);
    OnClick(play, *home, &HomePanel::Btn_Play);
    play.GetNode().AddComponent<DefaultButton>();
    UtilityTweener* pulse = play.GetNode().AddComponent<UtilityTweener>();
    pulse->m_isawakeplay = true;
    pulse->m_loop = -1;
    // Absolute scales, unlike the crown's relative steps: 1.06 and back to 1 in 0.7 s each, so the
    // button returns to its exact size. The second step copies type, duration and easing from the
    // first and changes only the target.
    itemtweener grow;
    grow.anitype = anitype::Scale;
    grow.pos3 = {1.06f, 1.06f, 1.0f};
    grow.duration = 0.7f;
    grow.ease = Ease::InOutSine;
    itemtweener shrink = grow;
    shrink.pos3 = {1.0f, 1.0f, 1.0f};
    pulse->m_itemtweeners = {grow, shrink};
}

// ---- SettingPanel and PauseDialog
// ----------------------------------------------------------------

// The card of either dialog with its ribbon and the four setting rows; answers the card.
Node& SettingCard(Node& root, SettingToggles& owner, const char* title, glm::vec2 size,
                  float rowsTop) {
    // The backdrop is a child of the root and the card sits in "Middle", whose handle the owner
    // receives. That separates them, so the card can be moved or scaled without the backdrop.
    Backdrop(root);
    RectTransform& middle = Ui::CreateRect(root, "Middle", size);
    owner.m_middle_tr = middle.GetNode().Handle();
    Image& card = Card(middle.GetNode(), size, {0.0f, 0.0f});
    Ribbon(middle.GetNode(), title, kOrange, {0.0f, size.y / 2.0f - 8.0f});
    Node& c = card.GetNode();
    const float width = size.x - 80.0f;
    const Rgba8 white{255, 255, 255, 255};
    // Rows go down in steps of 120 from rowsTop. With 320 for the settings they sit at 320, 200,
    // 80 and -40; with 230 for the pause dialog, at 230, 110, -10 and -130. The callers place
    // their own controls below the last row, so a fifth row or a wider step means moving those
    // too.
    Toggle& music = SettingRow(c, "Toggle_Music", MusicNote(white), "音乐", {0.0f, rowsTop}, width);
    Toggle& effects = SettingRow(c, "Toggle_SoundEffset", Speaker(white), "音效",
                                 {0.0f, rowsTop - 120.0f}, width);
    Toggle& shake =
        SettingRow(c, "Toggle_Shake", Vibration(white), "震动", {0.0f, rowsTop - 240.0f}, width);
    Toggle& numbers = SettingRow(c, "Toggle_HexagonNum", NumberBadge(white), "显示数量",
                                 {0.0f, rowsTop - 360.0f}, width);
    // The pointers are stored before the handlers are connected, so a handler that runs can
    // already find all four toggles through its owner.
    owner.m_toggle_music = &music;
    owner.m_toggle_seffset = &effects;
    owner.m_toggle_shake = &shake;
    owner.m_toggle_shownum = &numbers;
    OnToggle(music, owner, &SettingToggles::Toggle_Music);
    OnToggle(effects, owner, &SettingToggles::Toggle_SoundEffset);
    OnToggle(shake, owner, &SettingToggles::Toggle_Shake);
    OnToggle(numbers, owner, &SettingToggles::Toggle_HexagonNum);
    return c;
}

// The size has to be that of the card itself, as the place is counted from its centre: for 620 x
// 1000 the button lands at 286, 476, which is 24 in from both edges of the corner.
Button& CloseCorner(Node& card, const char* handlerName, glm::vec2 size) {
    return RoundButton(card, handlerName, VectorArt::CloseCross({255, 255, 255, 255}),
                       {size.x / 2.0f - 24.0f, size.y / 2.0f - 24.0f}, 76.0f, kRed);
}

void BuildSettingPanel(Node& root) {
    SettingPanel* panel = root.AddComponent<SettingPanel>();
    const glm::vec2 size{620.0f, 1000.0f};
    Node& card = SettingCard(root, *panel, "设置", size, 320.0f);
    // Has to come after SettingCard, which brings the "Title" node searched for here. The result
    // is used directly, so that node must exist and keep its name.
    panel->m_lbtitle = root.FindInChildren("Title")->GetComponent<Text>();

    // The label is 430 wide around -60 and ends at 155; the copy button begins at 228 - 60 = 168.
    // Aligned left, a longer ID grows towards the button, so keep this gap when resizing either
    // one.
    Text& id = Label(card, "OpenId", "ID:", 24, {430.0f, 40.0f}, {-60.0f, -180.0f}, kSoftInk);
    id.SetAlignment(TextAnchor::MiddleLeft);
    panel->m_lbOpenId = &id;
    OnClick(GlossButton(card, "Btn_Copy", {120.0f, 60.0f}, {228.0f, -180.0f}, kBlue, "复制", 28),
            *panel, &SettingPanel::Btn_Copy);
    Text& version =
        Label(card, "Version", "Version:", 26, {500.0f, 40.0f}, {0.0f, -236.0f}, kSoftInk);
    panel->m_lbVersion = &version;
    OnClick(GlossButton(card, "Btn_OpenPrivacyPolicy", {250.0f, 76.0f}, {-136.0f, -326.0f}, kGreen,
                        "隐私政策", 32),
            *panel, &SettingPanel::Btn_OpenPrivacyPolicy);
    OnClick(GlossButton(card, "Btn_OpenUserAgreement", {250.0f, 76.0f}, {136.0f, -326.0f}, kGreen,
                        "用户协议", 32),
            *panel, &SettingPanel::Btn_OpenUserAgreement);
    Text& languageCaption =
        Label(card, "LanguageCaption", "语言", 30, {200.0f, 64.0f}, {-166.0f, -420.0f}, kInk);
    languageCaption.SetAlignment(TextAnchor::MiddleLeft);
    Button& language = GlossButton(card, "Btn_Language", {300.0f, 68.0f}, {110.0f, -420.0f},
                                   kOrange, "跟随系统", 30);
    // The caption to change is the button's own "Text" child. If there is none, m_lbLanguage is
    // left as it was.
    if (Node* text = language.GetNode().Find("Text"))
        panel->m_lbLanguage = text->GetComponent<Text>();
    OnClick(language, *panel, &SettingPanel::Btn_Language);
    OnClick(CloseCorner(card, "Btn_Back", size), *panel, &SettingPanel::Btn_Back);
    // The back key runs the same handler as the corner cross, so both ways of closing behave
    // alike.
    OnBack(root, *panel, &SettingPanel::Btn_Back);
}

// ---- SettingDebugUI (inside the pause dialog)
// ----------------------------------------------------

Button& DebugButton(Node& parent, const char* handlerName, std::string_view label, glm::vec2 at) {
    // One size and colour for all debug buttons. The 164 width fits the 176 column step used below
    // and leaves 12 between neighbours.
    Button& button = GlossButton(parent, handlerName, {164.0f, 50.0f}, at, kBlue, label, 24);
    return button;
}

// Two dark strips above and below the pause card: the level jump and the limit on top, the
// coins, props and video count below.
void BuildDebugPanel(Node& root) {
    // Stretched over the whole dialog, so that its strips can hang on the screen's edges and not
    // on the card's.
    RectTransform& panel = Ui::CreateStretched(root, "SettingDebugUI");
    SettingDebugUI* debug = panel.GetNode().AddComponent<SettingDebugUI>();
    Node& p = panel.GetNode();
    const glm::vec4 strip{0.04f, 0.06f, 0.14f, 0.88f};

    Image& top = Ui::CreateImage(p, "Top", strip, {720.0f, 180.0f});
    top.Rect().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    top.Rect().SetPivot({0.5f, 1.0f});
    top.Rect().SetAnchoredPosition({0.0f, 0.0f});
    Node& t = top.GetNode();
    Slider& slider = Ui::CreateSlider(t, "Slider_Change", {400.0f, 24.0f});
    RectTransform::Of(slider.GetNode()).SetAnchoredPosition({-110.0f, 34.0f});
    debug->m_Slider = &slider;
    {
        // The listener keeps a Ref and asks it on each change, so a slider event that arrives
        // after the component is gone does nothing. A captured raw pointer would be left dangling.
        const Ref<SettingDebugUI> self(debug);
        slider.onValueChanged.AddListener([self](float v) {
            if (SettingDebugUI* d = self.Get()) d->Slider_Change(v);
        });
    }
    debug->m_lbLevel = &Label(t, "Level", "1", 30, {100.0f, 44.0f}, {150.0f, 34.0f});
    OnClick(DebugButton(t, "Btn_Jump", "跳转", {270.0f, 34.0f}), *debug, &SettingDebugUI::Btn_Jump);
    debug->m_lbLimit = &Label(t, "Limit", "limit:150", 28, {200.0f, 44.0f}, {-240.0f, -40.0f});
    OnClick(DebugButton(t, "Btn_LimitMinus", "限制-50", {-40.0f, -40.0f}), *debug,
            &SettingDebugUI::Btn_LimitMinus);
    OnClick(DebugButton(t, "Btn_LimitAdd", "限制+50", {140.0f, -40.0f}), *debug,
            &SettingDebugUI::Btn_LimitAdd);

    // Above the banner's place at the bottom of the screen.
    Image& bottom = Ui::CreateImage(p, "Bottom", strip, {720.0f, 164.0f});
    bottom.Rect().SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    bottom.Rect().SetPivot({0.5f, 0.0f});
    // Raised by 98 and 164 tall, the strip covers the heights from 98 to 262 and leaves the space
    // under it free.
    bottom.Rect().SetAnchoredPosition({0.0f, 98.0f});
    Node& b = bottom.GetNode();
    struct Entry {
        const char* name;
        const char* label;
        void (SettingDebugUI::*handler)();
    };
    // The order decides the place: the first four entries fill the upper row, the last four the
    // lower one, so that each "clear" button stands under the "add" button for the same item.
    const Entry entries[] = {
        {"Btn_AddCoin", "金币+10000", &SettingDebugUI::Btn_AddCoin},
        {"Btn_AddHammer", "锤子+5", &SettingDebugUI::Btn_AddHammer},
        {"Btn_AddMover", "交换+5", &SettingDebugUI::Btn_AddMover},
        {"Btn_AddRefresher", "刷新+5", &SettingDebugUI::Btn_AddRefresher},
        {"Btn_ClearCoin", "清空金币", &SettingDebugUI::Btn_ClearCoin},
        {"Btn_ClearHammer", "清空锤子", &SettingDebugUI::Btn_ClearHammer},
        {"Btn_ClearMover", "清空交换", &SettingDebugUI::Btn_ClearMover},
        {"Btn_ClearRefresher", "清空刷新", &SettingDebugUI::Btn_ClearRefresher},
    };
    // The bound must match the number of entries. Column is i % 4 and row is i / 4 in whole
    // numbers: entry 5, Btn_ClearHammer, gets x = -264 + 176 = -88 and y = 54 - 54 = 0.
    for (int i = 0; i < 8; ++i) {
        const glm::vec2 at{-264.0f + 176.0f * static_cast<float>(i % 4),
                           54.0f - 54.0f * static_cast<float>(i / 4)};
        OnClick(DebugButton(b, entries[i].name, entries[i].label, at), *debug, entries[i].handler);
    }
    // The third row of the same grid, at -54. The text takes the left part, and the two buttons
    // use the x of the third and fourth columns, 88 and 264.
    debug->m_lbVideoInfo = &Label(b, "VideoInfo", "", 24, {380.0f, 44.0f}, {-160.0f, -54.0f});
    OnClick(DebugButton(b, "Btn_VideoAdd", "视频+1", {88.0f, -54.0f}), *debug,
            &SettingDebugUI::Btn_VideoAdd);
    OnClick(DebugButton(b, "Btn_VideoMinus", "视频-1", {264.0f, -54.0f}), *debug,
            &SettingDebugUI::Btn_VideoMinus);
}

void BuildPauseDialog(Node& root) {
    PauseDialog* pause = root.AddComponent<PauseDialog>();
    const glm::vec2 size{620.0f, 760.0f};
    // The card is shorter than the settings card, so the rows start at 230 and end at -130, above
    // the resume button at -238.
    Node& card = SettingCard(root, *pause, "暂停", size, 230.0f);
    Button& resume =
        GlossButton(card, "Btn_Close", {420.0f, 96.0f}, {0.0f, -238.0f}, kGreen, "继续游戏", 44);
    OnClick(resume, *pause, &PauseDialog::Btn_Close);
    resume.GetNode().AddComponent<DefaultButton>();
    OnClick(GlossButton(card, "Btn_BackHome", {250.0f, 80.0f}, {-136.0f, -330.0f}, kBlue,
                        "返回首页", 34),
            *pause, &PauseDialog::Btn_BackHome);
    OnClick(GlossButton(card, "Btn_RePlay", {250.0f, 80.0f}, {136.0f, -330.0f}, kOrange, "重新开始",
                        34),
            *pause, &PauseDialog::Btn_RePlay);
    // Back resumes the game just as the large button does; leaving or restarting needs its own
    // button.
    OnBack(root, *pause, &PauseDialog::Btn_Close);
    // Built last, so the debug strips lie over the backdrop and the card.
    BuildDebugPanel(root);
}

// ---- QuitDialog
// -----------------------------------------------------------------------------------

void BuildQuitDialog(Node& root) {
    QuitDialog* dialog = root.AddComponent<QuitDialog>();
    Backdrop(root);
    const glm::vec2 size{560.0f, 420.0f};
    RectTransform& middle = Ui::CreateRect(root, "Middle", size);
    Image& card = Card(middle.GetNode(), size, {0.0f, 0.0f});
    Ribbon(middle.GetNode(), "退出游戏", kOrange, {0.0f, size.y / 2.0f - 8.0f});
    Label(card.GetNode(), "Question", QuitDialog::kQuestion, 38, {480.0f, 80.0f}, {0.0f, 40.0f},
          kInk);
    Button& cancel = GlossButton(card.GetNode(), "Btn_Cancel", {220.0f, 88.0f}, {-122.0f, -110.0f},
                                 kGreen, "取消", 38);
    OnClick(cancel, *dialog, &QuitDialog::Btn_Cancel);
    // Cancel is the default button and also answers the back key, so only a press on the red
    // button reaches Btn_Quit.
    cancel.GetNode().AddComponent<DefaultButton>();
    OnClick(GlossButton(card.GetNode(), "Btn_Quit", {220.0f, 88.0f}, {122.0f, -110.0f}, kRed,
                        "退出", 38),
            *dialog, &QuitDialog::Btn_Quit);
    OnBack(root, *dialog, &QuitDialog::Btn_Cancel);
    // Played once the card is complete, and on "Middle" alone: the backdrop is its sibling and
    // stays out of the animation.
    UITool::PlayOpeningAni(middle.GetNode());
}

// The back key with no dialog open: in a level it pauses, as the pause button does; on the home
// screen it asks before the game closes.
void BackWithoutDialog() {
    App* app = App::Instance();
    if (app == nullptr) return;
    // A running game decides the branch, and the branch returns in every case. The quit question
    // therefore cannot come up during a level, even when there is no info layer to pause with.
    if (App::hexGame() != nullptr) {
        Node* display = app->InGameDisplay();
        HexInfoLayer* info = display != nullptr ? display->GetComponent<HexInfoLayer>() : nullptr;
        // Does nothing while a pause dialog is already under the display, so repeated presses do
        // not stack dialogs. Testing info first also covers display, since info is null whenever
        // display is.
        if (info != nullptr && display->FindInChildren("PauseDialog") == nullptr) info->Btn_Pause();
        return;
    }
    Node* panels = app->mRTPanelParent.Get();
    Node* dialogs = app->mRTDialogParent.Get();
    // Asks only while the home panel is in place; with a parent gone or another panel showing, the
    // key has no effect.
    if (panels == nullptr || dialogs == nullptr || panels->Find("HomePanel") == nullptr) return;
    // The check goes by node name, so a second press finds the open question and adds no other.
    // The template key must be registered by then.
    if (dialogs->Find("QuitDialog") == nullptr) Instantiate(kQuitDialog, dialogs);
}

}  // namespace

// Has to run before any of these keys is instantiated. Only builder functions are handed over
// here; the nodes come into being when a template is instantiated.
void Register() {
    UiInput::SetBackFallback(&BackWithoutDialog);
    RewardTemplates::Register();
    RankTemplates::Register();
    SkinTemplates::Register();
    TemplateRegistry::Register(kHomePanel, &BuildHomePanel);
    TemplateRegistry::Register(kSettingPanel, &BuildSettingPanel);
    TemplateRegistry::Register(kPauseDialog, &BuildPauseDialog);
    TemplateRegistry::Register(kQuitDialog, &BuildQuitDialog);
}

// Mirrors the template part of Register: a key or template group added there needs its counterpart
// here, or its entry would remain.
void Unregister() {
    RewardTemplates::Unregister();
    RankTemplates::Unregister();
    SkinTemplates::Unregister();
    TemplateRegistry::Unregister(kHomePanel);
    TemplateRegistry::Unregister(kSettingPanel);
    TemplateRegistry::Unregister(kPauseDialog);
    TemplateRegistry::Unregister(kQuitDialog);
}

}  // namespace hex::ScreenTemplates
