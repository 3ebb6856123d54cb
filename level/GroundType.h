#pragma once

namespace hex {

// Kind of a board cell, stored as its plain integer value in level files and saves. Only Normal
// cells hold heaps; the other kinds are obstacles that open into Normal cells.
enum class GroundType : int {
    Normal = 1,  // plain cell
    Video = 2,   // locked until a rewarded video (or share) unlocks it
    Score = 3,   // locked until the level's cleared-tile count reaches the cell's value
    Board = 4,   // covered by wooden boards; the value is the hits left
};

constexpr bool IsGroundType(int value) {
    return value >= 1 && value <= 4;
}

}  // namespace hex
