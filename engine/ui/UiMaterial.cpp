/*
 * Holds the single grey material, built on first use and shared by pointer.
 */
#include "engine/ui/UiMaterial.h"

namespace hex {

const UiMaterial* UiMaterial::UIGray() {
    static const UiMaterial gray{"UIGray", true};
    return &gray;
}

}  // namespace hex
