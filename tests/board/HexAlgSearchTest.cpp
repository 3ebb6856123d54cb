#include <gtest/gtest.h>

#include <vector>

#include "TestLevel.h"
#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "board/StepSet.h"

namespace hex {
namespace {

using test::RunQuery;
using test::Step;
using test::TestLevel;
using Path = std::vector<StepInfo>;

struct HexAlgSearch : ::testing::Test {};

std::vector<int> Tiles(int value, int n, std::vector<int> below = {}) {
    below.insert(below.end(), static_cast<std::size_t>(n), value);
    return below;
}

TEST_F(HexAlgSearch, TwoMatchingHeapsGiveBothDirectionsNeighbourFirst) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, {1, 2}).Heap(0, 1, {3, 2});
    auto out = RunQuery(level);
    // Registry order A=(0,0), B=(0,1): the start list begins with B -> A.
    EXPECT_EQ(out.start, (Path{Step(0, 1, 0, 0), Step(0, 0, 0, 1)}));
    EXPECT_EQ(out.paths, (std::vector<Path>{{Step(0, 1, 0, 0)}, {Step(0, 0, 0, 1)}}));
    EXPECT_EQ(out.frames, 0);
    EXPECT_EQ(level.pathCounts, (std::vector<int>{2}));
    ASSERT_EQ(level.runs.size(), 1u);
    EXPECT_FALSE(level.Rules().records.IsQuerying());
}

TEST_F(HexAlgSearch, ChainMergesBeforeItClearsAndTheLastStepCarriesTheCount) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    // A - B - C in a row, each with four 5s on top: twelve 5s gather on one heap.
    level.Heap(0, -1, Tiles(5, 4, {1})).Heap(0, 0, Tiles(5, 4, {2})).Heap(0, 1, Tiles(5, 4, {3}));
    auto out = RunQuery(level);
    EXPECT_EQ(out.start,
              (Path{Step(0, 0, 0, -1), Step(0, -1, 0, 0), Step(0, 1, 0, 0), Step(0, 0, 0, 1)}));
    ASSERT_GE(out.paths.size(), 3u);
    // B -> A leaves C unreachable: one step, nothing clears (8 tiles).
    EXPECT_EQ(out.paths[0], (Path{Step(0, 0, 0, -1)}));
    // A -> B, then C joins: the 12 clear at the end of the path.
    EXPECT_EQ(out.paths[1], (Path{Step(0, -1, 0, 0), Step(0, 1, 0, 0, 12)}));
    EXPECT_EQ(out.paths[2], (Path{Step(0, -1, 0, 0), Step(0, 0, 0, 1, 12)}));
    for (const Path& p : out.paths)
        for (std::size_t i = 0; i + 1 < p.size(); ++i) EXPECT_EQ(p[i].totalDismissCount, 0);
}

TEST_F(HexAlgSearch, AClearThatThawsANeighbourContinuesThePathFromIt) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    level.Heap(0, 0, Tiles(2, 5)).Heap(0, 1, Tiles(2, 5)).Heap(1, 0, {3}, 1).Heap(2, 0, {3});
    auto out = RunQuery(level);
    ASSERT_EQ(out.paths.size(), 4u);
    EXPECT_EQ(out.paths[0], (Path{Step(0, 1, 0, 0, 10), Step(2, 0, 1, 0)}));
    EXPECT_EQ(out.paths[1], (Path{Step(0, 1, 0, 0, 10), Step(1, 0, 2, 0)}));
    EXPECT_EQ(out.paths[2], (Path{Step(0, 0, 0, 1, 10), Step(2, 0, 1, 0)}));
}

TEST_F(HexAlgSearch, ARecheckedCellWhoseHeapClearedLaterInTheCheckOffersNothing) {
    // The frozen heap F thaws when A clears, then clears itself away later in the same walk.
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    level.Heap(1, 0, Tiles(6, 10), 1).Heap(0, 0, Tiles(2, 5)).Heap(0, 1, Tiles(2, 5));
    auto out = RunQuery(level);
    EXPECT_EQ(out.paths, (std::vector<Path>{{Step(0, 1, 0, 0, 20)}, {Step(0, 0, 0, 1, 20)}}));
}

TEST_F(HexAlgSearch, AnEmptiedSourceIsNotSearchedAgain) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    // B=(0,1) is all 2s; moving it onto A empties it. C=(1,0) also shows 2 next to A only.
    level.Heap(0, 0, {1, 2}).Heap(0, 1, {2, 2}).Heap(1, 0, {4, 2});
    auto out = RunQuery(level);
    ASSERT_FALSE(out.paths.empty());
    // Every path that starts with B -> A goes on only from A.
    for (const Path& p : out.paths)
        if (p[0] == Step(0, 1, 0, 0)) {
            for (std::size_t i = 1; i < p.size(); ++i) EXPECT_NE(p[i].from(), (Vector2Int{0, 1}));
        }
}

