#pragma once

#include <array>
#include <string_view>

#include "board/HexItemType.h"

namespace hex {

// RGBA colour with float channels in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Display colours and texture base names of the tile colours. Asking for a value outside
// White..Black is a programming error: it is logged and throws GameError "unknow itemType:{0}".
struct HexItemTypeExt {
    static Color GetColor(HexItemType itemType);
    static std::string_view GetTextureBaseName(HexItemType itemType);
    static Color GetColor(int value) { return GetColor(static_cast<HexItemType>(value)); }
    static std::string_view GetTextureBaseName(int value) {
        return GetTextureBaseName(static_cast<HexItemType>(value));
    }
};

}  // namespace hex
