/*
 * Keeps a running level's display in step with the game: the goal counters, the debug strip, the
 * buttons, the celebration effects and the rectangles that tie the canvas to the game world.
 * HexInfoLayer is the hub. The level sets its goals through InitInfoLayer, later counts arrive
 * through UpdateTargetInfo, and LevelTargetComp turns both into text, a progress fill and a
 * counting animation. World positions are found by casting the game camera's ray through a canvas
 * rectangle onto a horizontal plane, and GetBoardFreeArea reports the room left for the board in
 * screen pixels. Tweens and delayed calls hold handles or Refs, because their targets may be gone
 * when they run.
 */
#include "gameplay/HexInfoLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gfx/GfxDevice.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Bezier.h"
#include "engine/tween/TweenMgr.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/ConfettiShower.h"
#include "gameplay/HexGame.h"
#include "gameplay/PropItem.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "level/HexLevelModel.h"
#include "runtime/BoardComposition.h"
#include "runtime/DangerBreathe.h"
#include "runtime/HexLevel.h"
#include "runtime/Rainbow.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/components/MyComponentExt.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/sound/SoundMgr.h"

namespace hex {
namespace {

std::string Ratio(int number, int total) {
    return std::to_string(number) + "/" + std::to_string(total);
}

// Looked up afresh on each call and possibly null, so callers test the result before using it.
HexGame* Game() {
    return App::hexGame();
}

// Shows the children of `group` whose bit is set in `mask` (child i ↔ bit i), hides the others.
void ShowChildrenByMask(Node* group, int mask) {
    // A mask of 2 hides child 0, shows child 1 and hides whatever follows, since bits that are not
    // set count as hidden.
    if (group == nullptr) return;
    for (std::size_t i = 0; i < group->ChildCount(); ++i)
        group->GetChild(i)->SetActive((mask & (1 << i)) != 0);
}

}  // namespace

// The click guards are static, so their state outlives a single display and carries over when the
// next level builds a new one.
PQDC HexInfoLayer::sPausePQDC;
PQDC HexInfoLayer::sSkinPQDC;
PQDC DebugInfoLayer::sReviveLayerPQDC;

// ---- LevelTargetComp ---------------------------------------------------------------------------

void LevelTargetComp::SetLevelInfo(int score, int board, int ice) {
    // Both goal blocks start hidden and are shown again only for a total above zero, so a reused
    // component carries nothing over from its previous goals.
    if (Node* group = m_group_checkbox.Get()) group->SetActive(false);
    if (Node* target = m_target_obj.Get()) target->SetActive(false);
    m_targetnum_total = score;
    m_boardnum_total = board;
    m_icenum_total = ice;
    m_targetnum = 0;
    // A count still running from earlier goals would go on writing its numbers over the fresh
    // zero, so it is stopped before ShowScore(0).
    if (Text* text = m_target_lbnumtxt.Get())
        if (TweenMgr* tweens = TweenMgr::Main())
            tweens->KillById(TweenId::Of(text->GetNode().Handle()));
    if (score > 0) {
        if (Node* target = m_target_obj.Get()) target->SetActive(true);
        ShowScore(0);
    }
    // Bit 0 stands for the board counter and bit 1 for the ice counter, matching the child order
    // of the checkbox group: board 5 with ice 0 gives 1, both goals give 3.
    int mask = 0;
    if (board > 0) {
        if (Text* text = m_board_lbnumtxt.Get()) text->SetText(Ratio(0, board));
        mask |= 1;
    }
    if (ice > 0) {
        if (Text* text = m_ice_lbnumtxt.Get()) text->SetText(Ratio(0, ice));
        mask |= 2;
    }
    // With a score goal alone, or no goal at all, the counter row stays hidden and its padding is
    // left as it was.
    if (mask == 0) return;
    if (Node* group = m_group_checkbox.Get()) group->SetActive(true);
    if (LayoutGroup* layout = m_group_horlayout.Get()) {
        RectOffset padding = layout->Padding();
        // The row needs more or less room above it depending on whether the score block is shown.
        // GetBoardFreeArea picks from the same two paddings, so both places must agree on the
        // index.
        padding.top = score > 0 ? m_horlayout_topnum[1] : m_horlayout_topnum[0];
        layout->SetPadding(padding);
    }
    ShowChildrenByMask(m_group_checkbox.Get(), mask);
}

// Sets number, fill and text together. m_targetnum is the number on show, not the latest count,
// and the counting tween reads it as its starting value. With a total of 120, the number 30 fills
// 0.25 of the bar; a total of zero gives an empty bar instead of a division by zero.
void LevelTargetComp::ShowScore(int number) {
    m_targetnum = number;
    if (Image* fill = m_target_progress_img.Get())
        fill->SetFillAmount(m_targetnum_total > 0
                                ? static_cast<float>(number) / static_cast<float>(m_targetnum_total)
                                : 0.0f);
    if (Text* text = m_target_lbnumtxt.Get()) text->SetText(Ratio(number, m_targetnum_total));
}

void LevelTargetComp::RefreshTargetNum(int newNum) {
    // Levels without a score goal never start the counting tween.
    if (m_targetnum_total <= 0) return;
    if (newNum < 0) newNum = 0;
    if (newNum == m_targetnum) return;
    Text* text = m_target_lbnumtxt.Get();
    // The tween is named after and linked to the text's node, so without that node the number is
    // set in one step.
    if (text == nullptr) {
        ShowScore(newNum);
        return;
    }
    // One id per text node means one count at a time. If a count from 10 to 50 has reached 30 when
    // 80 arrives, the old tween is killed and the new one runs from 30 to 80.
    const TweenId id = TweenId::Of(text->GetNode().Handle());
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->KillById(id);
    const Ref<LevelTargetComp> self(this);
    // The getter and setter go through a Ref, so a tween that outlives this component reads 0 and
    // writes nothing.
    Tweens::To([self] { return self.Get() != nullptr ? self->m_targetnum : 0; },
               [self](int n) {
                   if (LevelTargetComp* t = self.Get()) t->ShowScore(n);
               },
               newNum, kNumberSeconds)
        .SetId(id)
        .SetLink(text->GetNode().Handle());
}

// Unlike the score, the board and ice counts are written at once, without a counting animation.
void LevelTargetComp::RefreshBoardNum(int newNum) {
    if (Text* text = m_board_lbnumtxt.Get()) text->SetText(Ratio(newNum, m_boardnum_total));
}

void LevelTargetComp::RefreshFrozenNum(int newNum) {
    if (Text* text = m_ice_lbnumtxt.Get()) text->SetText(Ratio(newNum, m_icenum_total));
}

glm::vec3 LevelTargetComp::GetScoreIconWorldPosition() const {
    Node* icon = m_rtScoreIcon.Get();
    // Without an icon the component's own position serves as the target, so callers always get a
    // usable point.
    return icon != nullptr ? RectTransform::Of(*icon).WorldCenter() : GetNode().Position();
}

void LevelTargetComp::Close() {
    GetNode().Destroy();
}

// ---- DebugInfoLayer ----------------------------------------------------------------------------

void DebugInfoLayer::Start() {
    const bool editor = MyPlatformUtils::IsEditor();
    for (NodeHandle h : {m_objBackBtn, m_objSkinBtn, m_objFailBtn})
        if (Node* n = h.Get()) n->SetActive(editor);
}

void DebugInfoLayer::Btn_Next() {
    HexGame* game = Game();
    // A level that is already won or failed is left alone, so its outcome is not triggered a
    // second time.
    if (game == nullptr || game->gameWin() || game->gameFailed()) return;
    game->GameWin();
}

void DebugInfoLayer::Btn_Pre() {
    HexGame* game = Game();
    App* app = App::Instance();
    if (game == nullptr || app == nullptr || game->gameWin() || game->gameFailed()) return;
    // Steps back one level and wraps at the start: a stored level 7 loads 6, while 1 loads
    // kMaxLevel. Without saved data the level counts as 1 and wraps too.
    const int stored = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
    app->LoadLevel(stored <= 1 ? App::kMaxLevel : stored - 1);
}

void DebugInfoLayer::Btn_Back() {
    // The level is notified before DestroyAll, while it can still be reached through the game.
    // Home is loaded even when there is no game to tear down.
    if (HexGame* game = Game()) {
        // Going home keeps the level in progress.
        if (HexLevel* level = game->mLevel.Get()) level->OnEnterBg();
        game->DestroyAll();
    }
    if (App* app = App::Instance()) app->LoadHome();
}

void DebugInfoLayer::Btn_Fail() {
    HexGame* game = Game();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    if (level == nullptr) return;
    if (!level->CanDebugRevive()) {
        if (ToastUtils* toast = ToastUtils::Instance())
            toast->Tips("游戏中 正常堆数量 >= 3 才可以测试这个!");
        return;
    }
    // The guard is asked after the revive check, so a press that was answered with the toast does
    // not use up the one-second window.
    if (sReviveLayerPQDC.PreventQuickTwiceClick(1.0)) return;
    if (App* app = App::Instance()) app->LoadReviveLayer();
}

void DebugInfoLayer::Btn_NextHexSkin() {
    DataMgr* data = DataMgr::Instance;
    if (data == nullptr) return;
    // Cycles through indices 0 to 8, so skin 8 is followed by 0. The skin is unlocked before it is
    // applied.
    const int next = (data->GetSkinHexIndex() + 1) % 9;
    data->UnlockSkinHex(next);
    data->ApplySkinHex(next);
}

void DebugInfoLayer::UpdateAppearCount(int appearedCount) {
    if (Text* text = m_lbAppear.Get())
        text->SetText("已出块" + std::to_string(appearedCount) + "轮");
}

void DebugInfoLayer::UpdatePathCount(int pathCount) {
    if (Text* text = m_lbPathCount.Get())
        text->SetText("发现路径" + std::to_string(pathCount) + "条");
}

// ---- HexInfoLayer ------------------------------------------------------------------------------

RectTransform& HexInfoLayer::RT() const {
    return RectTransform::Of(GetNode());
}

void HexInfoLayer::Start() {
    if (DebugInfoLayer* debug = mDebugInfoLayer.Get())
        debug->GetNode().SetActive(DontDestroy::sDebug);
    // Does nothing if the level has already asked for the free area, because GetBoardFreeArea
    // places the block itself.
    PlacePackTop();
}

void HexInfoLayer::PlacePackTop() {
    // Once: later the block only slides out of the way and back.
    if (mPackTopPlaced) return;
    // Set before the node is looked up, so a missing node also counts as placed. A second
    // placement would throw a block that MoveOutScreen has slid away back to its starting point.
    // The offset of -65 lowers the block by 65 canvas units, as canvas y grows upwards.
    mPackTopPlaced = true;
    if (Node* top = m_rtPackTop.Get())
        RectTransform::Of(*top).SetAnchoredPosition(
            DontDestroy::sPlayerInfo.isLiuHaiPing ? glm::vec2(0.0f, -65.0f) : glm::vec2(0.0f));
}

// The banner is followed first and on every frame, whether or not the debug strip is there; the
// early returns below concern the strip alone.
void HexInfoLayer::LateUpdate() {
    FollowBanner();
    // The debug strip follows the level's dealt rows and the last search's paths.
    DebugInfoLayer* debug = mDebugInfoLayer.Get();
    if (debug == nullptr || !debug->GetNode().ActiveInHierarchy()) return;
    HexGame* game = Game();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    if (level == nullptr) return;
    const int appeared = level->Model().mSelectorAppearedCount;
    const int paths = level->Model().LastPathCount();
    // The shown values are remembered so that the strings are rebuilt only when a count changes,
    // not on every frame.
    if (appeared != mShownAppear) UpdateAppearCount(mShownAppear = appeared);
    if (paths != mShownPaths) UpdatePathCount(mShownPaths = paths);
}

void HexInfoLayer::OnEnable() {
    HexGame* game = Game();
    // OnDisable needs to know whether this particular game still exists, so the one subscribed to
    // is remembered rather than looked up again.
    mPropGame = game;
    if (game != nullptr)
        mPropConnection = Subscribe(game->PropChangedEvent, [this] { OnUpdateProps(); });
}

void HexInfoLayer::OnDisable() {
    // The controller and its display go in the same frame, in either order.
    if (mPropGame.Get() != nullptr) {
        // The event is a member of the game, so the connection is reset only while that game still
        // resolves. Once it is gone there is no event left to unsubscribe from, and the connection
        // is merely forgotten.
        mPropConnection.Reset();
    } else {
        mPropConnection.Forget();
    }
}

// Sets the display up for a level. Goals are filled in only when the game already has its level;
// the title and the props are refreshed in any case, with level 1 as the title's fallback.
void HexInfoLayer::InitInfoLayer(bool isBossLevel) {
    if (Node* boss = m_objIcBoss.Get()) boss->SetActive(isBossLevel);
    HexGame* game = Game();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    if (level != nullptr)
        if (LevelTargetComp* targets = mLevelTargetComp.Get()) {
            const TargetInfo& t = level->GetTargetInfo();
            targets->SetLevelInfo(t.score, t.board, t.frozen);
        }
    SetLevelText(game != nullptr ? game->curLevel : 1);
    OnUpdateProps();
}

// Pushes the finished counts to the counters. It can be called often: the score starts a new count
// only when its number differs from the one on show, and the other two just rewrite their text.
void HexInfoLayer::UpdateTargetInfo() {
    HexGame* game = Game();
    LevelTargetComp* targets = mLevelTargetComp.Get();
    if (game == nullptr || targets == nullptr || game->mLevel.Get() == nullptr) return;
    targets->RefreshFrozenNum(game->curFinishedFrozen());
    targets->RefreshBoardNum(game->curFinishedBrick());
    targets->RefreshTargetNum(game->curFinishedScore());
}

void HexInfoLayer::SetLevelText(int level) {
    if (Text* label = m_lbLevel.Get()) label->SetText("第" + std::to_string(level) + "关");
}

// Runs both when a level is set up and on each PropChangedEvent, so the items must stand being
// initialised repeatedly.
void HexInfoLayer::OnUpdateProps() {
    for (const NodeHandle& place : m_PropArr)
        if (Node* node = place.Get())
            if (PropItem* item = node->GetComponent<PropItem>()) item->InitPropItem();
}

// ---- The banner --------------------------------------------------------------------------------

float HexInfoLayer::BannerHeight() const {
    // The casts only reach accessors that are not const; nothing is changed here. The search stops
    // at the first active root with the banner's name that contains a "Strip", and a match without
    // one is passed over.
    const Scene& scene = const_cast<HexInfoLayer*>(this)->GetScene();
    const Node* strip = nullptr;
    for (std::size_t i = 0; i < scene.RootCount() && strip == nullptr; ++i) {
        Node* root = scene.GetRoot(i);
        if (root->Name() == DesktopCompanionPresenter::kBannerName && root->ActiveInHierarchy())
            strip = root->FindInChildren("Strip");
    }
    if (strip == nullptr || !strip->ActiveInHierarchy()) return 0.0f;
    glm::vec2 bannerMin, bannerMax, min, max;
    RectTransform::Of(const_cast<Node&>(*strip)).ScreenBounds(bannerMin, bannerMax);
    RectTransform& rt = RT();
    rt.ScreenBounds(min, max);
    const float pixels = max.y - min.y;
    // Screen y grows downwards, so max.y is the display's bottom edge and bannerMin.y the strip's
    // top. A strip starting at or below that edge covers nothing.
    if (pixels <= 0.0f || bannerMin.y >= max.y) return 0.0f;
    // Converts the covered pixels to canvas units. For a display 1600 pixels and 800 units high
    // with the strip's top at 1480, this gives (1600 - 1480) * 800 / 1600 = 60 units.
    return (max.y - bannerMin.y) * rt.Size().y / pixels;
}

void HexInfoLayer::FollowBanner() {
    Node* block = m_rtBottomBlock.Get();
    if (block == nullptr) return;
    const float lift = BannerHeight();
    // Differences under half a unit are ignored, which spares a camera refit on every frame. The
    // comparison is with the last lift applied, so a slow drift still gets through once it adds
    // up. When the banner disappears the lift is 0 and the block goes back down.
    if (std::fabs(lift - mBottomLift) < 0.5f) return;
    mBottomLift = lift;
    RectTransform::Of(*block).SetAnchoredPosition({0.0f, lift});
    // The selector heaps follow their places.
    if (HexGame* game = Game())
        if (HexLevel* level = game->mLevel.Get(); level != nullptr && level->IsInited())
            level->RefitCamera();
}

// ---- Anchors and the world ---------------------------------------------------------------------

glm::vec3 HexInfoLayer::GetSelectorAnchorWorldPos(int index) const {
    // Indices outside 0 to 2 and missing anchors give the world origin, which a caller cannot tell
    // from a real position.
    if (index < 0 || index >= 3) return glm::vec3(0.0f);
    const Node* anchor = rtPosArr[static_cast<std::size_t>(index)].Get();
    return anchor != nullptr ? anchor->Position() : glm::vec3(0.0f);
}

// Finds the point at height h that the game camera sees exactly behind a canvas rectangle, so that
// world objects can line up with the display.
glm::vec3 HexInfoLayer::WorldBehind(NodeHandle anchor, float h) const {
    App* app = App::Instance();
    Node* node = anchor.Get();
    const Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
    if (node == nullptr || camera == nullptr) return glm::vec3(0.0f);
    const glm::vec2 screen = RectTransform::Of(*node).ScreenCenter();
    const Ray ray = camera->ScreenPointToRay(screen);
    // A ray almost parallel to the plane would divide by nearly zero, so its origin is returned
    // instead.
    if (std::fabs(ray.direction.y) < 1e-6f) return ray.origin;
    // Solves origin.y + t * direction.y = h for t. From height 10 with a direction y of -0.5 and h
    // = 0, t is (0 - 10) / -0.5 = 20.
    return ray.origin + ray.direction * ((h - ray.origin.y) / ray.direction.y);
}

// The point on the plane y = 0 behind the anchor, whereas GetSelectorAnchorWorldPos returns the
// anchor's own position.
glm::vec3 HexInfoLayer::GetWorldPos(int index) const {
    if (index < 0 || index >= 3) return glm::vec3(0.0f);
    return WorldBehind(rtPosArr[static_cast<std::size_t>(index)], 0.0f);
}

glm::vec3 HexInfoLayer::GetSelectorFromWorldPos() const {
    return WorldBehind(rtSelectorFrom, 0.0f);
}
glm::vec3 HexInfoLayer::GetBoomWorldPos() const {
    // Taken on a plane 4 units up, unlike the selector points, which lie at height 0.
    return WorldBehind(m_rtBoomPos, 4.0f);
}

// ---- The board's free area ---------------------------------------------------------------------

namespace {

// Canvas units kept clear between the board and the display's blocks, and from the sides.
constexpr float kFreeAreaMargin = 14.0f;

float ScreenBottomOf(const Node* node) {
    // Zero is the top edge of the screen, so a missing or hidden block drops out of the std::max
    // calls in GetBoardFreeArea.
    if (node == nullptr || !node->ActiveSelf()) return 0.0f;
    glm::vec2 min, max;
    RectTransform::Of(const_cast<Node&>(*node)).ScreenBounds(min, max);
    return max.y;
}

}  // namespace

// Works out the rectangle between the top block and the prop bar, in screen pixels with y growing
// downwards. It returns false when the display has no size yet, leaving `out` untouched, and also
// when the blocks leave no room, in which case `out` has been filled in.
bool HexInfoLayer::GetBoardFreeArea(const TargetInfo& target, BoardFreeArea& out) {
    // The level asks while it loads, before the display's first frame and layout pass.
    PlacePackTop();
    RectTransform& rt = RT();
    // Bounds read before a layout pass would be stale, so the pass is forced first.
    if (Canvas* canvas = rt.RootCanvas()) canvas->UpdateLayout();
    glm::vec2 min, max;
    rt.ScreenBounds(min, max);
    const float width = rt.Size().x;
    if (width <= 0.0f || max.x <= min.x || max.y <= min.y) return false;
    // Screen pixels per canvas unit: a display 1080 pixels and 720 units wide gives 1.5.
    const float scale = (max.x - min.x) / width;
    // The blocks may be out of the way for a prop just now: measure them where they rest.
    auto restShift = [&](NodeHandle block, glm::vec2 rest) {
        Node* node = block.Get();
        // Until MoveOutScreen has run once no rest position is recorded and the blocks have not
        // been slid, so the shift is zero.
        if (node == nullptr || !_firstInitPos) return 0.0f;
        // Canvas y grows upwards and screen y downwards, so adding this offset to a measured
        // screen y undoes the slide. With a scale of 1.5, a top block 300 units up measures 450
        // pixels too high and gets +450; a bar 300 units down gets -450.
        return (RectTransform::Of(*node).AnchoredPosition().y - rest.y) * scale;
    };
    const float topShift = restShift(m_rtPackTop, _initPackTopPos);
    const float barShift = restShift(m_rtPropParent, _initPropParentPos);
    // The top block as this level shows it: the buttons and the title, the score target, and
    // the row of board and ice counters below it (the row's padding clears the score block).
    float top = std::max(ScreenBottomOf(m_btnPause.Get()), ScreenBottomOf(m_btnSkin.Get()));
    if (m_lbLevel.Get() != nullptr) {
        Node* ribbon = m_lbLevel.Get()->GetNode().Parent();
        top = std::max(top, ScreenBottomOf(ribbon));
    }
    if (LevelTargetComp* targets = mLevelTargetComp.Get()) {
        if (target.score > 0) top = std::max(top, ScreenBottomOf(targets->m_target_obj.Get()));
        // The bottom of the counter row is calculated from the component's top edge, the padding
        // for these goals and the row's height, so it does not depend on whether the row is
        // currently shown. Without a row node a height of 62 units is assumed.
        if (target.board > 0 || target.frozen > 0) {
            glm::vec2 tmin, tmax;
            RectTransform::Of(targets->GetNode()).ScreenBounds(tmin, tmax);
            float rowHeight = 62.0f;
            if (Node* row = targets->m_group_checkbox.Get())
                rowHeight = RectTransform::Of(*row).Size().y;
            const float padding = LevelTargetComp::m_horlayout_topnum[target.score > 0 ? 1 : 0];
            top = std::max(top, tmin.y + (padding + rowHeight) * scale);
        }
    }
    top += topShift;
    // Without a prop bar the area reaches down to the display's own bottom edge, less the margin.
    float bottom = max.y;
    if (Node* bar = m_rtPropParent.Get()) {
        glm::vec2 bmin, bmax;
        RectTransform::Of(*bar).ScreenBounds(bmin, bmax);
        bottom = bmin.y + barShift;
    }
    const float margin = kFreeAreaMargin * scale;
    out.left = min.x + margin;
    out.right = max.x - margin;
    out.top = top + margin;
    out.bottom = bottom - margin;
    out.screen = glm::vec2(ScreenSize());
    out.canvasScale = scale;
    return out.bottom > out.top && out.right > out.left;
}

// Moves the three selector anchors and the point new heaps come from to one screen height, leaving
// their x alone. The distance is measured anew each time, so repeating the call with the same
// height moves nothing further.
void HexInfoLayer::PlaceSelectorRow(float screenY) {
    if (Canvas* canvas = RT().RootCanvas()) canvas->UpdateLayout();
    auto place = [&](NodeHandle handle) {
        Node* node = handle.Get();
        if (node == nullptr) return;
        RectTransform& rect = RectTransform::Of(*node);
        glm::vec2 min, max;
        RT().ScreenBounds(min, max);
        const float scale = RT().Size().x > 0.0f ? (max.x - min.x) / RT().Size().x : 1.0f;
        if (scale <= 0.0f) return;
        // Canvas y grows upwards, the screen's downwards.
        const float miss = rect.ScreenCenter().y - screenY;
        glm::vec2 at = rect.AnchoredPosition();
        // An anchor centred at 1500 pixels with a goal of 1350 misses by 150; at 1.5 pixels per
        // unit it has to rise by 100 units, which is an addition on the canvas.
        at.y += miss / scale;
        rect.SetAnchoredPosition(at);
    };
    for (NodeHandle anchor : rtPosArr) place(anchor);
    place(rtSelectorFrom);
}

glm::vec3 HexInfoLayer::GetHammerUIWorldPos() const {
    const Node* n = m_rtPropHammer.Get();
    return n != nullptr ? n->Position() : glm::vec3(0.0f);
}
glm::vec3 HexInfoLayer::GetMoverUIWorldPos() const {
    const Node* n = m_rtPropMover.Get();
    return n != nullptr ? n->Position() : glm::vec3(0.0f);
}
glm::vec3 HexInfoLayer::GetRefresherUIWorldPos() const {
    const Node* n = m_rtPropRefresher.Get();
    return n != nullptr ? n->Position() : glm::vec3(0.0f);
}

// ---- Buttons -----------------------------------------------------------------------------------

void HexInfoLayer::Btn_Pause() {
    HexGame* game = Game();
    // Finished levels are refused before the click guard is asked, so such presses neither play
    // the sound nor touch the guard.
    if (game == nullptr || game->gameWin() || game->gameFailed()) return;
    if (sPausePQDC.PreventQuickTwiceClick()) return;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    if (App* app = App::Instance()) app->LoadPauseDialog();
}

void HexInfoLayer::Btn_Skin() {
    HexGame* game = Game();
    if (game == nullptr || game->gameWin() || game->gameFailed()) return;
    if (sSkinPQDC.PreventQuickTwiceClick()) return;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    // The skin layer is handed this display's node along with the request.
    if (App* app = App::Instance()) app->LoadSkinLayer(&GetNode());
}

void HexInfoLayer::UpdateAppearCount(int appearedCount) {
    if (DebugInfoLayer* debug = mDebugInfoLayer.Get()) debug->UpdateAppearCount(appearedCount);
}

void HexInfoLayer::UpdatePathCount(int pathCount) {
    if (DebugInfoLayer* debug = mDebugInfoLayer.Get()) debug->UpdatePathCount(pathCount);
}

// ---- Effects -----------------------------------------------------------------------------------

ConfettiShower* HexInfoLayer::Confetti() {
    if (ConfettiShower* shower = m_confetti.Get()) return shower;
    // A display built without one gets it here, over everything else it shows.
    RectTransform& rect = Ui::CreateStretched(GetNode(), "Confetti");
    // Kept in the member, so later bursts reuse the same shower instead of stacking up new ones.
    m_confetti = rect.GetNode().AddComponent<ConfettiShower>();
    return m_confetti.Get();
}

// A throw of confetti from one of the celebration's points: from a lower corner up and in
// towards the middle, from the top down and out to both sides.
void HexInfoLayer::Burst(NodeHandle at, int pieces) {
    Node* origin = at.Get();
    ConfettiShower* shower = Confetti();
    if (origin == nullptr || shower == nullptr) return;
    // Siblings are drawn in order, so moving the shower to the end keeps the pieces above anything
    // added since the last burst.
    shower->GetNode().SetAsLastSibling();
    glm::vec2 start;
    if (!RectTransform::Of(shower->GetNode())
             .WorldToLocal(RectTransform::Of(*origin).WorldCenter(), start))
        return;
    // The sign of the anchored x decides the direction: a point on the left throws to the right,
    // one on the right to the left, and exactly 0 counts as the top.
    const float x = RectTransform::Of(*origin).AnchoredPosition().x;
    if (x < 0.0f) {
        shower->Burst(start, pieces, {0.38f, 1.0f});
    } else if (x > 0.0f) {
        shower->Burst(start, pieces, {-0.38f, 1.0f});
    } else {
        // From the top: two fans, each thrown sideways and a little up, that then rain down.
        shower->Burst(start, pieces / 2, {-0.55f, 0.12f});
        // The second fan takes the remainder, so an odd number loses no piece: 49 becomes 24 and
        // 25.
        shower->Burst(start, pieces - pieces / 2, {0.55f, 0.12f});
    }
}

void HexInfoLayer::PlayParticle_1() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayCaidai();
    Burst(m_psLeft, 36);
    Burst(m_psRight, 36);
    // The display may be destroyed during the two-second wait, so the delayed burst checks a Ref
    // instead of capturing `this`.
    const Ref<HexInfoLayer> self(this);
    MyComponentExt::DelayRun(*this, 2.0, [self] {
        if (HexInfoLayer* info = self.Get()) info->Burst(info->m_psTop, 48);
    });
}

