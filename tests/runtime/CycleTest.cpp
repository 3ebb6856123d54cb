// The merge cycle as the level presents it: drops, chains, cuts, the clear pass and its timing.

#include <algorithm>

#include <gtest/gtest.h>

#include "board/RulesState.h"
#include "RuntimeTestSupport.h"
#include "engine/scene/Collider.h"
#include "level/LevelData.h"
#include "runtime/HexBoardComp.h"
#include "runtime/HexItem.h"
#include "runtime/RuntimeConstants.h"

namespace hex::test {
namespace {

constexpr double kSlack = LevelFixture::kStep + 1e-6;

class CycleTest : public LevelFixture {};

const std::vector<std::string> kSixCells{Cell(0, 0), Cell(0, 1), Cell(1, 0),
                                         Cell(1, 1), Cell(0, 2), Cell(2, 0)};

// A drop while a chain plays is on the board at once; the chain stops after the step in the air
// lands and the board is queried again with the new heap.
TEST_F(CycleTest, DropDuringChainCutsItAfterTheCurrentStep) {
    Boot(Level(kSixCells, {Heap(0, 0, "[1,2]"), Heap(0, 1, "[3,2,2]"), Heap(1, 0, "[4,1,1]")},
               R"({"score": 1000, "frozen": 0, "board": 0})", "[[6,6]]"));
    const HexLevelModel& model = level->Model();
    ASSERT_TRUE(level->IsPresentingStep());
    ASSERT_EQ(model.PlayList().size(), 2u);
    const StepInfo first = model.PlayList()[0];
    EXPECT_EQ(first.from(), (Vector2Int{0, 0}));

    harness.StepSeconds(0.2);  // the first step's run is rolling
    HexHeap* dropped = level->GetSelectorHexHeap(0);
    ASSERT_NE(dropped, nullptr);
    HexGround* cell = level->GetHexGround({0, 2});
    level->DropHeap(*dropped, *cell);
    // On its cell at once, no longer pickable, in board order, the slot empty.
    EXPECT_EQ(level->GetHexHeap(0, 2), dropped);
    EXPECT_EQ(dropped->GetNode().Parent(), level->GroundParent());
    EXPECT_EQ(dropped->GetNode().LocalPosition(), HexLevel::CellLocalPosition(0, 2));
    EXPECT_EQ(dropped->GetNode().Layer(), 0);
    EXPECT_FALSE(dropped->PickCollider()->Enabled());
    EXPECT_EQ(dropped->Items()[0]->RenderQueue(), HexItem::kBoardRenderQueue);
    EXPECT_EQ(host->vibrations, 1);
    EXPECT_TRUE(model.HasHexHeap(0, 2));
    // The row was used up: a new one is dealt at once.
    EXPECT_NE(level->GetSelectorHexHeap(0), dropped);
    EXPECT_EQ(level->Selector().GetValidCount(), 3);

    // The step in the air lands; what follows comes from a new query, not the old path.
    ASSERT_TRUE(
        StepUntil([&] { return model.PlayedSteps().size() == 2 || !level->IsPresentingStep(); }));
    ASSERT_TRUE(StepUntil([&] { return model.PlayedSteps().size() == 2; }));
    ASSERT_FALSE(model.PlayList().empty());
    EXPECT_EQ(std::count(model.PlayList().begin(), model.PlayList().end(), first), 0);
    ASSERT_TRUE(StepUntil([&] { return !model.IsBusy() && !level->IsPresentingStep(); }));
    EXPECT_EQ(Tiles(0, 1), (std::vector<int>{3, 2, 2, 2}));
    EXPECT_EQ(Tiles(0, 2), (std::vector<int>{6, 6}));
}

// A step that predicts a clear cuts the path; the clear itself comes only in a pass after a
// query that finds no step (here after another merge), and the board is queried again 0.5 s of
// real time later, whatever the time scale.
TEST_F(CycleTest, ClearPassRunsWhenNoStepRemainsAndRequeriesHalfASecondLater) {
    harness.SetTimeScale(0.5);
    Boot(Level(kSixCells, {Heap(0, 0, "[3,5,5,5,5,5]"), Heap(0, 1, "[5,5,5,5,5]"),
                           Heap(1, 0, "[3]"), Heap(1, 1, "[6]"), Heap(2, 0, "[6,6]")}),
         false);
    const HexLevelModel& model = level->Model();
    level->QueryAll();
    ASSERT_TRUE(StepUntil([&] { return model.Progress().curFinishedScore > 0; }));
    const double cleared = harness.Now();
    // Both merges were played and landed before the pass.
    EXPECT_EQ(model.PlayedSteps().size(), 2u);
    EXPECT_FALSE(level->IsPresentingStep());
    EXPECT_EQ(model.Progress().curFinishedScore, 10);
    EXPECT_EQ(Tiles(0, 0), (std::vector<int>{3}));
    EXPECT_EQ(Tiles(1, 1), (std::vector<int>{6, 6, 6}));
    // The uncovered 3 meets its neighbour only with the next query, half a second of real time on.
    ASSERT_TRUE(StepUntil([&] { return model.PlayedSteps().size() == 3; }));
    EXPECT_NEAR(harness.Now() - cleared, 0.5, kSlack);
    ASSERT_TRUE(StepUntil([&] { return !model.IsBusy() && !level->IsPresentingStep(); }));
    EXPECT_EQ(Tiles(0, 0), (std::vector<int>{3, 3}));
}

// A host that keeps the rules state hands the one of a level that went to the next level, which
// plays on it as on a fresh one.
TEST_F(CycleTest, TheNextLevelRunsOnTheRulesStateThePreviousOneLeft) {
    host->rulesSlot = std::make_shared<std::unique_ptr<RulesState>>();
    const std::string text =
        Level(kSixCells, {Heap(0, 0, "[3,5,5,5,5,5]"), Heap(0, 1, "[5,5,5,5,5]"), Heap(1, 0, "[3]"),
                          Heap(1, 1, "[6]"), Heap(2, 0, "[6,6]")});
    std::vector<std::vector<StepInfo>> played;
    const RulesState* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        level->GetNode().Destroy();
        harness.StepFrames(1);
        if (round == 1) {
            ASSERT_EQ(host->rulesSlot->get(), first);
        }
        level = harness.GetScene().CreateNode("Game")->AddComponent<HexLevel>();
        level->Init(*host);
        EXPECT_EQ(*host->rulesSlot, nullptr);  // taken by the level
        if (round == 0) first = &level->Model().Rules();
        EXPECT_EQ(&level->Model().Rules(), first);
        Boot(text, false);
        level->QueryAll();
        ASSERT_TRUE(StepUntil([&] {
            return level->Model().PlayedSteps().size() == 3 && !level->Model().IsBusy() &&
                   !level->IsPresentingStep();
        }));
        played.push_back(level->Model().PlayedSteps());
    }
    EXPECT_EQ(played[0], played[1]);
}

// A top run of 10 vanishes top-down: tile k (from the top) shrinks from 0.1 + 0.04 k s for
// 0.15 s and is destroyed, the last at 0.61 s. The burst plays at the top tile, the lowest tile
// starts the colour trail to the score target, and the tiles below stay.
TEST_F(CycleTest, ClearedRunVanishesTopDownWithinSixtyOneHundredths) {
    Boot(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[1,4,4,4,4,4,4,4,4,4,4]")},
               R"({"score": 30, "frozen": 0, "board": 0})"),
         false);
    HexHeap* heap = HeapAt(0, 0);
    std::vector<NodeHandle> run;
    for (int i = 10; i >= 1; --i)
        run.push_back(heap->Items()[static_cast<std::size_t>(i)]->GetNode().Handle());
    const glm::vec3 top = heap->Items()[10]->GetNode().Position();
    const glm::vec3 lowest = heap->Items()[1]->GetNode().Position();

