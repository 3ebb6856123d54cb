#pragma once

#include <cstdint>

namespace hex {

// Tile colour. Stored everywhere (level files, saves, heap records) as the plain integer value.
enum class HexItemType : std::int32_t {
    White = 1,
    Green = 2,
    Red = 3,
    Yellow = 4,
    Blue = 5,
    Purple = 6,
    Skyblue = 7,
    Black = 8,
    Max = 9,  // bound, not a colour
};

constexpr bool IsTileColor(int value) {
    return value >= 1 && value <= 8;
}

}  // namespace hex
