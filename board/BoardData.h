#pragma once

#include <cstdint>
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
//
// Heaps are found by cell: the board keeps a table from the level's cell numbers to its records,
// with a two-byte summary per cell (top colour with an ice bit, top-run length) and the number
// of heaps whose top run is long enough to clear. The table is built on the first read after
// `datas` was filled by hand (or after IndexCells()), and the board's own operations keep it
// current. Whoever changes `datas` or a record's tiles or ice directly after that calls
// IndexCells() before the next read.
//
// Two kinds of copy:
//   - CopyFrom() is a deep copy: fresh records (the board's own) holding the same positions,
//     ice and tiles; writes to the copy go to those records.
//   - ShareFrom() is the copy a search step makes: the copy lists the very same records as its
//     source, in the same order (so it compares equal to it), with the cell table and summary
//     copied. The copy is copy-on-write: DoShift and DoDismiss clone a record into the copy's
//     own storage the first time they write it, so the source and every other board sharing the
//     record never change. A shared copy holds records of its source, so its source (and the
//     boards that one shares from) must outlive it; the search keeps every board that a recorded
//     path's final board shares from until its query window closes (see RubbishMgr).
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
    // Set on window boards whose records a recorded path's final board may share: the window
    // keeps them (and their records) until it closes.
    bool mPinned = false;

    BoardData() { datas.reserve(64); }
    explicit BoardData(const IHexLevel* of) : level(of) { datas.reserve(64); }
    BoardData(const BoardData&) = delete;
    BoardData& operator=(const BoardData&) = delete;

    HeapData* GetHeapData(int rowIndex, int columnIndex) const;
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
    // The same step by cells.
    void Shift(Vector2Int from, Vector2Int to, bool& cleared);

    // Clears every top run of HeapData::kDismissThreshold or more, walking the records from last to
    // first, and takes one ice hit off every frozen neighbour of each clearing heap. Appends to
    // `checkedIndexList` the cells to search again (heaps that cleared but kept tiles, heaps that
    // thawed). Returns the number of tiles cleared. Emptied records are removed from `datas` (not
    // returned to a pool). A board without a long enough top run returns at once.
    int DoDismiss(std::vector<Vector2Int>& checkedIndexList);

    // Normal cells of the board's level minus the heaps of this board.
    int GetRestGridCount() const;
    int GetHexItemCount() const;

    // Makes this board a deep copy of `other`: same order, fresh records holding the same
    // positions, ice and tiles, and the clear list if `other` has one. The records are this
    // board's own and are reused by its next copy, so a warm board copies without allocating.
    void CopyFrom(const BoardData& other);
    // Makes this board a copy-on-write copy of `other` (see above): the same records, the cell
    // table and summary, the clear list.
    void ShareFrom(const BoardData& other);
    // True for a board made by ShareFrom() (until it is cleared or deep-copied into).
    bool IsCopyOnWrite() const { return mCopyOnWrite; }
    // Records this board cloned into its own storage since it was last copied into.
    std::size_t OwnRecordCount() const { return mOwnUsed; }

    // Gives the board's own records (the deep copy's, and the clones of a copy-on-write copy)
    // room for heaps of up to kTallHeapFactor times the level's average height (`tiles` over
    // `heaps`, the level's tile and cell counts; tiles 0 when unknown), and at least
    // HeapData::kInitialCapacity tiles, so copies do not grow tile buffers later.
    void ReserveRecords(std::size_t heaps, std::size_t tiles = 0) {
        ReserveRoom(RecordRoom(heaps, tiles));
    }
    static constexpr std::size_t kTallHeapFactor = 4;
    // The room ReserveRecords() gives for those counts.
    static std::size_t RecordRoom(std::size_t heaps, std::size_t tiles) {
        const std::size_t cells = heaps > 0 ? heaps : 1;
        const std::size_t room = (kTallHeapFactor * tiles + cells - 1) / cells;
        return room > HeapData::kInitialCapacity ? room : HeapData::kInitialCapacity;
    }
    void ReserveRoom(std::size_t room) {
        if (room > mRecordRoom) GrowRoom(room);
    }
    // Makes room for copies of boards of a level of `cells` cells: the lists and the cell table,
    // and one own record per cell with room for `room` tiles, so neither kind of copy allocates
    // afterwards (a copy holds at most one record per cell, and clones each record at most once).
    void ReserveFor(std::size_t cells, std::size_t room) {
        ReserveRoom(room);
        if (mOwnRecords.size() < cells) GrowRecords(cells);
    }

    // Rebuilds the cell table and summary from `datas` and the records.
    void IndexCells() { BuildIndex(); }
    // Heaps whose top run is long enough to clear (builds the table if needed).
    int TallHeapCount() const {
        EnsureIndexed();
        return mTall;
    }

    // Empties the board for reuse (records are not touched).
    void Clear() {
        datas.clear();
        dismissPosList.clear();
        hasDismissPosList = false;
        mIndexed = false;
        mCopyOnWrite = false;
        mOwnUsed = 0;
    }

    // Same records (the very same objects) in the same order. A copy-on-write copy equals its
    // source until its first write.
    friend bool operator==(const BoardData& a, const BoardData& b) { return a.datas == b.datas; }

    // The cell table, per cell number: the slot of the cell's record in `datas` (kNoSlot when
    // the cell holds no heap) and its summary: the top colour (kOtherTop for a colour outside
    // 1..126) with kFrozenBit when the heap has ice, 0 for a cell without a heap; and the
    // top-run length, saturated at 255.
    static constexpr std::uint8_t kFrozenBit = 0x80;
    static constexpr std::uint8_t kOtherTop = 0x7f;
    static constexpr std::uint16_t kNoCell = 0xffff;  // a record on a position that is no cell
    static constexpr std::uint16_t kNoSlot = 0xffff;
    struct CellSummary {
        std::uint8_t top = 0;
        std::uint8_t run = 0;
        std::uint16_t slot = kNoSlot;
    };
    static std::uint8_t TopKey(std::int32_t value) {
        return value >= 1 && value < kOtherTop ? static_cast<std::uint8_t>(value) : kOtherTop;
    }
    // The table as the search's step generation reads it (after EnsureIndexed()).
    const CellSummary* Summary() const { return mSummary.data(); }
    void EnsureIndexed() const {
        if (level && (!mIndexed || mIndexedSize != datas.size())) BuildIndex();
    }

