/*
 * Tests the board's rules on small hexagonal levels: finding neighbours, shifting a top run,
 * clearing runs of ten or more, thawing ice and generating steps. Most tests build a TestLevel,
 * take a Snapshot of its heaps and compare records, positions and order after an operation. The
 * BoardDataShared tests repeat shifts and clears on copies that share records with their source,
 * and check that only written records are cloned. Copies are made and used between Begin() and
 * End() of the level's record pool.
 */
#include "board/BoardData.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestLevel.h"
#include "board/GameError.h"
#include "board/HexAlg.h"
#include "board/ObjCache.h"
#include "board/StepSet.h"

namespace hex {
namespace {

using test::Kind;
using test::TestLevel;

// A board snapshot of the level's heaps, owned by the test.
struct Snapshot {
    TestLevel& level;
    BoardData board;
    // Fills the record list directly, and keeps a second list of the same pointers. The board may
    // lose records during a test, but `owned` still knows what to give back.
    explicit Snapshot(TestLevel& of) : level(of), board(&of) {
        level.GetHeapDataListNoAlloc(board.datas);
        owned = board.datas;
    }
    // Returns the records through the level, so the level must outlive the snapshot; the tests
    // declare it first.
    ~Snapshot() {
        for (HeapData* h : owned) level.Rules().records.Put(h);
    }
    std::vector<HeapData*> owned;  // DoShift and DoDismiss drop records from the board
    HeapData* At(int r, int c) { return board.GetHeapData(r, c); }
};

// Keeps the order of the records, so comparisons with it check the order as well as the positions.
std::vector<Vector2Int> Positions(const std::vector<HeapData*>& records) {
    std::vector<Vector2Int> out;
    for (auto* h : records) out.push_back(h->Pos());
    return out;
}

TEST(HexIndexCache, NeighbourOrderAndEdges) {
    std::vector<Vector2Int> around;
    HexIndexCache::GetAroundIndexs(2, 3, around);
    // The fixed order as row and column offsets: (-1,0), (1,0), (0,-1), (0,1), (1,-1), (-1,1).
    EXPECT_EQ(around, (std::vector<Vector2Int>{{1, 3}, {3, 3}, {2, 2}, {2, 4}, {3, 2}, {1, 4}}));

    TestLevel level;
    // The cells are added in another order than the neighbours are expected in, so the result must
    // follow the offsets and not the build order. (9,9) is a cell without neighbours and gives an
    // empty list, while (5,5) is no cell and throws.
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
    // The last value of a heap is its top tile and the optional last argument its ice count. So
    // {5, 2} matches colour 2 by its top, {3} does not, and the heap at (1,0) is left out because
    // of its ice.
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
    // Starts as true, so that the check below proves DoShift writes false and does not merely
    // leave the flag alone.
    bool cleared = true;
    BoardData::DoShift(s.board, *s.At(0, 0), *s.At(0, 1), cleared);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(s.At(0, 0)->values, (std::vector<int>{1}));
    EXPECT_EQ(s.At(0, 1)->values, (std::vector<int>{2, 4, 4, 4}));

    // The source holds nothing but its top run, so it ends empty and leaves the board.
    BoardData::DoShift(s.board, *s.At(1, 0), *s.At(0, 1), cleared);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(s.At(1, 0), nullptr);
    EXPECT_EQ(Positions(s.board.datas), (std::vector<Vector2Int>{{0, 0}, {0, 1}}));
    // One tile is left at (0,0), and 4 + 2 are at (0,1).
    EXPECT_EQ(s.board.GetHexItemCount(), 7);
}

TEST(BoardData, DoDismissClearsThawsAndReportsCellsToRecheck) {
    // (0,0) clears all 12 tiles and vanishes; (1,0) clears its top 10 and keeps a tile;
    // frozen (0,1) neighbours both and thaws from 2 hits; frozen (-1,0) has 3 hits and keeps 2.
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    std::vector<int> twelve(12, 5), tenOnOne(10, 3);
    // The odd tile goes in at the front, which is the bottom of the heap, so the ten above it form
    // one run.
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
    // This list names both cleared heaps, even the one that vanished. `checked` instead holds
    // cells that still have a heap to look at: (1,0) with its remaining tile and the thawed (0,1).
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
    // Exactly ten tiles, the smallest run that clears. The heap vanishes, so the thawed neighbour
    // is the only cell to recheck.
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
    // Nine equal tiles, one short of a clear.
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
    // Nine normal cells with heaps on seven of them leave 2. The empty video, score and board
    // cells would make it 5 if they counted.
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
    // The same position twice, to show that the list is copied as it stands, duplicates included.
    s.board.dismissPosList = {{0, 0}, {0, 0}};
    RubbishMgr& records = level.Rules().records;
    records.Begin();
    BoardData* copy = records.CopyFrom(s.board);
    ASSERT_EQ(copy->datas.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Different records with equal contents: the copy is deep.
        EXPECT_NE(copy->datas[i], s.board.datas[i]);
        EXPECT_EQ(*copy->datas[i], *s.board.datas[i]);
    }
    EXPECT_EQ(copy->dismissPosList, s.board.dismissPosList);
    // Boards compare by which records they hold, so a deep copy is unequal to its source even
    // though the contents match.
    EXPECT_FALSE(*copy == s.board);
    copy->datas[0]->values.push_back(7);
    EXPECT_EQ(s.At(1, 0)->values, (std::vector<int>{1, 2}));
    records.End();
}

// Step generation reads the cell summary; a colour the summary cannot hold is compared on the
// records. Either way: matching unfrozen neighbours only, both directions, neighbour first.
TEST(BoardData, DoCheckMatchesTopColoursTheSummaryHoldsAndTheOnesItDoesNot) {
    // Some of the `other` colours would match if the top were cut to fewer bits: 72 is the low
    // seven bits of 200, and 251 is the low byte of -5. Top 0 is tested because the summary of an
    // empty cell is also 0.
    struct Case {
        int top, same, frozenSame, other;
    } cases[] = {{3, 3, 3, 4},        {126, 126, 126, 125}, {127, 127, 127, 126},
                 {200, 200, 200, 72}, {0, 0, 0, 127},       {-5, -5, -5, 251}};
    for (const Case& c : cases) {
        TestLevel level;
        level.Cells(TestLevel::Hexagon(1)).Build();
        // The heap at (-1,1) has a different colour underneath, so only its top can make it match.
        level.Heap(0, 0, {1, c.top})
            .Heap(-1, 0, {c.same})
            .Heap(1, 0, {c.frozenSame}, 2)
            .Heap(0, 1, {c.other})
            .Heap(-1, 1, {2, c.same});
        Snapshot s(level);
        StepSet set;
        HexAlg::DoCheck(s.board, {0, 0}, set);
        std::vector<StepInfo> steps(set.begin(), set.end());
        EXPECT_EQ(steps,
                  (std::vector<StepInfo>{StepInfo({-1, 0}, {0, 0}), StepInfo({0, 0}, {-1, 0}),
                                         StepInfo({-1, 1}, {0, 0}), StepInfo({0, 0}, {-1, 1})}))
            << "top " << c.top;
    }
}

// --- Copies that share -------------------------------------------------------------------------

// What a board holds, record by record in order: position, ice and tiles.
struct HeapState {
    Vector2Int pos;
    int frozen;
    std::vector<int> values;
    friend bool operator==(const HeapState&, const HeapState&) = default;
};
// Copies the tiles by value, so a result taken earlier stays as it was when the records are
// written later. The tests use it to show that a source board did not change.
std::vector<HeapState> Contents(const BoardData& board) {
    std::vector<HeapState> out;
    for (const HeapData* h : board.datas) out.push_back({h->Pos(), h->frozenRestCount, h->values});
    return out;
}

TEST(BoardDataShared, AStepClonesOnlyTheHeapsItWritesAndLeavesItsSourceAlone) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, {1, 4, 4}).Heap(0, 1, {2, 4}).Heap(1, 0, {4, 4}).Heap(-1, 0, {3});
    Snapshot s(level);
    const std::vector<HeapState> before = Contents(s.board);
    RubbishMgr& records = level.Rules().records;
    records.Begin();

