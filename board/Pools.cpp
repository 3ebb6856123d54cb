#include <cassert>

#include "board/BoardData.h"
#include "board/HeapData.h"
#include "board/ObjCache.h"
#include "board/RubbishMgr.h"

namespace hex {

RubbishContainer::RubbishContainer() {
    heapDatas.reserve(1024);
    freeHeapDatas.reserve(1024);
    takenHeapDatas.reserve(4096);
    takenBoards.reserve(256);
}
RubbishContainer::~RubbishContainer() = default;

namespace {

struct Pools {
    BoundedPool<Vector2IntList> vector2IntLists{ObjCache::kVector2IntListPoolSize};
    BoundedPool<StepInfoList> stepInfoLists{ObjCache::kStepInfoListPoolSize};
    BoundedPool<HeapDataList> heapDataLists{ObjCache::kHeapDataListPoolSize};
    BoundedPool<HeapData> heapDatas{RubbishMgr::kHeapDataPoolSize};
    BoundedPool<BoardData> boards{RubbishMgr::kBoardDataPoolSize};
    RubbishContainer container;
    bool querying = false;
};

Pools& P() {
    static Pools pools;
    return pools;
}

template <class List>
void ClearList(List& list) {
    list.clear();
}

void ResetRecord(HeapData& h) { h.Reset(); }
void ResetBoard(BoardData& b) { b.Clear(); }

}  // namespace

Vector2IntList* ObjCache::GetVector2IntList() { return P().vector2IntLists.Get(); }
void ObjCache::Put(Vector2IntList* list) { P().vector2IntLists.Put(list, ClearList<Vector2IntList>); }
StepInfoList* ObjCache::GetStepInfoList() { return P().stepInfoLists.Get(); }
void ObjCache::Put(StepInfoList* list) { P().stepInfoLists.Put(list, ClearList<StepInfoList>); }
HeapDataList* ObjCache::GetHeapDataList() { return P().heapDataLists.Get(); }
void ObjCache::Put(HeapDataList* list) { P().heapDataLists.Put(list, ClearList<HeapDataList>); }

BoardData* ObjCache::CopyFrom(const BoardData& board) {
    BoardData* copy = RubbishMgr::CreateBoardData();
    copy->CopyFrom(board);
    return copy;
}

void ObjCache::DrainForTests() {
    P().vector2IntLists.Drain();
    P().stepInfoLists.Drain();
    P().heapDataLists.Drain();
}

std::size_t ObjCache::SpareStepInfoLists() { return P().stepInfoLists.SpareCount(); }

HeapData* RubbishMgr::CreateHeapData() {
    Pools& p = P();
    if (!p.querying) return p.heapDatas.Get();
    RubbishContainer& c = p.container;
    HeapData* record;
    if (c.freeHeapDatas.empty()) {
        c.heapDatas.push_back(std::make_unique<HeapData>());
        record = c.heapDatas.back().get();
        record->mWindowOwned = true;
    } else {
        record = c.freeHeapDatas.back();
        c.freeHeapDatas.pop_back();
    }
    record->mWindowInUse = true;
    c.takenHeapDatas.push_back(record);
    return record;
}

BoardData* RubbishMgr::CreateBoardData() {
    Pools& p = P();
    if (!p.querying) return p.boards.Get();
    RubbishContainer& c = p.container;
    BoardData* board;
    if (c.freeBoards.empty()) {
        c.boards.push_back(std::make_unique<BoardData>());
        board = c.boards.back().get();
        board->mWindowOwned = true;
    } else {
        board = c.freeBoards.back();
        c.freeBoards.pop_back();
    }
    board->mWindowInUse = true;
    c.takenBoards.push_back(board);
    return board;
}

void RubbishMgr::Put(HeapData* record) {
    if (!record || record->mWindowOwned) return;
    P().heapDatas.Put(record, ResetRecord);
}

void RubbishMgr::Put(BoardData* board) {
    if (!board || board->mWindowOwned) return;
    P().boards.Put(board, ResetBoard);
}

void RubbishMgr::Recycle(BoardData* board) {
    RubbishContainer& c = P().container;
    assert(P().querying && board->mWindowOwned && board->mWindowInUse);
    // Records the board took from the window go back too; its own copy records stay with it.
    for (HeapData* record : board->datas) {
        if (!record->mWindowInUse) continue;
        record->Reset();
        record->mWindowInUse = false;
        c.freeHeapDatas.push_back(record);
    }
    board->Clear();
    board->mWindowInUse = false;
    c.freeBoards.push_back(board);
}

void RubbishMgr::Begin() {
    assert(!P().querying && "query windows do not nest: End() the running search first");
    P().querying = true;
}

void RubbishMgr::End() {
    Pools& p = P();
    if (!p.querying) return;
    p.querying = false;
    RubbishContainer& c = p.container;
    for (HeapData* record : c.takenHeapDatas) {
        if (!record->mWindowInUse) continue;
        record->Reset();
        record->mWindowInUse = false;
        c.freeHeapDatas.push_back(record);
    }
    for (BoardData* board : c.takenBoards) {
        if (!board->mWindowInUse) continue;
        board->Clear();
        board->mWindowInUse = false;
        c.freeBoards.push_back(board);
    }
    c.takenHeapDatas.clear();
    c.takenBoards.clear();
}

bool RubbishMgr::IsQuerying() { return P().querying; }
std::size_t RubbishMgr::SpareHeapDataCount() { return P().heapDatas.SpareCount(); }

void RubbishMgr::DrainForTests() {
    End();
    P().heapDatas.Drain();
    P().boards.Drain();
}

}  // namespace hex