// A 37-cell board full of heaps in 4 colours: thousands of paths without the limit.
void FillCrowded(TestLevel& level, int radius) {
    level.Cells(TestLevel::Hexagon(radius)).Build();
    int i = 0;
    for (auto p : TestLevel::Hexagon(radius)) {
        level.Heap(p.x, p.y, {1 + (i * 7) % 4, 1 + (i * 3 + 1) % 4, 1 + (i * 5 + 2) % 4});
        ++i;
    }
}

TEST_F(HexAlgSearch, PathLimitStopsDescendingAndWaitsAFrameEveryFiftyPaths) {
    TestLevel level;
    FillCrowded(level, 3);
    auto out = RunQuery(level);
    const int n = static_cast<int>(out.paths.size());
    EXPECT_GT(n, HexAlgAsync::kDefaultLimit);
    EXPECT_LT(n, 400);
    // Waits after the 46th, 96th, 146th, ... recorded path.
    int expectedWaits = 0;
    for (int mark = 46; mark <= n; mark += 50) ++expectedWaits;
    EXPECT_EQ(out.frames, expectedWaits);
    EXPECT_TRUE(level.Alg().mOnePath.steps.empty());
}

TEST_F(HexAlgSearch, ASearchIsPureAndALowerLimitRecordsAPrefix) {
    TestLevel level;
    FillCrowded(level, 3);
    auto first = RunQuery(level);
    auto again = RunQuery(level);
    EXPECT_EQ(first.paths, again.paths);
    EXPECT_EQ(first.chosen, again.chosen);

    level.Rules().search.mCurrentLimit = 50;
    auto limited = RunQuery(level);
    ASSERT_LT(limited.paths.size(), first.paths.size());
    EXPECT_GT(limited.paths.size(), 50u);
    for (std::size_t i = 0; i < 51; ++i) EXPECT_EQ(limited.paths[i], first.paths[i]) << i;
}

TEST_F(HexAlgSearch, NoUnfrozenHeapGoesStraightToTheClearPass) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(1)).Build();
    level.Heap(0, 0, {2}, 3).Heap(0, 1, {2}, 1);
    level.QueryAll();
    EXPECT_EQ(level.clearPasses, 1);
    EXPECT_EQ(level.checkGameCalls, 1);
    EXPECT_TRUE(level.runs.empty());
}

// Final boards share records with the copies the search made on the way (and with the start
// snapshot); copies nobody shares from are reused at once. Replaying each recorded path on a
// board written in place must give its final board exactly, for every path, while the window
// is open, also after the search waited frames.
TEST_F(HexAlgSearch, EveryFinalBoardIsItsPathReplayedOnTheStart) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(3)).Build();
    int i = 0;
    for (auto p : TestLevel::Hexagon(3)) {
        // Two colours, a few tall runs and some ice: paths with clears and thaws.
        std::vector<int> tiles{1 + (i * 7) % 2, 1 + (i * 3 + 1) % 3};
        if (i % 5 == 0) tiles.insert(tiles.end(), 6, tiles.back());
        level.Heap(p.x, p.y, tiles, i % 9 == 4 ? 1 : 0);
        ++i;
    }
    int checkedPaths = 0, withClears = 0;
    level.onDoRun = [&](std::span<const StepInfo>) {
        RulesState& rules = level.Rules();
        for (const FinalPathInfo& path : level.Alg().mFinalPathList) {
            BoardData replay(&level);
            level.GetHeapDataListNoAlloc(replay.datas);  // window records, freed by End()
            for (const StepInfo& step : *path.steps) {
                bool cleared = false;
                replay.Shift(step.from(), step.to(), cleared);
                StepSet next;
                HexAlg::CalculateNextStep(next, replay, step.from(), step.to(), cleared);
                std::vector<Vector2Int> checked;
                if (next.Empty()) {
                    EXPECT_EQ(replay.DoDismiss(checked), step.totalDismissCount);
                }
            }
            const BoardData& final = *path.finalBoard;
            ASSERT_EQ(final.datas.size(), replay.datas.size()) << checkedPaths;
            for (std::size_t k = 0; k < replay.datas.size(); ++k)
                ASSERT_EQ(*final.datas[k], *replay.datas[k]) << checkedPaths << " heap " << k;
            EXPECT_EQ(final.dismissPosList, replay.dismissPosList);
            withClears += final.hasDismissPosList;
            ++checkedPaths;
        }
        EXPECT_TRUE(rules.records.IsQuerying());
    };
    level.QueryAll();
    int frames = 0;
    while (!level.nextFrame.empty()) level.Frame(), ++frames;
    EXPECT_GT(frames, 0);
    EXPECT_GT(checkedPaths, HexAlgAsync::kDefaultLimit);
    EXPECT_GT(withClears, 0);
}

}  // namespace
}  // namespace hex
