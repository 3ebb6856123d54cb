#pragma once

#include <vector>

#include "board/ObjPool.h"
#include "board/StepInfo.h"
#include "board/Vector2Int.h"

namespace hex {

class HeapData;

using StepInfoList = std::vector<StepInfo>;
using Vector2IntList = std::vector<Vector2Int>;
using HeapDataList = std::vector<HeapData*>;

// Pools of the scratch lists one board's search and level use (each board has its own set, see
// RulesState). Lists come back emptied with their capacity kept. Users return lists explicitly
// with Put.
class ObjCache {
public:
    static constexpr std::size_t kVector2IntListPoolSize = 5;
    static constexpr std::size_t kStepInfoListPoolSize = 600;
    static constexpr std::size_t kHeapDataListPoolSize = 10;

    ObjCache() = default;
    ObjCache(const ObjCache&) = delete;
    ObjCache& operator=(const ObjCache&) = delete;

    Vector2IntList* GetVector2IntList() { return mVector2IntLists.Get(); }
    void Put(Vector2IntList* list) {
        mVector2IntLists.Put(list, [](Vector2IntList& l) { l.clear(); });
    }
    StepInfoList* GetStepInfoList() { return mStepInfoLists.Get(); }
    void Put(StepInfoList* list) {
        mStepInfoLists.Put(list, [](StepInfoList& l) { l.clear(); });
    }
    HeapDataList* GetHeapDataList() { return mHeapDataLists.Get(); }
    void Put(HeapDataList* list) {
        mHeapDataLists.Put(list, [](HeapDataList& l) { l.clear(); });
    }

    // Drops every spare list (tests use it to start from empty pools).
    void DrainForTests() {
        mVector2IntLists.Drain();
        mStepInfoLists.Drain();
        mHeapDataLists.Drain();
    }
    std::size_t SpareStepInfoLists() const { return mStepInfoLists.SpareCount(); }

private:
    BoundedPool<Vector2IntList> mVector2IntLists{kVector2IntListPoolSize};
    BoundedPool<StepInfoList> mStepInfoLists{kStepInfoListPoolSize};
    BoundedPool<HeapDataList> mHeapDataLists{kHeapDataListPoolSize};
};

}  // namespace hex