// The flying tile, the bursts and the unlock are particle effects of the game world: they play
// there, at the board points, on the paths the display asks for (the tile's curve is laid out on
// the screen, as the display sees it, and followed just above the board).
namespace {

constexpr float kFlightHeight = 1.2f;  // the plane the flying tile follows, above the heaps

// The point of the plane at height `h` seen at a screen point.
glm::vec3 WorldAtScreen(const Camera& camera, glm::vec2 screen, float h) {
    const Ray ray = camera.ScreenPointToRay(screen);
    if (std::fabs(ray.direction.y) < 1e-6f) return ray.origin;
    return ray.origin + ray.direction * ((h - ray.origin.y) / ray.direction.y);
}

}  // namespace

// Sends a tile from a cleared heap to the score icon in one second. The path is fixed in screen
// pixels at launch, and each step is projected back into the world, so the tile appears to fly
// across the display while being a world object.
void HexInfoLayer::PlayRainbowMoveAnim(int topValue, const glm::vec3& worldPos) {
    HexGame* game = Game();
    LevelTargetComp* targets = mLevelTargetComp.Get();
    App* app = App::Instance();
    Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
    Node* icon = targets != nullptr ? targets->m_rtScoreIcon.Get() : nullptr;
    if (game == nullptr || camera == nullptr || icon == nullptr ||
        game->mPrefabs.pf_Rainbow == nullptr)
        return;
    // The curve of the display's space, in screen pixels (y down): start, start + d, end, end + d.
    const glm::vec3 s3 = camera->WorldToScreenPoint(worldPos);
    const glm::vec2 start(s3.x, s3.y);
    const glm::vec2 end = RectTransform::Of(*icon).ScreenCenter();
    // Used only for its sign, which chooses the side the curve bulges to.
    const glm::vec2 local = game->ConvertGameWorldPosToInfoLayerLocalPos(worldPos);
    // The bulge (±100, −100) of the display's units, outward on the side of the clear, as pixels.
    const glm::vec2 bulge(local.x > 0.0f ? 100.0f : -100.0f, -100.0f);
    // Subtracting the image of the origin leaves a pure offset, free of the display's position. At
    // 1.5 pixels per unit, (100, -100) becomes (150, 150), since y changes direction.
    const glm::vec2 d = RT().LocalToScreen(bulge) - RT().LocalToScreen(glm::vec2(0.0f));
    Node& tile = Instantiate(*game->mPrefabs.pf_Rainbow, &game->GetNode());
    if (Rainbow* rainbow = tile.GetComponent<Rainbow>()) rainbow->InitByValue(topValue);
    tile.SetPosition(worldPos);
    // The tile and the camera are held by handle and Ref, as either may vanish during the flight;
    // a step that finds one missing does nothing.
    const NodeHandle node = tile.Handle();
    const Ref<Camera> cam(camera);
    Tweens::Value(0.0f, 1.0f, 1.0,
                  [node, cam, start, d, end](float t) {
                      Node* n = node.Get();
                      Camera* c = cam.Get();
                      if (n == nullptr || c == nullptr) return;
                      const glm::vec3 p =
                          CubicBezierPoint(glm::vec3(start, 0.0f), glm::vec3(start + d, 0.0f),
                                           glm::vec3(end, 0.0f), glm::vec3(end + d, 0.0f), t);
                      // Projected through the camera as it is at this step, so a refit during the
                      // flight does not pull the tile off its screen path.
                      n->SetPosition(WorldAtScreen(*c, glm::vec2(p), kFlightHeight));
                  })
        .SetLink(node)
        .OnComplete([node] {
            if (Node* n = node.Get()) n->Destroy();
        });
}

