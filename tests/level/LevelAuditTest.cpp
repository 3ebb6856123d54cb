// The audit of a live board: a level played to its end by random drops, with heaps broken and
// rows replaced on the way, stays in its books; and each kind of fault it is there for is found.

#include <random>

#include <gtest/gtest.h>

#include "level/LevelAudit.h"
#include "ModelTestSupport.h"

namespace hex::test {
namespace {

// A hexagon of 19 cells (radius 2), one of them under wooden boards, with a few starting heaps.
std::string Board19() {
    std::vector<std::string> cells;
    for (int r = -2; r <= 2; ++r)
        for (int c = -2; c <= 2; ++c)
            if (std::abs(r + c) <= 2)
                cells.push_back(r == -2 && c == 2 ? Cell(r, c, 4, 2) : Cell(r, c));
    return Level(cells, {Heap(0, 0, "[1,1,2,2,2]"), Heap(1, -1, "[2,2]"), Heap(-1, 1, "[3,1]"),
                         Heap(0, 1, "[4,4,4,4]", 2)});
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(LevelAudit, APlayedLevelStaysInItsBooks) {
    for (int seed = 1; seed <= 6; ++seed) {
        ModelHarness m(Board19());
        LevelAudit audit;
        m->InitSelectors();
        audit.Attach(*m);
        std::mt19937 rng(static_cast<unsigned>(seed));
        int drops = 0;
        while (!m->Progress().gameWin && !m->Progress().gameFailed && drops < 400) {
            std::vector<std::pair<int, Vector2Int>> offers;
            for (int s = 0; s < 3; ++s) {
                if (!m->Selector().HasHeap(s)) continue;
                m->Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
                    if (g.IsNormalGround() && !m->HasHexHeap(cell.x, cell.y) &&
                        !m->IsCellReserved(cell))
                        offers.push_back({s, cell});
                });
            }
            if (offers.empty()) {
                // Every free cell is taken while a path plays: once it settles, the level
                // has either room again or its verdict.
                if (m.scheduler.HasPending()) {
                    m.scheduler.RunUntilIdle();
                    continue;
                }
                ASSERT_TRUE(m->Progress().gameWin || m->Progress().gameFailed);
                break;
            }
            const auto& [slot, cell] = offers[rng() % offers.size()];
            m->DropHeap(slot, cell);
            ++drops;
            // Now and then a drop lands while the path of the one before is still playing.
            if (rng() % 3 != 0) m.scheduler.RunUntilIdle();
            if (drops % 9 == 0) {
                m.scheduler.RunUntilIdle();
                if (m->Progress().gameWin || m->Progress().gameFailed) break;
                Vector2Int first;
                m->Heaps().ForEach([&](const Vector2Int& k, const HexHeapModel&) { first = k; });
                if (m->Heaps().Count() > 0) m->BreakHeap(first);  // as the revive and the hammer
                m->ReGenSelectorHeaps();  // as the refresher: the row before goes
            }
            if (!m->IsBusy()) {
                EXPECT_TRUE(audit.Check()) << "seed " << seed << "\n" << Joined(audit.Violations());
            }
        }
        m.scheduler.RunUntilIdle();
        EXPECT_TRUE(audit.Check()) << Joined(audit.Violations());
        EXPECT_EQ(audit.ViolationCount(), 0);
        const LevelAudit::Books& b = audit.GetBooks();
        EXPECT_GT(b.dealt, 0);
        EXPECT_GT(b.broken, 0);
        EXPECT_GT(b.discarded, 0);
        EXPECT_EQ(b.cleared, m->Progress().curFinishedScore);
    }
}

struct Fault {
    const char* name;
    void (*make)(ModelHarness& m, LevelAudit& audit);
    const char* found;  // part of the violation's text
};

const Fault kFaults[] = {
    {"a clear the board did not make",
     [](ModelHarness&, LevelAudit& a) {
         a.OnLevelEvent({LevelEventType::Clear, {0, 0}, {}, 10, 2});
     },
     "not conserved"},
    {"a short clear",
     [](ModelHarness&, LevelAudit& a) {
         a.OnLevelEvent({LevelEventType::Clear, {0, 0}, {}, 4, 2});
     },
     "takes a run of 4"},
    {"a step between cells that do not touch",
     [](ModelHarness&, LevelAudit& a) {
         a.OnLevelEvent({LevelEventType::MoveBegin, {1, -1}, {-1, 1}, 1, 1});
         a.OnLevelEvent({LevelEventType::MoveEnd, {1, -1}, {-1, 1}, 1, 1});
     },
     "not neighbours"},
    {"a step onto another colour",
     [](ModelHarness&, LevelAudit& a) {
         a.OnLevelEvent({LevelEventType::MoveBegin, {1, -1}, {0, 0}, 2, 5});
         a.OnLevelEvent({LevelEventType::MoveEnd, {1, -1}, {0, 0}, 2, 5});
     },
     "whose top is 2"},
    {"a run that never lands",
     [](ModelHarness&, LevelAudit& a) {
         a.OnLevelEvent({LevelEventType::MoveBegin, {1, -1}, {0, 0}, 2, 2});
     },
     "still in the air"},
    {"a counter that goes down",
     [](ModelHarness& m, LevelAudit&) { m->Progress().curFinishedFrozen -= 1; }, "went down"},
    {"a heap on a wooden board", [](ModelHarness& m, LevelAudit&) { m->PlaceHeap(-2, 2, {3}, 0); },
     "stands on a cell of kind 4"},
    {"a broken heap whose tiles are not counted",
     [](ModelHarness& m, LevelAudit& a) {
         a.Detach();
         m->BreakHeap({0, 0});
         a.Attach(*m);
         a.OnLevelEvent({LevelEventType::HeapRemoved, {1, -1}, {}, 2, 1});
     },
     "the books"},
};

TEST(LevelAudit, FindsEachFault) {
    for (const Fault& fault : kFaults) {
        ModelHarness m(Board19());
        m->InitSelectors();
        LevelAudit audit;
        audit.Attach(*m);
        ASSERT_TRUE(audit.Check()) << fault.name << "\n" << Joined(audit.Violations());
        fault.make(m, audit);
        EXPECT_FALSE(audit.Check()) << fault.name;
        EXPECT_NE(Joined(audit.Violations()).find(fault.found), std::string::npos)
            << fault.name << ":\n"
            << Joined(audit.Violations());
    }
}

}  // namespace
}  // namespace hex::test
