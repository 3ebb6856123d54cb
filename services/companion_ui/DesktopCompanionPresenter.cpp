/*
 * Builds each view in code as a root canvas of its own and keeps only a NodeHandle to it. The
 * break and share dialogs do not close themselves: their buttons and the back key run the caller's
 * callbacks, and the view goes when HideBreak or HideShare is called. The document closes itself.
 * Two small components on the roots advance the countdown and the tips, and the shake is a tween
 * found again by an id made from this presenter.
 */
#include "services/companion_ui/DesktopCompanionPresenter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/log/MyLog.h"
#include "engine/loop/FrameTime.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenMgr.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnim.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"

namespace hex {

namespace {

using BreakKind = CompanionPresenter::BreakKind;

constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.72f};
constexpr glm::vec4 kInk{0.96f, 0.96f, 0.98f, 1.0f};
constexpr glm::vec4 kAccent{0.98f, 0.62f, 0.18f, 1.0f};
constexpr glm::vec4 kMuted{0.36f, 0.40f, 0.52f, 1.0f};
constexpr glm::vec4 kTrack{0.10f, 0.12f, 0.20f, 1.0f};
constexpr Rgba8 kPanelFill{41, 48, 76, 255};
constexpr Rgba8 kPanelEdge{92, 104, 150, 255};

// The game's own tips, shown in turn on the banner strip.
constexpr const char* kTips[] = {
    "小提示：同一种颜色叠满10块就会消除",     "小提示：把块堆放在同色块堆旁边，它们会自动合并",
    "小提示：锤子可以敲掉一整个块堆",         "小提示：移动道具能把块堆换到别的格子",
    "小提示：刷新道具会重新发放下方的三堆块", "小提示：冰冻的块堆要在旁边消除几次才能解冻",
    "小提示：木板格子要在旁边消除才能打开",
};

// Counts a break down on real time: the label shows the whole seconds left, the bar fills.
// The companion decides when the break ends; this only draws.
class BreakCountdown : public Component {
public:
    BreakKind kind = BreakKind::RewardedVideo;
    double seconds = 0.0;
    Ref<Text> label;
    Ref<Image> fill;

