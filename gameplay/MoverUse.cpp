/*
 * Runs one mover gesture, from lifting a heap to spending the prop. A press picks a heap, each
 * drag carries it and may preview a swap, and the release either commits through the level or puts
 * everything back. Until the commit only node positions change: the heaps keep their row and
 * column, so any gesture can be undone by placing them at their own cells. After a commit the
 * input calls ConsumeProp on the panel, which closes it, takes one mover from the player's data
 * and has the board queried.
 */
#include "gameplay/MoverUse.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/HexGame.h"
#include "gameplay/HexGameInput.h"
#include "gameplay/HexInfoLayer.h"
#include "level/HexLevelModel.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "services/app/DontDestroy.h"
#include "services/data/DataMgr.h"
#include "services/sound/SoundMgr.h"

namespace hex {
namespace {

HexLevel* RunningLevel() {
    HexGame* game = HexGame::Instance();
    return game != nullptr ? game->mLevel.Get() : nullptr;
}

Camera* BoardCamera(HexLevel& level) {
    GameCameraController* cameras = level.gameCameraController();
    return cameras != nullptr ? cameras->GetCamera() : nullptr;
}

// Undoes any lift, drag or preview offset, since the position is worked out from the row and
// column the heap still holds.
void PlaceAtOwnCell(HexHeap& heap) {
    heap.GetNode().SetLocalPosition(HexLevel::CellLocalPosition(heap.rowIndex, heap.colIndex));
}

}  // namespace

// ---- The panel ---------------------------------------------------------------------------------

void MoverUse::Start() {
    // Just one of the two close buttons is shown. With a notch it is the right one, and the
    // content sits at -240 instead of -98, that is 142 units lower.
    const bool notch = DontDestroy::sPlayerInfo.isLiuHaiPing;
    if (Node* left = m_rtLeftCloseBtn.Get()) left->SetActive(!notch);
    if (Node* right = m_rtRightCloseBtn.Get()) right->SetActive(notch);
    if (Node* content = m_rtContent.Get())
        RectTransform::Of(*content).SetAnchoredPosition({0.0f, notch ? kNotchContentY : kContentY});
}

void MoverUse::Btn_Close() {
    if (mClosed) return;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    // The heap goes back while the input can still be found under this node; Close() destroys the
    // node.
    if (MoverInput* input = GetNode().GetComponentInChildren<MoverInput>()) input->PutBack();
    Close();
}

void MoverUse::Close() {
    // Set before the node is destroyed, so a second tap on the button or a late ConsumeProp()
    // returns at once and no second mover is spent.
    mClosed = true;
    GetNode().Destroy();
    if (HexGame* game = HexGame::Instance())
        if (HexInfoLayer* info = game->mInfoLayer.Get()) info->MoveInScreen();
}

// The heap must already be at its new cell, because QueryAll() works on the board as it now
// stands. The new count is saved before the prop event goes out, so listeners read the reduced
// number. The tutorial hook runs last, after the query has been asked for. Without a game the
// mover is still spent, but nobody is told.
void MoverUse::ConsumeProp() {
    if (mClosed) return;
    HexGame* game = HexGame::Instance();
    if (game != nullptr) game->Vibrate();
    Close();
    if (DataMgr* data = DataMgr::Instance) {
        data->MinusProp(PropType::Mover);
        data->Save();
    }
    if (game == nullptr) return;
    game->ExecutePropChangedEvent();
    if (HexLevel* level = game->mLevel.Get()) level->QueryAll();
    if (game->mPropTutorial.onPropUsed) game->mPropTutorial.onPropUsed(PropType::Mover);
}

// ---- The input ---------------------------------------------------------------------------------

MoverUse* MoverInput::Panel() {
    // Looked up on first use and kept; a panel that has gone reads as null and is searched for
    // again.
    if (_moverUse.Get() == nullptr) _moverUse = GetNode().GetComponentInParent<MoverUse>();
    return _moverUse.Get();
}

void MoverInput::OnDisable() {
    PutBack();
    // Releases may not arrive while the input is disabled, and a pointer left in the list would
    // make the next single press count as a second finger.
    mPressed.clear();
}

void MoverInput::EndPreview() {
    // Returns the previewed heap alone; the taken one stays in the hand.
    if (HexHeap* changed = mChangedHeap.Get()) PlaceAtOwnCell(*changed);
    mChangedHeap = nullptr;
}

// Safe with nothing held: null references are skipped and the pointer id returns to -1. Pressed
// pointers stay listed, since those fingers are still down.
void MoverInput::PutBack() {
    EndPreview();
    if (HexHeap* heap = mSelectHeap.Get()) PlaceAtOwnCell(*heap);
    mSelectHeap = nullptr;
    mCurHexGround = nullptr;
    mCurrentPointId = -1;
}

void MoverInput::OnPointerDown(const UiPointerEvent& e) {
    // Recorded before any early return, so that extra fingers count too. With finger 0 down,
    // finger 1 makes the size 2 and is refused, while finger 0 keeps its gesture.
    if (std::find(mPressed.begin(), mPressed.end(), e.pointerId) == mPressed.end())
        mPressed.push_back(e.pointerId);
    HexGame* game = HexGame::Instance();
    HexLevel* level = RunningLevel();
    if (mPressed.size() > 1 || game == nullptr || level == nullptr || game->BoardBusy()) return;
    Camera* camera = BoardCamera(*level);
    if (camera == nullptr) return;
    PutBack();
    // Taken even if no heap is hit. Drags are then ignored for want of a heap, and the release
    // clears the id through PutBack().
    mCurrentPointId = e.pointerId;
    HexHeap* heap = level->SelectHeapInGround(HexGameInput::CalculateWorldPos(*camera, e.position));
    if (heap == nullptr) return;
    const PropTutorialHooks& tutorial = game->mPropTutorial;
    // In the tutorial's first step just the heap at moverBeginPos can be lifted; any other leaves
    // the hand empty.
    if (tutorial.MoverStepOne() && heap->Cell() != *tutorial.moverBeginPos) return;
    mSelectHeap = heap;
    heap->GetNode().SetLocalPosition(HexLevel::CellLocalPosition(heap->rowIndex, heap->colIndex) +
                                     glm::vec3(0.0f, kLiftHeight, 0.0f));
    game->Vibrate();
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlaySelectHeap();
}

void MoverInput::OnDrag(const UiPointerEvent& e) {
    if (e.pointerId != mCurrentPointId || mSelectHeap.Get() == nullptr) return;
    DragTo(e.position);
}

void MoverInput::DragTo(glm::vec2 screen) {
    HexGame* game = HexGame::Instance();
    HexLevel* level = RunningLevel();
    HexHeap* heap = mSelectHeap.Get();
    if (game == nullptr || level == nullptr || heap == nullptr) return;
    Camera* camera = BoardCamera(*level);
    if (camera == nullptr) return;
    const glm::vec3 p = HexGameInput::CalculateWorldPos(*camera, screen);
    heap->GetNode().SetLocalPosition(level->TransformWorldPosToGroundLocalPos(p));
    // Any Normal cell, free or not.
    HexGround* ground = level->GetHexGroundByWorldPosition(
        p, [](const HexGround& g) { return !g.IsNormalGround(); });
    mCurHexGround = ground;
    // No swap is previewed in this step, so the release is left with the plain move to judge.
    if (game->mPropTutorial.MoverStepOne()) return;
    HexHeap* other =
        ground != nullptr ? level->GetHexHeap(ground->rowIndex, ground->colIndex) : nullptr;
    if (other != nullptr && other != heap && !other->isFrozen()) {
        // Still over the same heap, so its preview already stands and need not be rebuilt on every
        // drag event.
        if (other == mChangedHeap.Get()) return;
        // One preview at a time. Carrying a heap from cell A over B and then C sends B's heap home
        // before C's heap is shown at A.
        EndPreview();
        mChangedHeap = other;
        PlaceAtOwnCell(*heap);  // the preview shows the other heap where the taken one stood
        other->GetNode().SetLocalPosition(
            HexLevel::CellLocalPosition(heap->rowIndex, heap->colIndex));
        heap->GetNode().SetLocalPosition(level->TransformWorldPosToGroundLocalPos(p));
        return;
    }
    // Reached over a free cell, a frozen heap, the heap's own cell or no cell at all: a heap
    // previewed earlier goes home.
    EndPreview();
}

void MoverInput::OnPointerUp(const UiPointerEvent& e) {
    // Every released pointer leaves the list, even one that does not own the gesture; otherwise
    // later presses would be refused.
    mPressed.erase(std::remove(mPressed.begin(), mPressed.end(), e.pointerId), mPressed.end());
    if (e.pointerId != mCurrentPointId) return;
    HexGame* game = HexGame::Instance();
    HexLevel* level = RunningLevel();
    HexHeap* heap = mSelectHeap.Get();
    MoverUse* panel = Panel();
    if (heap == nullptr || game == nullptr || level == nullptr || panel == nullptr) {
        PutBack();
        return;
    }
    HexLevelModel& model = level->Model();
    // A chain that started meanwhile (a re-query that was due) keeps its heaps where they are.
    if (game->BoardBusy()) {
        PutBack();
        return;
    }
    if (HexHeap* changed = mChangedHeap.Get();
        changed != nullptr && model.CanExchangeHeaps(heap->Cell(), changed->Cell())) {
        // Both references are dropped before the swap, so the PutBack() that runs when the closing
        // panel disables this input has no heap to move.
        mChangedHeap = nullptr;
        mSelectHeap = nullptr;
        level->ExchangeHexHeap(*heap, *changed);
        mCurrentPointId = -1;
        panel->ConsumeProp();
        return;
    }
    // The cell comes from the last drag, not from the release position. A tap without a drag
    // leaves it null, and the heap returns to its place.
    HexGround* ground = mCurHexGround.Get();
    const PropTutorialHooks& tutorial = game->mPropTutorial;
    const bool free = ground != nullptr && ground->Cell() != heap->Cell() &&
                      model.CanMoveHeapTo(heap->Cell(), ground->Cell());
    const bool allowed =
        free && (!tutorial.MoverStepOne() || ground->Cell() == *tutorial.moverEndPos);
    if (!allowed) {
        // No cell, its own cell, a frozen heap, or a cell the tutorial does not ask for.
        PutBack();
        return;
    }
    // Cleared before the move for the same reason as in the swap. ConsumeProp() comes last because
    // it destroys the panel.
    mSelectHeap = nullptr;
    mCurHexGround = nullptr;
    mCurrentPointId = -1;
    level->UpdateHexHeap(*heap, ground->rowIndex, ground->colIndex);
    panel->ConsumeProp();
}

}  // namespace hex
