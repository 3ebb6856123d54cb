// The bots' use of the props: only on a cramped board, the swap that makes a merge, the hammer
// on the heap that blocks the most, the refresher when no offered heap fits; locked props and
// the wallet's shop.

#include <gtest/gtest.h>

#include "level/PropBot.h"
#include "ModelTestSupport.h"

namespace hex {
namespace {

using test::Cell;
using test::Heap;
using test::Level;
using test::ModelHarness;
using Kind = PropChoice::Kind;

constexpr std::array<bool, 3> kAll{true, true, true};

// A row of cells (0,0)..(0,4) with (0,4) free: one free cell, a cramped board.
std::string Row(const std::vector<std::string>& heaps) {
    return Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(0, 4)}, heaps);
}

void Offer(ModelHarness& m, std::vector<int> a, std::vector<int> b = {}, std::vector<int> c = {}) {
    m->Selector().SetHeap(0, std::move(a));
    m->Selector().SetHeap(1, std::move(b));
    m->Selector().SetHeap(2, std::move(c));
}

TEST(PropBot, ASwapThatBringsATopNextToItsColourComesFirstOnACrampedBoard) {
    // 1 | 2 | 3 | 4,1 | free: a swap can put the two 1s side by side; no move to (0,4) can.
    ModelHarness m(
        Row({Heap(0, 0, "[1]"), Heap(0, 1, "[2]"), Heap(0, 2, "[3]"), Heap(0, 3, "[4,1]")}));
    m->Progress().curLevel = 20;
    Offer(m, {1});  // it fits next to (0,3): no refresher
    const PropChoice c = PropBot::Choose(*m, kAll);
    ASSERT_EQ(c.kind, Kind::Swap);
    EXPECT_EQ(c.PropIndex(), 1);
    PropBot::Apply(*m, c);
    m.scheduler.RunUntilIdle();
    // The swap made a merge: one heap holds both 1s on top.
    int merged = 0;
    m->Heaps().ForEach([&](const Vector2Int&, const HexHeapModel& h) {
        merged += h.values.back() == 1 && h.GetTopCount() == 2;
    });
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(m->Heaps().Count(), 3u);
}

TEST(PropBot, WithoutAMoverTheHammerTakesTheHeapThatBlocksTheMost) {
    ModelHarness m(
        Row({Heap(0, 0, "[1]"), Heap(0, 1, "[2,3,2]"), Heap(0, 2, "[4]"), Heap(0, 3, "[5]")}));
    m->Progress().curLevel = 20;
    Offer(m, {5});  // it fits next to the 5: no refresher
    const PropChoice c = PropBot::Choose(*m, {true, false, true});
    ASSERT_EQ(c.kind, Kind::Hammer);
    EXPECT_EQ(c.from, (Vector2Int{0, 1}));  // two foreign neighbours and three runs
    PropBot::Apply(*m, c);
    EXPECT_FALSE(m->HasHexHeap(0, 1));
}

TEST(PropBot, TheRefresherWhenNoOfferedHeapFits) {
    ModelHarness m(
        Row({Heap(0, 0, "[1]"), Heap(0, 1, "[2]"), Heap(0, 2, "[3]"), Heap(0, 3, "[4]")}));
    m->Progress().curLevel = 20;
    Offer(m, {6}, {7});  // nothing of 6 or 7 next to the free cell (0,4)
    EXPECT_EQ(PropBot::Choose(*m, kAll).kind, Kind::Refresher);
    Offer(m, {6}, {4});  // the 4 fits next to (0,4)
    EXPECT_NE(PropBot::Choose(*m, kAll).kind, Kind::Refresher);
}

TEST(PropBot, NoPropOnARoomyBoardNorOneStillLockedAtTheLevel) {
    ModelHarness roomy(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3)},
                             {Heap(0, 0, "[1]"), Heap(0, 1, "[2]")}));
    roomy->Progress().curLevel = 20;
    Offer(roomy, {6});
    EXPECT_EQ(PropBot::Choose(*roomy, kAll).kind, Kind::None);

    ModelHarness m(
        Row({Heap(0, 0, "[1]"), Heap(0, 1, "[2,3,2]"), Heap(0, 2, "[4]"), Heap(0, 3, "[5]")}));
    Offer(m, {6});
    struct Case {
        int level;
        Kind kind;
    };
    for (const Case& c : {Case{2, Kind::None}, Case{3, Kind::Hammer}, Case{6, Kind::Hammer},
                          Case{8, Kind::Refresher}}) {
        SCOPED_TRACE(c.level);
        m->Progress().curLevel = c.level;
        EXPECT_EQ(PropBot::Choose(*m, kAll).kind, c.kind);
    }
}

TEST(PropWallet, BuysAtTheShopPriceWhenNoneIsOwned) {
    PropWallet w;
    w.coins = 79;
    EXPECT_FALSE(w.CanHave(0));
    EXPECT_FALSE(w.Take(0));
    EXPECT_EQ(w.coins, 79);
    w.coins = 80;
    ASSERT_TRUE(w.Take(0));
    EXPECT_EQ(w.coins, 0);
    EXPECT_EQ(w.bought, 1);
    w.counts[2] = 1;
    ASSERT_TRUE(w.Take(2));  // an owned one costs nothing
    EXPECT_EQ(w.coins, 0);
    EXPECT_EQ(w.used, 2);
    EXPECT_EQ(w.counts, (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace hex
