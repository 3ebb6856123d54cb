#include "gameplay/HexGameInput.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenMgr.h"
#include "engine/tween/Tweens.h"
#include "gameplay/IBoardInputHost.h"
#include "gameplay/IVideoCellRewards.h"
#include "level/HexLevelModel.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "runtime/RuntimeLayers.h"
#include "services/components/MyComponentExt.h"
#include "services/platform/ShareTags.h"
#include "services/platform/VideoTags.h"
#include "services/sound/SoundMgr.h"

namespace hex {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr int kTutorialSteps = 3;  // the first tutorial places three heaps

}  // namespace

void HexGameInput::Init(HexLevel& level, IBoardInputHost& host, IVideoCellRewards& rewards) {
    mLevel = &level;
    mHost = &host;
    mRewards = &rewards;
}

void HexGameInput::Awake() {
    mSelectLayerMask = Layers::MaskOf(RuntimeLayers::Selectable());
}

void HexGameInput::OnDisable() {
    // A gesture cut off by deactivation leaves nothing lifted or lit, and no pointer counted.
    PutBack();
    mGroundRotateActive = false;
    mCurrentPointerId = -1;
    mPressed.clear();
}

void HexGameInput::OnDestroy() {
    // A snap still running stops where it is; its delayed end finds no input and does nothing.
    if (HexLevel* level = Level()) {
        if (Node* adapter = level->RotateAdapterNode())
            if (TweenMgr* tweens = TweenMgr::Main())
                tweens->KillById(TweenId::Of(adapter->Handle()));
    }
}

// ---- Access ----------------------------------------------------------------------------------

HexLevel* HexGameInput::Level() const {
    return mLevel.Get();
}
HexHeap* HexGameInput::SelectedHeap() const {
    return mSelectHeap.Get();
}
HexGround* HexGameInput::HighLightGround() const {
    return mHighLightHexGround.Get();
}

Camera* HexGameInput::GameCamera() const {
    HexLevel* level = Level();
    GameCameraController* controller = level ? level->gameCameraController() : nullptr;
    return controller ? controller->GetCamera() : nullptr;
}

bool HexGameInput::IsGameBlocked() const {
    const HexLevel* level = Level();
    if (!level) return true;
    const LevelProgress& p = level->Model().Progress();
    return p.gameWin || p.gameFailed || p.reviving;
}

int HexGameInput::TutorialStep() const {
    if (!mHost->IsTutorialLevel1()) return -1;
    for (int step = 0; step < kTutorialSteps; ++step)
        if (mHost->IsTutorialLevel1ByStepIndex(step)) return step;
    return -1;
}

// ---- Drag plane
// ----------------------------------------------------------------------------------

glm::vec3 HexGameInput::CalculateWorldPos(const Camera& camera, glm::vec2 screen) {
    const glm::vec3 origin = camera.ScreenToWorldPoint({screen.x, screen.y, camera.nearClipPlane});
    const glm::vec3 forward = camera.Forward();
    // A camera looking level never reaches the plane; the near-plane point, lifted, is the best
    // answer then.
    if (std::fabs(forward.y) < 1e-6f) return {origin.x, kOffsetHeight, origin.z};
    const float t = (kOffsetHeight - origin.y) / forward.y;
    return origin + forward * t;
}

// ---- Press
// ---------------------------------------------------------------------------------------

