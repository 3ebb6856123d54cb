#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "board/ObjPool.h"

namespace hex {

class BoardData;
class HeapData;
class IHexLevel;

// Everything a search makes inside its query window: the heap records and board copies,
// owned here and handed out again and again. Sized by the largest search so far, so a search
// after warm-up makes nothing new. Emptied (every object reset and free) by RubbishMgr::End().
struct RubbishContainer {
    std::vector<std::unique_ptr<HeapData>> heapDatas;
    std::vector<std::unique_ptr<BoardData>> boards;
    std::vector<HeapData*> freeHeapDatas;
    std::vector<BoardData*> freeBoards;
    // Handed out since Begin(), in order; End() frees those still in use (a record recycled and
    // taken again appears twice, and is freed once).
    std::vector<HeapData*> takenHeapDatas;
    std::vector<BoardData*> takenBoards;
    RubbishContainer();
    ~RubbishContainer();
};

// Heap records and board snapshots of one board, with the query window of its search. It works
// like a stack arena:
//   - Begin() opens the window (the "querying" flag, which also tells that a search runs).
//   - Inside the window CreateHeapData()/CreateBoardData() hand out objects owned by the
//     window's container; End() takes them all back, reset. Nothing made inside a window may be
//     used after its End(). Recycle() gives a finished board copy back early.
//   - Outside a window the objects come from bounded pools (kHeapDataPoolSize spare records)
//     and belong to whoever made them, who returns them with Put().
// Windows do not nest (asserted). Every board handed out reads its neighbours from `level`.
class RubbishMgr {
public:
    static constexpr std::size_t kHeapDataPoolSize = 1024;
    static constexpr std::size_t kBoardDataPoolSize = 32;

    explicit RubbishMgr(const IHexLevel& level);
    ~RubbishMgr();
    // The level of the boards handed out from now on.
    void Bind(const IHexLevel& level) { mLevel = &level; }
    RubbishMgr(const RubbishMgr&) = delete;
    RubbishMgr& operator=(const RubbishMgr&) = delete;

    HeapData* CreateHeapData();
    BoardData* CreateBoardData();
    // A deep copy of `board`: one fresh record per source record, same order, tiles copied; the
    // clear list is copied when the source has one.
    BoardData* CopyFrom(const BoardData& board);
    // A copy-on-write copy of `board` (BoardData::ShareFrom): the copy a search step makes. It
    // shares `board`'s records, so `board` must stay in use while the copy is.
    BoardData* ShareFrom(const BoardData& board);
    // Returns an object made outside a window. Objects of a window are left to its End().
    void Put(HeapData* record);
    void Put(BoardData* board);
    // Inside a window: gives a board copy and its records back before End() (the search does
    // this for copies that did not become a path's final board). A pinned board stays until
    // End(): a recorded path's final board may share its records. A copy-on-write copy gives
    // back only the records it cloned (its own storage); the records it shares belong to the
    // boards it shares them from.
    void Recycle(BoardData* board);

    void Begin();
    void End();
    bool IsQuerying() const { return mQuerying; }

    std::size_t SpareHeapDataCount() const;  // spares of the bounded pool
    void DrainForTests();

private:
    const IHexLevel* mLevel;
    BoundedPool<HeapData> mHeapDatas{kHeapDataPoolSize};
    BoundedPool<BoardData> mBoards{kBoardDataPoolSize};
    RubbishContainer mContainer;
    bool mQuerying = false;
    std::size_t mCellCount = 0;   // cells of the open window's level
    std::size_t mRecordRoom = 0;  // tiles a record of the open window's boards has room for
};

}  // namespace hex
