/*
 * Thin helpers that screens share, mostly forwarding to the engine.
 */
#include "screens/UITool.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnim.h"

namespace hex {

void UITool::DestoryObj(Node* obj) {
    if (obj) obj->Destroy();
}

Tween UITool::PlayOpeningAni(Node& transform) {
    return UiAnim::PlayOpening(transform);
}

glm::vec2 UITool::WorldPosToRtLocalPos(const glm::vec3& worldpos3,
                                       const RectTransform& rectTransform) {
    const Camera* camera = Camera::Main();
    if (!camera) return glm::vec2(0.0f);
    // Goes through screen space: the point is projected to the screen, its depth dropped, and the
    // rest mapped onto the rectangle's plane. A result of (0, 0) may also be a real position.
    const glm::vec3 screen = camera->WorldToScreenPoint(worldpos3);
    glm::vec2 local(0.0f);
    if (!rectTransform.ScreenToLocal({screen.x, screen.y}, local)) return glm::vec2(0.0f);
    return local;
}

}  // namespace hex