void HexGameInput::OnPointerDown(const PointerEvent& e) {
    if (std::find(mPressed.begin(), mPressed.end(), e.pointerId) == mPressed.end())
        mPressed.push_back(e.pointerId);
    // 1. One finger only, never while the board snaps or once the level is decided.
    if (mPressed.size() > 1 || mGroundAniming || IsGameBlocked()) return;
    HexLevel* level = Level();
    Camera* camera = GameCamera();
    if (!level || !camera) return;

    // 2. A new gesture owned by this pointer.
    mSumRot = 0.0f;
    mCurrentPointerId = e.pointerId;
    mSelectHeap = nullptr;
    mHighLightHexGround = nullptr;
    mGroundRotateActive = false;
    mGroundRotateStart = false;

    // 3. The selector heaps are the only objects on the pick layer.
    Ray ray = camera->ScreenPointToRay(e.position);
    RaycastHit hit;
    if (Raycast(GetScene(), ray, kMaxDistance, mSelectLayerMask, hit)) {
        // 4. A heap of the selector row, unless the tutorial wants another slot.
        Node* node = hit.node.Get();
        HexHeap* heap = node ? node->GetComponentInParent<HexHeap>() : nullptr;
        if (!heap) return;
        const int slot = level->Selector().IndexOf(heap);
        if (slot < 0) return;
        const int step = TutorialStep();
        if (step >= 0 && slot != step) return;
        PickSelectorHeap(*heap);
        return;
    }

    // 5. A cell: a board turn, or the unlock of a video cell.
    HexGround* ground = level->GetHexGroundByWorldPosition(CalculateWorldPos(*camera, e.position));
    if (!ground) return;
    if (!ground->IsVideoGround()) {
        if (mHost->IsTutorialLevel1()) return;
        mGroundRotateActive = true;
        mGroundBeginPoint = e.position;
        mGroundLastTouchPoint = e.position;
        return;
    }
    StartVideoUnlock(*ground);
}

void HexGameInput::PickSelectorHeap(HexHeap& heap) {
    Node& node = heap.GetNode();
    // A heap still sliding into its slot (or pulsing there) lands at once, so that the place it
    // goes back to is its slot.
    if (TweenMgr* tweens = TweenMgr::Main()) {
        const TweenId id = TweenId::Of(node.Handle());
        tweens->CompleteById(id);
        tweens->KillById(id);
        node.SetLocalScale(glm::vec3(1.0f));
    }
    mHeapSrcPos = node.LocalPosition();
    node.SetLocalPosition(mHeapSrcPos + glm::vec3(0.0f, kOffsetHeight, 0.0f));
    mSelectHeap = &heap;
    mHost->Vibrate();
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlaySelectHeap();
}

// ---- Video cells -----------------------------------------------------------------------------

void HexGameInput::StartVideoUnlock(HexGround& ground) {
    const Ref<HexGameInput> self(this);
    const Ref<HexGround> cell(&ground);
    auto onSuccess = [self, cell] {
        if (HexGameInput* input = self.Get()) input->OnVideoCellRewarded(cell);
    };
    if (mRewards->IsVideoOK()) {
        SSParam param;
        param.type = VideoTags::kUnlockGround;
        param.level = mHost->GetLevel();
        param.gameMode = 1;
        mRewards->PlayVideo(param, onSuccess);
    } else {
        mRewards->Share(ShareTags::kUnlockGrid, onSuccess);
    }
}

void HexGameInput::OnVideoCellRewarded(Ref<HexGround> cell) {
    // The video was watched, whatever became of the cell meanwhile.
    mHost->TrackUserWatchVideo();
    HexLevel* level = Level();
    HexGround* ground = cell.Get();
    // A second reward for a cell that an earlier one already opened opens nothing and shows no
    // toast.
    if (!level || !ground || !ground->IsVideoGround()) return;
    level->VideoToNormalGround(*ground);
    IBoardInputHost* host = mHost;
    MyComponentExt::DelayRun(*this, kUnlockTipsDelaySeconds, [host] { host->Tips(kUnlockTips); });
}

// ---- Drag ------------------------------------------------------------------------------------

