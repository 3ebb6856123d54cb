// Camera fit, the board's apparent width, and the coordinate helpers input and props use.

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "level/LevelData.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexGround.h"
#include "runtime/HexGroundFlag.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "runtime/HexLocker.h"
#include "runtime/ILevelHost.h"
#include "runtime/RotateAdapter.h"

namespace hex {

void HexLevel::UpdateCamera(float w, bool init) {
    // 1. The board's width picks a size for a tall (0.45) and a wide (9:16) screen ...
    const float tall =
        std::clamp(GameCameraController::Remap(w, 3.0f, 6.75f, 5.0f, 9.0f), 5.0f, 9.0f);
    const float wide =
        std::clamp(GameCameraController::Remap(w, 3.0f, 6.75f, 4.5f, 7.5f), 4.5f, 7.5f);
    // 2. ... and the screen's aspect picks between them. The play area keeps the aspect between
    // 9:19.5 and 3:4, where the line stays positive; on the wide side it would still narrow the
    // view below the board, so it never goes under the size that shows the board as wide as a
    // 9:16 screen does.
    const float aspect = GameCameraController::ScreenAspect();
    const float size = std::max(GameCameraController::Remap(aspect, 0.5625f, 0.45f, wide, tall),
                                BoardFitSize(w, aspect));
    // The first size is the floor; later ones may only widen the view.
    if (GameCameraController* camera = gameCameraController()) camera->UpdateOrthogonal(size, init);
    // The count labels face the camera again.
    RefreshLabelRotations();
}

float HexLevel::BoardFitSize(float w, float aspect) {
    const float wide =
        std::clamp(GameCameraController::Remap(w, 3.0f, 6.75f, 4.5f, 7.5f), 4.5f, 7.5f);
    // Up to 9:16 the two fits frame the board as designed; wider screens keep the 9:16 framing.
    return aspect > 0.5625f ? wide * 0.5625f / aspect : 0.0f;
}

void HexLevel::RefitCamera() {
    GameCameraController* camera = gameCameraController();
    if (!camera) return;
    // The same placement and fit as at the start, for the new shape; a turned board keeps its
    // widened view.
    camera->InitGameCamera(mInitCenterWorldPos, GetTargetInfo());
    UpdateCamera(CalculateLevelBounds(mModel->GetLevelData()).width, true);
    if (!mInited || !mHost) return;
    UpdateCamera(GetMapWorldWidth(), false);
    // The selector row sits under the display's slots, which moved with the shape. Heaps resting
    // in their slots move with it; one in flight or in the hand lands where it is sent.
    const auto oldSlots = mInitSelectorWorldPosArr;
    mInitSelectorWorldPosArr = mHost->GetSelectorWorldPositions();
    mInitSelectorFromWorldPos = mHost->GetSelectorFromWorldPosition();
    for (int slot = 0; slot < kSelectorCount; ++slot) {
        HexHeap* heap = mHexSelector.GetHeap(slot);
        if (!heap) continue;
        Node& node = heap->GetNode();
        const auto i = static_cast<std::size_t>(slot);
        if (glm::length(node.Position() - oldSlots[i]) < 1e-3f)
            node.SetPosition(mInitSelectorWorldPosArr[i]);
    }
}

void HexLevel::RefreshLabelRotations() {
    ForEachHeap([](HexHeap& heap) { heap.OnUpdateTextRotation(); });
    const glm::quat boardRotation = GetHexGroundParentRotation();
    ForEachGround([&](HexGround& ground) {
        if (ground.IsVideoGround()) {
            if (HexGroundFlag* flag = ground.Flag()) flag->UpdateTextRotation(boardRotation);
        } else if (ground.IsScoreGround()) {
            if (HexLocker* locker = ground.Locker()) locker->UpdateTextRotation(boardRotation);
        }
    });
}

float HexLevel::GetMapWorldWidth() const {
    if (!mInited) return CalculateLevelBounds(mModel->GetLevelData()).width;
    const Node* adapter = m_tRoatateAdapter.Get();
    const float centre = adapter ? adapter->Position().x : 0.0f;
    bool any = false;
    float largest = 0.0f, smallest = 0.0f;
    ForEachGround([&](HexGround& ground) {
        const float x = ground.GetNode().Position().x;
        if (!any || x > largest) largest = x;
        if (!any || x < smallest) smallest = x;
        any = true;
    });
    if (!any) return 0.0f;
    return 2.0f * std::max(std::fabs(largest - centre), std::fabs(smallest - centre));
}

glm::vec3 HexLevel::GetHexGroundWorldPosition(int rowIndex, int colIndex) const {
    if (HexGround* ground = GetHexGround({rowIndex, colIndex})) return ground->GetNode().Position();
    return m_tGroundParent.Get()->TransformPoint(CellLocalPosition(rowIndex, colIndex));
}

glm::vec3 HexLevel::TransformWorldPosToGroundLocalPos(const glm::vec3& worldPosition) const {
    return m_tGroundParent.Get()->InverseTransformPoint(worldPosition);
}

glm::quat HexLevel::GetHexGroundParentRotation() const {
    return m_tGroundParent.Get()->Rotation();
}

RotateAdapter* HexLevel::rotateAdpater() {
    if (RotateAdapter* adapter = mRotateAdapter.Get()) return adapter;
    Node* node = m_tRoatateAdapter.Get();
    if (!node) return nullptr;
    RotateAdapter* adapter = node->GetComponent<RotateAdapter>();
    if (!adapter) adapter = node->AddComponent<RotateAdapter>();
    mRotateAdapter = adapter;
    return adapter;
}

GameCameraController* HexLevel::gameCameraController() {
    if (GameCameraController* c = mGameCameraController.Get()) return c;
    Node* camera = mHost ? mHost->GetGameCamera() : nullptr;
    if (!camera) return nullptr;
    GameCameraController* c = camera->GetComponent<GameCameraController>();
    if (!c) c = camera->AddComponent<GameCameraController>();
    mGameCameraController = c;
    return c;
}

}  // namespace hex
