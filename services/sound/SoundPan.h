#pragma once

#include <glm/vec3.hpp>

namespace hex {

// Where on the stereo field a sound of something at `world` belongs: the point's screen x
// through the main (board) camera, from -kSoundPanSpread at the left edge to +kSoundPanSpread
// at the right, so a drop on the left of the board sounds from the left. The spread stays well
// inside hard left and right: the board is in front of the player, not around them. 0 without
// a camera. Main thread only.
constexpr float kSoundPanSpread = 0.6f;
float SoundPanAt(const glm::vec3& world);

}  // namespace hex
