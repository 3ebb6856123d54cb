/*
 * Keeps the one shared light, constructed on the first call.
 */
#include "engine/render/Lighting.h"

namespace hex {

SceneLight& SceneLight::Current() {
    static SceneLight light;
    return light;
}

}  // namespace hex
