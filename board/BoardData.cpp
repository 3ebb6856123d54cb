#include "board/BoardData.h"

#include <algorithm>
#include <cassert>

#include "board/IHexLevel.h"

namespace hex {
namespace {

constexpr std::size_t kClearRoom = 16;

}  // namespace

void BoardData::GetAroundNoAlloc(int rowIndex, int columnIndex, int value,
                                 std::vector<HeapData*>& result) const {
    for (const Vector2Int& n :
         level->IndexCache().GetValidAroundIndexsFromCache(rowIndex, columnIndex)) {
        HeapData* h = GetHeapData(n.x, n.y);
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

void BoardData::DoShift(BoardData& result, const HeapData& from, const HeapData& to,
                        bool& cleared) {
    cleared = false;
    HeapData* source = result.GetHeapData(from.rowIndex, from.columnIndex);
    HeapData* target = result.GetHeapData(to.rowIndex, to.columnIndex);
    assert(source && target && source != target);
    const auto begin = source->values.begin() + source->GetTopBeginIndex();
    target->values.insert(target->values.end(), begin, source->values.end());
    source->values.erase(begin, source->values.end());
    if (source->values.empty()) {
        result.RemoveRecord(source);
        cleared = true;
    }
}

int BoardData::DoDismiss(std::vector<Vector2Int>& checkedIndexList) {
    int sum = 0;
    for (int i = static_cast<int>(datas.size()) - 1; i >= 0; --i) {
        HeapData* heap = datas[static_cast<std::size_t>(i)];
        const int cleared = heap->Dismiss();
        if (cleared == 0) continue;

        hasDismissPosList = true;
        dismissPosList.push_back(heap->Pos());
        const Vector2Int pos = heap->Pos();
        if (heap->values.empty())
            datas.erase(datas.begin() + i);
        else
            checkedIndexList.push_back(pos);

        // Every frozen neighbour of the clearing heap loses one hit, in neighbour order.
        for (const Vector2Int& n :
             level->IndexCache().GetValidAroundIndexsFromCache(pos.x, pos.y)) {
            HeapData* frozen = GetHeapData(n.x, n.y);
            if (!frozen || frozen->frozenRestCount <= 0) continue;
            frozen->frozenRestCount -= 1;
            if (frozen->frozenRestCount <= 0) checkedIndexList.push_back(frozen->Pos());
        }
        sum += cleared;
    }
    return sum;
}

void BoardData::CopyFrom(const BoardData& other) {
    level = other.level;
    const std::size_t n = other.datas.size();
    if (mOwnRecords.size() < n) mOwnRecords.resize(n);
    datas.clear();
    for (std::size_t i = 0; i < n; ++i) {
        HeapData& record = mOwnRecords[i];
        record.CopyFrom(*other.datas[i]);
        record.mWindowOwned = true;  // never goes to the record pool
        datas.push_back(&record);
    }
    hasDismissPosList = other.hasDismissPosList;
    // Room for the clears further steps add, so the list grows rarely (boards are reused).
    const std::size_t clears = other.dismissPosList.size();
    if (dismissPosList.capacity() < clears + kClearRoom)
        dismissPosList.reserve(2 * clears + kClearRoom);
    dismissPosList.assign(other.dismissPosList.begin(), other.dismissPosList.end());
}

void BoardData::ReserveRecords(std::size_t heaps, std::size_t tiles) {
    const std::size_t cells = std::max<std::size_t>(heaps, 1);
    const std::size_t room =
        std::max(HeapData::kInitialCapacity, (kTallHeapFactor * tiles + cells - 1) / cells);
    if (mOwnRecords.size() >= heaps && room <= mRecordRoom) return;
    if (mOwnRecords.size() < heaps) mOwnRecords.resize(heaps);
    mRecordRoom = std::max(room, mRecordRoom);
    for (HeapData& record : mOwnRecords) record.values.reserve(mRecordRoom);
}

int BoardData::GetRestGridCount() const {
    return level->CalculateRestGridCount(static_cast<int>(datas.size()));
}

int BoardData::GetHexItemCount() const {
    int count = 0;
    for (const HeapData* h : datas) count += static_cast<int>(h->values.size());
    return count;
}

void BoardData::RemoveRecord(const HeapData* record) {
    auto it = std::find(datas.begin(), datas.end(), record);
    assert(it != datas.end());
    datas.erase(it);
}

}  // namespace hex
