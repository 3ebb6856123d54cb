#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "board/Vector2Int.h"

namespace hex {

class BoardData;

// The clear rule: a top run of this many equal tiles or more clears.
inline constexpr int kDismissThreshold = 10;

// The top run of a heap: the index where its last run of equal tiles begins (0 when all tiles
// are equal), for a heap of `size` tiles (at least one) whose tile i is `valueAt(i)`, bottom
// first. Every holder of a heap (snapshot records, the live board, the scene's heaps, the bots)
// asks this one rule.
template <class ValueAt>
int TopRunBegin(int size, ValueAt&& valueAt) {
    const auto top = valueAt(size - 1);
    for (int i = size - 2; i >= 0; --i)
        if (valueAt(i) != top) return i + 1;
    return 0;
}
inline int TopRunBegin(std::span<const std::int32_t> tiles) {
    return TopRunBegin(static_cast<int>(tiles.size()),
                       [tiles](int i) { return tiles[static_cast<std::size_t>(i)]; });
}
// Length of the top run of a heap that is not empty.
inline int TopRunCount(std::span<const std::int32_t> tiles) {
    return static_cast<int>(tiles.size()) - TopRunBegin(tiles);
}

// One heap on one cell of a board snapshot: its tiles bottom first and its remaining ice hits.
// Records are pooled by RubbishMgr; a record on a board is never empty (a heap whose last tile
// leaves is removed from its board). Reset() returns it to the pooled state, capacity kept.
class HeapData {
public:
    static constexpr std::size_t kInitialCapacity = 32;
    static constexpr int kDismissThreshold = hex::kDismissThreshold;

    std::int32_t rowIndex = -1;
    std::int32_t columnIndex = -1;
    std::int32_t frozenRestCount = 0;
    std::vector<std::int32_t> values;

    HeapData() { values.reserve(kInitialCapacity); }

    Vector2Int Pos() const { return {rowIndex, columnIndex}; }
    bool isFrozen() const { return frozenRestCount > 0; }
    std::int32_t topValue() const { return values.back(); }

    // Index in `values` where the top run of equal tiles begins; 0 when all tiles are equal.
    int GetTopBeginIndex() const;
    // Length of the top run.
    int GetTopCount() const { return static_cast<int>(values.size()) - GetTopBeginIndex(); }
    // The colour directly under the top run; only for heaps of two or more colours.
    std::int32_t GetSecondValueFromTop() const {
        return values[static_cast<std::size_t>(GetTopBeginIndex() - 1)];
    }
    // Removes the top run when it holds kDismissThreshold or more tiles; returns the number
    // removed.
    int Dismiss();
    // Number of colour runs; logs and answers 0 for an empty heap.
    int GetColorCount() const;
    void DecreaseFrozenCount() { --frozenRestCount; }
    void Reset();

    // Copies position, ice and tiles from `other`, reusing this record's tile buffer.
    void CopyFrom(const HeapData& other) {
        rowIndex = other.rowIndex;
        columnIndex = other.columnIndex;
        frozenRestCount = other.frozenRestCount;
        // Heaps are a handful of tiles: a plain loop beats a call to memmove here.
        const std::size_t n = other.values.size();
        values.resize(n);
        for (std::size_t i = 0; i < n; ++i) values[i] = other.values[i];
    }

    // The board whose own storage holds this record (a board's copy writes its own records in
    // place and clones every other record it writes); null for records of the pools.
    const BoardData* mOwner = nullptr;
    // Set on records owned by the query window's container (see RubbishMgr).
    bool mWindowOwned = false;
    bool mWindowInUse = false;

    friend bool operator==(const HeapData& a, const HeapData& b) {
        return a.rowIndex == b.rowIndex && a.columnIndex == b.columnIndex &&
               a.frozenRestCount == b.frozenRestCount && a.values == b.values;
    }
};

}  // namespace hex
