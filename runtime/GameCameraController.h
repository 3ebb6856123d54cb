#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

class Camera;
struct TargetInfo;

// The game camera's placement: an orthographic camera tilted 57.6 degrees down, looking at a
// focus point in front of the board centre from 17 units back, with an orthographic size fitted
// to the board's width and the screen's aspect. It sits on the app's game camera node; the level
// places and fits it. A turn of the board may widen the view, never narrow it below the view the
// level started with.
class GameCameraController : public Component {
public:
    static constexpr float kDistance = 17.0f;
    static constexpr float kPitchRadians = 1.0053096f;  // 57.6 degrees about x

    NodeHandle m_ObjFocus;        // the point the camera looks at (made on first use when unset)
    float mInitOrthSize = -1.0f;  // the size the level started with

    // Places focus and camera for a level whose board centre is `centre`.
    void InitGameCamera(const glm::vec3& centre, const TargetInfo& target);
    // Called (in the late update) when the screen's aspect is no longer the one the camera was
    // placed for: the window was resized. The level refits itself there.
    void SetAspectChangedHandler(std::function<void()> handler) {
        mOnAspectChanged = std::move(handler);
    }
    // With init the size becomes the level's starting size; otherwise it is applied only when it
    // is not below that.
    void UpdateOrthogonal(float newSize, bool init);
    // Moves the focus (and the camera with it, same pitch and distance).
    void PlaceFocus(const glm::vec3& focus);
    glm::vec3 FocusPosition();

    // The camera's orthographic size (the camera component's when there is one).
    float OrthographicSize() const;
    void SetOrthographicSize(float size);
    Camera* GetCamera() const;

    // (v - x0) * (y1 - y0) / (x1 - x0) + y0, unclamped.
    static float Remap(float v, float x0, float x1, float y0, float y1) {
        return (v - x0) * (y1 - y0) / (x1 - x0) + y0;
    }
    static float ScreenAspect();  // screen width / height

protected:
    void LateUpdate() override;

private:
    Node& Focus();
    float mPlacedAspect = 0.0f;  // the aspect of the last placement; 0 before the first
    std::function<void()> mOnAspectChanged;
    float mSize = 5.0f;  // kept here too, for a node without a camera component
};

}  // namespace hex