    const double t0 = harness.Now();
    level->QueryAll();  // no step: the clear pass runs at once
    EXPECT_EQ(heap->GetHexItemCounts(), 1);
    EXPECT_EQ(heap->LabelText(), "1");
    ASSERT_EQ(host->effect1.size(), 1u);
    EXPECT_LT(glm::length(host->effect1[0] - top), 1e-4f);
    std::vector<double> gone(run.size(), -1);
    while (harness.Now() - t0 < 0.7) {
        harness.StepFrames(1);
        for (std::size_t k = 0; k < run.size(); ++k)
            if (gone[k] < 0 && !run[k].IsAlive()) gone[k] = harness.Now() - t0;
    }
    for (std::size_t k = 0; k < run.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(gone[k], 0.25 + 0.04 * static_cast<double>(k), kSlack);
        if (k > 0) {
            EXPECT_GT(gone[k], gone[k - 1]);
        }
    }
    EXPECT_LE(gone.back(), 0.61 + kSlack);
    ASSERT_EQ(host->rainbows.size(), 1u);
    EXPECT_EQ(host->rainbows[0].value, 4);
    EXPECT_LT(glm::length(host->rainbows[0].position - lowest), 1e-4f);
    EXPECT_EQ(level->Model().Progress().curFinishedScore, 10);
    EXPECT_GE(host->targetUpdates, 1);
}

