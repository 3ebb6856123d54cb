#include <cassert>

#include "board/BoardData.h"
#include "board/HeapData.h"
#include "board/IHexLevel.h"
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

RubbishMgr::RubbishMgr(const IHexLevel& level) : mLevel(&level) {}
RubbishMgr::~RubbishMgr() = default;

BoardData* RubbishMgr::CopyFrom(const BoardData& board) {
    BoardData* copy = CreateBoardData();
    copy->CopyFrom(board);
    return copy;
}

BoardData* RubbishMgr::ShareFrom(const BoardData& board) {
    BoardData* copy = CreateBoardData();
    copy->ShareFrom(board);
    return copy;
}

HeapData* RubbishMgr::CreateHeapData() {
    if (!mQuerying) return mHeapDatas.Get();
    RubbishContainer& c = mContainer;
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
    if (!mQuerying) {
        BoardData* board = mBoards.Get();
        board->level = mLevel;
        return board;
    }
    RubbishContainer& c = mContainer;
    BoardData* board;
    if (c.freeBoards.empty()) {
        c.boards.push_back(std::make_unique<BoardData>());
        board = c.boards.back().get();
        board->mWindowOwned = true;
    } else {
        board = c.freeBoards.back();
        c.freeBoards.pop_back();
    }
    // A search's boards are copies: room for a record per cell, each with room for the level's
    // tall heaps, made once (again only when a larger level takes this state over).
    board->ReserveFor(mCellCount, mRecordRoom);
    board->level = mLevel;
    board->mWindowInUse = true;
    c.takenBoards.push_back(board);
    return board;
}

void RubbishMgr::Put(HeapData* record) {
    if (!record || record->mWindowOwned) return;
    mHeapDatas.Put(record, [](HeapData& h) { h.Reset(); });
}

void RubbishMgr::Put(BoardData* board) {
    if (!board || board->mWindowOwned) return;
    mBoards.Put(board, [](BoardData& b) { b.Clear(); });
}

void RubbishMgr::Recycle(BoardData* board) {
    RubbishContainer& c = mContainer;
    assert(mQuerying && board->mWindowOwned && board->mWindowInUse);
    if (board->mPinned) return;
    // Records a board filled by hand took from the window go back too; its own copy records
    // stay with it. A copy-on-write copy holds no window records of its own.
    if (!board->IsCopyOnWrite())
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
    assert(!mQuerying && "query windows do not nest: End() the running search first");
    mQuerying = true;
    // The level stays while the window is open: the room its tall heaps need is worked out once.
    mCellCount = mLevel->IndexCache().CellCount();
    mRecordRoom = BoardData::RecordRoom(mCellCount, mLevel->TileCount());
}

void RubbishMgr::End() {
    if (!mQuerying) return;
    mQuerying = false;
    RubbishContainer& c = mContainer;
    for (HeapData* record : c.takenHeapDatas) {
        if (!record->mWindowInUse) continue;
        record->Reset();
        record->mWindowInUse = false;
        c.freeHeapDatas.push_back(record);
    }
    for (BoardData* board : c.takenBoards) {
        if (!board->mWindowInUse) continue;
        board->Clear();
        board->mPinned = false;
        board->mWindowInUse = false;
        c.freeBoards.push_back(board);
    }
    c.takenHeapDatas.clear();
    c.takenBoards.clear();
}

std::size_t RubbishMgr::SpareHeapDataCount() const {
    return mHeapDatas.SpareCount();
}

void RubbishMgr::DrainForTests() {
    End();
    mHeapDatas.Drain();
    mBoards.Drain();
}

}  // namespace hex
