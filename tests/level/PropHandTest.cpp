// The soak's props at random: every choice is one the panels accept, the hammer reaches frozen
// heaps and wooden boards, the mover both moves and swaps, and a locked or unaffordable prop is
// never chosen.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ModelTestSupport.h"
#include "app/drive/PropHand.h"

namespace hex {
namespace {

using test::Cell;
using test::Heap;
using test::Level;
using test::ModelHarness;
using Kind = PropChoice::Kind;

// (0,0) a heap, (0,1) a frozen heap, (0,2) wooden boards, (1,0) a video cell, (1,1) free, (1,2)
// a second heap, (2,0) a free Normal cell.
std::string Board() {
    return Level({Cell(0, 0), Cell(0, 1), Cell(0, 2, 4, 2), Cell(1, 0, 2, 1), Cell(1, 1),
                  Cell(1, 2), Cell(2, 0)},
                 {Heap(0, 0, "[1,2]"), Heap(0, 1, "[3,3]", 2), Heap(1, 2, "[4]")});
}

TEST(PropHand, RandomChoicesAreAllOnesThePanelsAcceptAndCoverEveryKindOfTarget) {
    ModelHarness m(Board());
    m->Progress().curLevel = 20;
    std::mt19937_64 rng(11);
    std::set<std::pair<int, int>> hammered;
    std::set<Kind> kinds;
    for (int i = 0; i < 400; ++i) {
        const PropChoice c = PropHand::RandomChoice(*m, {true, true, true}, rng);
        kinds.insert(c.kind);
        switch (c.kind) {
            case Kind::Hammer:
                EXPECT_TRUE(m->CanHammer(c.from)) << c.from.x << "," << c.from.y;
                hammered.insert({c.from.x, c.from.y});
                break;
            case Kind::Move:
                EXPECT_TRUE(m->CanMoveHeapTo(c.from, c.to));
                break;
            case Kind::Swap:
                EXPECT_TRUE(m->CanExchangeHeaps(c.from, c.to));
                break;
            case Kind::Refresher:
                break;
            case Kind::None:
                ADD_FAILURE() << "no prop chosen on a board every prop fits";
                break;
        }
    }
    EXPECT_EQ(kinds, (std::set<Kind>{Kind::Hammer, Kind::Move, Kind::Swap, Kind::Refresher}));
    // Both heaps, the frozen one and the wooden board; never the video cell or a free cell.
    EXPECT_EQ(hammered, (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 2}}));
}

TEST(PropHand, ALockedOrUnaffordablePropIsNeverChosen) {
    ModelHarness m(Board());
    std::mt19937_64 rng(5);
    struct Case {
        int level;
        std::array<bool, 3> available;
        std::set<Kind> allowed;
    };
    const Case cases[] = {
        {2, {true, true, true}, {Kind::None}},
        {3, {true, true, true}, {Kind::Hammer}},
        {6, {true, true, true}, {Kind::Hammer, Kind::Move, Kind::Swap}},
        {20, {false, false, true}, {Kind::Refresher}},
        {20, {false, false, false}, {Kind::None}},
    };
    for (const Case& c : cases) {
        m->Progress().curLevel = c.level;
        for (int i = 0; i < 50; ++i) {
            const Kind kind = PropHand::RandomChoice(*m, c.available, rng).kind;
            EXPECT_TRUE(c.allowed.count(kind))
                << "level " << c.level << " kind " << static_cast<int>(kind);
        }
    }
}

}  // namespace
}  // namespace hex