// A heap whose whole stack is the run leaves the board after the pass; a run of 9 stays.
TEST_F(CycleTest, WholeHeapRunClearsAwayNineStays) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0)},
               {Heap(0, 0, "[2,2,2,2,2,2,2,2,2,2]"), Heap(1, 0, "[3,3,3,3,3,3,3,3,3]")}),
         false);
    const NodeHandle whole = HeapAt(0, 0)->GetNode().Handle();
    level->QueryAll();
    EXPECT_EQ(HeapAt(0, 0), nullptr);
    EXPECT_FALSE(level->Model().HasHexHeap(0, 0));
    harness.StepFrames(1);
    EXPECT_FALSE(whole.IsAlive());
    EXPECT_EQ(Tiles(1, 0).size(), 9u);
    EXPECT_EQ(HeapAt(1, 0)->LabelText(), "9");
}

// A board that is full is not lost while steps remain: the loss is judged once the board is
// idle (the pass after the last query cleared nothing).
TEST_F(CycleTest, FullBoardFailsOnlyWhenIdle) {
    Boot(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[1,2]"), Heap(0, 1, "[3,2]")}), false);
    level->QueryAll();
    EXPECT_TRUE(level->IsPresentingStep());
    EXPECT_FALSE(level->HasSpace());
    EXPECT_EQ(host->fails, 0);
    ASSERT_TRUE(StepUntil([&] { return host->fails > 0; }));
    EXPECT_FALSE(level->IsPresentingStep());
    EXPECT_EQ(level->Model().PlayedSteps().size(), 1u);
    EXPECT_TRUE(level->Model().Progress().gameFailed);
    harness.StepSeconds(1.0);
    EXPECT_EQ(host->fails, 1);
}

// Every level the game ships builds on screen: one object per cell and heap of the model, in its
// registry order, and a first selector row.
TEST_F(CycleTest, EveryShippedLevelBuilds) {
    host->UseGameData();
    for (int n = 1; n <= kMaxLevel; ++n) {
        SCOPED_TRACE(n);
        level->GetNode().Destroy();
        harness.StepFrames(1);
        level = harness.GetScene().CreateNode("Game")->AddComponent<HexLevel>();
        level->Init(*host);
        std::string error;
        ASSERT_TRUE(level->LoadLevel(n, true, error)) << error;
        level->DoInit();
        level->InitSelectors();
        ASSERT_EQ(level->GroundCount(), level->Model().Grounds().Count());
        ASSERT_EQ(level->HeapCount(), level->Model().Heaps().Count());
        std::vector<Vector2Int> objects, model;
        level->ForEachGround([&](HexGround& g) { objects.push_back(g.Cell()); });
        level->Model().Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
            model.push_back(cell);
            const HexGround* ground = level->GetHexGround(cell);
            EXPECT_EQ(ground->GetGroundType(), g.mGroundType);
            if (g.mGroundType == GroundType::Board) {
                EXPECT_EQ(ground->Board()->restCount(), g.mValue);
            }
        });
        EXPECT_EQ(objects, model);
        EXPECT_GT(level->Selector().GetValidCount(), 0);
    }
}

}  // namespace
}  // namespace hex::test
