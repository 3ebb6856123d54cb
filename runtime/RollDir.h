#pragma once

#include <glm/glm.hpp>

namespace hex {

// The direction from a cell to one of its six neighbours, with the (row, column) change it
// stands for. The board lays columns along +x and rows along -z, so Up is +z on the board.
enum class RollDir {
    Up = 0,          // (-1, 0)
    Right_Up = 1,    // (-1, +1)
    Right_Down = 2,  // (0, +1)
    Down = 3,        // (+1, 0)
    Left_Down = 4,   // (+1, -1)
    Left_Up = 5,     // (0, -1)
    Max = 6,         // the number of directions, not a direction
};

// The flip of a tile rolling in a direction: the axis lies in the board plane at right angles to
// the travel, and the angle (degrees) turns the tile over the shared edge.
struct RollDirExt {
    // A direction outside Up..Left_Up is a programming error: "===>GetRollAxis Error!".
    static void GetRollAxis(RollDir dir, glm::vec3& axis, float& angle);
};

}  // namespace hex
