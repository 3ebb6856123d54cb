#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hex {

// The 32 node layers and their names. "Default" is layer 0 and "UI" layer 5; the game names the
// others at start-up ("Selectable", ...). A layer mask has bit n set for layer n.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr std::uint32_t kAll = 0xffffffffu;

    static void SetName(int layer, std::string name);  // names a layer (0..31)
    static int NameToLayer(std::string_view name);     // -1 when no layer has that name
    static const std::string& LayerToName(int layer);  // "" for an unnamed or invalid layer
    static std::uint32_t Mask(std::string_view name);  // 0 when no layer has that name
    static std::uint32_t MaskOf(int layer) {
        return layer >= 0 && layer < kCount ? 1u << layer : 0u;
    }
};

}  // namespace hex
