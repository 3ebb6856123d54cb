// The props' changes to the live board: the hammer's three blows with their crediting and
// judgement, and the mover's rules and registry slots.

#include <gtest/gtest.h>

#include "board/GameError.h"
#include "ModelTestSupport.h"

namespace hex {
namespace {

using test::Cell;
using test::Heap;
using test::Level;
using test::ModelHarness;
using E = LevelEventType;

using test::Keys;

// Cells: (0,0) plain heap, (0,1) frozen heap, (0,2) board cell with `boards`, (1,0) empty,
// (1,1) Score cell, (1,2) Video cell.
std::string Board(int boards, const std::string& target) {
    return Level({Cell(0, 0), Cell(0, 1), Cell(0, 2, 4, boards), Cell(1, 0), Cell(1, 1, 3, 500),
                  Cell(1, 2, 2, 1)},
                 {Heap(0, 0, "[1,2,3]"), Heap(0, 1, "[4,4]", 2)}, target);
}

TEST(HammerBlows, EachKindOfCellTakesItsOwnBlowAndTheRestTakeNone) {
    ModelHarness m(Board(3, R"({"score": 100, "frozen": 1, "board": 1})"));
    struct Case {
        Vector2Int cell;
        HammerBlow blow;
    };
    for (const Case& c : {Case{{1, 0}, HammerBlow::None}, Case{{1, 1}, HammerBlow::None},
                          Case{{1, 2}, HammerBlow::None}, Case{{7, 7}, HammerBlow::None}}) {
        EXPECT_FALSE(m->CanHammer(c.cell));
        EXPECT_EQ(m->HammerHit(c.cell), c.blow);
    }
    EXPECT_TRUE(m.events.events.empty());

    // A frozen heap with 3 layers keeps 2; nothing is credited yet.
    EXPECT_EQ(m->HammerHit({0, 1}), HammerBlow::IceHit);
    EXPECT_EQ(m->GetHexHeap(0, 1)->mFrozenRestCount, 2);
    EXPECT_TRUE(m->GetHexHeap(0, 1)->isFrozen());
    ASSERT_EQ(m.events.Of(E::IceHit).size(), 1u);
    EXPECT_EQ(m.events.Of(E::IceHit)[0].count, 2);
    EXPECT_EQ(m->Progress().curFinishedFrozen, 0);

    // A board cell with 3 boards keeps 2 and stays closed.
    EXPECT_EQ(m->HammerHit({0, 2}), HammerBlow::BoardHit);
    EXPECT_EQ(m.Ground(0, 2).mGroundType, GroundType::Board);
    EXPECT_EQ(m.Ground(0, 2).mValue, 2);
    EXPECT_EQ(m->Progress().curFinishedBrick, 0);

    // A plain heap breaks whole and credits no score.
    EXPECT_EQ(m->HammerHit({0, 0}), HammerBlow::HeapBroken);
    EXPECT_FALSE(m->HasHexHeap(0, 0));
    EXPECT_EQ(m->Progress().curFinishedScore, 0);
    ASSERT_EQ(m.events.Of(E::HeapRemoved).size(), 1u);
    EXPECT_EQ(m.events.Of(E::HeapRemoved)[0].value, 1);
    EXPECT_FALSE(m->Progress().gameWin);
}

TEST(HammerBlows, TheLastBoardOpensTheCellCountsAndWinsWhenItWasTheLastTarget) {
    ModelHarness m(Board(1, R"({"score": 0, "frozen": 0, "board": 1})"));
    EXPECT_EQ(m->HammerHit({0, 2}), HammerBlow::BoardHit);
    EXPECT_EQ(m.Ground(0, 2).mGroundType, GroundType::Normal);
    EXPECT_EQ(m->Progress().curFinishedBrick, 1);
    ASSERT_EQ(m.events.Of(E::CellOpened).size(), 1u);
    EXPECT_EQ(m.events.Of(E::CellOpened)[0].value, static_cast<int>(GroundType::Board));
    EXPECT_TRUE(m->Progress().gameWin);
    EXPECT_EQ(m.events.Of(E::Win).size(), 1u);
    // An opened cell is a free Normal cell: the hammer has nothing more to hit there.
    EXPECT_FALSE(m->CanHammer({0, 2}));
}

TEST(HammerBlows, TheLastIceLayerFreesTheHeapAndCountsButOtherTargetsStillWait) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[5]", 2)},
                         R"({"score": 10, "frozen": 1, "board": 0})"));
    for (int hit = 0; hit < 3; ++hit) EXPECT_EQ(m->HammerHit({0, 0}), HammerBlow::IceHit);
    EXPECT_FALSE(m->GetHexHeap(0, 0)->isFrozen());
    EXPECT_EQ(m->Progress().curFinishedFrozen, 1);
    EXPECT_EQ(m.events.Of(E::IceBroken).size(), 1u);
    EXPECT_FALSE(m->Progress().gameWin);  // the score target is not met
    // The freed heap is an ordinary heap now: the next blow breaks it.
    EXPECT_EQ(m->HammerHit({0, 0}), HammerBlow::HeapBroken);
}

