#pragma once

#include <vector>

#include "board/ObjPool.h"
#include "board/StepInfo.h"
#include "board/Vector2Int.h"

namespace hex {

class BoardData;
class HeapData;

using StepInfoList = std::vector<StepInfo>;
using Vector2IntList = std::vector<Vector2Int>;
using HeapDataList = std::vector<HeapData*>;

// Pools of the scratch lists the search and the level use (one set for the program).
// Lists come back emptied with their capacity kept. Users return lists explicitly with Put.
class ObjCache {
public:
    static constexpr std::size_t kVector2IntListPoolSize = 5;
    static constexpr std::size_t kStepInfoListPoolSize = 600;
    static constexpr std::size_t kHeapDataListPoolSize = 10;

    static Vector2IntList* GetVector2IntList();
    static void Put(Vector2IntList* list);
    static StepInfoList* GetStepInfoList();
    static void Put(StepInfoList* list);
    static HeapDataList* GetHeapDataList();
    static void Put(HeapDataList* list);

    // A deep copy of `board`: one fresh record per source record, same order, tiles copied; the
    // clear list is copied when the source has one. Records and the board come from RubbishMgr.
    static BoardData* CopyFrom(const BoardData& board);

    // Drops every spare list (tests use it to start from empty pools).
    static void DrainForTests();
    static std::size_t SpareStepInfoLists();
};

}  // namespace hex
