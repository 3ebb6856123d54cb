#pragma once

namespace hex {

// The three props, stored and compared as their plain integer values. A value outside the
// enumeration reaching the player data is a programming error.
enum class PropType : int {
    Hammer = 0,     // breaks one heap
    Mover = 1,      // moves one heap to a free cell
    Refresher = 2,  // deals a new selector row
};

}  // namespace hex
