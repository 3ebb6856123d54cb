/*
 * Keeps the heaps of one board as a list of record pointers, with a table beside it that maps each
 * level cell to its heap's slot, top key and top run, so lookups and clear checks need not scan
 * the list. Shift moves a top run from one heap to another and DoDismiss removes runs that reach
 * the threshold; both update the table as they go. A board gets its contents through CopyFrom,
 * which copies the records, or ShareFrom, which borrows another board's records and clones one
 * just before it is changed. Own records live in a vector that must not reallocate while datas
 * points into it.
 */
#include "board/BoardData.h"

#include <algorithm>
#include <cassert>

#include "board/IHexLevel.h"

namespace hex {
namespace {

constexpr std::size_t kClearRoom = 16;
// A stored run of 255 means "255 or more". A run of 300 is stored as 255, so code that needs the
// exact length must count the heap again.
constexpr int kSaturatedRun = 255;

std::uint8_t RunByte(int run) {
    return static_cast<std::uint8_t>(std::min(run, kSaturatedRun));
}

}  // namespace

// --- The cell table -----------------------------------------------------------------------------

void BoardData::BuildIndex() const {
    const HexIndexCache& cache = level->IndexCache();
    mSummary.assign(cache.CellCount(), CellSummary{});
    mSlotCells.clear();
    mSlotCells.reserve(cache.CellCount());  // once per board: a board never holds more
    mTall = 0;
    for (HeapData* h : datas) {
        const int cell = cache.CellIndex(h->rowIndex, h->columnIndex);
        // Counted before the cell test, so a record outside the level's cells also adds to mTall.
        // DoDismiss relies on this count to return early.
        if (!h->values.empty() && h->GetTopCount() >= kDismissThreshold) ++mTall;
        if (cell < 0) {
            mSlotCells.push_back(kNoCell);
            continue;
        }
        mSlotCells.push_back(static_cast<std::uint16_t>(cell));
        // At most one record per cell; the first one listed is the cell's heap.
        CellSummary& s = mSummary[static_cast<std::size_t>(cell)];
        if (s.slot != kNoSlot) continue;
        s.slot = static_cast<std::uint16_t>(mSlotCells.size() - 1);
        Summarise(cell, *h);
    }
    mIndexed = true;
    mIndexedSize = datas.size();
}

// Rewrites the top key, frozen bit and run of one cell. The slot and mTall are left alone, so the
// caller has to adjust mTall itself.
void BoardData::Summarise(int cell, const HeapData& heap) const {
    CellSummary& s = mSummary[static_cast<std::size_t>(cell)];
    if (heap.values.empty()) {
        s.top = s.run = 0;
        return;
    }
    s.top = static_cast<std::uint8_t>(TopKey(heap.topValue()) |
                                      (heap.frozenRestCount != 0 ? kFrozenBit : 0));
    s.run = RunByte(heap.GetTopCount());
}

// For a position on the level the table's answer is final, with no scan. On a board filled by
// ShareFrom the result may be a record that another board owns, so changes must go through
// Writable or Truncated.
HeapData* BoardData::GetHeapData(int rowIndex, int columnIndex) const {
    if (level) {
        EnsureIndexed();
        const int cell = level->IndexCache().CellIndex(rowIndex, columnIndex);
        if (cell >= 0) {
            const std::uint16_t slot = mSummary[static_cast<std::size_t>(cell)].slot;
            return slot == kNoSlot ? nullptr : datas[slot];
        }
    }
    // A position outside the level's cells (or a board of no level) is looked for in the list.
    for (HeapData* h : datas)
        if (h->rowIndex == rowIndex && h->columnIndex == columnIndex) return h;
    return nullptr;
}

// Hands out the next own record, reusing one from an earlier use of the board when there is one. A
// reused record still has its old position, frozen count and tiles, so the caller must overwrite
// all of them.
HeapData* BoardData::NewOwnRecord() {
    if (mOwnUsed == mOwnRecords.size()) {
        assert(mOwnRecords.size() < mOwnRecords.capacity() && "own records never move");
        HeapData& record = mOwnRecords.emplace_back();
        record.values.reserve(std::max(mRecordRoom, HeapData::kInitialCapacity));
        record.mOwner = this;
        record.mWindowOwned = true;  // never goes to the record pool
    }
    return &mOwnRecords[mOwnUsed++];
}

void BoardData::Replace(std::size_t slot, HeapData* record) {
    datas[slot] = record;
}

// A clone carries this board as its owner, so a second write to the same slot finds it and changes
// it in place. Each slot therefore uses up at most one own record after ShareFrom.
HeapData* BoardData::Writable(std::size_t slot) {
    HeapData* record = datas[slot];
    if (!mCopyOnWrite || record->mOwner == this) return record;
    HeapData* clone = NewOwnRecord();
    clone->CopyFrom(*record);
    Replace(slot, clone);
    return clone;
}

// Cuts a heap down to its lowest tiles. With 10 tiles and keep at 7, a shared heap gives a clone
// of 7 tiles and the lender's record still has 10. The table is not updated here.
HeapData* BoardData::Truncated(std::size_t slot, int keep) {
    HeapData* record = datas[slot];
    const auto n = static_cast<std::size_t>(keep);
    if (!mCopyOnWrite || record->mOwner == this) {
        record->values.resize(n);
        return record;
    }
    // Clone only the tiles that stay.
    HeapData* clone = NewOwnRecord();
    clone->rowIndex = record->rowIndex;
    clone->columnIndex = record->columnIndex;
    clone->frozenRestCount = record->frozenRestCount;
    clone->values.resize(n);
    for (std::size_t i = 0; i < n; ++i) clone->values[i] = record->values[i];
    Replace(slot, clone);
    return clone;
}

// Takes a record out of datas, mSlotCells and the table together, so that the two lists stay
// parallel. mTall is not touched: callers must already have subtracted the record's run.
void BoardData::EraseSlot(std::size_t slot) {
    const std::uint16_t cell = mSlotCells[slot];
    if (cell != kNoCell) mSummary[cell] = CellSummary{};
    datas.erase(datas.begin() + static_cast<std::ptrdiff_t>(slot));
    mSlotCells.erase(mSlotCells.begin() + static_cast<std::ptrdiff_t>(slot));
    // The records after it moved down one slot.
    for (std::size_t i = slot; i < mSlotCells.size(); ++i) {
        const std::uint16_t moved = mSlotCells[i];
        // Erasing slot 2 of 5 moves slots 3 and 4 to 2 and 3. The test on the old slot skips a
        // second record on the same cell, which must not take the place of the first one listed.
        if (moved != kNoCell && mSummary[moved].slot == i + 1)
            mSummary[moved].slot = static_cast<std::uint16_t>(i);
    }
    mIndexedSize = datas.size();
}

// --- Reads --------------------------------------------------------------------------------------

void BoardData::GetAroundNoAlloc(int rowIndex, int columnIndex, int value,
                                 std::vector<HeapData*>& result) const {
    for (const Vector2Int& n :
         level->IndexCache().GetValidAroundIndexsFromCache(rowIndex, columnIndex)) {
        HeapData* h = GetHeapData(n.x, n.y);
        // Matches are appended and result is not emptied first, so the caller clears it between
        // queries.
        if (h && h->frozenRestCount == 0 && h->topValue() == value) result.push_back(h);
    }
}

void BoardData::GetAroundFrozen(int rowIndex, int columnIndex,
                                std::vector<HeapData*>& result) const {
    for (const Vector2Int& n :
         level->IndexCache().GetValidAroundIndexsFromCache(rowIndex, columnIndex)) {
        HeapData* h = GetHeapData(n.x, n.y);
        if (h && h->frozenRestCount > 0) result.push_back(h);
    }
}

int BoardData::GetRestGridCount() const {
    return level->CalculateRestGridCount(static_cast<int>(datas.size()));
}

int BoardData::GetHexItemCount() const {
    int count = 0;
    for (const HeapData* h : datas) count += static_cast<int>(h->values.size());
    return count;
}

// --- Steps and clears ---------------------------------------------------------------------------

void BoardData::DoShift(BoardData& result, const HeapData& from, const HeapData& to,
                        bool& cleared) {
    // Only the positions of from and to are used, so they may be records of another board; result
    // looks up its own heaps there.
    result.Shift(from.Pos(), to.Pos(), cleared);
}

// Moves the whole top run of one heap onto another and sets cleared when the source leaves the
// board. With source 1,1,2,2 and target 3,2, the run is 2 and begin is 2: the target becomes
// 3,2,2,2 with a run of 3, and the source keeps 1,1. Both heaps must be on the board, differ, and
// hold at least one tile.
void BoardData::Shift(Vector2Int from, Vector2Int to, bool& cleared) {
    if (!level) {
        ShiftByScan(from, to, cleared);
        return;
    }
    EnsureIndexed();
    const HexIndexCache& cache = level->IndexCache();
    const int sc = cache.CellIndex(from), tc = cache.CellIndex(to);
    if (sc < 0 || tc < 0) {
        ShiftByScan(from, to, cleared);
        return;
    }
    cleared = false;
    CellSummary& ss = mSummary[static_cast<std::size_t>(sc)];
    CellSummary& ts = mSummary[static_cast<std::size_t>(tc)];
    assert(ss.slot != kNoSlot && ts.slot != kNoSlot && sc != tc);
    HeapData* source = datas[ss.slot];
    HeapData* target = datas[ts.slot];

    const int size = static_cast<int>(source->values.size());
    const int run = ss.run < kSaturatedRun ? ss.run : source->GetTopCount();
    const int begin = size - run;
    const std::int32_t moved = source->values.back();
    // Compared before the tiles are added; afterwards the target's last tile would equal moved in
    // any case.
    const bool targetSameTop = target->values.back() == moved;
    const int targetRun = ts.run < kSaturatedRun ? ts.run : target->GetTopCount();
    // Both old runs leave the count here, and the new ones are added back once known. If the
    // source is erased, nothing is added back for it.
    mTall -= (run >= kDismissThreshold) + (targetRun >= kDismissThreshold);

    // The target takes the run (a shared target is cloned with the run in one pass).
    if (mCopyOnWrite && target->mOwner != this) {
        // The source pointer stays valid across this call even if it is an own record, because own
        // records do not move.
        HeapData* clone = NewOwnRecord();
        clone->rowIndex = target->rowIndex;
        clone->columnIndex = target->columnIndex;
        clone->frozenRestCount = target->frozenRestCount;
        const std::size_t n = target->values.size();
        clone->values.resize(n + static_cast<std::size_t>(run));
        std::int32_t* out = clone->values.data();
        for (std::size_t i = 0; i < n; ++i) out[i] = target->values[i];
        for (int i = 0; i < run; ++i)
            out[n + static_cast<std::size_t>(i)] =
                source->values[static_cast<std::size_t>(begin + i)];
        Replace(ts.slot, clone);
        target = clone;
    } else {
        target->values.insert(target->values.end(), source->values.begin() + begin,
                              source->values.end());
    }
    const int newTargetRun = targetSameTop ? targetRun + run : run;
    // Only the top key changes; the target's frozen bit is carried over because a move does not
    // alter its frozen count.
    ts.top = static_cast<std::uint8_t>(TopKey(moved) | (ts.top & kFrozenBit));
    ts.run = RunByte(newTargetRun);
    mTall += newTargetRun >= kDismissThreshold;

    // The source keeps what lies under the run, or leaves the board.
    if (begin == 0) {
        EraseSlot(ss.slot);
        cleared = true;
        return;
    }
    // The source is cut only after the target has copied the run from it. The tiles now on top
    // were covered before, so their run has to be counted afresh.
    source = Truncated(ss.slot, begin);
    const int newSourceRun = source->GetTopCount();
    ss.top = static_cast<std::uint8_t>(TopKey(source->topValue()) | (ss.top & kFrozenBit));
    ss.run = RunByte(newSourceRun);
    mTall += newSourceRun >= kDismissThreshold;
}

// Finds both heaps by a linear scan, for a board without a level or a position outside its cells.
// The first record at a position wins, and datas.size() stands for "not found".
void BoardData::ShiftByScan(Vector2Int from, Vector2Int to, bool& cleared) {
    cleared = false;
    std::size_t sourceSlot = datas.size(), targetSlot = datas.size();
    for (std::size_t i = 0; i < datas.size(); ++i) {
        const Vector2Int p = datas[i]->Pos();
        if (sourceSlot == datas.size() && p == from) sourceSlot = i;
        if (targetSlot == datas.size() && p == to) targetSlot = i;
    }
    assert(sourceSlot < datas.size() && targetSlot < datas.size() && sourceSlot != targetSlot);
    HeapData* source = Writable(sourceSlot);
    HeapData* target = Writable(targetSlot);
    const auto begin = source->values.begin() + source->GetTopBeginIndex();
    target->values.insert(target->values.end(), begin, source->values.end());
    source->values.erase(begin, source->values.end());
    if (source->values.empty()) {
        datas.erase(datas.begin() + static_cast<std::ptrdiff_t>(sourceSlot));
        cleared = true;
    }
    // The scan path changes tiles and perhaps slots without touching the table, so it is rebuilt
    // whole. Without a level there are no cells to index.
    if (level) BuildIndex();
}

// Clears each long enough top run once and returns the number of tiles removed. It needs a level.
// Positions are appended to checkedIndexList for heaps that keep tiles and for neighbours that
// thaw, so one position can appear twice.
int BoardData::DoDismiss(std::vector<Vector2Int>& checkedIndexList) {
    EnsureIndexed();
    // No top run is long enough: nothing clears and no ice breaks.
    if (mTall == 0) return 0;
    const HexIndexCache& cache = level->IndexCache();
    int sum = 0;
    // Goes from the last slot to the first, because EraseSlot moves later records down and those
    // have already been visited.
    for (int i = static_cast<int>(datas.size()) - 1; i >= 0; --i) {
        const auto slot = static_cast<std::size_t>(i);
        const std::uint16_t cell = mSlotCells[slot];
        if (cell != kNoCell && mSummary[cell].run < kDismissThreshold) continue;
        const HeapData* shared = datas[slot];
        const int size = static_cast<int>(shared->values.size());
        if (size < kDismissThreshold) continue;
        // Counted on the heap itself because the table's run stops at 255 and the sum needs the
        // exact number.
        const int cleared = shared->GetTopCount();
        if (cleared < kDismissThreshold) continue;

        const Vector2Int pos = shared->Pos();
        --mTall;
        hasDismissPosList = true;
        dismissPosList.push_back(pos);
        if (cleared == size) {
            EraseSlot(slot);  // the whole heap goes (a shared one is not cloned for that)
        } else {
            // A heap of 14 with a top run of 11 keeps 3 tiles. If the run uncovered is itself long
            // enough, it goes back into mTall and waits for a later call.
            HeapData* heap = Truncated(slot, size - cleared);
            checkedIndexList.push_back(pos);
            if (cell != kNoCell) {
                Summarise(cell, *heap);
                mTall += mSummary[cell].run >= kDismissThreshold;
            } else {
                mTall += heap->GetTopCount() >= kDismissThreshold;
            }
        }

        // Every frozen neighbour of the clearing heap loses one hit, in neighbour order.
        for (const Vector2Int& n : cache.GetValidAroundIndexsFromCache(pos.x, pos.y)) {
            const int ncell = cache.CellIndex(n);
            const std::uint16_t nslot = mSummary[static_cast<std::size_t>(ncell)].slot;
            if (nslot == kNoSlot || datas[nslot]->frozenRestCount <= 0) continue;
            // Cloned before the count drops, so a board that lent the record keeps its own ice.
            HeapData* frozen = Writable(nslot);
            frozen->frozenRestCount -= 1;
            if (frozen->frozenRestCount == 0)
                mSummary[static_cast<std::size_t>(ncell)].top &=
                    static_cast<std::uint8_t>(~kFrozenBit);
            if (frozen->frozenRestCount <= 0) checkedIndexList.push_back(frozen->Pos());
        }
        sum += cleared;
    }
    return sum;
}

// --- Copies -------------------------------------------------------------------------------------

void BoardData::CopyFrom(const BoardData& other) {
    level = other.level;
    const std::size_t n = other.datas.size();
    // All the records must exist before the loop takes their addresses, since growing the vector
    // later would leave datas dangling. The other board must not be this one: datas is emptied
    // before other's records are read.
    if (mOwnRecords.size() < n) GrowRecords(n);
    datas.clear();
    for (std::size_t i = 0; i < n; ++i) {
        HeapData& record = mOwnRecords[i];
        record.CopyFrom(*other.datas[i]);
        datas.push_back(&record);
    }
    mOwnUsed = n;
    mCopyOnWrite = false;
    mIndexed = false;  // the table is built on the first read
    hasDismissPosList = other.hasDismissPosList;
    // Room for the clears further steps add, so the list grows rarely (boards are reused).
    const std::size_t clears = other.dismissPosList.size();
    if (dismissPosList.capacity() < clears + kClearRoom)
        dismissPosList.reserve(2 * clears + kClearRoom);
    dismissPosList.assign(other.dismissPosList.begin(), other.dismissPosList.end());
}

void BoardData::ShareFrom(const BoardData& other) {
    // Brings the lender's table up to date so that it can be copied as it stands. The lender's
    // records must outlive this board's use of them, and a change made to them in place would show
    // here too.
    other.EnsureIndexed();
    // Room to clone every record once (nothing points into the storage of a board that is
    // being copied into).
    if (mOwnRecords.capacity() < other.datas.size()) mOwnRecords.reserve(other.datas.size());
    level = other.level;
    datas.assign(other.datas.begin(), other.datas.end());
    mSlotCells.assign(other.mSlotCells.begin(), other.mSlotCells.end());
    mSummary.assign(other.mSummary.begin(), other.mSummary.end());
    mTall = other.mTall;
    mIndexed = true;
    mIndexedSize = datas.size();
    mCopyOnWrite = true;
    // Starts handing out own records from the first again, so their tile buffers are reused.
    mOwnUsed = 0;
    hasDismissPosList = other.hasDismissPosList;
    const std::size_t clears = other.dismissPosList.size();
    // With 20 clears, a capacity below 36 is raised to 56.
    if (dismissPosList.capacity() < clears + kClearRoom)
        dismissPosList.reserve(2 * clears + kClearRoom);
    dismissPosList.assign(other.dismissPosList.begin(), other.dismissPosList.end());
}

void BoardData::GrowRecords(std::size_t cells) {
    // Nothing points into the storage of a board that is being made ready for a copy.
    datas.reserve(cells);
    mSlotCells.reserve(cells);
    mSummary.reserve(cells);
    mOwnRecords.reserve(cells);
    while (mOwnRecords.size() < cells) {
        HeapData& record = mOwnRecords.emplace_back();
        record.values.reserve(std::max(mRecordRoom, HeapData::kInitialCapacity));
        record.mOwner = this;
        record.mWindowOwned = true;  // never goes to the record pool
    }
}

// Sets the tile room for records made later and widens the existing ones. Only the tile buffers
// may move, not the records, and a smaller room shrinks nothing.
void BoardData::GrowRoom(std::size_t room) {
    mRecordRoom = room;
    for (HeapData& record : mOwnRecords) record.values.reserve(mRecordRoom);
}

}  // namespace hex
