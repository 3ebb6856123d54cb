// The validation bot: it sees what a drop leads to on the real rules, leaves the live level as
// it found it, and plays clearly better than the greedy bot.

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "board/HexAlg.h"
#include "board/RulesState.h"
#include "level/HexLevelModel.h"
#include "level/LevelBot.h"
#include "level/LevelScheduler.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"

namespace hex {
namespace {

// A board of cells in one row (0, 0) .. (0, n - 1): each cell touches only the next one.
class RowBoard : public ::testing::Test {
protected:
    void Build(int cells, TargetInfo target) {
        LevelData data;
        data.target = target;
        mLevel.SetLevelData(data);
        for (int c = 0; c < cells; ++c) mLevel.CreateGround({0, c, 1, 1});
    }
    void Finish() {
        mLevel.FinishBuild();
        mLevel.SetLevelValueConfig({&mColours, &mProbabilities});
    }

    ColorItemConfig mColours{0,         {1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 0, 4},
                             {1, 0, 5}, {1, 0, 6}, {1, 0, 7}, {1, 0, 8}};
    std::vector<ColorProbability> mProbabilities =
        std::vector<ColorProbability>(40, ColorProbability{100, 0, 0});
    VirtualScheduler mScheduler;
    SeededRandom mRandom{1};
    HexLevelModel mLevel{mScheduler, mRandom};
    ValidationBot mBot{mColours, mProbabilities};
};

TEST_F(RowBoard, TakesTheDropThatWins) {
    Build(5, {10, 0, 0});
    mLevel.PlaceHeap(0, 2, {5, 3, 3, 3, 3, 3, 3, 3}, 0);  // seven red on top
    mLevel.Selector().SetHeap(0, {3, 3});                 // red, but not enough
    mLevel.Selector().SetHeap(1, {2, 3, 3, 3});           // red, three of them: 7 + 3 clears
    mLevel.Selector().SetHeap(2, {4, 4, 4});
    Finish();
    const DropChoice choice = mBot.ChooseDrop(mLevel);
    EXPECT_EQ(choice.slot, 1);
    EXPECT_TRUE(choice.cell == (Vector2Int{0, 1}) || choice.cell == (Vector2Int{0, 3}));

    mLevel.DropHeap(choice.slot, choice.cell);
    mScheduler.RunUntilIdle();
    EXPECT_TRUE(mLevel.Progress().gameWin);
}

TEST_F(RowBoard, KeepsRoomWhenNothingWins) {
    // Two free cells: blue next to the blue heap merges into one cell, blue at the far end
    // leaves a single free cell.
    Build(3, {100, 0, 0});
    mLevel.PlaceHeap(0, 0, {5, 5}, 0);
    mLevel.Selector().SetHeap(0, {5, 5});
    Finish();
    const DropChoice choice = mBot.ChooseDrop(mLevel);
    EXPECT_EQ(choice.slot, 0);
    EXPECT_EQ(choice.cell, (Vector2Int{0, 1}));
}

TEST_F(RowBoard, LeavesTheLiveLevelAsItFoundIt) {
    Build(6, {100, 0, 0});
    mLevel.PlaceHeap(0, 0, {5, 5}, 0);
    mLevel.PlaceHeap(0, 3, {2, 6, 6}, 2);
    mLevel.Selector().SetHeap(0, {5, 5, 5});
    mLevel.Selector().SetHeap(2, {6});
    Finish();
    HexAlg& alg = mLevel.Rules().alg;
    alg.mDropList.Add(0, 0);
    alg.mDropList.Add(0, 3);
    const std::vector<Vector2Int> drops = alg.mDropList.dropList;

    mBot.ChooseDrop(mLevel);
    EXPECT_EQ(alg.mDropList.dropList, drops);
    EXPECT_FALSE(alg.IsBusy());
    ASSERT_EQ(mLevel.Heaps().Count(), 2u);
    EXPECT_EQ(mLevel.GetHexHeap(0, 0)->values, (std::vector<int>{5, 5}));
    EXPECT_EQ(mLevel.GetHexHeap(0, 3)->mFrozenRestCount, 2);
    EXPECT_EQ(mLevel.Selector().GetValidCount(), 2);
    EXPECT_EQ(mLevel.Progress().curFinishedScore, 0);
}

// On levels from the late curve the validation bot wins more plays than the greedy bot, and a
// play is the same every time for its seed.
TEST(LevelBot, PlaysBetterThanTheGreedyBot) {
    const auto& content = contenttest::Content();
    ASSERT_TRUE(content.Ok()) << content.error;
    FolderTextResources resources(HEX_DATA_DIR);
    int botWins = 0, greedyWins = 0;
    for (int level : {75, 120, 165}) {
        BotLevelContent bot;
        std::string error;
        ASSERT_TRUE(LoadBotLevelContent(resources, level, content.tables, bot, error)) << error;
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            PlayResult a, b, greedy;
            ASSERT_TRUE(PlayLevelWithBot(bot, seed, a, error)) << error;
            ASSERT_TRUE(PlayLevelWithBot(bot, seed, b, error)) << error;
            EXPECT_EQ(a.drops, b.drops);
            EXPECT_EQ(a.score, b.score);
            ASSERT_TRUE(PlayLevel(resources, level, seed, greedy, error)) << error;
            botWins += a.win;
            greedyWins += greedy.win;
        }
    }
    EXPECT_GT(botWins, greedyWins + 4)
        << "bot " << botWins << ", greedy " << greedyWins << " of 24";
}

}  // namespace
}  // namespace hex
