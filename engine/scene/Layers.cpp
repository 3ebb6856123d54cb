/*
 * Keeps layer names in one array of 32 strings built on first use, where an empty string marks an
 * unnamed layer. Lookups scan the array from layer 0, so a duplicate name resolves to the lowest
 * layer.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace hex {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer, 1 at start-up.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string kEmpty;
    if (layer < 0 || layer >= kCount) return kEmpty;
    return Names()[static_cast<std::size_t>(layer)];
}

std::uint32_t Layers::Mask(std::string_view name) {
    return MaskOf(NameToLayer(name));
}

}  // namespace hex