    // Draws from mElapsed alone, so Start can use it for the first picture and Update for each
    // later one.
    void Refresh() {
        // Held at zero because the view may stay up after its time has run out, until HideBreak is
        // called.
        const double left = std::max(0.0, seconds - mElapsed);
        // Rounds up, so the label reaches 0 only when the time is up. The 1e-9 absorbs the error
        // of adding up frame times: 3.0000000001 seconds left shows 3, not 4.
        const int whole = static_cast<int>(std::ceil(left - 1e-9));
        if (Text* t = label.Get())
            t->SetText(DesktopCompanionPresenter::CountdownText(kind, whole));
        // 2 of 5 seconds gives 0.4. A length of zero counts as complete, which also avoids a
        // division by zero.
        const double progress = seconds > 0.0 ? std::min(1.0, mElapsed / seconds) : 1.0;
        if (Image* f = fill.Get()) f->SetFillAmount(static_cast<float>(progress));
    }

protected:
    void Start() override { Refresh(); }
    void Update() override {
        mElapsed += Time::UnscaledDeltaTime();
        Refresh();
    }

private:
    double mElapsed = 0.0;
};

// Turns the banner's tips on real time.
class TipsBanner : public Component {
public:
    Ref<Text> label;

protected:
    void Start() override { Show(); }
    void Update() override {
        mElapsed += Time::UnscaledDeltaTime();
        if (mElapsed < DesktopCompanionPresenter::kTipSeconds) return;
        // Starts from zero instead of carrying the excess over, so one very long frame moves on by
        // one tip, not several.
        mElapsed = 0.0;
        // Wraps around: with 7 tips, index 6 is followed by 0.
        mIndex = (mIndex + 1) % std::size(kTips);
        Show();
    }

private:
    void Show() {
        if (Text* t = label.Get()) t->SetText(kTips[mIndex]);
    }
    double mElapsed = 0.0;
    std::size_t mIndex = 0;
};

// A persistent root canvas of its own, over every screen.
Node* NewView(const char* name, int sortingOrder) {
    Scene* scene = Scene::Main();
    // Callers must check for null; the Show methods then return with nothing on screen.
    if (scene == nullptr) {
        MyLog::Error(std::string("====> DesktopCompanionPresenter: no scene for ") + name);
        return nullptr;
    }
    Canvas& canvas = Ui::CreateCanvas(*scene, name, sortingOrder);
    // A scene switch destroys the roots that are not persistent, so without this an open view
    // would vanish with the first scene.
    scene->MarkPersistent(&canvas.GetNode());
    return &canvas.GetNode();
}

// The dim layer that keeps presses from reaching anything behind a dialog.
void AddDim(Node& root) {
    Image& dim = Ui::CreateImage(root, "Dim", kDim);
    dim.Rect().Stretch();
    dim.SetRaycastTarget(true);
}

Node& AddPanel(Node& root, glm::vec2 size) {
    // The white tint leaves the fill and edge colours drawn into the sprite unchanged.
    Image& panel = Ui::CreateImage(
        root, "Panel", glm::vec4(1.0f), size,
        VectorArt::RoundedRectSprite(120.0f, 120.0f, 28.0f, kPanelFill, kPanelEdge, 4.0f));
    panel.SetRaycastTarget(true);
    return panel.GetNode();
}

Text& AddLabel(Node& parent, std::string name, std::string_view text, int fontSize, glm::vec2 size,
               glm::vec2 position) {
    Text& label = Ui::CreateText(parent, std::move(name), text, fontSize, size);
    label.Rect().SetAnchoredPosition(position);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetColor(kInk);
    // A label lets presses through, so it cannot block a control that it overlaps.
    label.SetRaycastTarget(false);
    return label;
}

Button& AddButton(Node& parent, std::string name, std::string_view text, glm::vec2 position,
                  const glm::vec4& color, std::function<void()> onClick) {
    // The sprite is plain white, so the tint in `color` alone decides the shade of the button.
    Button& button = Ui::CreateButton(
        parent, std::move(name), {220.0f, 84.0f},
        VectorArt::RoundedRectSprite(88.0f, 84.0f, 24.0f, Rgba8{255, 255, 255, 255}), color, text,
        36);
    RectTransform::Of(button.GetNode()).SetAnchoredPosition(position);
    button.onClick.AddListener(std::move(onClick));
    return button;
}

// The back key closes the dialog as its own button would.
void OnBack(Node& root, std::function<void()> action) {
    // The entry sits on the view's root, so it goes away together with the view.
    root.AddComponent<BackStackEntry>()->SetOnBack(std::move(action));
}

}  // namespace

DesktopCompanionPresenter::DesktopCompanionPresenter(Clipboard clipboard)
    : mClipboard(std::move(clipboard)) {}

// The views are persistent and the document's handlers capture this, so a view left on screen
// would call into a destroyed presenter.
DesktopCompanionPresenter::~DesktopCompanionPresenter() {
    Drop(mBreak);
    Drop(mShare);
    Drop(mBanner);
    Drop(mDocument);
    // Ends a running shake at once, so the shaken node is not left tilted.
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->CompleteById(TweenId::Of(this));
}

// Does nothing to a view that is already gone, so the Hide methods may be called at any time.
// Clearing the handle makes the view count as hidden at once, whether or not the engine removes
// the node immediately.
void DesktopCompanionPresenter::Drop(NodeHandle& view) {
    if (Node* node = view.Get()) node->Destroy();
    view = NodeHandle{};
}

std::string DesktopCompanionPresenter::BreakTitle(BreakKind kind) {
    switch (kind) {
        case BreakKind::RewardedVideo:
            return "奖励视频";
        case BreakKind::ForcedVideo:
            return "视频播放中";
        case BreakKind::Interstitial:
            return "广告";
    }
    return {};
}

std::string DesktopCompanionPresenter::CountdownText(BreakKind kind, int secondsLeft) {
    // A negative count is shown as 0; an interstitial with 3 seconds left reads "3秒后自动关闭".
    const std::string n = std::to_string(std::max(0, secondsLeft));
    switch (kind) {
        case BreakKind::RewardedVideo:
            return n + "秒后可领取奖励";
        case BreakKind::ForcedVideo:
            return n + "秒";
        case BreakKind::Interstitial:
            return n + "秒后自动关闭";
    }
    // A kind that matches no case still shows the bare number.
    return n;
}

