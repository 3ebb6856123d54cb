#include "board/BoardData.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestLevel.h"
#include "board/GameError.h"
#include "board/ObjCache.h"

namespace hex {
namespace {

using test::Kind;
using test::TestLevel;

// A board snapshot of the level's heaps, owned by the test.
struct Snapshot {
    TestLevel& level;
    BoardData board;
    explicit Snapshot(TestLevel& of) : level(of), board(&of) {
        level.GetHeapDataListNoAlloc(board.datas);
        owned = board.datas;
    }
    ~Snapshot() {
        for (HeapData* h : owned) level.Rules().records.Put(h);
    }
    std::vector<HeapData*> owned;  // DoShift and DoDismiss drop records from the board
    HeapData* At(int r, int c) { return board.GetHeapData(r, c); }
};

std::vector<Vector2Int> Positions(const std::vector<HeapData*>& records) {
    std::vector<Vector2Int> out;
    for (auto* h : records) out.push_back(h->Pos());
    return out;
}

TEST(HexIndexCache, NeighbourOrderAndEdges) {
    std::vector<Vector2Int> around;
    HexIndexCache::GetAroundIndexs(2, 3, around);
    EXPECT_EQ(around, (std::vector<Vector2Int>{{1, 3}, {3, 3}, {2, 2}, {2, 4}, {3, 2}, {1, 4}}));

    TestLevel level;
    level.Cell(2, 3).Cell(2, 4).Cell(1, 3).Cell(3, 2).Cell(9, 9).Build();
    auto valid = level.IndexCache().GetValidAroundIndexsFromCache(2, 3);
    EXPECT_EQ(std::vector<Vector2Int>(valid.begin(), valid.end()),
              (std::vector<Vector2Int>{{1, 3}, {2, 4}, {3, 2}}));
    EXPECT_TRUE(level.IndexCache().GetValidAroundIndexsFromCache(9, 9).empty());
    EXPECT_THROW(level.IndexCache().GetValidAroundIndexsFromCache(5, 5), GameError);
}

TEST(BoardData, GetAroundNoAllocSkipsFrozenAndOtherColours) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, {1, 2})
        .Heap(-1, 0, {2})
        .Heap(1, 0, {2}, 1)
        .Heap(0, -1, {3})
        .Heap(-1, 1, {5, 2});
    Snapshot s(level);
    std::vector<HeapData*> found;
    s.board.GetAroundNoAlloc(0, 0, 2, found);
    EXPECT_EQ(Positions(found), (std::vector<Vector2Int>{{-1, 0}, {-1, 1}}));
    found.clear();
    s.board.GetAroundFrozen(0, 0, found);
    EXPECT_EQ(Positions(found), (std::vector<Vector2Int>{{1, 0}}));
}

TEST(BoardData, DoShiftMovesTheWholeTopRunAndRemovesAnEmptiedSource) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, {1, 4, 4}).Heap(0, 1, {2, 4}).Heap(1, 0, {4, 4});
    Snapshot s(level);
    bool cleared = true;
    BoardData::DoShift(s.board, *s.At(0, 0), *s.At(0, 1), cleared);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(s.At(0, 0)->values, (std::vector<int>{1}));
    EXPECT_EQ(s.At(0, 1)->values, (std::vector<int>{2, 4, 4, 4}));

    BoardData::DoShift(s.board, *s.At(1, 0), *s.At(0, 1), cleared);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(s.At(1, 0), nullptr);
    EXPECT_EQ(Positions(s.board.datas), (std::vector<Vector2Int>{{0, 0}, {0, 1}}));
    EXPECT_EQ(s.board.GetHexItemCount(), 7);
}

TEST(BoardData, DoDismissClearsThawsAndReportsCellsToRecheck) {
    // (0,0) clears all 12 tiles and vanishes; (1,0) clears its top 10 and keeps a tile;
    // frozen (0,1) neighbours both and thaws from 2 hits; frozen (-1,0) has 3 hits and keeps 2.
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    std::vector<int> twelve(12, 5), tenOnOne(10, 3);
    tenOnOne.insert(tenOnOne.begin(), 1);
    level.Heap(0, 1, {2}, 2)
        .Heap(-1, 0, {6}, 3)
        .Heap(0, 0, twelve)
        .Heap(1, 0, tenOnOne)
        .Heap(-2, 2, {4});
    Snapshot s(level);
    std::vector<Vector2Int> checked;
    EXPECT_EQ(s.board.DoDismiss(checked), 22);

    // The walk goes from the last record down: (1,0) first, then (0,0).
    EXPECT_EQ(checked, (std::vector<Vector2Int>{{1, 0}, {0, 1}}));
    EXPECT_TRUE(s.board.hasDismissPosList);
    EXPECT_EQ(s.board.dismissPosList, (std::vector<Vector2Int>{{1, 0}, {0, 0}}));
    EXPECT_EQ(s.At(0, 0), nullptr);
    EXPECT_EQ(s.At(0, 1)->frozenRestCount, 0);
    EXPECT_EQ(s.At(-1, 0)->frozenRestCount, 2);
    EXPECT_EQ(s.At(1, 0)->values, (std::vector<int>{1}));
}

TEST(BoardData, FrozenHeapWithOneHitThawsAndIsRechecked) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, std::vector<int>(10, 2)).Heap(0, 1, {3}, 1);
    Snapshot s(level);
    std::vector<Vector2Int> checked;
    EXPECT_EQ(s.board.DoDismiss(checked), 10);
    EXPECT_EQ(checked, (std::vector<Vector2Int>{{0, 1}}));
    EXPECT_FALSE(s.At(0, 1)->isFrozen());
}

TEST(BoardData, NoClearLeavesTheClearListAbsent) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, std::vector<int>(9, 2));
    Snapshot s(level);
    std::vector<Vector2Int> checked;
    EXPECT_EQ(s.board.DoDismiss(checked), 0);
    EXPECT_FALSE(s.board.hasDismissPosList);
    EXPECT_TRUE(checked.empty());
}

TEST(BoardData, RestGridCountCountsOnlyNormalCells) {
    TestLevel level;
    std::vector<Vector2Int> cells;
    for (int c = 0; c < 12; ++c) cells.push_back({0, c});
    for (int c = 0; c < 9; ++c) level.Cell(0, c);
    level.Cell(0, 9, Kind::Video).Cell(0, 10, Kind::Score).Cell(0, 11, Kind::Board).Build();
    for (int c = 0; c < 7; ++c) level.Heap(0, c, {1});
    Snapshot s(level);
    EXPECT_EQ(s.board.GetRestGridCount(), 2);
}

TEST(RubbishMgr, CopyFromIsDeepAndKeepsOrderAndClearList) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(1, 0, {1, 2}, 2).Heap(0, 0, {3});
    Snapshot s(level);
    s.board.hasDismissPosList = true;
    s.board.dismissPosList = {{0, 0}, {0, 0}};
    RubbishMgr& records = level.Rules().records;
    records.Begin();
    BoardData* copy = records.CopyFrom(s.board);
    ASSERT_EQ(copy->datas.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->datas[i], s.board.datas[i]);
        EXPECT_EQ(*copy->datas[i], *s.board.datas[i]);
    }
    EXPECT_EQ(copy->dismissPosList, s.board.dismissPosList);
    EXPECT_FALSE(*copy == s.board);
    copy->datas[0]->values.push_back(7);
    EXPECT_EQ(s.At(1, 0)->values, (std::vector<int>{1, 2}));
    records.End();
}

}  // namespace
}  // namespace hex
