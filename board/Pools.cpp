#include <cassert>

#include "board/BoardData.h"
#include "board/HeapData.h"
#include "board/ObjCache.h"
#include "board/RubbishMgr.h"

namespace hex {

RubbishContainer::RubbishContainer() {
    heapDatas.reserve(1024);
    freeHeapDatas.reserve(1024);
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
    for (const HeapData* source : board.datas) {
        HeapData* record = RubbishMgr::CreateHeapData();
        record->CopyFrom(*source);
        copy->datas.push_back(record);
    }
    if (board.hasDismissPosList) {
        copy->hasDismissPosList = true;
        copy->dismissPosList.assign(board.dismissPosList.begin(), board.dismissPosList.end());
    }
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
    if (c.freeHeapDatas.empty()) {
        c.heapDatas.push_back(std::make_unique<HeapData>());
        c.heapDatas.back()->mWindowOwned = true;
        return c.heapDatas.back().get();
    }
    HeapData* record = c.freeHeapDatas.back();
    c.freeHeapDatas.pop_back();
    return record;
}

BoardData* RubbishMgr::CreateBoardData() {
    Pools& p = P();
    if (!p.querying) return p.boards.Get();
    RubbishContainer& c = p.container;
    if (c.freeBoards.empty()) {
        c.boards.push_back(std::make_unique<BoardData>());
        c.boards.back()->mWindowOwned = true;
        return c.boards.back().get();
    }
    BoardData* board = c.freeBoards.back();
    c.freeBoards.pop_back();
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
    assert(P().querying && board->mWindowOwned);
    for (HeapData* record : board->datas) {
        if (!record->mWindowOwned) continue;
        record->Reset();
        c.freeHeapDatas.push_back(record);
    }
    board->Clear();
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
    c.freeHeapDatas.clear();
    for (auto& record : c.heapDatas) {
        record->Reset();
        c.freeHeapDatas.push_back(record.get());
    }
    c.freeBoards.clear();
    for (auto& board : c.boards) {
        board->Clear();
        c.freeBoards.push_back(board.get());
    }
}

bool RubbishMgr::IsQuerying() { return P().querying; }
std::size_t RubbishMgr::SpareHeapDataCount() { return P().heapDatas.SpareCount(); }

void RubbishMgr::DrainForTests() {
    End();
    P().heapDatas.Drain();
    P().boards.Drain();
}

}  // namespace hex
