#include <gtest/gtest.h>

#include <vector>

#include "TestLevel.h"
#include "board/HexAlg.h"

namespace hex {
namespace {

using test::Step;
using test::TestLevel;

// A level that plays chosen paths the way the level controller does: one step per frame, the
// last step judged before it is played, a cut after a step that predicted a clear or after a new
// drop, and a clear pass over its heaps (without score or boards).
class PlayingLevel : public TestLevel {
public:
    std::vector<StepInfo> played;
    std::vector<std::pair<double, Vector2Int>> clears;

    void DoRun(std::span<const StepInfo> steps) override {
        TestLevel::DoRun(steps);
        mPath.assign(steps.begin(), steps.end());
        mNext = 0;
        RunNextFrame([this] { PlayStep(); });
    }

    void DoCheckDismiss(std::vector<Vector2Int>& dismissList) override {
        ++clearPasses;
        std::vector<Vector2Int> keys;
        heaps.Keys(keys);
        for (auto pos : keys) {
            HeapData h;
            h.values = heaps.Find(pos)->values;
            if (h.Dismiss() == 0) continue;
            dismissList.push_back(pos);
            clears.push_back({now, pos});
            for (auto n : IndexCache().GetValidAroundIndexsFromCache(pos.x, pos.y))
                if (test::TestHeap* f = heaps.Find(n); f && f->frozen > 0) --f->frozen;
            if (h.values.empty())
                heaps.Remove(pos);
            else
                heaps.Find(pos)->values = h.values;
        }
    }