// ---- The break ----

void DesktopCompanionPresenter::ShowBreak(const BreakView& view) {
    // A break still on screen is replaced without its onClose being called.
    Drop(mBreak);
    Node* root = NewView(kBreakName, kSortingOrder);
    if (root == nullptr) return;
    mBreak = root->Handle();
    AddDim(*root);
    Node& panel = AddPanel(*root, {620.0f, 460.0f});
    AddLabel(panel, "Title", BreakTitle(view.kind), 44, {560.0f, 64.0f}, {0.0f, 150.0f});
    // The text is worked out here as well, so the label is right before BreakCountdown first
    // draws; 4.2 seconds starts at 5.
    Text& countdown = AddLabel(panel, "Countdown",
                               CountdownText(view.kind, static_cast<int>(std::ceil(view.seconds))),
                               34, {560.0f, 56.0f}, {0.0f, 50.0f});
    Image& track = Ui::CreateImage(panel, "Progress", kTrack, {520.0f, 24.0f});
    track.Rect().SetAnchoredPosition({0.0f, -30.0f});
    track.SetRaycastTarget(false);
    // The fill always covers the whole track; how much of it is visible comes from the fill
    // amount, counted from the left, not from its size.
    Image& fill = Ui::CreateImage(track.GetNode(), "Fill", kAccent);
    fill.Rect().Stretch();
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillOrigin(Image::kOriginLeft);
    fill.SetFillAmount(0.0f);
    fill.SetRaycastTarget(false);

    // The handlers outlive this call, and `view` is only borrowed for it, so they hold copies of
    // the callback. They may be empty, hence the check before each call.
    std::function<void()> onClose = view.onClose;
    AddButton(panel, "Close", "关闭", {0.0f, -150.0f}, kMuted, [onClose] {
        if (onClose) onClose();
    });
    OnBack(*root, [onClose] {
        if (onClose) onClose();
    });

    BreakCountdown* counter = root->AddComponent<BreakCountdown>();
    counter->kind = view.kind;
    counter->seconds = view.seconds;
    counter->label = &countdown;
    counter->fill = &fill;
    UiAnim::PlayOpening(panel);
}

void DesktopCompanionPresenter::HideBreak() {
    Drop(mBreak);
}

// ---- The share dialog ----

void DesktopCompanionPresenter::ShowShare(std::string_view text, std::function<void()> onCopy,
                                          std::function<void()> onCancel) {
    // As with the break, replacing an open dialog calls neither of its callbacks.
    Drop(mShare);
    Node* root = NewView(kShareName, kSortingOrder);
    if (root == nullptr) return;
    mShare = root->Handle();
    AddDim(*root);
    Node& panel = AddPanel(*root, {620.0f, 560.0f});
    AddLabel(panel, "Title", "分享给好友", 44, {560.0f, 64.0f}, {0.0f, 200.0f});
    Text& body = AddLabel(panel, "Text", text, 32, {540.0f, 240.0f}, {0.0f, 40.0f});
    // The share text comes from the caller and may be longer than one line of the 540 wide box.
    body.SetWrap(true);
    // The button neither writes the clipboard nor closes the dialog; both are left to onCopy.
    AddButton(panel, "Copy", "复制", {-130.0f, -190.0f}, kAccent, [onCopy] {
        if (onCopy) onCopy();
    });
    AddButton(panel, "Cancel", "取消", {130.0f, -190.0f}, kMuted, [onCancel] {
        if (onCancel) onCancel();
    });
    // The back key counts as a cancel, never as a copy.
    OnBack(*root, [onCancel] {
        if (onCancel) onCancel();
    });
    UiAnim::PlayOpening(panel);
}

void DesktopCompanionPresenter::HideShare() {
    Drop(mShare);
}

// ---- The banner ----

