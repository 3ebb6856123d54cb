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
    const float tall = std::clamp(GameCameraController::Remap(w, 3.0f, 6.75f, 5.0f, 9.0f), 5.0f, 9.0f);
    const float wide = std::clamp(GameCameraController::Remap(w, 3.0f, 6.75f, 4.5f, 7.5f), 4.5f, 7.5f);
    // 2. ... and the screen's aspect picks between them, unclamped.
    const float size = GameCameraController::Remap(GameCameraController::ScreenAspect(), 0.5625f, 0.45f, wide, tall);
    // The first size is the floor; later ones may only widen the view.
    if (GameCameraController* camera = gameCameraController()) camera->UpdateOrthogonal(size, init);
    // The count labels face the camera again.
    RefreshLabelRotations();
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

glm::quat HexLevel::GetHexGroundParentRotation() const { return m_tGroundParent.Get()->Rotation(); }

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