    void Drop(int r, int c, std::vector<int> values) {
        Heap(r, c, std::move(values));
        Alg().ReceiveNewDrop(r, c);
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

private:
    void PlayStep() {
        StepInfo step = mPath[mNext];
        const bool predictedClear = step.totalDismissCount > 0;
        const bool last = mNext + 1 == mPath.size();
        if (last && Alg().JudgeLastStep(step)) step.Swap();
        Alg().mHeapMoving = true;
        Move(step);
        played.push_back(step);
        Alg().mHeapMoving = false;
        ++mNext;
        if (!last && !Alg().mHasNewDrop && !predictedClear) {
            RunNextFrame([this] { PlayStep(); });
            return;
        }
        Alg().mHasNewDrop = false;
        moving = false;
        QueryAll();
    }

    void Move(const StepInfo& step) {
        auto& from = heaps.Find(step.from())->values;
        auto& to = heaps.Find(step.to())->values;
        HeapData h;
        h.values = from;
        const auto begin = static_cast<long>(h.GetTopBeginIndex());
        to.insert(to.end(), from.begin() + begin, from.end());
        from.erase(from.begin() + begin, from.end());
        if (from.empty()) heaps.Remove(step.from());
    }

    std::vector<StepInfo> mPath;
    std::size_t mNext = 0;
};

struct HexAlgDriver : ::testing::Test {};

TEST_F(HexAlgDriver, ADropNextToNothingEndsInCheckGame) {
    PlayingLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, {1});
    level.Drop(0, 1, {2});
    EXPECT_EQ(level.queryAllCalls, 1);
    EXPECT_EQ(level.clearPasses, 1);
    EXPECT_EQ(level.checkGameCalls, 1);
    EXPECT_EQ(level.dangerChecks, 1);
    EXPECT_EQ(level.Alg().mDropList.dropList, (std::vector<Vector2Int>{{0, 1}}));
}

TEST_F(HexAlgDriver, ASmallSearchStartsPlayingBeforeTheDropReturns) {
    PlayingLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, {1, 2});
    level.Drop(0, 1, {3, 2});
    ASSERT_EQ(level.runs.size(), 1u);
    EXPECT_TRUE(level.moving);
    EXPECT_TRUE(level.Alg().IsBusy());
    EXPECT_FALSE(level.Rules().records.IsQuerying());
    level.RunFrames(1);
    EXPECT_EQ(level.played.size(), 1u);
    EXPECT_FALSE(level.moving);
    EXPECT_EQ(level.checkGameCalls, 1);  // the follow-up query found nothing left
}

TEST_F(HexAlgDriver, ADropWhileBusyCutsThePathAfterItsCurrentStep) {
    PlayingLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    // A chain of three 5-topped heaps gives a two-step path.
    level.Heap(0, -1, {1, 5}).Heap(0, 0, {2, 5}).Heap(0, 1, {3, 5});
    level.QueryAll();
    ASSERT_EQ(level.runs.size(), 1u);
    ASSERT_EQ(level.runs[0].size(), 2u);

    level.Drop(2, 0, {4});  // busy: remembered, no query
    EXPECT_TRUE(level.Alg().mHasNewDrop);
    EXPECT_EQ(level.queryAllCalls, 1);
    EXPECT_EQ(level.Alg().mDropList.dropList.back(), (Vector2Int{2, 0}));

    level.RunFrames(1);
    EXPECT_EQ(level.played.size(), 1u);  // cut after the first step
    EXPECT_FALSE(level.Alg().mHasNewDrop);
    EXPECT_EQ(level.queryAllCalls, 2);
    ASSERT_EQ(level.runs.size(), 2u);  // the new query, with the new heap on the board
}

TEST_F(HexAlgDriver, AClearingStepCutsThePathAndTheClearPassRequeriesHalfASecondLater) {
    PlayingLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    // Merging the fives clears ten, which thaws F=(1,0); F then matches G=(2,0).
    level.Heap(0, 0, std::vector<int>(5, 2))
        .Heap(0, 1, std::vector<int>(5, 2))
        .Heap(1, 0, {3}, 1)
        .Heap(2, 0, {3});
    level.QueryAll();
    ASSERT_EQ(level.runs.size(), 1u);
    EXPECT_EQ(level.runs[0], (std::vector<StepInfo>{Step(0, 1, 0, 0, 10), Step(2, 0, 1, 0)}));

    const double clearedAt = level.now;  // the frame's callbacks run at its start
    level.RunFrames(1);  // plays the clearing step, cuts, queries: no step -> clear pass
    EXPECT_EQ(level.played.size(), 1u);
    EXPECT_EQ(level.clearPasses, 1);
    ASSERT_EQ(level.clears.size(), 1u);
    EXPECT_EQ(level.heaps.Find({1, 0})->frozen, 0);
    EXPECT_EQ(level.delayed.size(), 1u);

    // Nothing happens before 0.5 s; then the thawed heap merges.
    while (level.now + 1.0 / 60 < clearedAt + 0.5 - 1e-6 && level.runs.size() == 1) level.Frame();
    EXPECT_EQ(level.runs.size(), 1u);
    level.Frame();
    ASSERT_EQ(level.runs.size(), 2u);
    EXPECT_NEAR(level.now - clearedAt, 0.5, 1.0 / 60 + 1e-9);

    level.RunFrames(3);
    EXPECT_EQ(level.played.size(), 2u);
    EXPECT_EQ(level.checkGameCalls, 1);  // idle: the last clear pass cleared nothing
    EXPECT_FALSE(level.Alg().IsBusy());
}

TEST_F(HexAlgDriver, TwoSeparatePairsMergeOneAfterTheOtherBeforeAnyClear) {
    PlayingLevel level;
    level.Cells(TestLevel::Hexagon(3)).Build();
    level.Heap(-3, 0, {1, 2}).Heap(-3, 1, {1, 2}).Heap(3, -3, {4, 6}).Heap(3, -2, {4, 6});
    level.QueryAll();
    level.RunFrames(4);
    ASSERT_EQ(level.played.size(), 2u);
    EXPECT_EQ(level.runs.size(), 2u);
    EXPECT_EQ(level.clearPasses, 1);
    EXPECT_EQ(level.checkGameCalls, 1);
}

TEST_F(HexAlgDriver, ResetClosesAWindowAndForgetsTheCycle) {
    PlayingLevel level;
    level.Cells(TestLevel::Hexagon(3)).Build();
    int i = 0;
    for (auto p : TestLevel::Hexagon(3)) {
        level.Heap(p.x, p.y, {1 + (i * 7) % 4, 1 + (i * 3 + 1) % 4, 1 + (i * 5 + 2) % 4});
        ++i;
    }
    level.QueryAll();  // a crowded board: the search waits for the next frame
    ASSERT_TRUE(level.Rules().records.IsQuerying());
    level.Alg().mHasNewDrop = true;
    level.Alg().Reset();
    EXPECT_FALSE(level.Rules().records.IsQuerying());
    EXPECT_FALSE(level.Alg().mHasNewDrop);
    EXPECT_TRUE(level.Alg().mDropList.dropList.empty());
    level.RunFrames(2);  // the abandoned search does not resume
    EXPECT_TRUE(level.runs.empty());
}

}  // namespace
}  // namespace hex
