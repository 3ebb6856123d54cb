#pragma once

#include "board/Vector2Int.h"

namespace hex {

// What the live board model did, in the order it happened, for the presentation to animate.
// The presentation decides nothing: every rule outcome arrives here.
enum class LevelEventType {
    Drop,            // a selector heap was placed: cell, value = slot
    MoveBegin,       // a top run left `cell` for `to`: count tiles of colour `value`
    MoveEnd,         // the run landed on `to`
    Clear,           // `cell` cleared its top run: count tiles of colour `value`
    IceHit,          // the frozen heap on `cell` lost an ice layer: count = layers left
    IceBroken,       // the ice of `cell` broke (the heap is free)
    BoardHit,        // the wooden-board cell `cell` lost a board: count = boards left
    CellOpened,      // `cell` became Normal: value = its former GroundType
    HeapRemoved,     // the heap on `cell` left the board: value 0 emptied, 1 broken (BreakHeap,
                     // count = the tiles it took)
    HeapMoved,       // the heap on `cell` now stands on `to` (the same cell: put back)
    HeapsExchanged,  // the heaps on `cell` and `to` swapped cells
    RowDealt,        // a new selector row: value = 1 for an easy row
    BeginsPlaced,    // the level's own first selector heaps are in their slots (they slide in)
    Win,
    Fail,
    DangerShow,  // fewer than 3 free Normal cells: the warning starts pulsing
    DangerHide,
};

struct LevelEvent {
    LevelEventType type = LevelEventType::Drop;
    Vector2Int cell;
    Vector2Int to;
    int count = 0;
    int value = 0;
};

class ILevelObserver {
public:
    virtual ~ILevelObserver() = default;
    virtual void OnLevelEvent(const LevelEvent& event) = 0;
};

}  // namespace hex