void DesktopCompanionPresenter::ShowBanner() {
    // Unlike the dialogs, a banner already up is kept, so a repeated call does not send its tips
    // back to the first one.
    if (mBanner.Get() != nullptr) return;
    // One below the dialogs, so a break, a share dialog or a document is drawn over the strip.
    Node* root = NewView(kBannerName, kSortingOrder - 1);
    if (root == nullptr) return;
    mBanner = root->Handle();
    // The strip never takes a press: it must not cover the selector row for the pointer.
    Image& strip = Ui::CreateImage(*root, "Strip", glm::vec4(0.06f, 0.07f, 0.12f, 0.9f));
    strip.SetRaycastTarget(false);
    RectTransform& rect = strip.Rect();
    // Anchored along the whole bottom edge with the pivot at the bottom: a width delta of 0 keeps
    // the strip as wide as its canvas, and 96 is its height.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({0.0f, 96.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    Text& tip = Ui::CreateText(strip.GetNode(), "Tip", kTips[0], 28);
    tip.Rect().Stretch();
    tip.SetAlignment(TextAnchor::MiddleCenter);
    tip.SetColor(kInk);
    tip.SetRaycastTarget(false);
    root->AddComponent<TipsBanner>()->label = &tip;
}

void DesktopCompanionPresenter::HideBanner() {
    Drop(mBanner);
}

// ---- Documents ----

void DesktopCompanionPresenter::ShowDocument(std::string_view title, std::string_view text) {
    Drop(mDocument);
    Node* root = NewView(kDocumentName, kSortingOrder);
    if (root == nullptr) return;
    mDocument = root->Handle();
    AddDim(*root);
    Node& panel = AddPanel(*root, {660.0f, 1040.0f});
    AddLabel(panel, "Title", title, 44, {600.0f, 64.0f}, {0.0f, 460.0f});

    // With centred anchors the view spans -400 to 420 in height, between the close button, whose
    // top is at -418, and the title, whose lower edge is at 428. Change these sizes together.
    ScrollRect& scroll = Ui::CreateScrollView(panel, "Scroll", {600.0f, 820.0f});
    RectTransform::Of(scroll.GetNode()).SetAnchoredPosition({0.0f, 10.0f});
    scroll.SetMovementType(ScrollRect::MovementType::Clamped);
    RectTransform* content = scroll.Content();
    // The text sits on the content node itself, so the fitter below can size that node from it.
    Text* body = content->GetNode().AddComponent<Text>();
    body->SetText(text);
    body->SetFontSize(28);
    body->SetWrap(true);
    body->SetColor(kInk);
    body->SetRaycastTarget(false);
    // Gives the content the height of the wrapped text. The scroll range follows from that height,
    // so without it a long document could not be scrolled to its end.
    content->GetNode().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::Fit::PreferredSize;

    // No callback goes to the caller here. Both handlers capture this, which is why the destructor
    // has to drop the document.
    AddButton(panel, "Close", "关闭", {0.0f, -460.0f}, kAccent, [this] { HideDocument(); });
    OnBack(*root, [this] { HideDocument(); });
    UiAnim::PlayOpening(panel);
}

void DesktopCompanionPresenter::HideDocument() {
    Drop(mDocument);
}

// ---- Vibration and clipboard ----

void DesktopCompanionPresenter::Shake(int durationMs) {
    // Asked again for each shake, so a target that changes with the scene is picked up.
    Node* target = mShakeTarget ? mShakeTarget() : nullptr;
    if (target == nullptr) {
        if (Camera* camera = Camera::Main()) target = &camera->GetNode();
    }
    // With no node to shake or no positive duration, a shake already running is left alone.
    if (target == nullptr || durationMs <= 0) return;
    const TweenId id = TweenId::Of(this);
    // A shake still running goes back to its start first, so shakes never drift the camera.
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->CompleteById(id);
    // Milliseconds become seconds: 200 gives 0.2. Only z is set, so the view rolls about its axis.
    // Unscaled time keeps the shake going while the game's time is slowed or stopped.
    Tweens::ShakeRotation(*target, durationMs / 1000.0, glm::vec3(0.0f, 0.0f, kShakeDegrees), 30,
                          0.0f, true)
        .SetUnscaled()
        .SetId(id);
}

void DesktopCompanionPresenter::SetClipboard(std::string_view text) {
    // Each part of the backend is checked on its own, so give both or neither: with `set` alone,
    // GetClipboard would answer from mOwnClipboard, which is not written then.
    if (mClipboard.set) {
        mClipboard.set(text);
    } else {
        mOwnClipboard = text;
    }
}

std::string DesktopCompanionPresenter::GetClipboard() {
    return mClipboard.get ? mClipboard.get() : mOwnClipboard;
}

}  // namespace hex
