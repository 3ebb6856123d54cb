#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardData.h"
#include "board/HeapData.h"
#include "board/ObjCache.h"
#include "board/RubbishMgr.h"

namespace hex {
namespace {

struct Pools : ::testing::Test {
    void SetUp() override {
        ObjCache::DrainForTests();
        RubbishMgr::DrainForTests();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(Pools, GetTakesTheMostRecentlyReturnedSpare) {
    StepInfoList* a = ObjCache::GetStepInfoList();
    StepInfoList* b = ObjCache::GetStepInfoList();
    a->push_back({});
    a->reserve(64);
    ObjCache::Put(a);
    ObjCache::Put(b);
    EXPECT_EQ(ObjCache::GetStepInfoList(), b);
    StepInfoList* again = ObjCache::GetStepInfoList();
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 64u);
    ObjCache::Put(a);
    ObjCache::Put(b);
}

TEST_F(Pools, PutBeyondTheBoundLetsTheListGo) {
    std::vector<Vector2IntList*> lists;
    for (int i = 0; i < 7; ++i) lists.push_back(ObjCache::GetVector2IntList());
    for (auto* l : lists) ObjCache::Put(l);
    // Five spares are kept; taking six makes one new list.
    std::vector<Vector2IntList*> again;
    for (int i = 0; i < 6; ++i) again.push_back(ObjCache::GetVector2IntList());
    int reused = 0;
    for (auto* l : again) reused += std::count(lists.begin(), lists.begin() + 5, l) > 0;
    EXPECT_EQ(reused, 5);
    for (auto* l : again) ObjCache::Put(l);
}

TEST_F(Pools, WindowTakesBackEverythingMadeInsideIt) {
    HeapData* outside = RubbishMgr::CreateHeapData();
    outside->values = {1, 2};
    RubbishMgr::Begin();
    EXPECT_TRUE(RubbishMgr::IsQuerying());
    HeapData* inside = RubbishMgr::CreateHeapData();
    inside->rowIndex = 4;
    inside->values = {3};
    RubbishMgr::Put(inside);  // a window's record is left to the window
    RubbishMgr::End();
    EXPECT_FALSE(RubbishMgr::IsQuerying());
    EXPECT_EQ(inside->rowIndex, -1);
    EXPECT_TRUE(inside->values.empty());
    EXPECT_EQ(outside->values, (std::vector<int>{1, 2}));  // not the window's

    // The next window hands the same record out again.
    RubbishMgr::Begin();
    EXPECT_EQ(RubbishMgr::CreateHeapData(), inside);
    RubbishMgr::End();

    RubbishMgr::Put(outside);
    EXPECT_EQ(RubbishMgr::SpareHeapDataCount(), 1u);
    EXPECT_EQ(RubbishMgr::CreateHeapData(), outside);
    RubbishMgr::Put(outside);
}

TEST_F(Pools, RecycleGivesABoardCopyBackEarly) {
    RubbishMgr::Begin();
    BoardData* board = RubbishMgr::CreateBoardData();
    HeapData* record = RubbishMgr::CreateHeapData();
    record->values = {5};
    board->datas.push_back(record);
    RubbishMgr::Recycle(board);
    EXPECT_EQ(RubbishMgr::CreateHeapData(), record);
    EXPECT_TRUE(record->values.empty());
    EXPECT_EQ(RubbishMgr::CreateBoardData(), board);
    EXPECT_TRUE(board->datas.empty());
    RubbishMgr::End();
}

}  // namespace
}  // namespace hex
