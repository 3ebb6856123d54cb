// Two live boards in one process: each runs its search, path player and clear pass on its own
// rules state, so playing them interleaved frame by frame gives what each gives alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "board/RulesState.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/LevelSettle.h"
#include "level/UniformRandom.h"
#include "LevelTestSupport.h"

namespace hex {
namespace {

// A crowded hexagon of the given radius: heaps of three tiles in a few colours on all but
// `freeCells` cells, so that every search records hundreds of paths over several frames.
SettleInput Crowded(int radius, int freeCells, int shift) {
    SettleInput in;
    for (int r = -radius; r <= radius; ++r)
        for (int c = -radius; c <= radius; ++c)
            if (std::abs(r + c) <= radius) in.grounds.push_back({r, c, 1, 1});
    const int heaps = static_cast<int>(in.grounds.size()) - freeCells;
    for (int i = 0; i < heaps; ++i) {
        const int k = i + shift;
        const GroundData& g = in.grounds[static_cast<std::size_t>(i)];
        in.heaps.push_back(
            {g.x, g.y, {1 + (k * 7) % 4, 1 + (k * 3 + 1) % 4, 1 + (k * 5 + 2) % 4}, 0});
    }
    in.selector = {{{2, 2, 3}, {4, 1}, {5}}};  // two drops leave a heap: no row is dealt
    return in;
}

// One board played headless: a first query, then after each idle moment a drop of the first
// offered heap on the first free Normal cell, twice.
struct Play {
    VirtualScheduler scheduler;
    SeededRandom random{3};
    test::EventRecorder events;
    HexLevelModel model{scheduler, random};
    int drops = 0;

    explicit Play(const SettleInput& in) {
        model.SetObserver(&events);
        BuildPositionLevel(model, in);
        model.QueryAll();
    }

    // One frame of this board, or its next drop when it is idle; false once it has nothing to do.
    bool Step() {
        if (scheduler.HasPending()) {
            scheduler.Frame();
            return true;
        }
        if (drops == 2 || model.Progress().gameFailed) return false;
        int slot = 0;
        while (slot < HexSelectorModel::kCount && !model.Selector().HasHeap(slot)) ++slot;
        if (slot == HexSelectorModel::kCount) return false;
        bool dropped = false;
        model.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
            if (dropped || !g.IsNormalGround() || model.HasHexHeap(cell.x, cell.y)) return;
            model.DropHeap(slot, cell);
            dropped = true;
        });
        ++drops;
        return dropped;
    }

    void Finish() {
        while (Step()) {
        }
    }
};

void ExpectSamePlay(const Play& got, const Play& alone) {
    EXPECT_EQ(got.model.PlayedSteps(), alone.model.PlayedSteps());
    ASSERT_EQ(got.events.events.size(), alone.events.events.size());
    for (std::size_t i = 0; i < got.events.events.size(); ++i) {
        const LevelEvent& a = got.events.events[i];
        const LevelEvent& b = alone.events.events[i];
        EXPECT_TRUE(a.type == b.type && a.cell == b.cell && a.to == b.to && a.count == b.count &&
                    a.value == b.value)
            << "event " << i;
    }
    EXPECT_EQ(got.model.Progress().curFinishedScore, alone.model.Progress().curFinishedScore);
    EXPECT_EQ(got.scheduler.FrameCount(), alone.scheduler.FrameCount());
}

TEST(TwoBoards, InterleavedFrameByFramePlayAsEachAlone) {
    const SettleInput first = Crowded(3, 6, 0);
    const SettleInput second = Crowded(3, 5, 2);

    Play firstAlone(first);
    firstAlone.Finish();
    Play secondAlone(second);
    secondAlone.Finish();

    Play a(first);
    Play b(second);
    int bothSearching = 0;
    for (;;) {
        bothSearching += a.model.Rules().search.IsRunning() && b.model.Rules().search.IsRunning();
        const bool movedA = a.Step();
        const bool movedB = b.Step();
        if (!movedA && !movedB) break;
    }
    // The boards really overlapped: both searches were cut into frames and ran side by side.
    EXPECT_GT(a.model.Rules().alg.SuspendedFrameCount(), 1);
    EXPECT_GT(b.model.Rules().alg.SuspendedFrameCount(), 1);
    EXPECT_GT(bothSearching, 0);
    EXPECT_EQ(a.drops, 2);
    EXPECT_GT(a.model.PlayedSteps().size(), 2u);

    ExpectSamePlay(a, firstAlone);
    ExpectSamePlay(b, secondAlone);
}

TEST(TwoBoards, BuildingASecondBoardLeavesTheFirstBoardsSearchRunning) {
    const SettleInput in = Crowded(3, 4, 0);
    Play alone(in);
    alone.Finish();

    Play a(in);
    ASSERT_TRUE(a.model.Rules().search.IsRunning());
    {
        Play other(Crowded(2, 2, 1));  // built, searched and gone while the first search waits
        other.Finish();
    }
    EXPECT_TRUE(a.model.Rules().search.IsRunning());
    a.Finish();
    ExpectSamePlay(a, alone);
}

TEST(TwoBoards, ABoardGoneWhileItsSearchWaitsLeavesNothingBehindOnItsScheduler) {
    VirtualScheduler scheduler;
    SeededRandom random(1);
    auto model = std::make_unique<HexLevelModel>(scheduler, random);
    BuildPositionLevel(*model, Crowded(3, 4, 0));
    model->QueryAll();
    ASSERT_TRUE(model->Rules().search.IsRunning());
    ASSERT_TRUE(scheduler.HasPending());
    model.reset();
    // The queued frame slice of the abandoned search runs on a state that is still alive and
    // does nothing (the sanitizer build checks the memory).
    EXPECT_LE(scheduler.RunUntilIdle(), 2);
}

}  // namespace
}  // namespace hex
