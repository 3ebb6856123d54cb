#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

class MeshRenderer;

// A flat box under the board root, centred on the board and sized to it when the level loads:
// its world position is the pivot of every board turn and the centre the board's apparent width
// is measured from.
class RotateAdapter : public Component {
public:
    void InitSize(const glm::vec3& localPosition, const glm::vec3& localScale);
    MeshRenderer* MeshRendererOf() const;
};

}  // namespace hex
