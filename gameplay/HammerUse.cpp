/*
 * Turns a press on the hammer panel into one blow on a board cell. The input component filters the
 * press, picks a cell and starts a task that plays the bomb flight, waits for the board to come to
 * rest, applies the hit to the level model and then has the panel spend the prop. While the bomb
 * flies the panel's animing flag refuses closing, and its closed flag turns away a second close or
 * a second payment. The task looks the panel and the level up again after its waits, because
 * either may be gone by then.
 */
#include "gameplay/HammerUse.h"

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
#include "runtime/HexItem.h"
#include "runtime/HexLevel.h"
#include "services/app/DontDestroy.h"
#include "services/data/DataMgr.h"
#include "services/sound/SoundMgr.h"

namespace hex {

// ---- The panel ---------------------------------------------------------------------------------

void HammerUse::Start() {
    // One of the two close buttons stays active: the right one with a notch, the left one without.
    // The content's y is -240 with a notch and -98 otherwise.
    const bool notch = DontDestroy::sPlayerInfo.isLiuHaiPing;
    if (Node* left = m_rtLeftCloseBtn.Get()) left->SetActive(!notch);
    if (Node* right = m_rtRightCloseBtn.Get()) right->SetActive(notch);
    if (Node* content = m_rtContent.Get())
        RectTransform::Of(*content).SetAnchoredPosition({0.0f, notch ? kNotchContentY : kContentY});
}

void HammerUse::Btn_Close() {
    if (animing || mClosed) return;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    Close();
}

void HammerUse::Close() {
    // Set before the node is destroyed, so a later Btn_Close or ConsumeProp on this object returns
    // at its first test.
    mClosed = true;
    GetNode().Destroy();
    if (HexGame* game = HexGame::Instance())
        if (HexInfoLayer* info = game->mInfoLayer.Get()) info->MoveInScreen();
}

void HammerUse::ConsumeProp() {
    if (mClosed) return;
    Close();
    if (DataMgr* data = DataMgr::Instance) {
        // The lower count is saved before ExecutePropChangedEvent below, so whatever reacts to the
        // event can read the new number.
        data->MinusProp(PropType::Hammer);
        data->Save();
    }
    HexGame* game = HexGame::Instance();
    if (game == nullptr) return;
    game->ExecutePropChangedEvent();
    if (HexLevel* level = game->mLevel.Get()) level->QueryAll();
    if (game->mPropTutorial.onPropUsed) game->mPropTutorial.onPropUsed(PropType::Hammer);
}

// ---- The input ---------------------------------------------------------------------------------

HammerUse* HammerInput::Panel() {
    // Looked up on demand and kept as a Ref; an empty Ref, also after the panel is gone, leads to
    // a new search.
    if (_hammerUse.Get() == nullptr) _hammerUse = GetNode().GetComponentInParent<HammerUse>();
    return _hammerUse.Get();
}

void HammerInput::OnPointerDown(const UiPointerEvent& e) {
    // The pointer is recorded before the press can be refused, so a finger already resting on the
    // panel makes the next one count as a second finger. An id is held once at most.
    if (std::find(mPressed.begin(), mPressed.end(), e.pointerId) == mPressed.end())
        mPressed.push_back(e.pointerId);
    HexGame* game = HexGame::Instance();
    if (_used || mPressed.size() > 1 || game == nullptr || game->BoardBusy()) return;
    HexLevel* level = game->mLevel.Get();
    GameCameraController* cameras = level != nullptr ? level->gameCameraController() : nullptr;
    Camera* camera = cameras != nullptr ? cameras->GetCamera() : nullptr;
    if (camera == nullptr) return;
    const HexLevelModel& model = level->Model();
    const glm::vec3 p = HexGameInput::CalculateWorldPos(*camera, e.position);
    // Score and Video cells and empty Normal cells are not candidates: the pick goes to the
    // nearest cell the hammer can hit.
    HexGround* ground = level->GetHexGroundByWorldPosition(
        p, [&model](const HexGround& g) { return !model.CanHammer(g.Cell()); });
    if (ground == nullptr) return;
    const std::optional<Vector2Int>& only = game->mPropTutorial.hammerCell;
    if (only.has_value() && *only != ground->Cell()) return;
    StartTask(AsyncDo(ground->Cell()));
}

void HammerInput::OnPointerUp(const UiPointerEvent& e) {
    // An id left behind here would make each later press look like a second finger.
    mPressed.erase(std::remove(mPressed.begin(), mPressed.end(), e.pointerId), mPressed.end());
}

Task HammerInput::AsyncDo(Vector2Int cell) {
    // Set before the first wait and not cleared here, so one panel starts one blow.
    _used = true;
    HexGame* game = HexGame::Instance();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    HammerUse* panel = Panel();
    if (level == nullptr || panel == nullptr) co_return;
    // The bomb aims at the cell of a wooden board, else at the top tile of the heap.
    glm::vec3 dst = level->GetHexGroundWorldPosition(cell.x, cell.y);
    if (const HexHeap* heap = level->GetHexHeap(cell.x, cell.y))
        if (const HexItem* top = heap->GetTopItem()) dst = top->GetNode().Position();
    panel->animing = true;
    const Ref<HexLevel> levelRef(level);
    co_await level->AsyncPlayBoomAnim(dst);
    co_await WaitSeconds{kAfterBoomSeconds};
    if ((panel = Panel()) != nullptr) panel->animing = false;
    if ((level = levelRef.Get()) == nullptr || panel == nullptr) co_return;
    // A re-query that was already due may have started a chain meanwhile: the blow waits for it,
    // so it never lands on a heap a played path still uses.
    auto idle = [levelRef] {
        const HexLevel* l = levelRef.Get();
        // A level that is gone counts as idle; otherwise the wait would not end. The test after
        // the wait then leaves the task.
        return l == nullptr ||
               !(l->Model().IsBusy() || l->Model().IsMoving() || l->IsPresentingStep());
    };
    co_await WaitUntil{idle};
    if ((level = levelRef.Get()) == nullptr) co_return;
    // The hit comes before the payment: if the level vanished during a wait, no hammer is spent.
    level->Model().HammerHit(cell);
    if ((panel = Panel()) != nullptr) panel->ConsumeProp();
}

}  // namespace hex
