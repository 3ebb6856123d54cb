#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace hex {

class Node;
class RectTransform;

// Small static helpers of the screens.
class UITool {
public:
    static void DestoryObj(Node* obj);  // destroys it when there is one
    // The dialog opening: scale 0 to 1 in 0.3 s, ease OutBack, in real time; only for a node with
    // a rectangle (the answer is an inactive tween otherwise).
    static Tween PlayOpeningAni(Node& transform);
    // The local point of `rectTransform`'s plane that covers a world point seen through the main
    // camera; (0, 0) when there is no main camera or the conversion fails.
    static glm::vec2 WorldPosToRtLocalPos(const glm::vec3& worldpos3,
                                          const RectTransform& rectTransform);
};

}  // namespace hex
