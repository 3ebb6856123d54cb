// The reward dialogs: each a cream card with a ribbon title, a close button in its corner, a
// coin picture with the amount and its one action, in the look of the level-end screens.
//
// Index:
//   Shared pieces ........ the dialog frame, the coin pile, the claimed stamp
//   PopupPanel ........... free coins: the day's progress and the claim button with its badge
//   LoginAwardDialog ..... the daily login award
//   InviteFriendDialog ... three rows of friends to invite
//   SubscribeDialog ...... the two subscription offers
//   YXQDialog ............ the game circle

#include "screens/RewardTemplates.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "screens/InviteFriendDialog.h"
#include "screens/LoginAwardDialog.h"
#include "screens/PopupPanel.h"
#include "gameplay/ScreenArt.h"
#include "screens/SubscribeDialog.h"
#include "screens/YXQDialog.h"

namespace hex::RewardTemplates {

using namespace ScreenArt;

namespace {

// Builds the reward dialogs as node trees and registers a builder for each under its asset key. A
// builder adds the dialog's component to the root, gets the common frame from DialogFrame, places
// coins, texts and the action button on the card, and ends with CloseCorner, which wires the close
// button and Back. Along the way it stores pointers and handles in the component, which uses them
// to update the dialog later. The two subscription dialogs share SubscribeCard for their upper
// part.
constexpr const char* kPopupPanel = "Assets/Prefabs/PopupPanel.prefab";
constexpr const char* kLoginAwardDialog = "Assets/Prefabs/LoginAwardDialog.prefab";
constexpr const char* kInviteFriendDialog = "Assets/Prefabs/InviteFriendDialog.prefab";
constexpr const char* kSubscribeDialog = "Assets/Prefabs/SubscribeDialog.prefab";
constexpr const char* kSubscribeRejectDialog = "Assets/Prefabs/SubscribeRejectDialog.prefab";
constexpr const char* kYXQDialog = "Assets/Prefabs/YXQDialog.prefab";

// ---- Shared pieces ------------------------------------------------------------------------------

struct Frame {
    // Content is the direct child of the root and holds the card. Parts of a dialog go on the
    // card, while the close button goes on content, and CloseCorner finds the root as content's
    // parent.
    Node* content;
    Node* card;
};

// The dim backdrop, the content node (opened with an animation), the card and its ribbon.
Frame DialogFrame(Node& root, const char* title, glm::vec2 size) {
    // The backdrop is attached to the root, outside content, so it stays in place while content is
    // animated. The ribbon is centred 8 below the card's top edge and so sticks out above it.
    Backdrop(root);
    RectTransform& content = Ui::CreateRect(root, "Content", size);
    Image& card = Card(content.GetNode(), size, {0.0f, 0.0f});
    Ribbon(content.GetNode(), title, kOrange, {0.0f, size.y / 2.0f - 8.0f});
    return {&content.GetNode(), &card.GetNode()};
}

template <class C>
void CloseCorner(Frame frame, glm::vec2 size, C& dialog, void (C::*handler)()) {
    // The dialog and the handler must name the same class C, or the call does not compile; a
    // handler inherited from a base needs the dialog passed as that base. The frame must come from
    // DialogFrame, since Back is bound on content's parent.
    Button& close =
        RoundButton(*frame.content, "Btn_Close", VectorArt::CloseCross({255, 255, 255, 255}),
                    {size.x / 2.0f - 24.0f, size.y / 2.0f - 24.0f}, 76.0f, kRed);
    OnClick(close, dialog, handler);
    OnBack(*frame.content->Parent(), dialog, handler);
}

// Draws six coins as one SVG picture. Later shapes cover earlier ones, so the arrays run from the
// bottom row up: three coins at about y = 120, two at about 90 and one at 60 on top.
std::string CoinPile() {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"160\" viewBox=\"0 0 200 "
        "160\">"
        "<ellipse cx=\"100\" cy=\"146\" rx=\"90\" ry=\"12\" fill=\"#000000\" "
        "fill-opacity=\"0.15\"/>";
    // The two arrays are read in step, one x and one y for each coin, so they must stay equally
    // long and match the loop's count.
    const int xs[] = {40, 100, 160, 70, 130, 100};
    const int ys[] = {120, 124, 120, 90, 92, 60};
    for (int i = 0; i < 6; ++i) {
        const std::string x = std::to_string(xs[i]), y = std::to_string(ys[i]);
        // A coin is three ellipses: a darker one 8 lower that gives it thickness, the face, and a
        // ring inside. The first coin has its face at (40, 120) and its dark edge at (40, 128).
        svg += "<ellipse cx=\"" + x + "\" cy=\"" + std::to_string(ys[i] + 8) +
               "\" rx=\"36\" ry=\"16\" fill=\"#c98412\"/><ellipse cx=\"" + x + "\" cy=\"" + y +
               "\" rx=\"36\" ry=\"16\" fill=\"#ffd23f\" stroke=\"#d68c14\" "
               "stroke-width=\"4\"/><ellipse cx=\"" +
               x + "\" cy=\"" + y +
               "\" rx=\"20\" ry=\"8\" fill=\"none\" stroke=\"#f5a623\" stroke-width=\"3\"/>";
    }
    return svg +
           "<circle cx=\"30\" cy=\"40\" r=\"6\" fill=\"#fff6b0\"/><circle cx=\"172\" cy=\"30\" "
           "r=\"5\" fill=\"#fff6b0\"/></svg>";
}

// The height is 0.8 of the width, the 160 to 200 of the drawing, so the coins keep their shape:
// 240 wide gives 192 high.
Image& Coins(Node& parent, glm::vec2 at, float width = 240.0f) {
    Image& coins = Picture(parent, "BigCoin", CoinPile(), {width, width * 0.8f}, at);
    return coins;
}

// A green "已领取" stamp, tilted over the coins.
Node& ClaimedStamp(Node& parent, glm::vec2 at) {
    // The tilt is part of the drawing and applies to the frame alone; the words are a separate
    // label, so they can use the game's font.
    Image& stamp = Picture(
        parent, "Claimed",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"90\" viewBox=\"0 0 200 "
        "90\">"
        "<g transform=\"rotate(-12 100 45)\"><rect x=\"10\" y=\"14\" width=\"180\" height=\"62\" "
        "rx=\"14\" "
        "fill=\"#ffffff\" fill-opacity=\"0.85\" stroke=\"#2faa48\" stroke-width=\"7\"/></g></svg>",
        {200.0f, 90.0f}, at);
    Text& text = Label(stamp.GetNode(), "Text", "已领取", 40, {180.0f, 60.0f}, {0.0f, 2.0f},
                       {0.18f, 0.62f, 0.28f, 1.0f});
    text.SetRaycastTarget(false);
    stamp.GetNode().SetActive(false);  // until a claim
    return stamp.GetNode();
}

// Returns the label for dialogs whose component changes the amount. Callers that ignore the result
// show the text given here for good.
Text& Amount(Node& parent, std::string_view text, glm::vec2 at) {
    Text& amount =
        Label(parent, "Amount", text, 56, {300.0f, 70.0f}, at, {1.0f, 0.84f, 0.25f, 1.0f});
    amount.SetOutline({0.55f, 0.28f, 0.04f, 1.0f}, 4.0f);
    return amount;
}

// Expects an Image on the button's own node and uses it unchecked, so it suits buttons built like
// those of GlossButton, not ones whose picture is on a child.
Image& ButtonImage(Button& button) {
    return *button.GetNode().GetComponent<Image>();
}

// ---- PopupPanel ---------------------------------------------------------------------------------

void BuildPopupPanel(Node& root) {
    // The component is added first because the handlers and fields below refer to it.
    PopupPanel* panel = root.AddComponent<PopupPanel>();
    const glm::vec2 size{600.0f, 720.0f};
    Frame f = DialogFrame(root, "免费金币", size);
    panel->m_dailyCoin_tr = f.content->Handle();
    Coins(*f.card, {0.0f, 150.0f});
    Label(*f.card, "Caption", "每天可领取2次金币", 32, {500.0f, 50.0f}, {0.0f, 20.0f}, kInk);

    // The track is 440 by 40 and the fill 432 by 32, both with the same centre, which leaves a rim
    // of 4 all round.
    Image& track = Well(*f.card, "Progress", {440.0f, 40.0f}, {0.0f, -50.0f});
    Image& fill =
        Ui::CreateImage(track.GetNode(), "Fill", kWhite, {432.0f, 32.0f},
                        Svg(VectorArt::GradientRoundedRect(
                                432.0f, 32.0f, 16.0f, {255, 214, 80, 255}, {242, 150, 30, 255}),
                            {432.0f, 32.0f}));
    // A filled image is cut off at the fill amount instead of being squeezed, so the rounded left
    // end and the gradient keep their shape at any progress. Counting from the left makes the bar
    // grow to the right.
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillOrigin(Image::kOriginLeft);
    fill.SetRaycastTarget(false);
    panel->m_dailyCoin_progress_fill = &fill;
    // These two numbers are fixed text. The component gets no reference to them, so a change in
    // the amounts has to be made here too.
    Label(*f.card, "First", "100", 28, {120.0f, 40.0f}, {-30.0f, -96.0f}, kSoftInk);
    Label(*f.card, "Second", "120", 28, {120.0f, 40.0f}, {200.0f, -96.0f}, kSoftInk);

    // The spaces in front of the word push it to the right and leave room for the round badge at x
    // = -100.
    Button& claim = GlossButton(*f.card, "Btn_ShowAd", {360.0f, 110.0f}, {0.0f, -220.0f}, kGreen,
                                "   领取", 46);
    // The panel keeps the button's picture, not the button, so it can change how the button looks.
    panel->m_dailyCoin_adbtn = &ButtonImage(claim);
    // A child of the button, so the badge moves and hides with it.
    Image& badge = Picture(claim.GetNode(), "Badge",
                           VectorArt::Circle({255, 255, 255, 255}, {22, 112, 38, 255}, 6.0f),
                           {72.0f, 72.0f}, {-100.0f, 0.0f});
    Image& flag =
        Ui::CreateImage(badge.GetNode(), "Flag", {0.16f, 0.62f, 0.24f, 1.0f}, {44.0f, 44.0f},
                        Svg(VectorArt::Video({255, 255, 255, 255}), {96.0f, 96.0f}));
    // The icon lies on the button and must let the press through, or a tap on it would miss the
    // action.
    flag.SetRaycastTarget(false);
    flag.SetPreserveAspect(true);
    panel->m_imgFlag = &flag;
    OnClick(claim, *panel, &PopupPanel::Btn_ShowAd);
    CloseCorner(f, size, *panel, &PopupPanel::Btn_Close);
}

// ---- LoginAwardDialog ---------------------------------------------------------------------------

void BuildLoginAwardDialog(Node& root) {
    // The card holds one action, sharing, and the component keeps the amount's label, so the
    // "X100" written below is a starting value that can be replaced.
    LoginAwardDialog* dialog = root.AddComponent<LoginAwardDialog>();
    const glm::vec2 size{600.0f, 680.0f};
    Frame f = DialogFrame(root, "每日登录", size);
    dialog->m_rtContent = f.content->Handle();
    Label(*f.card, "Caption", "欢迎回来! 分享即可领取今日奖励", 30, {520.0f, 50.0f}, {0.0f, 190.0f},
          kInk);
    Coins(*f.card, {0.0f, 50.0f});
    // Amount returns a reference to a label owned by the scene tree, so its address stays good as
    // long as that node exists.
    dialog->m_lbCoin = &Amount(*f.card, "X100", {0.0f, -90.0f});
    Button& share = GlossButton(*f.card, "Btn_Share", {360.0f, 110.0f}, {0.0f, -210.0f}, kGreen,
                                "   分享领取", 44);
    Image& badge = Picture(share.GetNode(), "Badge",
                           VectorArt::Circle({255, 255, 255, 255}, {22, 112, 38, 255}, 6.0f),
                           {64.0f, 64.0f}, {-116.0f, 0.0f});
    Picture(badge.GetNode(), "Icon", VectorArt::Share({40, 160, 60, 255}), {38.0f, 38.0f},
            {0.0f, 0.0f});
    OnClick(share, *dialog, &LoginAwardDialog::Btn_Share);
    CloseCorner(f, size, *dialog, &LoginAwardDialog::Btn_Close);
}

// ---- InviteFriendDialog -------------------------------------------------------------------------

InviteItem& InviteRow(Node& parent, int index, glm::vec2 at) {
    // The index goes into the node's name, which keeps the three rows apart: InviteItem0 to
    // InviteItem2.
    Image& well = Well(parent, "InviteItem" + std::to_string(index), {520.0f, 120.0f}, at);
    Node& row = well.GetNode();
    // Each row has its own component with its own claim handler, so a press on the row's button
    // reaches that row and the dialog need not work out which one was meant.
    InviteItem* item = row.AddComponent<InviteItem>();
    Image& coin = Picture(row, "Coin", VectorArt::Coin(), {64.0f, 64.0f}, {-208.0f, 0.0f});
    item->m_imgCoin = &coin;
    Text& award = Label(row, "Award", "X100", 36, {130.0f, 50.0f}, {-110.0f, 0.0f}, kInk);
    item->m_lbAward = &award;
    Button& button =
        GlossButton(row, "Btn_Claim", {210.0f, 80.0f}, {130.0f, 0.0f}, kOrange, "邀请", 30);
    // Picture and label are both handed to the item, so it can change the button's look and
    // wording with the state of the invitation. The orange "邀请" is the starting look.
    item->m_imgBtn = &ButtonImage(button);
    // Relies on GlossButton naming its label node Text. The result is used unchecked, so renaming
    // that child would break this line.
    item->m_lbInBtn = button.GetNode().Find("Text")->GetComponent<Text>();
    OnClick(button, *item, &InviteItem::Btn_Claim);
    Image& mark = Picture(row, "Claimed", VectorArt::Check({40, 170, 72, 255}, 16.0f),
                          {56.0f, 56.0f}, {-30.0f, 0.0f});
    // The check mark is left active here; the item has its handle and decides when it shows.
    item->m_objClaimed = mark.GetNode().Handle();
    return *item;
}

void BuildInviteFriendDialog(Node& root) {
    InviteFriendDialog* dialog = root.AddComponent<InviteFriendDialog>();
    const glm::vec2 size{620.0f, 820.0f};
    Frame f = DialogFrame(root, "邀请好友", size);
    dialog->m_rtContent = f.content->Handle();
    Label(*f.card, "Caption", "好友通过你的分享进入游戏即算邀请成功", 28, {540.0f, 50.0f},
          {0.0f, 260.0f}, kInk);
    // The rows are centred at 150, 10 and -130. They are 120 high, so 20 remains between them, and
    // the last one ends at -190, clear of the invite button, which starts at -245. A fourth row
    // would not fit above it.
    for (int i = 0; i < 3; ++i)
        dialog->m_items[static_cast<std::size_t>(i)] =
            &InviteRow(*f.card, i, {0.0f, 150.0f - 140.0f * static_cast<float>(i)});
    Button& invite = GlossButton(*f.card, "Btn_Invite", {360.0f, 110.0f}, {0.0f, -300.0f}, kGreen,
                                 "   邀请好友", 44);
    Image& badge = Picture(invite.GetNode(), "Badge",
                           VectorArt::Circle({255, 255, 255, 255}, {22, 112, 38, 255}, 6.0f),
                           {64.0f, 64.0f}, {-116.0f, 0.0f});
    Picture(badge.GetNode(), "Icon", VectorArt::Share({40, 160, 60, 255}), {38.0f, 38.0f},
            {0.0f, 0.0f});
    OnClick(invite, *dialog, &InviteFriendDialog::Btn_Invite);
    CloseCorner(f, size, *dialog, &InviteFriendDialog::Btn_Close);
}

// ---- SubscribeDialog ----------------------------------------------------------------------------

// The offer's card: the coins, the text and the place of the platform's button.
void SubscribeCard(Frame f, SubscribeDialog& dialog, std::string_view caption) {
    // Takes the base type SubscribeDialog, so the dialog shown after a refusal can pass itself
    // too. It sets the content, the coins and the stamp; the button's fields are left to the two
    // builders, whose buttons differ.
    dialog.m_rtContent = f.content->Handle();
    Label(*f.card, "Caption", caption, 30, {520.0f, 90.0f}, {0.0f, 190.0f}, kInk);
    Image& coins = Coins(*f.card, {0.0f, 40.0f});
    dialog.m_imgBigCoin = &coins;
    Amount(*f.card, "X100", {0.0f, -90.0f});
    // The stamp is created after the coins and the amount so that it lies over them, and it is off
    // to the right so that it does not hide the number.
    dialog.m_ObjClaimed = ClaimedStamp(*f.card, {120.0f, 0.0f}).Handle();
}

// The frame and the upper part are shared; what is built here is the one wide button and its text.
void BuildSubscribeDialog(Node& root) {
    SubscribeDialog* dialog = root.AddComponent<SubscribeDialog>();
    const glm::vec2 size{600.0f, 680.0f};
    Frame f = DialogFrame(root, "订阅奖励", size);
    SubscribeCard(f, *dialog, "订阅游戏消息,立即领取100金币");
    // Where the platform draws its own subscribe button; this one shows through until it does.
    Image& fake = Ui::CreateImage(
        *f.card, "FakeBtn", kWhite, {360.0f, 110.0f},
        VectorArt::ToSprite(VectorArt::GradientRoundedRect(120.0f, 120.0f, 40.0f, kGreen.top,
                                                           kGreen.bottom, kGreen.edge, 5.0f),
                            {120.0f, 120.0f}, glm::vec4(46.0f)));
    // The art is 120 square with a border of 46, which takes in the corner radius of 40 and the
    // outline of 5. Sliced drawing keeps these corners and stretches the middle to 360 by 110. The
    // border must stay under half the height: 2 * 46 = 92 fits into 110.
    fake.SetType(Image::Type::Sliced);
    fake.Rect().SetAnchoredPosition({0.0f, -210.0f});
    // The handle marks the place and size for the platform's button. No click is bound to this
    // picture here.
    dialog->m_rtFakeBtn = fake.GetNode().Handle();
    dialog->m_imgBtn = &fake;
    Text& text = Label(fake.GetNode(), "Text", "订阅", 44, {320.0f, 90.0f}, {0.0f, 0.0f});
    text.SetOutline(kGreen.textEdge, 3.0f);
    dialog->m_lbBtnText = &text;
    CloseCorner(f, size, *dialog, &SubscribeDialog::Btn_Close);
}

void BuildSubscribeRejectDialog(Node& root) {
    SubscribeRejectDialog* dialog = root.AddComponent<SubscribeRejectDialog>();
    const glm::vec2 size{600.0f, 680.0f};
    Frame f = DialogFrame(root, "订阅奖励", size);
    SubscribeCard(f, *dialog, "上次没有订阅成功, 再试一次吧! 订阅即得100金币");
    // The same button in two places: left of the notch, or right of it.
    for (const char* side : {"Left", "Right"}) {
        const bool left = std::string_view(side) == "Left";
        RectTransform& place = Ui::CreateRect(*f.card, std::string("Btn") + side, {360.0f, 110.0f},
                                              {left ? -40.0f : 40.0f, -210.0f});
        Image& fake = Ui::CreateImage(
            place.GetNode(), "FakeBtn", kWhite, {300.0f, 110.0f},
            VectorArt::ToSprite(VectorArt::GradientRoundedRect(120.0f, 120.0f, 40.0f, kGreen.top,
                                                               kGreen.bottom, kGreen.edge, 5.0f),
                                {120.0f, 120.0f}, glm::vec4(46.0f)));
        fake.SetType(Image::Type::Sliced);
        Text& text = Label(fake.GetNode(), "Text", "订阅", 44, {280.0f, 90.0f}, {0.0f, 0.0f});
        text.SetOutline(kGreen.textEdge, 3.0f);
        (left ? dialog->m_ObjBtnLeft : dialog->m_ObjBtnRight) = place.GetNode().Handle();
        // The inherited fields have room for a single button, so they start out pointing at the
        // left one. The right one is reached through the handle of its place.
        if (left) {
            dialog->m_rtFakeBtn = fake.GetNode().Handle();
            dialog->m_imgBtn = &fake;
            dialog->m_lbTextInBtn = &text;
        }
    }
    // The cast is needed to compile: CloseCorner takes its class from both the dialog and the
    // handler, and Btn_Close is named here as a member of SubscribeDialog.
    CloseCorner(f, size, static_cast<SubscribeDialog&>(*dialog), &SubscribeDialog::Btn_Close);
}

// ---- YXQDialog ----------------------------------------------------------------------------------

void BuildYXQDialog(Node& root) {
    // Repeats the layout of the subscription card by hand, because SubscribeCard accepts a
    // SubscribeDialog and this component is passed as its own type.
    YXQDialog* dialog = root.AddComponent<YXQDialog>();
    const glm::vec2 size{600.0f, 680.0f};
    Frame f = DialogFrame(root, "游戏圈", size);
    dialog->m_rtContent = f.content->Handle();
    Label(*f.card, "Caption", "每天访问游戏圈, 领取100金币", 30, {520.0f, 60.0f}, {0.0f, 190.0f},
          kInk);
    Image& coins = Coins(*f.card, {0.0f, 40.0f});
    dialog->m_imgBigCoin = &coins;
    Amount(*f.card, "X100", {0.0f, -90.0f});
    // The stamp starts hidden, and the component turns it on through this handle.
    dialog->m_ObjClaimed = ClaimedStamp(*f.card, {120.0f, 0.0f}).Handle();
    Image& fake = Ui::CreateImage(
        *f.card, "FakeBtn", kWhite, {360.0f, 110.0f},
        VectorArt::ToSprite(VectorArt::GradientRoundedRect(120.0f, 120.0f, 40.0f, kBlue.top,
                                                           kBlue.bottom, kBlue.edge, 5.0f),
                            {120.0f, 120.0f}, glm::vec4(46.0f)));
    // Same slicing as the subscribe button, in blue: the 46 border keeps the rounded corners while
    // the middle stretches.
    fake.SetType(Image::Type::Sliced);
    fake.Rect().SetAnchoredPosition({0.0f, -210.0f});
    Text& text = Label(fake.GetNode(), "Text", "进入游戏圈", 40, {320.0f, 90.0f}, {0.0f, 0.0f});
    text.SetOutline(kBlue.textEdge, 3.0f);
    // The component keeps the node alone and not the text, so the wording of this button stays as
    // written here.
    dialog->m_rtFakeBtn = fake.GetNode().Handle();
    CloseCorner(f, size, *dialog, &YXQDialog::Btn_Close);
}

}  // namespace

// Pairs each key with its builder; the functions run later, when a dialog is made from its
// template.
void Register() {
    TemplateRegistry::Register(kPopupPanel, &BuildPopupPanel);
    TemplateRegistry::Register(kLoginAwardDialog, &BuildLoginAwardDialog);
    TemplateRegistry::Register(kInviteFriendDialog, &BuildInviteFriendDialog);
    TemplateRegistry::Register(kSubscribeDialog, &BuildSubscribeDialog);
    TemplateRegistry::Register(kSubscribeRejectDialog, &BuildSubscribeRejectDialog);
    TemplateRegistry::Register(kYXQDialog, &BuildYXQDialog);
}

// Goes through the same six keys as Register. A dialog added to one has to be added to the other,
// or its builder stays in the registry.
void Unregister() {
    for (const char* key : {kPopupPanel, kLoginAwardDialog, kInviteFriendDialog, kSubscribeDialog,
                            kSubscribeRejectDialog, kYXQDialog})
        TemplateRegistry::Unregister(key);
}

}  // namespace hex::RewardTemplates
