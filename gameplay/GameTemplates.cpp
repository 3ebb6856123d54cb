// The game's templates, built in code: the game world ("Game": the game controller with its
// level controller), the in-game display ("infoLayer"), the opening banner ("OpeningPanel") and
// the props' panels and dialog (PropTemplates). Laid out on the 720 × 1280 reference
// canvas (y up, origin at the centre).

#include "gameplay/GameTemplates.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/ConfettiShower.h"
#include "gameplay/HexGame.h"
#include "gameplay/HexInfoLayer.h"
#include "gameplay/OpeningPanel.h"
#include "gameplay/PropArt.h"
#include "gameplay/PropItem.h"
#include "gameplay/PropTemplates.h"
#include "gameplay/ScreenArt.h"
#include "runtime/DangerBreathe.h"
#include "runtime/HexLevel.h"
#include "runtime/LevelPrefabs.h"

namespace hex {
namespace {

using ScreenArt::kWhite;
using ScreenArt::Label;
using ScreenArt::OnClick;
using ScreenArt::Picture;
using ScreenArt::Svg;

constexpr Rgba8 kPanel{255, 252, 244, 240};
constexpr Rgba8 kPanelEdge{255, 214, 140, 255};
// Text and outline colours run from 0 to 1 per channel, while the Rgba8 shapes above take bytes
// from 0 to 255.
constexpr glm::vec4 kInkColor{0.34f, 0.23f, 0.16f, 1.0f};
constexpr glm::vec4 kTitleOutline{0.55f, 0.27f, 0.08f, 1.0f};

Image& Panel(Node& parent, std::string name, glm::vec2 size, glm::vec2 at, Rgba8 fill, Rgba8 edge,
             float radius) {
    Image& image =
        Ui::CreateImage(parent, std::move(name), kWhite, size,
                        VectorArt::RoundedRectSprite(size.x, size.y, radius, fill, edge, 4.0f));
    image.Rect().SetAnchoredPosition(at);
    // A panel is decoration: with raycasts off, a tap on it goes on to whatever lies beneath.
    image.SetRaycastTarget(false);
    return image;
}

// A round button with an icon, named after its handler (scripts tap it by that name).
Button& IconButton(Node& parent, const char* name, std::string iconSvg, glm::vec2 at, Rgba8 face,
                   Rgba8 rim) {
    Button& button = Ui::CreateButton(parent, name, {92.0f, 92.0f},
                                      Svg(VectorArt::Circle(face, rim, 6.0f), {92.0f, 92.0f}));
    RectTransform::Of(button.GetNode()).SetAnchoredPosition(at);
    Picture(button.GetNode(), "Icon", std::move(iconSvg), {50.0f, 50.0f}, {0.0f, 0.0f});
    return button;
}

// A target counter: an icon and "0/N" on a pill.
Text& TargetItem(Node& parent, const char* name, std::string iconSvg) {
    RectTransform& item = Ui::CreateRect(parent, name, {200.0f, 62.0f});
    Panel(item.GetNode(), "Pill", {200.0f, 62.0f}, {0.0f, 0.0f}, {255, 240, 214, 255}, kPanelEdge,
          31.0f);
    // From the pill's centre, the icon spans x -93 to -43 and the number box -41 to 89, which
    // leaves 2 units between them and keeps both inside the pill's ±100.
    Picture(item.GetNode(), "Icon", std::move(iconSvg), {50.0f, 50.0f}, {-68.0f, 0.0f});
    return Label(item.GetNode(), "Num", "0/0", 32, {130.0f, 50.0f}, {24.0f, 0.0f}, kInkColor);
}

// A prop button: a rounded tile with the prop's icon, its count badge or plus badge when the prop
// is unlocked, and a padlock with the unlock level while it is locked.
Node& PropPlace(Node& parent, const char* name, PropType type, glm::vec2 at, PQDC& guard) {
    // The PropItem keeps the address of `guard`, so the guard must outlive the button.
    // BuildInfoLayer passes a member of the HexInfoLayer on the root above, one object shared by
    // the three props.
    Button& button =
        Ui::CreateButton(parent, name, {136.0f, 136.0f},
                         VectorArt::RoundedRectSprite(136.0f, 136.0f, 36.0f, {255, 250, 238, 255},
                                                      kPanelEdge, 5.0f));
    RectTransform::Of(button.GetNode()).SetAnchoredPosition(at);
    PropItem& item = *button.GetNode().AddComponent<PropItem>();
    item.m_PropType = type;
    item.sRefreshPQDC = &guard;

    RectTransform& unlocked = Ui::CreateStretched(button.GetNode(), "Unlocker");
    Picture(unlocked.GetNode(), "Icon", PropArt::Icon(type), {96.0f, 96.0f}, {0.0f, 4.0f});
    Image& badge = Picture(unlocked.GetNode(), "Count",
                           VectorArt::Circle({240, 86, 70, 255}, {255, 255, 255, 255}, 8.0f),
                           {50.0f, 50.0f}, {52.0f, 52.0f});
    Text& count =
        Label(badge.GetNode(), "Num", "0", PropItem::kSmallCountFont, {46.0f, 40.0f}, {0.0f, 0.0f});
    count.SetOutline({0.5f, 0.1f, 0.08f, 1.0f}, 2.0f);
    // Plus and count badges take the same corner, so they are meant to show one at a time. At 52
    // with a size of 50 they reach 77, 9 units past the tile's edge at 68.
    Image& plus =
        Picture(unlocked.GetNode(), "Add", PropArt::PlusBadge(), {50.0f, 50.0f}, {52.0f, 52.0f});
    item.m_ObjUnlocker = unlocked.GetNode().Handle();
    item.m_ObjCountParent = badge.GetNode().Handle();
    item.m_lbCount = &count;
    item.m_ObjAdd = plus.GetNode().Handle();

    RectTransform& locked = Ui::CreateStretched(button.GetNode(), "Locker");
    Image& grey =
        Picture(locked.GetNode(), "Icon", PropArt::Icon(type), {84.0f, 84.0f}, {0.0f, 14.0f});
    grey.SetColor({0.55f, 0.55f, 0.55f, 0.55f});
    Picture(locked.GetNode(), "Lock", PropArt::LockIcon(), {52.0f, 52.0f}, {0.0f, 18.0f});
    Image& strip = Picture(locked.GetNode(), "DescStrip",
                           VectorArt::RoundedRect(124, 36, 18, {120, 84, 60, 220}), {124.0f, 36.0f},
                           {0.0f, -42.0f});
    Text& desc =
        Label(strip.GetNode(), "Desc", PropItem::kLockedDesc, 20, {116.0f, 32.0f}, {0.0f, 0.0f});
    desc.SetWrap(false);
    desc.SetBestFit(true, 11);  // one line in every language
    item.m_lbDesc = &desc;
    item.m_ObjLocker = locked.GetNode().Handle();
    // Hidden once it is built, so the locked and unlocked looks, which fill the same tile, do not
    // draw over each other.
    locked.GetNode().SetActive(false);

    OnClick(button, item, &PropItem::Btn_Clicked);
    return button.GetNode();
}

// An empty node used for its position alone. It is placed from the parent's centre, so its
// distance from the screen's edges changes with the screen height, unlike BottomAnchor's.
RectTransform& Anchor(Node& parent, const char* name, glm::vec2 at) {
    return Ui::CreateRect(parent, name, {10.0f, 10.0f}, at);
}

// A point `above` units over the bottom edge of the screen: the selector row and what flies to
// it keep their distance from the prop bar on every screen height.
RectTransform& BottomAnchor(Node& parent, const char* name, float x, float above) {
    RectTransform& rect = Ui::CreateRect(parent, name, {10.0f, 10.0f});
    // Both anchors sit at the middle of the parent's lower edge, so x counts from the centre and y
    // from the bottom. With `above` at 310, the point is at -330 from the centre of a 1280-high
    // parent and at -470 in a 1560-high one. The parent has to span the screen for this to hold.
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetAnchoredPosition({x, above});
    return rect;
}

// ---- The game world ----------------------------------------------------------------------------

void BuildGame(Node& root) {
    HexGame* game = root.AddComponent<HexGame>();
    HexLevel* level = root.AddComponent<HexLevel>();
    game->mPrefabs = LevelPrefabs::FromRegistry();
    game->mLevel = level;
    // Init comes last, so the game it is handed already has its prefabs and its level set.
    level->Init(*game);
}

// ---- The in-game display -----------------------------------------------------------------------

void BuildInfoLayer(Node& root) {
    // Children are made back to front, since later siblings draw over earlier ones: the danger
    // pulse comes first and the confetti last. As each part is made, its handle or component is
    // written into HexInfoLayer or one of its helper components, so moving a block changes what
    // covers what.
    RectTransform::Of(root).Stretch();
    HexInfoLayer& info = *root.AddComponent<HexInfoLayer>();

    // The low-space pulse sits under everything else of the display.
    if (Node* danger = Instantiate(RuntimeAssets::kDangerBreathe, &root)) {
        danger->SetName("DangerBreathe");
        info.m_DangerBreath = danger->GetComponent<DangerBreathe>();
    }

    // The top block: level, targets, pause and skin.
    RectTransform& top = Ui::CreateRect(root, "PackTop", {720.0f, 300.0f});
    // Anchors and pivot at the top edge hang the block from the top of the screen at every height.
    // Its children are still placed from its centre, 150 units down, so a child at y 84 lies 66
    // units below the screen's edge.
    top.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    top.SetPivot({0.5f, 1.0f});
    top.SetAnchoredPosition({0.0f, 0.0f});
    info.m_rtPackTop = top.GetNode().Handle();
    Node& t = top.GetNode();

    Button& pause = IconButton(t, "Btn_Pause", VectorArt::Pause({255, 255, 255, 255}),
                               {-298.0f, 84.0f}, {255, 160, 64, 255}, {255, 236, 200, 255});
    info.m_btnPause = pause.GetNode().Handle();
    Button& skin =
        IconButton(t, "Btn_Skin", VectorArt::Hexagon({255, 255, 255, 255}, {0, 0, 0, 0}, 0.0f),
                   {298.0f, 84.0f}, {120, 170, 255, 255}, {226, 236, 255, 255});
    info.m_btnSkin = skin.GetNode().Handle();
    {
        // The listeners hold a Ref and look the layer up at each click, so a click that comes
        // after the layer has gone does nothing.
        const Ref<HexInfoLayer> self(&info);
        pause.onClick.AddListener([self] {
            if (HexInfoLayer* i = self.Get()) i->Btn_Pause();
        });
        skin.onClick.AddListener([self] {
            if (HexInfoLayer* i = self.Get()) i->Btn_Skin();
        });
    }

    // The level title on a ribbon.
    Image& ribbon = Panel(t, "LevelRibbon", {250.0f, 84.0f}, {0.0f, 84.0f}, {255, 176, 64, 255},
                          {255, 236, 196, 255}, 42.0f);
    Text& level = Label(ribbon.GetNode(), "Level", "第1关", 46, {240.0f, 70.0f}, {0.0f, 2.0f});
    level.SetOutline(kTitleOutline, 4.0f);
    info.m_lbLevel = &level;
    // The tag straddles the ribbon's upper right corner: x 80 to 176 against an edge at 125, y 18
    // to 58 against a top at 42. As the ribbon's child, it moves with it.
    Image& boss = Panel(ribbon.GetNode(), "IcBoss", {96.0f, 40.0f}, {128.0f, 38.0f},
                        {220, 48, 72, 255}, {255, 220, 220, 255}, 20.0f);
    Label(boss.GetNode(), "Text", "BOSS", 24, {90.0f, 34.0f}, {0.0f, 0.0f})
        .SetOutline({0.4f, 0.0f, 0.1f, 1.0f}, 2.0f);
    info.m_objIcBoss = boss.GetNode().Handle();

    // The targets.
    RectTransform& targets = Ui::CreateRect(t, "Targets", {600.0f, 150.0f});
    // Centred at -44 and 150 high, the block spans y 31 to -119: 11 units under the ribbon's lower
    // edge at 42, and inside the top block, which ends at -150.
    targets.SetAnchoredPosition({0.0f, -44.0f});
    LevelTargetComp& tc = *targets.GetNode().AddComponent<LevelTargetComp>();
    info.mLevelTargetComp = &tc;

    RectTransform& scoreBlock = Ui::CreateRect(targets.GetNode(), "ScoreTarget", {520.0f, 64.0f});
    scoreBlock.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    scoreBlock.SetPivot({0.5f, 1.0f});
    scoreBlock.SetAnchoredPosition({0.0f, 0.0f});
    tc.m_target_obj = scoreBlock.GetNode().Handle();
    Panel(scoreBlock.GetNode(), "Track", {440.0f, 40.0f}, {30.0f, 0.0f}, {120, 84, 60, 200},
          {255, 236, 200, 255}, 20.0f);
    // The fill is 8 units smaller than the track both ways and shares its centre at x 30, which
    // leaves a 4-unit margin all round. Its corner radius is 4 less as well (16 against 20), so
    // the curves stay parallel; change the two together.
    Image& fill = Ui::CreateImage(
        scoreBlock.GetNode(), "Fill", kWhite, {432.0f, 32.0f},
        Svg(VectorArt::GradientRoundedRect(432, 32, 16, {128, 236, 110, 255}, {52, 184, 78, 255}),
            {432.0f, 32.0f}));
    fill.Rect().SetAnchoredPosition({30.0f, 0.0f});
    // A filled image uncovers its sprite from the left instead of being resized, so the rounded
    // ends keep their shape. An amount of 0.5 shows 216 of the 432 units; the bar starts empty.
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillOrigin(Image::kOriginLeft);
    fill.SetFillAmount(0.0f);
    fill.SetRaycastTarget(false);
    tc.m_target_progress_img = &fill;
    Text& scoreNum = Label(scoreBlock.GetNode(), "Num", "0/0", 30, {300.0f, 40.0f}, {30.0f, 0.0f});
    scoreNum.SetOutline({0.1f, 0.35f, 0.1f, 1.0f}, 3.0f);
    tc.m_target_lbnumtxt = &scoreNum;
    // The icon spans x -254 to -190 and so ends just where the track begins (30 - 220 = -190).
    Image& scoreIcon = Picture(scoreBlock.GetNode(), "ScoreIcon",
                               VectorArt::Hexagon({255, 196, 64, 255}, {255, 255, 255, 255}, 8.0f),
                               {64.0f, 64.0f}, {-222.0f, 0.0f});
    tc.m_rtScoreIcon = scoreIcon.GetNode().Handle();

    // The row of board and ice counters; its top padding clears the score block when one shows.
    RectTransform& rowRect = Ui::CreateStretched(targets.GetNode(), "Row");
    HorizontalLayoutGroup& row = *rowRect.GetNode().AddComponent<HorizontalLayoutGroup>();
    row.SetChildAlignment(TextAnchor::UpperCenter);
    tc.m_group_horlayout = &row;
    // Two layouts are nested: the outer one places this group as a whole, the inner one spaces the
    // counters. The width fits two counters exactly: 200 + 30 + 200 = 430.
    RectTransform& group = Ui::CreateRect(rowRect.GetNode(), "Items", {430.0f, 62.0f});
    HorizontalLayoutGroup& items = *group.GetNode().AddComponent<HorizontalLayoutGroup>();
    items.SetChildAlignment(TextAnchor::MiddleCenter);
    items.SetSpacing(30.0f);
    tc.m_group_checkbox = group.GetNode().Handle();
    tc.m_board_lbnumtxt = &TargetItem(
        group.GetNode(), "BoardTarget",
        VectorArt::RoundedRect(100, 100, 18, {196, 132, 72, 255}, {120, 72, 36, 255}, 8.0f));
    tc.m_ice_lbnumtxt =
        &TargetItem(group.GetNode(), "IceTarget",
                    VectorArt::Hexagon({176, 226, 255, 255}, {86, 160, 230, 255}, 8.0f));

    // The selector row's places and the prop bar: one block, lifted clear of a bottom banner.
    RectTransform& bottom = Ui::CreateStretched(root, "BottomBlock");
    info.m_rtBottomBlock = bottom.GetNode().Handle();
    // Left to right, the places fall at x -230, 0 and 230, and the array index follows that order.
    for (int i = 0; i < 3; ++i) {
        RectTransform& a =
            BottomAnchor(bottom.GetNode(), ("SelectorPos" + std::to_string(i)).c_str(),
                         -230.0f + 230.0f * static_cast<float>(i), 310.0f);
        info.rtPosArr[static_cast<std::size_t>(i)] = a.GetNode().Handle();
    }
    // At the row's own height but 200 units beyond the right edge of the 720-wide canvas (560
    // against 360), so a move from here into the row is level.
    info.rtSelectorFrom =
        BottomAnchor(bottom.GetNode(), "SelectorFrom", 560.0f, 310.0f).GetNode().Handle();
    // A child of the root, not of the bottom block, so lifting that block leaves it where it is:
    // 60 units below the screen's lower edge.
    info.m_rtBoomPos = BottomAnchor(root, "BoomPos", 0.0f, -60.0f).GetNode().Handle();

    // The bar of prop buttons.
    RectTransform& bar = Ui::CreateRect(bottom.GetNode(), "PropParent", {720.0f, 190.0f});
    bar.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // With the pivot on its lower edge, the bar stands on the block's bottom and reaches up to
    // 190, 120 units short of the selector row at 310.
    bar.SetPivot({0.5f, 0.0f});
    bar.SetAnchoredPosition({0.0f, 0.0f});
    info.m_rtPropParent = bar.GetNode().Handle();
    Panel(bar.GetNode(), "Shelf", {600.0f, 170.0f}, {0.0f, 0.0f}, {255, 246, 228, 200}, kPanelEdge,
          48.0f);
    // Tiles 136 wide at steps of 180 leave gaps of 44, and the outer ones end at ±248, inside the
    // shelf's ±300.
    Node& hammer =
        PropPlace(bar.GetNode(), "Prop_Hammer", PropType::Hammer, {-180.0f, 0.0f}, info.mPropPQDC);
    Node& mover =
        PropPlace(bar.GetNode(), "Prop_Mover", PropType::Mover, {0.0f, 0.0f}, info.mPropPQDC);
    Node& refresher = PropPlace(bar.GetNode(), "Prop_Refresher", PropType::Refresher,
                                {180.0f, 0.0f}, info.mPropPQDC);
    info.m_rtPropHammer = hammer.Handle();
    info.m_rtPropMover = mover.Handle();
    info.m_rtPropRefresher = refresher.Handle();
    info.m_PropArr = {hammer.Handle(), mover.Handle(), refresher.Handle()};

    // The celebration's burst points: the lower corners and the top.
    info.m_psLeft = BottomAnchor(root, "PsLeft", -340.0f, 160.0f).GetNode().Handle();
    info.m_psRight = BottomAnchor(root, "PsRight", 340.0f, 160.0f).GetNode().Handle();
    // Placed from the centre, 20 units above the top edge of a 1280-high canvas (660 against 640);
    // on a taller one it falls below the edge.
    info.m_psTop = Anchor(root, "PsTop", {0.0f, 660.0f}).GetNode().Handle();

    // The debug strip.
    RectTransform& debug = Ui::CreateRect(root, "DebugInfoLayer", {720.0f, 60.0f});
    debug.SetAnchoredPosition({0.0f, 330.0f});
    DebugInfoLayer& dbg = *debug.GetNode().AddComponent<DebugInfoLayer>();
    info.mDebugInfoLayer = &dbg;
    dbg.m_lbAppear =
        &Label(debug.GetNode(), "Appear", "已出块0轮", 22, {200.0f, 30.0f}, {-250.0f, 40.0f});
    dbg.m_lbPathCount =
        &Label(debug.GetNode(), "PathCount", "发现路径0条", 22, {200.0f, 30.0f}, {250.0f, 40.0f});
    const Ref<DebugInfoLayer> d(&dbg);
    // One row of the button table: the member function a click calls, and the DebugInfoLayer
    // member that receives the button's node, or null when the node is not kept.
    struct DebugButton {
        const char* name;
        const char* label;
        void (DebugInfoLayer::*handler)();
        NodeHandle DebugInfoLayer::*field;
    };
    const DebugButton buttons[] = {
        {"Btn_Pre", "上一关", &DebugInfoLayer::Btn_Pre, nullptr},
        {"Btn_Next", "下一关", &DebugInfoLayer::Btn_Next, nullptr},
        {"Btn_Back", "返回", &DebugInfoLayer::Btn_Back, &DebugInfoLayer::m_objBackBtn},
        {"Btn_Fail", "失败", &DebugInfoLayer::Btn_Fail, &DebugInfoLayer::m_objFailBtn},
        {"Btn_NextHexSkin", "换皮肤", &DebugInfoLayer::Btn_NextHexSkin,
         &DebugInfoLayer::m_objSkinBtn},
    };
    // Five buttons at steps of 140 run from -280 to 280, centred on the strip. At 120 wide they
    // leave gaps of 20 and end at ±340 of the canvas's ±360, so a sixth would not fit.
    float x = -280.0f;
    for (const DebugButton& b : buttons) {
        Button& button =
            Ui::CreateButton(debug.GetNode(), b.name, {120.0f, 50.0f},
                             VectorArt::RoundedRectSprite(120.0f, 50.0f, 14.0f, {60, 60, 80, 220}),
                             kWhite, b.label, 24);
        RectTransform::Of(button.GetNode()).SetAnchoredPosition({x, 0.0f});
        x += 140.0f;
        // Copied out so that the listener holds the pointer itself: the table is a local array and
        // is gone by the time a click comes.
        auto handler = b.handler;
        button.onClick.AddListener([d, handler] {
            if (DebugInfoLayer* layer = d.Get()) (layer->*handler)();
        });
        if (b.field != nullptr) dbg.*(b.field) = button.GetNode().Handle();
    }

    // The celebration's confetti, over the rest of the display (made here so the win throws it
    // from a pool that is already there).
    RectTransform& confetti = Ui::CreateStretched(root, "Confetti");
    info.m_confetti = confetti.GetNode().AddComponent<ConfettiShower>();
}

// ---- The opening banner ------------------------------------------------------------------------

void BuildOpeningPanel(Node& root) {
    RectTransform::Of(root).Stretch();
    // The group lets taps through the whole banner, so what lies beneath can be used while it
    // shows.
    root.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    OpeningPanel& panel = *root.AddComponent<OpeningPanel>();
    // The board dims behind the banner while it shows.
    Image& dim = Ui::CreateImage(root, "Dim", {0.05f, 0.07f, 0.12f, 0.35f});
    dim.Rect().Stretch();
    dim.SetRaycastTarget(false);

    Image& card = Panel(root, "Pack", {600.0f, 330.0f}, {0.0f, 80.0f}, kPanel, kPanelEdge, 48.0f);
    panel.m_pack = card.GetNode().Handle();
    // The head spans y 105 to 195 and the card ends at 165, so it stands 30 units proud of the
    // card's top edge.
    Image& head = Panel(card.GetNode(), "Head", {360.0f, 90.0f}, {0.0f, 150.0f},
                        {255, 150, 60, 255}, {255, 236, 196, 255}, 45.0f);
    Text& title = Label(head.GetNode(), "Title", "过关目标", 46, {340.0f, 70.0f}, {0.0f, 2.0f});
    title.SetOutline(kTitleOutline, 4.0f);
    panel.m_title = &title;
    Label(card.GetNode(), "Hint", "完成下面的目标即可过关", 28, {520.0f, 40.0f}, {0.0f, 74.0f},
          kInkColor);

    // Three cells of 150 with two gaps of 34 take 518 of the 560 units, so a fourth would need
    // narrower cells or a wider row.
    RectTransform& items = Ui::CreateRect(card.GetNode(), "Items", {560.0f, 170.0f});
    items.SetAnchoredPosition({0.0f, -50.0f});
    HorizontalLayoutGroup& layout = *items.GetNode().AddComponent<HorizontalLayoutGroup>();
    layout.SetChildAlignment(TextAnchor::MiddleCenter);
    layout.SetSpacing(34.0f);
    panel.m_checkboxTab = items.GetNode().Handle();
    struct Item {
        const char* name;
        std::string icon;
        Ref<Text> OpeningPanel::*field;
    };
    // The icons use the same shapes and colours as the score icon and the counters in
    // BuildInfoLayer, so the player meets the same signs in both places; change them in step.
    const Item list[] = {
        {"Score", VectorArt::Hexagon({255, 196, 64, 255}, {255, 255, 255, 255}, 8.0f),
         &OpeningPanel::m_target_lbum},
        {"Board",
         VectorArt::RoundedRect(100, 100, 18, {196, 132, 72, 255}, {120, 72, 36, 255}, 8.0f),
         &OpeningPanel::m_board_lbnum},
        {"Ice", VectorArt::Hexagon({176, 226, 255, 255}, {86, 160, 230, 255}, 8.0f),
         &OpeningPanel::m_ice_lbnum},
    };
    for (const Item& item : list) {
        RectTransform& cell = Ui::CreateRect(items.GetNode(), item.name, {150.0f, 160.0f});
        Panel(cell.GetNode(), "Plate", {150.0f, 160.0f}, {0.0f, 0.0f}, {255, 240, 214, 255},
              kPanelEdge, 30.0f);
        Picture(cell.GetNode(), "Icon", item.icon, {84.0f, 84.0f}, {0.0f, 22.0f});
        Text& num =
            Label(cell.GetNode(), "Num", "0", 40, {140.0f, 50.0f}, {0.0f, -48.0f}, kInkColor);
        // The member pointer picks the panel field for this row, which is how one loop fills three
        // different fields.
        panel.*(item.field) = &num;
    }
}

}  // namespace

namespace GameTemplates {

// Registering stores the builder functions under their keys; the nodes are made when a template is
// instantiated.
void Register() {
    TemplateRegistry::Register(kGame, &BuildGame, "Game");
    TemplateRegistry::Register(kInfoLayer, &BuildInfoLayer, "infoLayer");
    TemplateRegistry::Register(kOpeningPanel, &BuildOpeningPanel, "OpeningPanel");
    PropTemplates::Register();
}

void Unregister() {
    // Mirrors Register: a key added there has to be added to this list too, or it stays
    // registered.
    for (const char* key : {kGame, kInfoLayer, kOpeningPanel}) TemplateRegistry::Unregister(key);
    PropTemplates::Unregister();
}

}  // namespace GameTemplates
}  // namespace hex
