/*
 * Looks the layer up by name on every call, so an index the app has chosen wins over 8.
 */
#include "runtime/RuntimeLayers.h"

#include "engine/scene/Layers.h"

namespace hex {

int RuntimeLayers::Selectable() {
    int layer = Layers::NameToLayer("Selectable");
    if (layer < 0) {
        Layers::SetName(kSelectableDefault, "Selectable");
        layer = kSelectableDefault;
    }
    return layer;
}

}  // namespace hex
