/*
 * Places the camera by its focus point: the focus is set from the board centre and the screen's
 * aspect, and the camera is backed off from it along its own forward axis. The level supplies the
 * size and refits through the handler when the aspect changes. The size is kept both here and on
 * the camera component, whose value wins when read.
 */
#include "runtime/GameCameraController.h"

#include <cmath>

#include "engine/gfx/GfxDevice.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "level/LevelData.h"

namespace hex {

float GameCameraController::ScreenAspect() {
    const glm::ivec2 s = ScreenSize();
    // A screen without height counts as 9:16.
    return s.y > 0 ? static_cast<float>(s.x) / static_cast<float>(s.y) : 0.5625f;
}

Node& GameCameraController::Focus() {
    if (Node* focus = m_ObjFocus.Get()) return *focus;
    Node* focus = GetScene().CreateNode("GameCameraFocus");
    m_ObjFocus = focus->Handle();
    return *focus;
}

void GameCameraController::InitGameCamera(const glm::vec3& centre, const TargetInfo& target) {
    // 1. Two target rows in the display push the board a little further down the screen.
    const bool twoRows = target.score >= 1 && (target.frozen > 0 || target.board > 0);
    const float a = twoRows ? -0.7f : -0.825f;
    const float b = twoRows ? -0.5f : -0.625f;
    // 2-3.
    mPlacedAspect = ScreenAspect();
    // Gives a at 9:16 and b at 0.45, and goes on past both. With one row, an aspect of 0.5 gives
    // about -0.714.
    const float zOffset = Remap(mPlacedAspect, 0.5625f, 0.45f, a, b);
    Node& focus = Focus();
    focus.SetPosition({centre.x, centre.y, centre.z + zOffset});
    // 4-5.
    Node& self = GetNode();
    self.SetRotation(glm::angleAxis(kPitchRadians, glm::vec3(1.0f, 0.0f, 0.0f)));
    // Needs the rotation set above, as Forward follows from it.
    self.SetPosition(focus.Position() - self.Forward() * kDistance);
}

glm::vec3 GameCameraController::FocusPosition() {
    return Focus().Position();
}

void GameCameraController::PlaceFocus(const glm::vec3& focus) {
    Focus().SetPosition(focus);
    Node& self = GetNode();
    self.SetPosition(focus - self.Forward() * kDistance);
}

void GameCameraController::LateUpdate() {
    // An aspect of 0 means no level has been placed yet.
    if (mPlacedAspect <= 0.0f || !mOnAspectChanged) return;
    if (std::fabs(ScreenAspect() - mPlacedAspect) < 1e-4f) return;
    // Stored before the handler runs, so one change calls it once even if it does not place the
    // camera again.
    mPlacedAspect = ScreenAspect();
    mOnAspectChanged();
}

void GameCameraController::UpdateOrthogonal(float newSize, bool init) {
    if (init) {
        mInitOrthSize = newSize;
        SetOrthographicSize(newSize);
        return;
    }
    // A smaller size is dropped, not clamped: with a start of 6 and a current 7, asking for 5
    // leaves 7.
    if (newSize >= mInitOrthSize) SetOrthographicSize(newSize);
}

Camera* GameCameraController::GetCamera() const {
    return GetNode().GetComponent<Camera>();
}

float GameCameraController::OrthographicSize() const {
    if (const Camera* camera = GetCamera()) return camera->orthographicSize;
    return mSize;
}

void GameCameraController::SetOrthographicSize(float size) {
    mSize = size;
    if (Camera* camera = GetCamera()) camera->orthographicSize = size;
}

}  // namespace hex