void HexInfoLayer::PlayEffect1(const glm::vec3& gameWorldPosition) {
    HexGame* game = Game();
    if (game == nullptr || game->mPrefabs.pf_Effect1 == nullptr) return;
    Node& fx = Instantiate(*game->mPrefabs.pf_Effect1, &game->GetNode());
    fx.SetPosition(gameWorldPosition);
    fx.SetLocalScale(glm::vec3(0.4f));
    const NodeHandle node = fx.Handle();
    // Grows from 0.4 to full size in 0.3 seconds, stays for 0.7 and is destroyed after 1 second in
    // all. The link ends the sequence if the node is removed earlier.
    Tweens::NewSequence()
        .Append(Tweens::Scale(fx, 1.0f, 0.3).SetEase(Ease::Linear))
        .AppendInterval(0.7)
        .AppendCallback([node] {
            if (Node* n = node.Get()) n->Destroy();
        })
        .SetLink(node);
}

void HexInfoLayer::PlayEffect2(const glm::vec3& gameWorldPosition) {
    const Ref<HexInfoLayer> self(this);
    // Runs twice, 0.3 seconds apart, and looks the game up each time because it may have gone in
    // between. The display is checked too, so no burst appears after it has closed.
    auto burst = [self, gameWorldPosition] {
        HexGame* g = Game();
        if (self.Get() == nullptr || g == nullptr || g->mPrefabs.pf_Effect2 == nullptr) return;
        Node& fx = Instantiate(*g->mPrefabs.pf_Effect2, &g->GetNode());
        fx.SetPosition(gameWorldPosition);
        const NodeHandle node = fx.Handle();
        // Each burst lasts 1 second, half growing and half holding, so the two overlap and the
        // second is gone about 1.3 seconds after the call.
        Tweens::NewSequence()
            .Append(Tweens::Scale(fx, glm::vec3(1.6f), 0.5).SetEase(Ease::Linear))
            .AppendInterval(0.5)
            .AppendCallback([node] {
                if (Node* n = node.Get()) n->Destroy();
            })
            .SetLink(node);
    };
    MyComponentExt::DelayRun(*this, 0.0, burst);
    MyComponentExt::DelayRun(*this, 0.3, burst);
}