    BoardData* copy = records.ShareFrom(s.board);
    EXPECT_TRUE(copy->IsCopyOnWrite());
    EXPECT_TRUE(*copy == s.board);  // the very same records, in the same order
    bool cleared = true;
    // Shift takes positions where DoShift takes records. The copy can therefore replace a shared
    // record with its own before writing to it.
    copy->Shift({0, 0}, {0, 1}, cleared);
    EXPECT_FALSE(cleared);
    // One clone for the source, which loses two tiles, and one for the target, which gains them.
    EXPECT_EQ(copy->OwnRecordCount(), 2u);
    EXPECT_FALSE(*copy == s.board);
    // The two written heaps are the copy's own, in their old places; the others are shared.
    EXPECT_NE(copy->datas[0], s.board.datas[0]);
    EXPECT_NE(copy->datas[1], s.board.datas[1]);
    EXPECT_EQ(copy->datas[2], s.board.datas[2]);
    EXPECT_EQ(copy->datas[3], s.board.datas[3]);
    EXPECT_EQ(copy->GetHeapData(0, 0)->values, (std::vector<int>{1}));
    EXPECT_EQ(copy->GetHeapData(0, 1)->values, (std::vector<int>{2, 4, 4, 4}));
    EXPECT_EQ(Contents(s.board), before);