void HexGameInput::OnDrag(const PointerEvent& e) {
    if (e.pointerId != mCurrentPointerId || mGroundAniming) return;
    if (mGroundRotateActive) {
        CheckRotate(e.position, e.delta);
        return;
    }
    HexHeap* heap = SelectedHeap();
    HexLevel* level = Level();
    Camera* camera = GameCamera();
    if (!heap || !level || !camera) return;
    // The heap follows the finger on the drag plane (the selector's parent does not move, so
    // this is the local position the slot is measured in as well).
    const glm::vec3 p = CalculateWorldPos(*camera, e.position);
    heap->GetNode().SetPosition(p);
    HexGround* target = level->CheckHightLight(p);
    mHighLightHexGround = target;
    // The tutorial shows its own marker; the target is remembered all the same.
    if (target && mHost->IsTutorialLevel1()) target->UnhighLight();
}

// ---- Board turn ------------------------------------------------------------------------------

void HexGameInput::CheckRotate(glm::vec2 position, glm::vec2 delta) {
    HexLevel* level = Level();
    Camera* camera = GameCamera();
    Node* adapter = level ? level->RotateAdapterNode() : nullptr;
    if (!camera || !adapter) return;
    // 1. A turn starts 10 pixels away from the press.
    if (!mGroundRotateStart) {
        if (glm::distance(position, mGroundBeginPoint) < kRotateStartPixels) return;
        mGroundRotateStart = true;
    }
    // 2. The sense of this segment, relative to the board centre on screen. The rule reads the
    // screen with y growing upwards; engine points have y growing downwards, so the three points
    // are turned over here (and only here).
    const glm::vec2 last = Camera::ToYUp(mGroundLastTouchPoint);
    const glm::vec2 now = Camera::ToYUp(position);
    const glm::vec3 centre3 = camera->WorldToScreenPoint(adapter->Position());
    const glm::vec2 centre = Camera::ToYUp({centre3.x, centre3.y});
    if (std::fabs(now.x - last.x) > std::fabs(now.y - last.y)) {
        mHorizontal = true;
        mCW = (now.x > last.x && last.y > centre.y) || (now.x < last.x && last.y < centre.y);
    } else {
        mHorizontal = false;
        mCW = (now.y > last.y && last.x < centre.x) || (now.y < last.y && last.x > centre.x);
    }
    // The touch point of the next turn step.
    mGroundLastTouchPoint = position;
    // The drag turns the board by its length, clockwise or back.
    const float angle = glm::length(delta) * kRotFactor * (mCW ? 1.0f : -1.0f);
    mSumRot += angle;
    TurnBoard(angle);
}

void HexGameInput::TurnBoard(float degrees) {
    HexLevel* level = Level();
    Node* root = level ? level->GroundParent() : nullptr;
    Node* adapter = level ? level->RotateAdapterNode() : nullptr;
    if (!root || !adapter) return;
    // Positive turns are clockwise on screen: about +y, +z (up the screen) goes to +x (right).
    root->RotateAround(adapter->Position(), kUp, degrees);
    // The view only ever widens during play.
    level->UpdateCamera(level->GetMapWorldWidth(), false);
}

float HexGameInput::CalculateSnapTurn(float sumRot, float currentLocalAngle) {
    const float s = sumRot;
    const float a = std::fabs(s);
    const float sign = s < 0.0f ? -1.0f : 1.0f;
    if (a < kOffset) return -s;
    if (a < 65.0f) return sign * 60.0f - s;
    if (a < 125.0f) return sign * 120.0f - s;
    if (a < 185.0f) return sign * 180.0f - s;
    // Long turns: the nearest multiple of 60 of the sum (halves to even), folded by half turns,
    // against the board's own angle folded the same way. The board still ends on a multiple of 60.
    float t = std::nearbyint(s / 60.0f) * 60.0f;
    while (t > 180.0f) t -= 180.0f;
    float c = currentLocalAngle;
    while (c > 180.0f) c -= 180.0f;
    while (c < -180.0f) c += 180.0f;
    float turn = t - c;
    while (turn > 180.0f) turn -= 180.0f;
    while (turn < -180.0f) turn += 180.0f;
    return turn;
}

