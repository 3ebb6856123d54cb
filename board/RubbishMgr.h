#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace hex {

class BoardData;
class HeapData;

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

// Heap records and board snapshots, with the query window of the search. It works like a stack
// arena:
//   - Begin() opens the window (the "querying" flag, which also tells that a search runs).
//   - Inside the window CreateHeapData()/CreateBoardData() hand out objects owned by the
//     window's container; End() takes them all back, reset. Nothing made inside a window may be
//     used after its End(). Recycle() gives a finished board copy back early.
//   - Outside a window the objects come from bounded pools (kHeapDataPoolSize spare records)
//     and belong to whoever made them, who returns them with Put().
// Windows do not nest (asserted).
class RubbishMgr {
public:
    static constexpr std::size_t kHeapDataPoolSize = 1024;
    static constexpr std::size_t kBoardDataPoolSize = 32;

    static HeapData* CreateHeapData();
    static BoardData* CreateBoardData();
    // Returns an object made outside a window. Objects of a window are left to its End().
    static void Put(HeapData* record);
    static void Put(BoardData* board);
    // Inside a window: gives a board copy and its records back before End() (the search does
    // this for copies that did not become a path's final board).
    static void Recycle(BoardData* board);

    static void Begin();
    static void End();
    static bool IsQuerying();

    static std::size_t SpareHeapDataCount();  // spares of the bounded pool
    static void DrainForTests();
};

}  // namespace hex