    // A copy of the copy: an emptied source leaves the board without being cloned, and the
    // target the first copy cloned is cloned again, not written through.
    BoardData* grandchild = records.ShareFrom(*copy);
    grandchild->Shift({1, 0}, {0, 1}, cleared);
    EXPECT_TRUE(cleared);
    // Only the target is written. The source {4, 4} empties completely, so it is dropped from the
    // list and needs no clone.
    EXPECT_EQ(grandchild->OwnRecordCount(), 1u);
    EXPECT_EQ(grandchild->GetHeapData(1, 0), nullptr);
    EXPECT_EQ(grandchild->GetHeapData(0, 1)->values, (std::vector<int>{2, 4, 4, 4, 4, 4}));
    EXPECT_EQ(copy->GetHeapData(0, 1)->values, (std::vector<int>{2, 4, 4, 4}));
    EXPECT_EQ(Positions(grandchild->datas), (std::vector<Vector2Int>{{0, 0}, {0, 1}, {-1, 0}}));
    // This record belongs to the first copy, not to the original board, so a copy can depend on
    // records from any board further up its chain.
    EXPECT_EQ(grandchild->datas[0], copy->datas[0]);
    EXPECT_EQ(Contents(s.board), before);
    records.End();
}

TEST(BoardDataShared, AClearClonesTheClearingHeapAndEveryIceNeighbourItHits) {
    // As in DoDismissClearsThawsAndReportsCellsToRecheck, on a shared copy.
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
    const std::vector<HeapState> before = Contents(s.board);
    RubbishMgr& records = level.Rules().records;
    records.Begin();
    BoardData* copy = records.ShareFrom(s.board);
    // The heaps with runs of 12 and 10; after the clear neither is left with a run that long.
    EXPECT_EQ(copy->TallHeapCount(), 2);
    std::vector<Vector2Int> checked;
    EXPECT_EQ(copy->DoDismiss(checked), 22);
    EXPECT_EQ(checked, (std::vector<Vector2Int>{{1, 0}, {0, 1}}));
    EXPECT_EQ(copy->dismissPosList, (std::vector<Vector2Int>{{1, 0}, {0, 0}}));
    EXPECT_EQ(copy->TallHeapCount(), 0);
    // (1,0) kept a tile, (0,1) lost two hits, (-1,0) one; (0,0) left without a clone.
    EXPECT_EQ(copy->OwnRecordCount(), 3u);
    EXPECT_EQ(copy->GetHeapData(0, 1)->frozenRestCount, 0);
    EXPECT_EQ(copy->GetHeapData(-1, 0)->frozenRestCount, 2);
    // No clearing heap touches (-2,2), so both boards still point to the same record.
    EXPECT_EQ(copy->GetHeapData(-2, 2), s.board.GetHeapData(-2, 2));
    EXPECT_EQ(Contents(s.board), before);
    // The outcome of the clear is noted on the copy alone.
    EXPECT_FALSE(s.board.hasDismissPosList);
    records.End();
}