private:
    void BuildIndex() const;
    void GrowRoom(std::size_t room);
    void GrowRecords(std::size_t cells);
    // The record of slot `slot` of `datas`, made writable: cloned into the board's own storage
    // first when the board is a copy-on-write copy and the record is not its own.
    HeapData* Writable(std::size_t slot);
    // The record of slot `slot` with only its first `keep` tiles, cloned first like Writable().
    HeapData* Truncated(std::size_t slot, int keep);
    HeapData* NewOwnRecord();
    void Replace(std::size_t slot, HeapData* record);
    void EraseSlot(std::size_t slot);
    std::size_t SlotOf(int cell) const { return mSummary[static_cast<std::size_t>(cell)].slot; }
    void Summarise(int cell, const HeapData& heap) const;
    // The reference behaviour for boards whose heaps stand outside the level's cells.
    void ShiftByScan(Vector2Int from, Vector2Int to, bool& cleared);

    // Storage of the records this board made. Copies reserve room for one record per source
    // record before they hand any out (a copy clones each record at most once), so the storage
    // never moves while boards point into it.
    std::vector<HeapData> mOwnRecords;
    std::size_t mOwnUsed = 0;     // of them in use since the last copy
    std::size_t mRecordRoom = 0;  // tiles every one of them has room for
    bool mCopyOnWrite = false;

    // The cell table: per cell number, its slot and summary; per slot of `datas`, the cell. A
    // cache of `datas` and the records, so a read may build it.
    mutable bool mIndexed = false;
    mutable std::size_t mIndexedSize = 0;
    mutable std::vector<CellSummary> mSummary;
    mutable std::vector<std::uint16_t> mSlotCells;
    mutable int mTall = 0;
};

}  // namespace hex
