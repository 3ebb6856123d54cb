#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hex {

// 90 degrees about x: a label or icon with this world rotation lies flat on the board, readable
// from the tilted game camera (the game controller's kQuadRotation).
inline const glm::quat kQuadRotation = glm::angleAxis(1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f));

}  // namespace hex
