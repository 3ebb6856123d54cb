// The leaderboard screens: a tall cream card with a ribbon, four tab headers, and under them
// the shown tab: the countdown or the board's dates with the switch to the previous board, the
// recycling list of rows, the player's own row, and the loading and failed states. The award
// information is a table of the seven tiers; the award pop-up a card of coins.
//
// Index:
//   Pieces ............... the spinner, captions, the icon disc
//   Row .................. RankItemUI: background, medal or number, avatar, name, score, box
//   Server tab ........... the states, the list and the own row, shared by the three tabs
//   RankDialog ........... the card, the buttons, the headers and the four tabs
//   RankAwardInfoDialog .. the rule table
//   rk_Award ............. the award pop-up

#include "screens/RankTemplates.h"

#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/loop/FrameTime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/DefaultButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/ScreenArt.h"
#include "screens/RankArt.h"
#include "screens/RankAward.h"
#include "screens/RankAwardInfoDialog.h"
#include "screens/RankDialog.h"
#include "screens/RankItemUI.h"
#include "screens/RankScrollView.h"
#include "screens/RankTabs.h"

namespace hex::RankTemplates {

using namespace ScreenArt;

namespace {

// Builds the leaderboard screens as node trees in code. Register stores three builder functions
// under their asset keys; when one runs on a root node, it adds the screen's component first, then
// creates the pictures, captions and buttons and writes pointers and handles to them into that
// component's fields, through which the component later drives the screen. The daily, weekly and
// world tabs share BuildServerTab, and the two with a period also run BuildTimes on the strip it
// hands back. List rows are not built with the dialog: the list receives a Template around
// BuildRow. Tabs and their states start inactive, so showing the right one is left to the
// components.
constexpr glm::vec2 kDialogSize{680.0f, 1090.0f};
constexpr float kDialogY = 40.0f;  // above the banner's place at the bottom of the screen
constexpr glm::vec2 kTabArea{640.0f, 790.0f};
constexpr float kRowWidth = 600.0f;
constexpr glm::vec4 kGoldText{1.0f, 0.84f, 0.25f, 1.0f};
// Vector art takes its colours as bytes, while labels and images take floats from 0 to 1, hence a
// second white beside kWhite.
constexpr Rgba8 kWhite8{255, 255, 255, 255};

// ---- Pieces -------------------------------------------------------------------------------------

// Turns its node round and round while it shows (the loading state), in real time.
class RankSpinner : public Component {
protected:
    // Turns 0.8 of a circle per second, so one round takes 1.25 seconds. The minus sign makes it
    // run clockwise, and the unscaled time keeps it turning when the game's time scale is slowed
    // or stopped.
    void Update() override {
        mAngle -= static_cast<float>(Time::UnscaledDeltaTime()) * glm::two_pi<float>() * 0.8f;
        GetNode().SetLocalRotation(glm::angleAxis(mAngle, glm::vec3(0.0f, 0.0f, 1.0f)));
    }

private:
    // In radians, as angleAxis expects, and summed from frame to frame; the node's rotation is
    // rebuilt from it, so any rotation set on the node elsewhere is overwritten.
    float mAngle = 0.0f;
};

// A Label that lets touches through. Words often lie on top of something that must take the press,
// such as the text inside a tab header, and would otherwise catch it themselves.
Text& Caption(Node& parent, std::string name, std::string_view text, int size, glm::vec2 box,
              glm::vec2 at, const glm::vec4& color = kInk) {
    Text& label = Label(parent, std::move(name), text, size, box, at, color);
    label.SetRaycastTarget(false);
    return label;
}

// A hidden-by-default holder of one state of a tab.
RectTransform& StateNode(Node& parent, const char* name) {
    // Each state fills the same tab area, so the states lie on top of one another and the tab has
    // to show one at a time.
    RectTransform& state = Ui::CreateRect(parent, name, kTabArea);
    state.GetNode().SetActive(false);
    return state;
}

// ---- Row ----------------------------------------------------------------------------------------

void BuildRow(Node& root) {
    // Builds one list row. Anchors and pivot sit at the top centre, so a row's anchored y is
    // measured from the content's top edge to the row's own top edge. A row at y = -200 begins 200
    // below the top, and stays there when the content grows longer.
    RectTransform& rect = RectTransform::Of(root);
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({kRowWidth, RankItemData::kRowHeight});
    // Added before the parts, because the lines below write each part into its fields.
    RankItemUI* item = root.AddComponent<RankItemUI>();

    // RowBackground takes a place: 1 to 3 for the leading rows, 0 for an ordinary one and -1 for
    // the player's own. A row starts as ordinary. Sliced drawing keeps the corners' shape when the
    // picture is stretched to the row's size.
    Image& bg = Ui::CreateImage(root, "Bg", kWhite, {kRowWidth, 90.0f}, RankArt::RowBackground(0));
    bg.SetType(Image::Type::Sliced);
    bg.SetRaycastTarget(false);
    item->m_imgBg = &bg;

    // The number's holder and the medal share the place at x = -244, so they cover each other
    // unless one is hidden. The row's component gets a field for both to choose between them.
    RectTransform& pack = Ui::CreateRect(root, "RankPack", {90.0f, 90.0f}, {-244.0f, 0.0f});
    Text& rank = Caption(pack.GetNode(), "Rank", "4", 30, {90.0f, 60.0f}, {0.0f, 0.0f}, kInk);
    item->m_lbRank = &rank;
    item->m_objRankPack = pack.GetNode().Handle();
    Image& medal = Picture(root, "Medal", RankArt::Medal(1), {78.0f, 78.0f}, {-244.0f, 2.0f});
    medal.SetRaycastTarget(false);
    item->m_imgImportRank = &medal;

    // The default avatar is what shows until the component puts another picture in its place.
    Image& head = Picture(root, "Head", RankArt::DefaultAvatar(), {70.0f, 70.0f}, {-164.0f, 0.0f});
    head.SetRaycastTarget(false);
    item->m_RImgHead = &head;

    // The columns meet without overlapping: the name is 230 wide around -2 and ends at 113, which
    // is where the score, 110 wide around 168, begins. A long name is therefore shrunk, down to
    // size 18, instead of running into the score. Widening one column means moving its neighbours
    // and the captions in BuildServerTab.
    Text& name = Caption(root, "Name", "", 28, {230.0f, 50.0f}, {-2.0f, 0.0f}, kInk);
    name.SetAlignment(TextAnchor::MiddleLeft);
    name.SetBestFit(true, 18);
    item->m_lbName = &name;
    Text& score = Caption(root, "Score", "0", 30, {110.0f, 50.0f}, {168.0f, 0.0f},
                          {0.80f, 0.36f, 0.06f, 1.0f});
    item->m_lbScore = &score;

    // The last tier's box is the starting picture. The button's own image is kept in m_imgBox, so
    // the row can change the box without touching the button or its click.
    Button& box = Ui::CreateButton(root, "Btn_BoxClick", {70.0f, 70.0f},
                                   Svg(RankArt::AwardBox(7), {100.0f, 100.0f}));
    RectTransform::Of(box.GetNode()).SetAnchoredPosition({254.0f, 2.0f});
    item->m_imgBox = box.GetNode().GetComponent<Image>();
    OnClick(box, *item, &RankItemUI::Btn_BoxClick);
}

// ---- Server tab ---------------------------------------------------------------------------------

struct TabParts {
    Node* top;  // the strip above the list, for the time and the switch
};

// The states, the list with its column captions, the player's own row. `scoreCaption` names
// what the score counts on this board.
TabParts BuildServerTab(Node& tabNode, RankServerTab& tab, std::string_view scoreCaption) {
    // Fills the tab through the base type RankServerTab, which lets three different tabs share
    // this code. The tab's component must already exist, since its fields are written here, and
    // its node should still be inactive, as TabNode leaves it. Loading, Failed, Board and the own
    // row all start hidden; nothing here decides which appears first.
    Node& t = tabNode;
    // The strip is a child of the tab and not of a state, so it stays in view while loading,
    // failure and board take turns.
    RectTransform& top = Ui::CreateRect(t, "Top", {kTabArea.x, 70.0f}, {0.0f, 355.0f});

    // Loading: a turning ring of dots.
    RectTransform& loading = StateNode(t, "Loading");
    // The spinner's component sits on the picture alone, so the caption under it does not turn.
    Image& spinner = Picture(loading.GetNode(), "Spinner", RankArt::Spinner({242, 134, 30, 255}),
                             {110.0f, 110.0f}, {0.0f, 60.0f});
    spinner.GetNode().AddComponent<RankSpinner>();
    Caption(loading.GetNode(), "Text", "加载中...", 32, {400.0f, 50.0f}, {0.0f, -40.0f}, kSoftInk);
    tab.m_ObjLoading = loading.GetNode().Handle();

    // Failed: why, and a way to try again.
    RectTransform& failed = StateNode(t, "Failed");
    Picture(failed.GetNode(), "Icon", RankArt::NoSignal({170, 140, 110, 255}), {130.0f, 130.0f},
            {0.0f, 110.0f});
    // The text given here is the starting reason. The tab keeps the label so that it can name
    // another cause, and wrapping leaves room for a second line.
    Text& why = Caption(failed.GetNode(), "Message", RankServerTab::kNoServerText, 32,
                        {540.0f, 90.0f}, {0.0f, -10.0f}, kInk);
    why.SetWrap(true);
    tab.m_lbFailed = &why;
    // The button belongs to the Failed node and so disappears with it as soon as the tab switches
    // to another state.
    OnClick(GlossButton(failed.GetNode(), "Btn_Retry", {260.0f, 90.0f}, {0.0f, -130.0f}, kGreen,
                        "重试", 40),
            tab, &RankServerTab::Btn_Retry);
    tab.m_ObjLoadFailed = failed.GetNode().Handle();

    // The board: captions over a well holding the list, and a note when nobody is on it.
    RectTransform& board = StateNode(t, "Board");
    Node& b = board.GetNode();
    // The list's edges, from which the sizes and places below are worked out: a height of 286 +
    // 250 = 536 and a centre of (286 - 250) / 2 = 18. Moving an edge here shifts captions, well
    // and scroll view together, but not the own row, whose place is fixed.
    const float listTop = 286.0f, listBottom = -250.0f;
    // The captions repeat the x values of BuildRow: -244 for rank, 168 for score and 254 for the
    // box. A column moved in one place must be moved in the other. The name's caption is centred
    // at -60, over the left-aligned names.
    Caption(b, "CapRank", "排名", 24, {100.0f, 36.0f}, {-244.0f, listTop + 26.0f}, kSoftInk);
    Caption(b, "CapName", "玩家", 24, {230.0f, 36.0f}, {-60.0f, listTop + 26.0f}, kSoftInk);
    Caption(b, "CapScore", scoreCaption, 24, {130.0f, 36.0f}, {168.0f, listTop + 26.0f}, kSoftInk);
    Caption(b, "CapBox", "奖励", 24, {90.0f, 36.0f}, {254.0f, listTop + 26.0f}, kSoftInk);
    // The well shares the list's centre but is 24 wider and 12 taller, which leaves a margin of 12
    // at the sides and 6 above and below the rows.
    Well(b, "ListWell", {kRowWidth + 24.0f, listTop - listBottom + 12.0f},
         {0.0f, (listTop + listBottom) / 2.0f});
    ScrollRect& scroll = Ui::CreateScrollView(b, "List", {kRowWidth, listTop - listBottom});
    RectTransform::Of(scroll.GetNode()).SetAnchoredPosition({0.0f, (listTop + listBottom) / 2.0f});
    scroll.SetMovementType(ScrollRect::MovementType::Elastic);
    RankScrollView* list = scroll.GetNode().AddComponent<RankScrollView>();
    // The list component needs these three before it can work: the scroll view, the content node
    // that holds the rows, and the template that makes a row.
    list->m_scrollRect = &scroll;
    list->m_rtContent = scroll.Content();
    // The row's builder goes straight to the list, so rows need no key in the registry and
    // Register does not mention them.
    list->pf_cell = Template{"RankItemUI", "RankItemUI", &BuildRow};
    tab.m_scrollView = list;
    // A child of Board, so the note can appear only while the board itself does. An empty board
    // thus counts as a successful load, not as a failure.
    RectTransform& empty = Ui::CreateRect(b, "Empty", {500.0f, 200.0f}, {0.0f, 60.0f});
    Picture(empty.GetNode(), "Icon", Trophy({226, 200, 160, 255}), {110.0f, 110.0f}, {0.0f, 40.0f});
    Caption(empty.GetNode(), "Text", "还没有人上榜, 快去闯关吧!", 30, {500.0f, 50.0f},
            {0.0f, -50.0f}, kSoftInk);
    empty.GetNode().SetActive(false);
    tab.m_objEmpty = empty.GetNode().Handle();
    tab.m_ObjLoadSuccess = b.Handle();

    // The player's own row under the list.
    Image& me =
        Ui::CreateImage(t, "Me", kWhite, {kRowWidth + 24.0f, 104.0f}, RankArt::RowBackground(-1));
    me.SetType(Image::Type::Sliced);
    me.Rect().SetAnchoredPosition({0.0f, -326.0f});
    Node& m = me.GetNode();
    Caption(m, "Caption", "我的排名", 20, {100.0f, 30.0f}, {-248.0f, 28.0f},
            {0.14f, 0.44f, 0.16f, 1.0f});
    // Starts with the text for a player without a rank. The label has to hold either words or a
    // number in a box 110 wide, so it may shrink to size 18.
    Text& myRank = Caption(m, "MyRank", RankServerTab::kNotRankedText, 28, {110.0f, 44.0f},
                           {-248.0f, -12.0f}, {0.10f, 0.36f, 0.12f, 1.0f});
    myRank.SetBestFit(true, 18);
    tab.m_lbMyRank = &myRank;
    Image& myHead = Picture(m, "MyHead", RankArt::DefaultAvatar(), {76.0f, 76.0f}, {-164.0f, 0.0f});
    tab.m_imgMyAvatar = &myHead;
    Text& myName = Caption(m, "MyName", "", 28, {240.0f, 50.0f}, {2.0f, 0.0f}, kInk);
    myName.SetAlignment(TextAnchor::MiddleLeft);
    myName.SetBestFit(true, 18);
    tab.m_lbMyName = &myName;
    Text& myScore = Caption(m, "MyScore", "0", 32, {150.0f, 50.0f}, {200.0f, 0.0f},
                            {0.80f, 0.36f, 0.06f, 1.0f});
    tab.m_lbMyScore = &myScore;
    // Hidden along with the states, so the starting texts above do not appear before the tab has
    // something to put in their place.
    me.GetNode().SetActive(false);
    tab.m_ObjMe = m.Handle();
    // The strip is owned by the scene tree; the caller gets a plain pointer to fill the strip
    // while it is still building.
    return {&top.GetNode()};
}

// The countdown and the previous board's dates at the left of the strip, the switch at its
// right.
template <class Tab>
void BuildTimes(Node& top, Tab& tab, std::string_view restCaption, std::string_view pastCaption,
                const char* switchHandler, void (Tab::*onSwitch)()) {
    // A template because the daily and weekly tabs carry the same field names and the handler is a
    // member of the tab's own class. Time0 is for the running board and Time1 for the previous
    // one. Both begin at the left edge, -130 - 180 = -310 and -110 - 200 = -310, so they overlap
    // and start hidden until the tab picks one.
    RectTransform& time0 = Ui::CreateRect(top, "Time0", {360.0f, 60.0f}, {-130.0f, 0.0f});
    Picture(time0.GetNode(), "Clock", RankArt::Clock({200, 120, 40, 255}), {40.0f, 40.0f},
            {-158.0f, 0.0f});
    Text& c0 = Caption(time0.GetNode(), "Caption", restCaption, 26, {130.0f, 44.0f}, {-72.0f, 0.0f},
                       kSoftInk);
    c0.SetAlignment(TextAnchor::MiddleLeft);
    // The zeros merely hold the place; the tab writes the remaining time through m_lbRestTime0.
    Text& rest = Caption(time0.GetNode(), "RestTime", "00:00:00", 30, {190.0f, 44.0f},
                         {84.0f, 0.0f}, {0.80f, 0.36f, 0.06f, 1.0f});
    rest.SetAlignment(TextAnchor::MiddleLeft);
    tab.m_lbRestTime0 = &rest;
    tab.m_objTime0 = time0.GetNode().Handle();
    time0.GetNode().SetActive(false);

    RectTransform& time1 = Ui::CreateRect(top, "Time1", {400.0f, 60.0f}, {-110.0f, 0.0f});
    Text& c1 = Caption(time1.GetNode(), "Caption", pastCaption, 26, {90.0f, 44.0f}, {-150.0f, 0.0f},
                       kSoftInk);
    c1.SetAlignment(TextAnchor::MiddleLeft);
    // Left empty for the tab to fill. The text may shrink to size 16 so that a pair of dates stays
    // on one line.
    Text& dates = Caption(time1.GetNode(), "Dates", "", 26, {310.0f, 44.0f}, {46.0f, 0.0f},
                          {0.80f, 0.36f, 0.06f, 1.0f});
    dates.SetAlignment(TextAnchor::MiddleLeft);
    dates.SetBestFit(true, 16);
    tab.m_lbRestTime1 = &dates;
    tab.m_objTime1 = time1.GetNode().Handle();
    time1.GetNode().SetActive(false);

    // The handler's name doubles as the node's name. The label starts with the daily wording for
    // either tab, so the weekly builder has to replace it afterwards.
    Button& toggle = GlossButton(top, switchHandler, {228.0f, 62.0f}, {196.0f, 0.0f}, kBlue,
                                 DailyRankUI::kShowYesterday, 26);
    // The label is looked up by its node name. If no child is called Text, m_lbBtnText stays
    // unset, and code that uses it has to allow for that, as the weekly tab's builder does.
    if (Node* text = toggle.GetNode().Find("Text")) tab.m_lbBtnText = text->GetComponent<Text>();
    OnClick(toggle, tab, onSwitch);
}

// ---- RankDialog ---------------------------------------------------------------------------------

Node& TabNode(Node& parent, const char* name) {
    // At y = -25 with a height of 790 the area runs from 370 down to -420. That fits between the
    // headers, whose lower edge is at 388, and the share button, whose upper edge is at -434.
    RectTransform& area = Ui::CreateRect(parent, name, kTabArea, {0.0f, -25.0f});
    // Inactive before any component joins it, so that nothing asks a server while building.
    area.GetNode().SetActive(false);
    return area.GetNode();
}

// Builds a header from two pictures of equal size: the unlit one on the node itself and the lit
// one above it, which the toggle shows while it is on. The text is created after both so that it
// stays readable in either state.
RankToggleHeader& Header(Node& row, const char* handlerName, std::string_view label, float x,
                         ToggleGroup& group) {
    Image& bg =
        Ui::CreateImage(row, handlerName, kWhite, {150.0f, 74.0f}, RankArt::TabBackground(false));
    bg.SetType(Image::Type::Sliced);
    bg.Rect().SetAnchoredPosition({x, 0.0f});
    Node& n = bg.GetNode();
    Image& lit =
        Ui::CreateImage(n, "Checkmark", kWhite, {150.0f, 74.0f}, RankArt::TabBackground(true));
    lit.SetType(Image::Type::Sliced);
    // The lit picture covers the whole header, so it must let the press through to the node below,
    // where the toggle sits.
    lit.SetRaycastTarget(false);
    Text& text = Caption(n, "Text", label, 32, {140.0f, 60.0f}, {0.0f, 2.0f}, kInk);
    Toggle* toggle = n.AddComponent<Toggle>();
    toggle->SetCheckGraphic(&lit);
    // Switched off without notifying and with the lit picture disabled by hand, so the look
    // matches the state and no listener can run. The toggle joins its group only afterwards, and
    // so enters it unlit.
    toggle->SetIsOnWithoutNotify(false);
    lit.SetEnabled(false);
    toggle->SetGroup(&group);
    RankToggleHeader* header = n.AddComponent<RankToggleHeader>();
    header->m_lbText = &text;
    header->m_tg = toggle;
    return *header;
}

// Builds in the order the parts need one another: the component, its sprites, the card with its
// buttons, the headers, then the four tabs. No header is switched on and no tab activated, so the
// first choice is left to the dialog's own code.
void BuildRankDialog(Node& root) {
    RankDialog* dialog = root.AddComponent<RankDialog>();
    // The looks a row can take are made once and kept on the dialog, instead of being drawn again
    // for each row that needs them.
    dialog->sp_ItemBgNum1 = RankArt::RowBackground(1);
    dialog->sp_ItemBgNum2 = RankArt::RowBackground(2);
    dialog->sp_ItemBgNum3 = RankArt::RowBackground(3);
    dialog->sp_ItemBgDefault = RankArt::RowBackground(0);
    dialog->sp_ItemBgNumMy = RankArt::RowBackground(-1);
    dialog->sp_rk1st = Svg(RankArt::Medal(1), {100.0f, 100.0f});
    dialog->sp_rk2st = Svg(RankArt::Medal(2), {100.0f, 100.0f});
    dialog->sp_rk3st = Svg(RankArt::Medal(3), {100.0f, 100.0f});
    dialog->sp_avatarDefault = Svg(RankArt::DefaultAvatar(), {100.0f, 100.0f});
    // The array counts from 0 and the tiers from 1: index 0 holds the box of tier 1 and index 6
    // that of tier 7.
    for (int i = 0; i < 7; ++i)
        dialog->sp_rkBox[static_cast<std::size_t>(i)] =
            Svg(RankArt::AwardBox(i + 1), {100.0f, 100.0f});

    // The backdrop hangs on the root and the card on Content, so whatever is done to m_rtContent
    // moves the card and leaves the dimmed background still.
    Backdrop(root);
    RectTransform& content = Ui::CreateRect(root, "Content", kDialogSize, {0.0f, kDialogY});
    dialog->m_rtContent = content.GetNode().Handle();
    Node& c = content.GetNode();
    Card(c, kDialogSize, {0.0f, 0.0f});
    Ribbon(c, "排行榜", kOrange, {0.0f, kDialogSize.y / 2.0f - 8.0f});

    // The close button in a top corner, the help button at the bottom on the same side; which
    // side depends on the screen's notch.
    const float cornerX = kDialogSize.x / 2.0f - 30.0f, cornerY = kDialogSize.y / 2.0f - 30.0f;
    // Builds both sides in full, with the same handlers and the same node names. A search for
    // Btn_Close by name cannot tell them apart, so the four handles are the way to show one side
    // and hide the other; neither is hidden here.
    for (bool right : {false, true}) {
        Button& close = RoundButton(c, "Btn_Close", VectorArt::CloseCross(kWhite8),
                                    {right ? cornerX : -cornerX, cornerY}, 76.0f, kRed);
        OnClick(close, *dialog, &RankDialog::Btn_Close);
        (right ? dialog->m_ObjCloseBtnRight : dialog->m_ObjCloseBtnLeft) = close.GetNode().Handle();
        Button& help = RoundButton(c, "Btn_ViewRankAwardInfo", RankArt::Question(kWhite8),
                                   {right ? 236.0f : -236.0f, -478.0f}, 80.0f, kBlue);
        OnClick(help, *dialog, &RankDialog::Btn_ViewRankAwardInfo);
        (right ? dialog->m_ObjHelpBtnRight : dialog->m_ObjHelpBtnLeft) = help.GetNode().Handle();
    }
    // The Back action runs the same handler as the close buttons, so both ways out share one path.
    OnBack(root, *dialog, &RankDialog::Btn_Close);
    Button& share =
        GlossButton(c, "Btn_Share", {300.0f, 88.0f}, {0.0f, -478.0f}, kGreen, "炫耀一下", 38);
    OnClick(share, *dialog, &RankDialog::Btn_Share);
    // Where a host would put its profile button; on this platform it only marks the place.
    RectTransform& headIcon = Ui::CreateRect(c, "BtnHeadIcon", {90.0f, 90.0f}, {-236.0f, -478.0f});
    headIcon.GetNode().SetActive(false);
    dialog->m_objBtnHeadIcon = headIcon.GetNode().Handle();

    // The four headers in one group: one tab shows at a time.
    RectTransform& headers = Ui::CreateRect(c, "Headers", {640.0f, 80.0f}, {0.0f, 428.0f});
    ToggleGroup* group = headers.GetNode().AddComponent<ToggleGroup>();
    // Tapping the lit header leaves it lit. Without this the player could switch the last one off
    // and be left with no tab chosen.
    group->SetAllowSwitchOff(false);
    struct HeaderDef {
        const char* handler;
        const char* label;
        void (RankDialog::*onSelected)();
    };
    // The order is a contract: entry i becomes m_thHeaders[i] and must match m_objRanks[i] below,
    // with friends at 0, daily at 1, weekly at 2 and world at 3.
    const HeaderDef defs[4] = {
        {"OnTab_FriendSelected", "好友", &RankDialog::OnTab_FriendSelected},
        {"OnTab_DailySelected", "今日", &RankDialog::OnTab_DailySelected},
        {"OnTab_WeeklySelected", "本周", &RankDialog::OnTab_WeeklySelected},
        {"OnTab_WorldSelected", "世界", &RankDialog::OnTab_WorldSelected},
    };
    // The centres come out at -240, -80, 80 and 240. With headers 150 wide that leaves 10 between
    // neighbours and keeps the outer edges, at 315, inside the strip's 320.
    for (int i = 0; i < 4; ++i) {
        RankToggleHeader& header = Header(headers.GetNode(), defs[i].handler, defs[i].label,
                                          -240.0f + 160.0f * static_cast<float>(i), *group);
        dialog->m_thHeaders[static_cast<std::size_t>(i)] = &header;
        // The listener holds a Ref instead of the raw pointer and asks it on each call, so a
        // toggle that changes after the dialog is gone does nothing. The handler is copied too,
        // because defs ends with this function.
        Ref<RankDialog> target(dialog);
        const auto handler = defs[i].onSelected;
        // The toggle's new value is dropped, so the handler runs on switching on and on switching
        // off alike and is not told which it was.
        header.m_tg->onValueChanged.AddListener([target, handler](bool) {
            if (RankDialog* d = target.Get()) (d->*handler)();
        });
    }

    // Friends: the host's view and, without a host, the tab's own empty state.
    Node& friends = TabNode(c, "FriendRank");
    {
        // The view is an empty rectangle that only marks the host's area. It overlaps the empty
        // state, and the tab gets handles to both so that it can choose.
        RectTransform& view = Ui::CreateRect(friends, "FriendView", {kRowWidth, 680.0f});
        RectTransform& empty = Ui::CreateRect(friends, "Empty", {560.0f, 400.0f}, {0.0f, 40.0f});
        Picture(empty.GetNode(), "Icon", RankArt::Friends({226, 196, 150, 255}), {170.0f, 170.0f},
                {0.0f, 90.0f});
        Caption(empty.GetNode(), "Title", "暂无好友排行", 38, {540.0f, 60.0f}, {0.0f, -40.0f});
        Text& note = Caption(empty.GetNode(), "Note", "当前平台不支持好友排行", 28, {540.0f, 50.0f},
                             {0.0f, -100.0f}, kSoftInk);
        note.SetWrap(true);
        FriendRankUI* tab = friends.AddComponent<FriendRankUI>();
        tab->m_rawFriendView = view.GetNode().Handle();
        tab->m_objEmpty = empty.GetNode().Handle();
    }
    dialog->m_objRanks[0] = friends.Handle();

    Node& daily = TabNode(c, "DailyRank");
    {
        // The component comes before BuildServerTab, which writes into its fields. The node is
        // still inactive at this point, so adding it starts no request.
        DailyRankUI* tab = daily.AddComponent<DailyRankUI>();
        TabParts parts = BuildServerTab(daily, *tab, "今日关卡");
        BuildTimes(*parts.top, *tab, "剩余时间", "日期", "Btn_LastDailyRank",
                   &DailyRankUI::Btn_LastDailyRank);
    }
    dialog->m_objRanks[1] = daily.Handle();

    Node& weekly = TabNode(c, "WeeklyRank");
    {
        WeeklyRankUI* tab = weekly.AddComponent<WeeklyRankUI>();
        TabParts parts = BuildServerTab(weekly, *tab, "本周关卡");
        BuildTimes(*parts.top, *tab, "剩余时间", "日期", "Btn_ToggleRank",
                   &WeeklyRankUI::Btn_ToggleRank);
        // Replaces the daily wording that BuildTimes put on the switch. The check covers the case
        // where the label was not found there.
        if (Text* label = tab->m_lbBtnText.Get()) label->SetText(WeeklyRankUI::kShowLastWeek);
    }
    dialog->m_objRanks[2] = weekly.Handle();

    Node& world = TabNode(c, "WorldRank");
    {
        WorldRankUI* tab = world.AddComponent<WorldRankUI>();
        // This board has no period, so instead of a countdown and a switch the strip gets one
        // fixed caption, and BuildTimes is not used.
        TabParts parts = BuildServerTab(world, *tab, "最高关卡");
        Caption(*parts.top, "Caption", "全服玩家最高关卡排行", 28, {560.0f, 50.0f}, {0.0f, 0.0f},
                kSoftInk);
    }
    dialog->m_objRanks[3] = world.Handle();
}

// ---- RankAwardInfoDialog ------------------------------------------------------------------------

std::string TierRanks(const RankAwardTier& t) {
    // A last rank of 0 means the tier has no end. This must be tested first: a tier from 101 to 0
    // reads "101名以后" here, but would come out as "101-0名" below. A tier from 1 to 1 reads "第1名",
    // and one from 4 to 10 reads "4-10名".
    if (t.lastRank == 0) return std::to_string(t.firstRank) + "名以后";
    if (t.firstRank == t.lastRank) return "第" + std::to_string(t.firstRank) + "名";
    return std::to_string(t.firstRank) + "-" + std::to_string(t.lastRank) + "名";
}

// Lays out the rules as fixed content from kRankAwardTiers; after building, the component holds on
// to the content, the description and the close buttons, but not to the table's cells.
void BuildRankAwardInfoDialog(Node& root) {
    RankAwardInfoDialog* dialog = root.AddComponent<RankAwardInfoDialog>();
    const glm::vec2 size{640.0f, 980.0f};
    Backdrop(root);
    RectTransform& content = Ui::CreateRect(root, "Content", size);
    dialog->m_rtContent = content.GetNode().Handle();
    Node& c = content.GetNode();
    Card(c, size, {0.0f, 0.0f});
    Ribbon(c, "奖励规则", kOrange, {0.0f, size.y / 2.0f - 8.0f});
    // As in the leaderboard dialog, both corners get a close button and the component keeps a
    // handle to each, to leave one showing.
    for (bool right : {false, true}) {
        Button& close = RoundButton(
            c, "Btn_Close", VectorArt::CloseCross(kWhite8),
            {(right ? 1.0f : -1.0f) * (size.x / 2.0f - 24.0f), size.y / 2.0f - 24.0f}, 76.0f, kRed);
        OnClick(close, *dialog, &RankAwardInfoDialog::Btn_Close);
        (right ? dialog->m_ObjCloseBtnRight : dialog->m_ObjCloseBtnLeft) = close.GetNode().Handle();
    }
    OnBack(root, *dialog, &RankAwardInfoDialog::Btn_Close);

    Text& desc =
        Caption(c, "Desc", RankAwardInfoDialog::kDesc, 28, {560.0f, 90.0f}, {0.0f, 360.0f}, kInk);
    desc.SetWrap(true);
    desc.SetAlignment(TextAnchor::MiddleLeft);
    dialog->m_lbDesc = &desc;

    // The table: a header line and one line per tier, in a well.
    const float rowH = 92.0f, top = 290.0f;
    Well(c, "Table", {580.0f, rowH * 7.0f + 70.0f}, {0.0f, top - (rowH * 7.0f + 50.0f) / 2.0f});
    // One set of x values serves the header line and the rows, since each row is centred on the
    // card and shares its middle.
    const float cols[4] = {-200.0f, -70.0f, 70.0f, 200.0f};
    const char* heads[4] = {"排名", "宝箱", "日榜奖励", "周榜奖励"};
    for (int i = 0; i < 4; ++i)
        Caption(c, std::string("Head") + std::to_string(i), heads[i], 26, {140.0f, 40.0f},
                {cols[i], top - 10.0f}, kSoftInk);
    for (std::size_t i = 0; i < kRankAwardTiers.size(); ++i) {
        const RankAwardTier& t = kRankAwardTiers[i];
        const float y = top - 70.0f - rowH * static_cast<float>(i);
        RectTransform& row =
            Ui::CreateRect(c, "Tier" + std::to_string(i + 1), {560.0f, rowH}, {0.0f, y});
        Node& r = row.GetNode();
        // Shades every other row, beginning with the first, so tiers 1, 3, 5 and 7 get a stripe.
        if (i % 2 == 0) {
            Image& stripe = Ui::CreateImage(r, "Stripe", {1.0f, 1.0f, 1.0f, 0.45f}, {560.0f, rowH});
            stripe.SetRaycastTarget(false);
        }
        Caption(r, "Ranks", TierRanks(t), 28, {150.0f, 44.0f}, {cols[0], 0.0f}, kInk);
        Picture(r, "Box", RankArt::AwardBox(static_cast<int>(i) + 1), {76.0f, 76.0f},
                {cols[1], 0.0f});
        // The first pass fills the daily column and the second the weekly one. In the column at 70
        // the coin is centred at 20 and ends at 37, and the number's box begins at 43, so the
        // left-aligned amounts line up beside their coins.
        for (int k = 0; k < 2; ++k) {
            Picture(r, k == 0 ? "DayCoin" : "WeekCoin", VectorArt::Coin(), {34.0f, 34.0f},
                    {cols[2 + k] - 50.0f, 0.0f});
            Text& coins = Caption(
                r, k == 0 ? "Day" : "Week", std::to_string(k == 0 ? t.dayCoins : t.weekCoins), 30,
                {90.0f, 44.0f}, {cols[2 + k] + 18.0f, 0.0f}, {0.80f, 0.36f, 0.06f, 1.0f});
            coins.SetAlignment(TextAnchor::MiddleLeft);
        }
    }
    Caption(c, "Foot", "奖励在次日(下周)首次进入游戏时发放", 24, {560.0f, 40.0f},
            {0.0f, -size.y / 2.0f + 50.0f}, kSoftInk);
}

// ---- rk_Award -----------------------------------------------------------------------------------

void BuildRankAward(Node& root) {
    // The day's text, the week's text and the sum are created blank or as +0, and the component
    // fills them in through the labels kept here. Wrapping gives the two rank lines room for
    // longer sentences.
    RankAward* award = root.AddComponent<RankAward>();
    const glm::vec2 size{620.0f, 800.0f};
    Backdrop(root);
    RectTransform& content = Ui::CreateRect(root, "Content", size);
    award->m_rtContent = content.GetNode().Handle();
    Node& c = content.GetNode();
    Card(c, size, {0.0f, 0.0f});
    Ribbon(c, "排行榜奖励", kOrange, {0.0f, size.y / 2.0f - 8.0f});
    Picture(c, "Trophy", Trophy({255, 196, 40, 255}), {170.0f, 170.0f}, {0.0f, 240.0f});
    Text& day = Caption(c, "DayRank", "", 28, {540.0f, 100.0f}, {0.0f, 90.0f}, kInk);
    day.SetWrap(true);
    day.SetAlignment(TextAnchor::MiddleLeft);
    award->m_lbDayRank = &day;
    Text& week = Caption(c, "WeekRank", "", 28, {540.0f, 100.0f}, {0.0f, -20.0f}, kInk);
    week.SetWrap(true);
    week.SetAlignment(TextAnchor::MiddleLeft);
    award->m_lbWeekRank = &week;
    Picture(c, "Coin", VectorArt::Coin(), {80.0f, 80.0f}, {-90.0f, -150.0f});
    Text& coins = Caption(c, "Coins", "+0", 60, {240.0f, 80.0f}, {50.0f, -150.0f}, kGoldText);
    coins.SetOutline({0.55f, 0.28f, 0.04f, 1.0f}, 4.0f);
    award->m_lbCoin = &coins;
    Button& claim =
        GlossButton(c, "Btn_Claim", {340.0f, 104.0f}, {0.0f, -290.0f}, kGreen, "领取", 46);
    OnClick(claim, *award, &RankAward::Btn_Claim);
    claim.GetNode().AddComponent<DefaultButton>();
    // There is no close button on this card: Back runs the claim as well, so both ways out wired
    // here go through Btn_Claim.
    OnBack(root, *award, &RankAward::Btn_Claim);
}

}  // namespace

// Only stores the functions; no node is made until a template is used.
void Register() {
    TemplateRegistry::Register(kRankDialog, &BuildRankDialog);
    TemplateRegistry::Register(kRankAwardInfoDialog, &BuildRankAwardInfoDialog);
    TemplateRegistry::Register(kRankAward, &BuildRankAward);
}

// Must name the same keys as Register, so a screen added there has to be added here as well.
void Unregister() {
    for (const char* key : {kRankDialog, kRankAwardInfoDialog, kRankAward})
        TemplateRegistry::Unregister(key);
}

}  // namespace hex::RankTemplates
