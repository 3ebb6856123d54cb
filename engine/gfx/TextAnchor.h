#pragma once

#include <cstdint>

namespace hex {

// Where text sits in its box: 3 x 3 positions, read row by row from the upper left. Shared by the
// interface's labels and the board's 3D labels.
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace hex
