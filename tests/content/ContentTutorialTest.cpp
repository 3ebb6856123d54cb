// The tutorial levels fit their overlays: the cells the overlays point at hold what the lesson
// needs, and the lesson's move does what it teaches on the real rules.

#include <gtest/gtest.h>

#include <set>

#include "ContentTestSupport.h"
#include "level/GroundType.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/UniformRandom.h"

namespace hex::contenttest {
namespace {

// A level as the start sequence leaves it: cells, starting heaps, the first row, the first
// query settled.
class StartedLevel {
public:
    // Takes the data apart from the number, so a test can pass an edited level; the number still
    // sets the progress and picks the colour tables. Running the scheduler until idle lets the
    // opening query settle before a test looks at the board.
    StartedLevel(int level, const LevelData& data)
        : mTables(Content().tables), mModel(mScheduler, mRandom) {
        mModel.Progress().curLevel = level;
        mModel.SetLevelData(data);
        mModel.SetLevelValueConfig(mTables.GetConfig(level));
        mModel.DoInit();
        mModel.InitSelectors();
        mModel.QueryAll();
        mScheduler.RunUntilIdle();
    }
    explicit StartedLevel(int level) : StartedLevel(level, Content().Level(level)) {}

    HexLevelModel& Model() { return mModel; }
    // Returns only once the scheduler is idle, so the merges and clears a drop sets off are done
    // before the caller checks steps or score.
    void Drop(int slot, Vector2Int cell) {
        mModel.DropHeap(slot, cell);
        mScheduler.RunUntilIdle();
    }
    // A cell with no ground model gives false, because the null check comes before the pointer is
    // used.
    bool IsEmptyNormal(Vector2Int cell) const {
        const HexGroundModel* g = mModel.GetHexGround(cell);
        return g && g->IsNormalGround() && !mModel.HasHexHeap(cell.x, cell.y);
    }

private:
    // mModel is built from the scheduler and the random source, so they stand above it: members
    // are constructed in this order and destroyed in reverse. The fixed seed repeats the same
    // random draws in each run.
    ValueConfig mTables;
    VirtualScheduler mScheduler;
    SeededRandom mRandom{1};
    HexLevelModel mModel;
};

TEST(ContentTutorials, LevelOneDropsMergeAndThenClear) {
    ASSERT_TRUE(Content().Ok()) << Content().error;
    const Vector2Int targets[] = {{3, 1}, {4, 1}, {4, 2}};
    StartedLevel level(1);
    for (const Vector2Int& cell : targets)
        EXPECT_TRUE(level.IsEmptyNormal(cell)) << cell.x << ", " << cell.y;
    ASSERT_EQ(level.Model().Selector().GetValidCount(), 3) << "the three heaps of the lesson";

    // The order of the drops matters: the first heap lies alone and plays no step, the second
    // plays at least one but scores nothing, and the third brings the score to 10 or more without
    // winning.
    level.Drop(0, targets[0]);
    EXPECT_TRUE(level.Model().PlayedSteps().empty());
    level.Drop(1, targets[1]);
    EXPECT_FALSE(level.Model().PlayedSteps().empty()) << "the second heap merges with the first";
    EXPECT_EQ(level.Model().Progress().curFinishedScore, 0);
    level.Drop(2, targets[2]);
    EXPECT_GE(level.Model().Progress().curFinishedScore, 10) << "the third heap completes a clear";
    EXPECT_FALSE(level.Model().Progress().gameWin)
        << "the lesson ends with the level still to play";
}

TEST(ContentTutorials, LevelThreeHasAHeapForTheHammer) {
    ASSERT_TRUE(Content().Ok()) << Content().error;
    StartedLevel level(3);
    const HexHeapModel* heap = level.Model().GetHexHeap(2, 3);
    ASSERT_NE(heap, nullptr) << "the hammer lesson strikes (2, 3)";
    EXPECT_FALSE(heap->isFrozen()) << "one blow breaks a plain heap whole";
}

TEST(ContentTutorials, LevelSixMoveMakesAClear) {
    ASSERT_TRUE(Content().Ok()) << Content().error;
    const Vector2Int from{6, 0}, to{3, 2};
    StartedLevel level(6);
    const HexHeapModel* heap = level.Model().GetHexHeap(from.x, from.y);
    ASSERT_NE(heap, nullptr) << "the mover lesson takes the heap on (6, 0)";
    EXPECT_FALSE(heap->isFrozen());
    EXPECT_TRUE(level.IsEmptyNormal(to)) << "and puts it on (3, 2)";

    // The board with that heap standing on (3, 2) instead: the move pays off at once.
    LevelData moved = Content().Level(6);
    // Only the copy is edited. The comma operator puts both assignments under the if, so the heap
    // on (6, 0) moves to (3, 2) and the others stay.
    for (InitItem& item : moved.inits)
        if (item.x == from.x && item.y == from.y) item.x = to.x, item.y = to.y;
    StartedLevel after(6, moved);
    EXPECT_GE(after.Model().Progress().curFinishedScore, 10);
}

TEST(ContentTutorials, LevelEightStartsWithARowWorthRefreshing) {
    ASSERT_TRUE(Content().Ok()) << Content().error;
    const LevelData& data = Content().Level(8);
    std::set<int> boardTops;
    // The back of values is the top tile of a heap, and the set keeps each top colour once.
    // Calling back() needs a heap with at least one tile.
    for (const InitItem& h : data.inits) boardTops.insert(h.values.back());
    ASSERT_GE(boardTops.size(), 2u);
    ASSERT_EQ(data.begins.size(), 3u);
    for (const std::vector<int>& heap : data.begins) {
        ASSERT_FALSE(heap.empty());
        // A count of 0 means that no starting heap on the board shows this top colour.
        EXPECT_EQ(boardTops.count(heap.back()), 0u)
            << "an offered heap that fits nothing on the board";
        EXPECT_NE(heap.front(), heap.back()) << "and holds more than one colour";
    }

    // The refresher deals single colours that stand next to free cells.
    StartedLevel level(8);
    level.Model().ReGenSelectorHeaps();
    for (int slot = 0; slot < 3; ++slot) {
        const std::vector<int>& heap = level.Model().Selector().GetHeap(slot);
        ASSERT_FALSE(heap.empty());
        EXPECT_EQ(boardTops.count(heap.back()), 1u) << "slot " << slot;
    }
}

}  // namespace
}  // namespace hex::contenttest