// Random steps and clears on a chain of shared copies give, at every step, what the same
// operations give on a board written in place; the cell table and summary agree with the
// records, and no board the chain shares from changes.
TEST(BoardDataShared, AChainOfSharedCopiesMatchesInPlaceWrites) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    // A fixed seed makes each run of the test play the same sequence. The numbers are taken from
    // the upper bits, because the low bits of such a generator repeat quickly.
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (Vector2Int p : TestLevel::Hexagon(2)) {
        std::vector<int> tiles;
        // One to six tiles in just two colours, so that steps are common and runs grow to ten. `n`
        // is drawn once, before the loop starts.
        for (unsigned k = 0, n = 1 + next(6); k < n; ++k) tiles.push_back(1 + int(next(2)));
        // About one heap in five is frozen, with 1 or 2 hits to go.
        level.Heap(p.x, p.y, tiles, next(5) == 0 ? 1 + int(next(2)) : 0);
    }
    // Two separate snapshots, so that writing the reference in place leaves the root of the chain
    // alone.
    Snapshot reference(level);  // written in place
    Snapshot root(level);
    RubbishMgr& records = level.Rules().records;
    records.Begin();
    std::vector<const BoardData*> chain{&root.board};
    std::vector<std::vector<HeapState>> chainContents{Contents(root.board)};
    const HexIndexCache& cache = level.IndexCache();
    int clears = 0;
    for (int round = 0; round < 60; ++round) {
        StepSet set;
        for (Vector2Int p : TestLevel::Hexagon(2)) HexAlg::DoCheck(reference.board, p, set);
        // Each round shares from the previous round's copy, so the chain grows deeper and records
        // may come from any earlier board.
        BoardData* copy = records.ShareFrom(*chain.back());
        std::vector<Vector2Int> checkedRef, checkedCopy;
        if (!set.Empty()) {
            auto it = set.begin();
            // The step is picked from the reference board's set and played on both boards, which
            // hold the same contents at this point.
            std::advance(it, next(static_cast<unsigned>(set.Size())));
            bool clearedRef = false, clearedCopy = false;
            BoardData::DoShift(reference.board, *reference.At(it->fromX, it->fromY),
                               *reference.At(it->toX, it->toY), clearedRef);
            copy->Shift(it->from(), it->to(), clearedCopy);
            EXPECT_EQ(clearedRef, clearedCopy);
        }
        // Compared before the clear, while a shift may just have completed a run of ten.
        EXPECT_EQ(copy->TallHeapCount(), reference.board.TallHeapCount()) << round;
        EXPECT_EQ(copy->DoDismiss(checkedCopy), reference.board.DoDismiss(checkedRef)) << round;
        EXPECT_EQ(checkedCopy, checkedRef) << round;
        EXPECT_EQ(copy->dismissPosList, reference.board.dismissPosList) << round;
        ASSERT_EQ(Contents(*copy), Contents(reference.board)) << round;
        // The table: every cell's record, summary and the count of tall heaps.
        int tall = 0;
        for (Vector2Int p : TestLevel::Hexagon(2)) {
            const HeapData* h = copy->GetHeapData(p);
            const BoardData::CellSummary& sum = copy->Summary()[cache.CellIndex(p)];
            // A plain search of the record list, as an independent check of the cell table behind
            // GetHeapData.
            const HeapData* scanned = nullptr;
            for (const HeapData* d : copy->datas)
                if (d->Pos() == p) scanned = d;
            ASSERT_EQ(h, scanned) << round;
            if (!h) {
                EXPECT_EQ(sum.top, 0);
                continue;
            }
            tall += h->GetTopCount() >= kDismissThreshold;
            // The low seven bits hold the top colour and a separate bit the ice. The colours here
            // are 1 and 2, so they fit.
            EXPECT_EQ(sum.top & 0x7f, h->topValue());
            EXPECT_EQ((sum.top & BoardData::kFrozenBit) != 0, h->isFrozen());
            EXPECT_EQ(sum.run, h->GetTopCount());
        }
        EXPECT_EQ(copy->TallHeapCount(), tall);
        chain.push_back(copy);
        chainContents.push_back(Contents(*copy));
        // Goes over the boards before the newest one, the root included, whose contents were
        // stored when they joined the chain. A write through a shared record would show up here.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            ASSERT_EQ(Contents(*chain[i]), chainContents[i]) << "board " << i << " changed";
        // Counts the cells reported for a recheck, not the tiles cleared.
        clears += static_cast<int>(checkedRef.size());
        if (set.Empty()) break;
    }
    // The root plus at least ten copies, so the walk did not run out of steps early.
    EXPECT_GT(chain.size(), 10u);
    EXPECT_GT(clears, 0);  // the walk met clears and thaws, not only steps
    records.End();
}

// A board filled by hand is indexed on its first read; after changing it by hand, IndexCells()
// brings the table up to date.
TEST(BoardData, AHandFilledBoardIsIndexedOnItsFirstRead) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, std::vector<int>(10, 3)).Heap(0, 1, {3});
    Snapshot s(level);
    // Nothing has indexed the board yet; this read builds the table and finds the run of ten.
    EXPECT_EQ(s.board.TallHeapCount(), 1);
    EXPECT_EQ(s.At(0, 1)->values, (std::vector<int>{3}));
    // Changes a record without the board's knowledge. The number of records stays the same, so
    // IndexCells() has to be called before the count is read again.
    s.At(0, 0)->values.pop_back();
    s.board.IndexCells();
    EXPECT_EQ(s.board.TallHeapCount(), 0);
    std::vector<Vector2Int> checked;
    EXPECT_EQ(s.board.DoDismiss(checked), 0);
    // A record added by hand (the list grew) is found without IndexCells().
    HeapData* added = level.Rules().records.CreateHeapData();
    added->rowIndex = 1, added->columnIndex = 0;
    added->values = {6};
    s.board.datas.push_back(added);
    // The snapshot gives back only what `owned` lists, so a record created here must be added to
    // it.
    s.owned.push_back(added);
    EXPECT_EQ(s.At(1, 0), added);
}

}  // namespace
}  // namespace hex
