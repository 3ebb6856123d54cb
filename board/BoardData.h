#pragma once

#include <vector>

#include "board/HeapData.h"
#include "board/Vector2Int.h"

namespace hex {

// A snapshot of all heaps of a board, as the search sees it. `datas` lists one record per
// occupied cell in the order the snapshot listed the heaps; copies keep it and removals keep
// the relative order of the rest. Records are not owned: they come from RubbishMgr and go back
// to it (a search's records all at once when its query window closes).
//
// Neighbour lists and the Normal-cell count come from the board's level, which the pools that
// hand boards out set (and a copy takes over from its source).
class IHexLevel;

class BoardData {
public:
    const IHexLevel* level = nullptr;
    std::vector<HeapData*> datas;
    // Cells of every clear on this board, in order (a cell may repeat). Absent until the first
    // clear; copied along with the board.
    std::vector<Vector2Int> dismissPosList;
    bool hasDismissPosList = false;
    // Set on boards owned by the query window's container (see RubbishMgr).
    bool mWindowOwned = false;
    bool mWindowInUse = false;

    BoardData() { datas.reserve(64); }
    explicit BoardData(const IHexLevel* of) : level(of) { datas.reserve(64); }

    HeapData* GetHeapData(int rowIndex, int columnIndex) const {
        for (HeapData* h : datas)
            if (h->rowIndex == rowIndex && h->columnIndex == columnIndex) return h;
        return nullptr;
    }
    HeapData* GetHeapData(Vector2Int pos) const { return GetHeapData(pos.x, pos.y); }

    // Appends the unfrozen records on valid neighbours whose top colour is `value`, in
    // neighbour order.
    void GetAroundNoAlloc(int rowIndex, int columnIndex, int value,
                          std::vector<HeapData*>& result) const;
    // Appends the frozen records on valid neighbours, in neighbour order.
    void GetAroundFrozen(int rowIndex, int columnIndex, std::vector<HeapData*>& result) const;

    // Moves the top run of the heap on `from`'s cell onto the heap on `to`'s cell of `result`.
    // `from` and `to` may belong to another board; only their cells are used. No colour check.
    // `cleared` tells whether the source emptied and was removed.
    static void DoShift(BoardData& result, const HeapData& from, const HeapData& to, bool& cleared);

    // Clears every top run of HeapData::kDismissThreshold or more, walking the records from last to
    // first, and takes one ice hit off every frozen neighbour of each clearing heap. Appends to
    // `checkedIndexList` the cells to search again (heaps that cleared but kept tiles, heaps that
    // thawed). Returns the number of tiles cleared. Emptied records are removed from `datas` (not
    // returned to a pool).
    int DoDismiss(std::vector<Vector2Int>& checkedIndexList);

    // Normal cells of the board's level minus the heaps of this board.
    int GetRestGridCount() const;
    int GetHexItemCount() const;

    // Makes this board a deep copy of `other`: same order, fresh records holding the same
    // positions, ice and tiles, and the clear list if `other` has one. The records are this
    // board's own and are reused by its next copy, so a warm board copies without allocating.
    void CopyFrom(const BoardData& other);

    // Makes room for copies of boards with up to `heaps` heaps (the level's cell count) and
    // `tiles` tiles in all (the level's tile count, 0 when unknown), so a copy neither adds
    // records of its own later nor grows their tiles: every record has room for
    // kTallHeapFactor times the average heap (a heap grows by taking its neighbours' runs), and
    // at least HeapData::kInitialCapacity tiles.
    void ReserveRecords(std::size_t heaps, std::size_t tiles = 0);
    static constexpr std::size_t kTallHeapFactor = 4;

    // Empties the board for reuse (records are not touched).
    void Clear() {
        datas.clear();
        dismissPosList.clear();
        hasDismissPosList = false;
    }

    // Same records (the very same objects) in the same order.
    friend bool operator==(const BoardData& a, const BoardData& b) { return a.datas == b.datas; }

private:
    void RemoveRecord(const HeapData* record);

    std::vector<HeapData> mOwnRecords;  // storage of the records a copy made
    std::size_t mRecordRoom = 0;        // tiles every one of them has room for
};

}  // namespace hex
