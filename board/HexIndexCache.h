#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "board/Vector2Int.h"

namespace hex {

// The neighbour rule of the hexagonal grid and the per-level cache of valid neighbours.
// The six neighbours of (r, c) are, always in this order: (r-1, c), (r+1, c), (r, c-1),
// (r, c+1), (r+1, c-1), (r-1, c+1). A valid neighbour is one that is a cell of the level.
// Every neighbour-based rule iterates valid neighbours in this order, which decides ties.
//
// The level builds the cache once (CreateIndexCache) after its cells exist; cells never appear
// or disappear during a level, so lookups stay valid until the next build. Lookups are a dense
// grid index over the level's bounding box: no hashing on the search path.
class HexIndexCache {
public:
    static constexpr int kAroundCount = 6;
    static constexpr std::array<Vector2Int, kAroundCount> kAroundOffsets = {
        {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, 1}}};

    // Clears `result` and fills it with the six neighbours in rule order, valid or not.
    static void GetAroundIndexs(int rowIndex, int colIndex, std::vector<Vector2Int>& result);

    // Rebuilds the cache for the given cells (positions; duplicates are ignored). A level has at
    // most kMaxCells cells (a board numbers its cells and heaps in 16 bits).
    static constexpr std::size_t kMaxCells = 0xffff;
    void CreateIndexCache(std::span<const Vector2Int> cells);

    bool IsCell(int rowIndex, int colIndex) const { return CellIndex(rowIndex, colIndex) >= 0; }
    // Dense number of a cell (its place in Cells()), -1 for a position that is not a cell. Boards
    // index their per-cell tables with it.
    int CellIndex(int rowIndex, int colIndex) const {
        int r = rowIndex - mMinRow, c = colIndex - mMinCol;
        if (r < 0 || c < 0 || r >= mRows || c >= mCols) return -1;
        return mGrid[static_cast<std::size_t>(r * mCols + c)];
    }
    int CellIndex(Vector2Int pos) const { return CellIndex(pos.x, pos.y); }
    std::size_t CellCount() const { return mCells.size(); }
    // The valid neighbours of cell number `cell` as cell numbers, in rule order, with their
    // positions at the same places in `positions`.
    struct AroundCells {
        const std::uint16_t* cells;
        const Vector2Int* positions;
        int count;
    };
    AroundCells AroundOf(int cell) const {
        const Around& a = mAround[static_cast<std::size_t>(cell)];
        return {a.index.data(), a.cells.data(), a.count};
    }
    // The valid neighbours of a cell of the level. Asking for a position that is not a cell is a
    // programming error (logged, throws GameError).
    std::span<const Vector2Int> GetValidAroundIndexsFromCache(int rowIndex, int columnIndex) const;
    // The cells in the order they were given to CreateIndexCache.
    std::span<const Vector2Int> Cells() const { return mCells; }

private:
    struct Around {
        std::array<Vector2Int, kAroundCount> cells;
        std::array<std::uint16_t, kAroundCount> index;  // cell numbers of `cells`
        std::uint8_t count = 0;
    };

    std::vector<Vector2Int> mCells;
    std::vector<Around> mAround;      // parallel to mCells
    std::vector<std::int32_t> mGrid;  // bounding box -> index in mCells, -1 outside the level
    int mMinRow = 0, mMinCol = 0, mRows = 0, mCols = 0;
};

}  // namespace hex
