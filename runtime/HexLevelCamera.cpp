// Camera fit, the board's apparent width, and the coordinate helpers input and props use.

#include <algorithm>
#include <cmath>

#include "engine/gfx/GfxDevice.h"
#include "engine/render/Camera.h"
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
    float size = std::max(GameCameraController::Remap(aspect, 0.5625f, 0.45f, wide, tall),
                          BoardFitSize(w, aspect));
    GameCameraController* camera = gameCameraController();
    // With the in-game display around it the board takes the free area between the display and
    // the prop bar, by width and by height, with the selector row right under it.
    BoardFreeArea area;
    const bool display = camera && mHost && mHost->GetBoardFreeArea(GetTargetInfo(), area);
    if (init) mHasLayout = false;
    if (display) {
        const glm::ivec2 screen = ScreenSize();
        area.screen = glm::vec2(screen);
        if (init) {
            ComposeStartView(*camera, area);
        } else if (mHasLayout) {
            // A turned board may need a wider view to stay clear of the display and the row;
            // one that needs none (turned back) gets the start view again.
            const float ppu = FitTurnedBoardNow(*camera);
            size =
                ppu > 0.0f ? std::max(area.screen.y / (2.0f * ppu), camera->mInitOrthSize) : 0.0f;
        }
    }
    // The first size is the floor; later ones may only widen the view.
    if (camera && !(init && mHasLayout)) camera->UpdateOrthogonal(size, init);
    // The count labels face the camera again.
    RefreshLabelRotations();
}

void HexLevel::ComposeStartView(GameCameraController& camera, const BoardFreeArea& area) {
    BoardLayout layout;
    const LevelBounds b = CalculateLevelBounds(mModel->GetLevelData());
    if (!ComposeBoard(area, SilhouetteOf(b), layout)) return;
    camera.UpdateOrthogonal(layout.orthographicSize, true);
    // The focus moves in the board's plane until the board centre projects where the layout
    // puts it.
    if (const Camera* view = camera.GetCamera()) {
        const glm::vec3 seen = view->WorldToScreenPoint(mInitCenterWorldPos);
        const glm::vec2 miss = layout.boardCentre - glm::vec2(seen);
        const glm::vec3 up = camera.GetNode().Up();
        glm::vec3 focus = camera.FocusPosition();
        focus.x -= miss.x / layout.pixelsPerUnit;
        if (std::fabs(up.z) > 1e-3f) focus.z += miss.y / (up.z * layout.pixelsPerUnit);
        camera.PlaceFocus(focus);
    }
    mBoardLayout = layout;
    mBoardFreeArea = area;
    mHasLayout = true;
    mHost->PlaceSelectorRow(layout.trayY);
}

float HexLevel::FitTurnedBoardNow(GameCameraController& camera) const {
    const Camera* view = camera.GetCamera();
    const Node* adapter = m_tRoatateAdapter.Get();
    if (!view || !adapter || !mInited) return 0.0f;
    // The turned board about its pivot, in the camera's right and up directions.
    const glm::vec3 centre = adapter->Position();
    const glm::vec3 right = camera.GetNode().Right();
    const glm::vec3 up = camera.GetNode().Up();
    BoardSilhouette s;
    bool any = false;
    ForEachGround([&](HexGround& ground) {
        // Measured in the board's plane, as the start layout is.
        glm::vec3 d = ground.GetNode().Position() - centre;
        d.y = 0.0f;
        const float x = glm::dot(d, right), y = glm::dot(d, up);
        const float reachY = kVerticalRadius * composition::kSinPitch;
        s.left = std::max(s.left, 0.5f - x);
        s.right = std::max(s.right, x + 0.5f);
        s.up = std::max(s.up, y + reachY + composition::kHeapAllowance * composition::kCosPitch);
        s.down = std::max(s.down, reachY - y);
        any = true;
    });
    if (!any) return 0.0f;
    // Where the pivot sits from the screen centre, in world units (y up).
    const glm::vec3 focus =
        camera.GetNode().Position() + camera.GetNode().Forward() * GameCameraController::kDistance;
    const glm::vec2 offset{glm::dot(centre - focus, right), glm::dot(centre - focus, up)};
    const float band = mBoardLayout.trayTop - composition::kTrayGap * mBoardFreeArea.canvasScale;
    return FitTurnedBoard(mBoardFreeArea, band, s, offset);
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
