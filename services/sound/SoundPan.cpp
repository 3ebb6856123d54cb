/*
 * Maps a world point to a stereo pan, centred when there is no camera or width.
 */
#include "services/sound/SoundPan.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace hex {

float SoundPanAt(const glm::vec3& world) {
    const Camera* camera = Camera::Main();
    if (camera == nullptr) return 0.0f;
    const float width = static_cast<float>(camera->PixelSize().x);
    if (width <= 0.0f) return 0.0f;
    const float x = camera->WorldToScreenPoint(world).x / width;  // 0 left .. 1 right
    // A quarter across gives (0.5 - 1) * 0.6 = -0.3; off-screen points stop at the spread.
    return std::clamp((x * 2.0f - 1.0f) * kSoundPanSpread, -kSoundPanSpread, kSoundPanSpread);
}

}  // namespace hex
