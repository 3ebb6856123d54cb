#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardData.h"
#include "board/HeapData.h"
#include "board/ObjCache.h"
#include "board/RubbishMgr.h"
#include "TestLevel.h"

namespace hex {
namespace {

// Each level's pools start empty.
struct Pools : ::testing::Test {
    test::TestLevel level;
    ObjCache& lists = level.Rules().lists;
    RubbishMgr& records = level.Rules().records;
};

TEST_F(Pools, GetTakesTheMostRecentlyReturnedSpare) {
    StepInfoList* a = lists.GetStepInfoList();
    StepInfoList* b = lists.GetStepInfoList();
    a->push_back({});
    a->reserve(64);
    lists.Put(a);
    lists.Put(b);
    EXPECT_EQ(lists.GetStepInfoList(), b);
    StepInfoList* again = lists.GetStepInfoList();
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 64u);
    lists.Put(a);
    lists.Put(b);
}

TEST_F(Pools, PutBeyondTheBoundLetsTheListGo) {
    std::vector<Vector2IntList*> taken;
    for (int i = 0; i < 7; ++i) taken.push_back(lists.GetVector2IntList());
    for (auto* l : taken) lists.Put(l);
    // Five spares are kept; taking six makes one new list.
    std::vector<Vector2IntList*> again;
    for (int i = 0; i < 6; ++i) again.push_back(lists.GetVector2IntList());
    int reused = 0;
    for (auto* l : again) reused += std::count(taken.begin(), taken.begin() + 5, l) > 0;
    EXPECT_EQ(reused, 5);
    for (auto* l : again) lists.Put(l);
}

TEST_F(Pools, WindowTakesBackEverythingMadeInsideIt) {
    HeapData* outside = records.CreateHeapData();
    outside->values = {1, 2};
    records.Begin();
    EXPECT_TRUE(records.IsQuerying());
    HeapData* inside = records.CreateHeapData();
    inside->rowIndex = 4;
    inside->values = {3};
    records.Put(inside);  // a window's record is left to the window
    records.End();
    EXPECT_FALSE(records.IsQuerying());
    EXPECT_EQ(inside->rowIndex, -1);
    EXPECT_TRUE(inside->values.empty());
    EXPECT_EQ(outside->values, (std::vector<int>{1, 2}));  // not the window's

    // The next window hands the same record out again.
    records.Begin();
    EXPECT_EQ(records.CreateHeapData(), inside);
    records.End();

    records.Put(outside);
    EXPECT_EQ(records.SpareHeapDataCount(), 1u);
    EXPECT_EQ(records.CreateHeapData(), outside);
    records.Put(outside);
}

TEST_F(Pools, RecycleGivesABoardCopyBackEarly) {
    records.Begin();
    BoardData* board = records.CreateBoardData();
    HeapData* record = records.CreateHeapData();
    record->values = {5};
    board->datas.push_back(record);
    records.Recycle(board);
    EXPECT_EQ(records.CreateHeapData(), record);
    EXPECT_TRUE(record->values.empty());
    EXPECT_EQ(records.CreateBoardData(), board);
    EXPECT_TRUE(board->datas.empty());
    records.End();
}

// A search's board copies have room for heaps several times the level's average height (its
// tiles over its cells), so copying a board whose heaps grew tall moves no tile buffer.
TEST_F(Pools, SearchCopiesHaveRoomForTheTallHeapsOfTheLevel) {
    level.Cells(test::TestLevel::Hexagon(1)).Build();  // 7 cells
    level.tileCount = 140;                             // an average heap of 20 tiles
    const std::size_t tall = BoardData::kTallHeapFactor * 20;
    ASSERT_GT(tall, HeapData::kInitialCapacity);
    records.Begin();
    BoardData* source = records.CreateBoardData();
    HeapData* heap = records.CreateHeapData();
    heap->rowIndex = 0, heap->columnIndex = 0;
    heap->values = {1};
    source->datas.push_back(heap);
    BoardData* copy = records.CreateBoardData();
    copy->CopyFrom(*source);
    const std::int32_t* buffer = copy->datas[0]->values.data();
    heap->values.assign(tall, 2);
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->datas[0]->values.data(), buffer);
    EXPECT_EQ(copy->datas[0]->values, heap->values);
    records.End();
}

// A shared copy gives back only its own clones when recycled: the records it shares stay with
// the boards they belong to. A pinned copy (a recorded path's final board may share from it)
// stays in use until the window closes.
TEST_F(Pools, RecycleLeavesSharedRecordsAndPinnedCopiesAlone) {
    level.Cells(test::TestLevel::Hexagon(1)).Build();
    records.Begin();
    BoardData* parent = records.CreateBoardData();
    HeapData* a = records.CreateHeapData();
    HeapData* b = records.CreateHeapData();
    a->rowIndex = 0, a->columnIndex = 0, a->values = {1, 2};
    b->rowIndex = 0, b->columnIndex = 1, b->values = {2};
    parent->datas = {a, b};

    BoardData* child = records.ShareFrom(*parent);
    bool cleared = false;
    child->Shift({0, 1}, {0, 0}, cleared);
    ASSERT_TRUE(cleared);
    records.Recycle(child);
    EXPECT_EQ(a->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(b->values, (std::vector<int>{2}));
    HeapData* fresh = records.CreateHeapData();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);

    BoardData* pinned = records.ShareFrom(*parent);
    EXPECT_EQ(pinned, child);  // the recycled copy is reused
    pinned->Shift({0, 1}, {0, 0}, cleared);
    pinned->mPinned = true;
    records.Recycle(pinned);
    BoardData* other = records.ShareFrom(*parent);
    EXPECT_NE(other, pinned);
    EXPECT_EQ(pinned->GetHeapData(0, 0)->values, (std::vector<int>{1, 2, 2}));
    records.End();
    EXPECT_FALSE(pinned->mPinned);
    records.Begin();
    BoardData* again = records.CreateBoardData();
    EXPECT_TRUE(again == pinned || again == other);
    records.End();
}

}  // namespace
}  // namespace hex