void HexGameInput::OnEndCheckGround() {
    HexLevel* level = Level();
    Node* root = level ? level->GroundParent() : nullptr;
    const float current = root ? root->LocalEulerAngles().y : 0.0f;
    AnimaRotate(CalculateSnapTurn(mSumRot, current));
}

void HexGameInput::AnimaRotate(float degrees) {
    HexLevel* level = Level();
    Node* adapter = level ? level->RotateAdapterNode() : nullptr;
    if (!adapter) return;
    mGroundAniming = true;
    mAniProgress = 0.0f;
    const double duration = std::fabs(degrees) / kSnapDegreesPerSecond;
    const TweenId id = TweenId::Of(adapter->Handle());
    const Ref<HexGameInput> self(this);
    Tweens::Value(0.0f, 1.0f, duration,
                  [self, degrees](float progress) {
                      if (HexGameInput* input = self.Get())
                          input->StepAnimaRotate(progress, degrees);
                  })
        .SetEase(Ease::Linear)
        .SetId(id)
        .SetLink(adapter->Handle());
    // The end is a real-time call that belongs to no object, so that deactivating the input's
    // node mid-snap cannot leave the board input blocked; it completes whatever the (scaled)
    // tween has left.
    GetScene().Scheduler().Delay(
        duration, true,
        [self, id] {
            if (TweenMgr* tweens = TweenMgr::Main()) tweens->CompleteById(id);
            if (HexGameInput* input = self.Get()) input->mGroundAniming = false;
        },
        nullptr);
}

void HexGameInput::StepAnimaRotate(float progress, float degrees) {
    const float step = progress - mAniProgress;
    mAniProgress = progress;
    if (step != 0.0f) TurnBoard(step * degrees);
}

// ---- Release ---------------------------------------------------------------------------------

void HexGameInput::PutBack() {
    if (HexHeap* heap = SelectedHeap()) heap->GetNode().SetLocalPosition(mHeapSrcPos);
    if (HexGround* ground = HighLightGround()) ground->UnhighLight();
    mSelectHeap = nullptr;
    mHighLightHexGround = nullptr;
}

void HexGameInput::OnPointerUp(const PointerEvent& e) {
    mPressed.erase(std::remove(mPressed.begin(), mPressed.end(), e.pointerId), mPressed.end());
    if (e.pointerId != mCurrentPointerId || mGroundAniming) return;
    mCurrentPointerId = -1;

    // 1. A board turn snaps.
    if (mGroundRotateActive) {
        mGroundRotateActive = false;
        OnEndCheckGround();
    }

    // 2. Nothing to drop, or too late to drop: back to the slot.
    HexLevel* level = Level();
    HexHeap* heap = SelectedHeap();
    HexGround* ground = HighLightGround();
    if (!level || !heap || !ground) {
        PutBack();
        return;
    }
    const LevelProgress& progress = level->Model().Progress();
    // The cell was a free Normal cell at the last drag and the heap still in its slot; both are
    // checked once more against the live board before it takes the drop.
    const HexGroundModel* cell = level->Model().GetHexGround(ground->Cell());
    const bool stillFree = cell && cell->IsNormalGround() &&
                           !level->Model().HasHexHeap(ground->rowIndex, ground->colIndex);
    if (progress.gameWin || progress.gameFailed || !stillFree ||
        level->Selector().IndexOf(heap) < 0) {
        PutBack();
        return;
    }

    // 3. The tutorial accepts only its target cell.
    const int step = TutorialStep();
    if (step >= 0 && ground->Cell() != mHost->TutorialTargetCell(step)) {
        PutBack();
        return;
    }

    // 4. The drop.
    mSelectHeap = nullptr;
    mHighLightHexGround = nullptr;
    level->DropHeap(*heap, *ground);

    // 5. The tutorial moves on.
    if (step >= 0) mHost->InitTutorial(step + 1);
}

}  // namespace hex
