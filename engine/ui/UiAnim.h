#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace hex {

class CanvasGroup;
class Graphic;
class Image;
class Node;
class RectTransform;

// Interface animations on the installed tween manager. Every tween is linked to the animated
// node, so it ends quietly when the node dies; chain settings on the result as usual.
namespace UiAnim {

inline constexpr double kOpeningSeconds = 0.3;

// The dialog opening: the node's scale goes from 0 to 1 in 0.3 s with ease OutBack, in real
// time (a paused game does not freeze its dialogs). Nodes without a rectangle are left alone
// (the answer is then an inactive tween).
Tween PlayOpening(Node& node);

Tween AnchorPos(RectTransform& rect, glm::vec2 end, double duration);
Tween AnchorPosX(RectTransform& rect, float end, double duration);
Tween AnchorPosY(RectTransform& rect, float end, double duration);
Tween AnchorPos3D(RectTransform& rect, const glm::vec3& end, double duration);
Tween SizeDelta(RectTransform& rect, glm::vec2 end, double duration);
Tween Fade(Graphic& graphic, float alpha, double duration);  // the graphic's colour alpha
Tween Color(Graphic& graphic, const glm::vec4& end, double duration);
Tween Fade(CanvasGroup& group, float alpha, double duration);  // the group's alpha
Tween FillAmount(Image& image, float end, double duration);

}  // namespace UiAnim
}  // namespace hex
