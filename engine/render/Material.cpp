/*
 * Finds float properties by a linear scan over their names; SetFloat overwrites a match before it
 * would append, so a name occurs at most once.
 */
#include "engine/render/Material.h"

namespace hex {

void Material::SetFloat(std::string_view property, float value) {
    for (Property& p : mFloats) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    // The name is copied, so the caller's view may end after the call.
    mFloats.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (const Property& p : mFloats) {
        if (p.name == property) return p.value;
    }
    return fallback;
}

bool Material::HasFloat(std::string_view property) const {
    for (const Property& p : mFloats) {
        if (p.name == property) return true;
    }
    return false;
}

}  // namespace hex