void HexInfoLayer::ShowBreathDangerAnim() {
    if (DangerBreathe* d = m_DangerBreath.Get()) d->ShowAnim();
}

void HexInfoLayer::HideBreathDangerAnim() {
    if (DangerBreathe* d = m_DangerBreath.Get()) d->HideAnim();
}

namespace {

// Slides a rectangle of the display to `dst` in a straight line, as one tween named after it.
void SlideTo(Node& node, glm::vec2 dst, double seconds) {
    const NodeHandle h = node.Handle();
    // Read at the start of the slide, so a block caught halfway continues from where it stands
    // instead of jumping. The caller must first kill any slide with the same id, or two tweens
    // would write the same position.
    const glm::vec2 from = RectTransform::Of(node).AnchoredPosition();
    Tweens::Value(0.0f, 1.0f, seconds,
                  [h, from, dst](float t) {
                      if (Node* n = h.Get())
                          RectTransform::Of(*n).SetAnchoredPosition(from + (dst - from) * t);
                  })
        .SetEase(Ease::Linear)
        .SetId(TweenId::Of(h))
        .SetLink(h);
}

}  // namespace

// Clears the top block and the prop bar out of the way. Both have to exist, otherwise neither is
// moved.
void HexInfoLayer::MoveOutScreen() {
    Node* top = m_rtPackTop.Get();
    Node* bar = m_rtPropParent.Get();
    if (top == nullptr || bar == nullptr) return;
    TweenMgr* tweens = TweenMgr::Main();
    if (tweens != nullptr) {
        tweens->KillById(TweenId::Of(top->Handle()));
        tweens->KillById(TweenId::Of(bar->Handle()));
    }
    // The rest positions are recorded on the first call alone. A later call may find the blocks
    // halfway through a slide, and recording them then would shift their resting place for good.
    // GetBoardFreeArea relies on these values as well.
    if (!_firstInitPos) {
        _firstInitPos = true;
        _initPackTopPos = RectTransform::Of(*top).AnchoredPosition();
        _initPropParentPos = RectTransform::Of(*bar).AnchoredPosition();
        _dstPackTopPos = _initPackTopPos + glm::vec2(0.0f, 300.0f);
        _dstPropParentPos = _initPropParentPos + glm::vec2(0.0f, -300.0f);
    }
    SlideTo(*top, _dstPackTopPos, 0.5);
    SlideTo(*bar, _dstPropParentPos, 0.5);
}

void HexInfoLayer::MoveInScreen() {
    Node* top = m_rtPackTop.Get();
    Node* bar = m_rtPropParent.Get();
    // Without an earlier MoveOutScreen there are no recorded positions to return to, and the
    // blocks are still at rest.
    if (top == nullptr || bar == nullptr || !_firstInitPos) return;
    TweenMgr* tweens = TweenMgr::Main();
    if (tweens != nullptr) {
        tweens->KillById(TweenId::Of(top->Handle()));
        tweens->KillById(TweenId::Of(bar->Handle()));
    }
    // The running slides were killed above, so the blocks turn back from wherever they had got to,
    // even if the outward slide was unfinished.
    SlideTo(*top, _initPackTopPos, 0.3);
    SlideTo(*bar, _initPropParentPos, 0.3);
}

}  // namespace hex