TEST(HammerBlows, ABlowOnAFullBoardJudgesNoLossBeforeTheBoardHasSettled) {
    // One cell, taken by a frozen heap: the freeing blow leaves the board full, but a loss is the
    // settled board's verdict, not the blow's.
    ModelHarness m(
        Level({Cell(0, 0)}, {Heap(0, 0, "[5]", 2)}, R"({"score": 10, "frozen": 5, "board": 0})"));
    for (int hit = 0; hit < 3; ++hit) m->HammerHit({0, 0});
    EXPECT_FALSE(m->Progress().gameFailed);
    m->QueryAll();
    m.scheduler.RunUntilIdle();
    EXPECT_TRUE(m->Progress().gameFailed);
}

TEST(MoverRules, MovesGoToFreeNormalCellsAndSwapsTakeTwoUnfrozenHeaps) {
    ModelHarness m(Board(2, R"({"score": 100, "frozen": 1, "board": 1})"));
    EXPECT_TRUE(m->CanMoveHeapTo({0, 0}, {1, 0}));
    EXPECT_FALSE(m->CanMoveHeapTo({0, 0}, {0, 2}));  // board cell
    EXPECT_FALSE(m->CanMoveHeapTo({0, 0}, {1, 1}));  // Score cell
    EXPECT_FALSE(m->CanMoveHeapTo({0, 0}, {1, 2}));  // Video cell
    EXPECT_FALSE(m->CanMoveHeapTo({0, 0}, {0, 1}));  // occupied
    EXPECT_FALSE(m->CanMoveHeapTo({0, 1}, {1, 0}));  // frozen source
    EXPECT_FALSE(m->CanMoveHeapTo({1, 0}, {0, 0}));  // no source heap
    EXPECT_FALSE(m->CanExchangeHeaps({0, 0}, {0, 1}));
    EXPECT_FALSE(m->CanExchangeHeaps({0, 0}, {0, 0}));
    EXPECT_THROW(m->ExchangeHexHeap({0, 0}, {0, 1}), GameError);
    EXPECT_THROW(m->UpdateHexHeap({0, 1}, {1, 0}), GameError);
    EXPECT_THROW(m->UpdateHexHeap({0, 0}, {0, 2}), GameError);
    EXPECT_EQ(m.Tiles(0, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(m->GetHexHeap(0, 1)->isFrozen());
}

TEST(MoverRules, AMovedHeapKeepsItsRegistrySlotAndASwapKeepsBoth) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(1, 0)},
                         {Heap(0, 0, "[1]"), Heap(0, 1, "[2]"), Heap(0, 2, "[3]")}));
    m->UpdateHexHeap({0, 1}, {1, 0});
    EXPECT_EQ(Keys(m->Heaps()), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {0, 2}}));
    EXPECT_EQ(m.Tiles(1, 0), (std::vector<int>{2}));
    m->ExchangeHexHeap({0, 0}, {0, 2});
    EXPECT_EQ(Keys(m->Heaps()), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {0, 2}}));
    EXPECT_EQ(m.Tiles(0, 0), (std::vector<int>{3}));
    EXPECT_EQ(m.Tiles(0, 2), (std::vector<int>{1}));
    EXPECT_EQ(m->GetHexHeap(0, 2)->rowIndex, 0);
    EXPECT_EQ(m->GetHexHeap(0, 2)->colIndex, 2);
}

}  // namespace
}  // namespace hex
