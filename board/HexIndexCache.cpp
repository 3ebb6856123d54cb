/*
 * Turns a level's cell list into a grid of indexes and, from it, a table of the neighbours that
 * lie on the level. CreateIndexCache has to run before the cached lookup, which reads that table.
 * GetAroundIndexs works from the offsets alone, so its result can include positions off the level.
 */
#include "board/HexIndexCache.h"

#include <algorithm>
#include <string>

#include "board/BoardLog.h"
#include "board/GameError.h"

namespace hex {

void HexIndexCache::GetAroundIndexs(int rowIndex, int colIndex, std::vector<Vector2Int>& result) {
    result.clear();
    for (const Vector2Int& d : kAroundOffsets) result.push_back({rowIndex + d.x, colIndex + d.y});
}

void HexIndexCache::CreateIndexCache(std::span<const Vector2Int> cells) {
    mCells.clear();
    mAround.clear();
    mGrid.clear();
    mRows = mCols = 0;
    if (cells.empty()) return;

    int minRow = cells[0].x, maxRow = cells[0].x, minCol = cells[0].y, maxCol = cells[0].y;
    for (const Vector2Int& p : cells) {
        minRow = std::min(minRow, p.x), maxRow = std::max(maxRow, p.x);
        minCol = std::min(minCol, p.y), maxCol = std::max(maxCol, p.y);
    }
    mMinRow = minRow, mMinCol = minCol;
    mRows = maxRow - minRow + 1, mCols = maxCol - minCol + 1;
    // Covers the bounding box row by row; -1 marks holes. Cells (2,5) and (4,6) give 3 rows by 2
    // columns, with (4,6) in slot (4-2)*2+(6-5) = 5.
    mGrid.assign(static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mCols), -1);
    for (const Vector2Int& p : cells) {
        // A repeated cell keeps its first index.
        if (IsCell(p.x, p.y)) continue;
        mGrid[static_cast<std::size_t>((p.x - mMinRow) * mCols + (p.y - mMinCol))] =
            static_cast<std::int32_t>(mCells.size());
        mCells.push_back(p);
    }
    // Neighbour indexes are stored in 16 bits below.
    if (mCells.size() > kMaxCells) RaiseGameError("a level has at most 65535 cells");
    mAround.resize(mCells.size());
    // Needs a second pass, since a neighbour may come later in the input.
    for (std::size_t i = 0; i < mCells.size(); ++i) {
        Around& a = mAround[i];
        for (const Vector2Int& d : kAroundOffsets) {
            Vector2Int n{mCells[i].x + d.x, mCells[i].y + d.y};
            const int index = CellIndex(n.x, n.y);
            if (index < 0) continue;
            a.index[a.count] = static_cast<std::uint16_t>(index);
            a.cells[a.count++] = n;
        }
    }
}

std::span<const Vector2Int> HexIndexCache::GetValidAroundIndexsFromCache(int rowIndex,
                                                                         int columnIndex) const {
    int index = CellIndex(rowIndex, columnIndex);
    if (index < 0) {
        std::string message = "no neighbour cache for (" + std::to_string(rowIndex) + ", " +
                              std::to_string(columnIndex) + "), which is not a cell of the level";
        RaiseGameError(message);
    }
    const Around& a = mAround[static_cast<std::size_t>(index)];
    // The view points into mAround, so the next CreateIndexCache invalidates it.
    return {a.cells.data(), a.count};
}

}  // namespace hex
