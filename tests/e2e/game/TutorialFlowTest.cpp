// The tutorials end to end through injected input: a new player's first level with its guided
// overlay, the flag it stores and the next start without it; the demonstrations of levels 58
// and 61, shown at every start, looping in their own scene beside a board they leave alone.

#include <map>
#include <string>
#include <vector>

#include "GameTestBed.h"
#include "gameplay/TutorialDemo.h"
#include "gameplay/Tutorials.h"
#include "level/HexLevelModel.h"
#include "runtime/HexGround.h"
#include "services/data/DataMgr.h"

namespace hex::e2e {
namespace {

class TutorialFlow : public GameTestBed {
protected:
    TutorialOverlay* Overlay() const {
        HexGame* game = Game();
        return game != nullptr ? game->ActiveTutorial() : nullptr;
    }
    int HeapsOnBoard() const { return static_cast<int>(Level()->Model().Heaps().Count()); }
    std::map<std::pair<int, int>, std::vector<int>> BoardHeaps() const {
        std::map<std::pair<int, int>, std::vector<int>> out;
        Level()->Model().Heaps().ForEach([&](const Vector2Int& cell, const HexHeapModel& heap) {
            out[std::make_pair(cell.x, cell.y)] = heap.values;
        });
        return out;
    }
};

TEST_F(TutorialFlow, ANewPlayerPlacesTheFirstThreeHeapsWhereTheHandShowsAndTheFlagIsStored) {
    Launch();  // a fresh store: the app opens level 1 at once
    ASSERT_TRUE(WaitStarted());
    ASSERT_TRUE(StepUntil([&] { return Overlay() != nullptr; }, 2.0));
    TutorialOverlay* overlay = Overlay();
    EXPECT_EQ(overlay->tutorialIndex, 0);
    ASSERT_TRUE(Game()->IsTutorialLevel1ByStepIndex(0));
    H().StepFrames(2);
    // The hand starts on slot 0 and heads for (3, 1), which is lit as the target.
    const TutorialHint hint = Game()->CurrentTutorialHint();
    ASSERT_EQ(hint.kind, TutorialHint::Kind::Drag);
    EXPECT_LT(glm::length(hint.from - HeapScreen(0)), 4.0f);
    EXPECT_LT(glm::length(hint.to - CellScreen({3, 1})), 4.0f);
    EXPECT_TRUE(Level()->GetHexGround({3, 1})->isTutorialTarget);
    EXPECT_FALSE(TempLocalData::HasFinishTutorialLevel_1());

    // Another heap, or the right heap on another cell, is put back.
    const int before = HeapsOnBoard();
    DragHeapTo(1, {3, 1});
    DragHeapTo(0, {4, 1});
    H().StepFrames(10);
    EXPECT_EQ(HeapsOnBoard(), before);
    EXPECT_TRUE(Game()->IsTutorialLevel1ByStepIndex(0));

    const Vector2Int cells[3] = {{3, 1}, {4, 1}, {4, 2}};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(Game()->IsTutorialLevel1ByStepIndex(step));
        // A heap of a later slot is refused at every step but its own.
        if (step < 2) {
            DragHeapTo(2, cells[step]);
            EXPECT_FALSE(Level()->Model().HasHexHeap(cells[step].x, cells[step].y));
        }
        DragHeapTo(step, cells[step]);
        EXPECT_TRUE(Level()->Model().HasHexHeap(cells[step].x, cells[step].y));
        EXPECT_FALSE(Level()->GetHexGround(cells[step])->isTutorialTarget);
    }
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(Game()->IsTutorialLevel1());
    EXPECT_TRUE(TempLocalData::HasFinishTutorialLevel_1());
    H().StepFrames(2);
    EXPECT_EQ(FindNode("TutorialPanel_1"), nullptr);

    // The next start of level 1 shows no overlay.
    Shutdown();
    Launch();
    ASSERT_TRUE(StepUntil([&] { return FindNode("Btn_Play") != nullptr; }, 15.0));
    ASSERT_TRUE(PlayFromHome());
    H().StepSeconds(1.0);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(FindNode("TutorialPanel_1"), nullptr);
}

TEST_F(TutorialFlow, LeavingLevelOneBeforeTheEndLeavesTheFlagUnsetAndTheTutorialStartsAgain) {
    Launch();
    ASSERT_TRUE(WaitStarted());
    ASSERT_TRUE(StepUntil([&] { return Overlay() != nullptr; }, 2.0));
    DragHeapTo(0, {3, 1});
    ASSERT_TRUE(Game()->IsTutorialLevel1ByStepIndex(1));
    Shutdown();  // the window closes: the level in progress is saved
    Launch();
    ASSERT_TRUE(WaitStarted());
    ASSERT_TRUE(StepUntil([&] { return Overlay() != nullptr; }, 2.0));
    EXPECT_TRUE(Game()->IsTutorialLevel1ByStepIndex(0));
    // The level starts from its file, not from the save with the heap on (3, 1).
    EXPECT_FALSE(Level()->Model().HasHexHeap(3, 1));
    EXPECT_FALSE(TempLocalData::HasFinishTutorialLevel_1());
}

// A player at a prop tutorial's level with its flag unset.
class PropTutorialFlow : public TutorialFlow {
protected:
    void SeedAt(int level) {
        SeedPlayer(level);
        PrefStore store(mPrefsFile);
        store.SetInt(level == 3   ? TempLocalData::kHasFinishTutorialHammer
                     : level == 6 ? TempLocalData::kHasFinishTutorialMover
                                  : TempLocalData::kHasFinishTutorialRefresher,
                     0);
    }
    // Presses or drags as the hand shows.
    void Follow() {
        const TutorialHint hint = Game()->CurrentTutorialHint();
        ASSERT_NE(hint.kind, TutorialHint::Kind::None);
        if (hint.kind == TutorialHint::Kind::Tap) {
            H().Tap(hint.from);
            H().StepFrames(2);
            return;
        }
        H().Press(hint.from);
        H().StepFrames(1);
        for (int i = 1; i <= 6; ++i) {
            H().DragTo(hint.from + (hint.to - hint.from) * (static_cast<float>(i) / 6.0f));
            H().StepFrames(1);
        }
        H().Release(hint.to);
        H().StepFrames(2);
    }
    int Props(PropType type) const { return DataMgr::Instance->GetPropCount(type); }
};

TEST_F(PropTutorialFlow, TheHammerTutorialGivesAHammerWhenNoneIsOwnedAndBreaksTheHeapOn23) {
    SeedAt(3);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(StepUntil([&] { return Overlay() != nullptr; }, 2.0));
    EXPECT_TRUE(Game()->IsHammerTutorial());
    EXPECT_EQ(Props(PropType::Hammer), 1);  // given before the overlay showed
    ASSERT_TRUE(Level()->Model().HasHexHeap(2, 3));
    ASSERT_TRUE(WaitSettled());
    Follow();  // the hammer button
    ASSERT_TRUE(
        StepUntil([&] { return Overlay() != nullptr && Overlay()->tutorialIndex == 1; }, 2.0));
    Follow();  // the heap on (2, 3)
    ASSERT_TRUE(StepUntil([&] { return Overlay() == nullptr; }, 5.0));
    EXPECT_FALSE(Level()->Model().HasHexHeap(2, 3));
    EXPECT_EQ(Props(PropType::Hammer), 0);
    EXPECT_TRUE(TempLocalData::HasFinishTutorialHammer());
}

TEST_F(PropTutorialFlow, TheMoverTutorialTakesNoCellButItsTargetAndStaysAtStepOne) {
    SeedAt(6);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(StepUntil([&] { return Overlay() != nullptr; }, 2.0));
    ASSERT_TRUE(WaitSettled());
    Follow();  // the mover button
    ASSERT_TRUE(StepUntil([&] { return Game()->IsTutorialMoverByStepIndex(1); }, 2.0));
    ASSERT_TRUE(Level()->Model().HasHexHeap(6, 0));
    const std::vector<int> moved = Level()->Model().GetHexHeap(6, 0)->values;
    // A release anywhere but (3, 2) puts the heap back and the tutorial stays where it was.
    const TutorialHint hint = Game()->CurrentTutorialHint();
    H().Press(hint.from);
    H().StepFrames(1);
    const glm::vec2 wrong = CellScreen({5, 1});
    for (int i = 1; i <= 6; ++i) {
        H().DragTo(hint.from + (wrong - hint.from) * (static_cast<float>(i) / 6.0f));
        H().StepFrames(1);
    }
    H().Release(wrong);
    H().StepFrames(30);
    EXPECT_TRUE(Game()->IsTutorialMoverByStepIndex(1));
    ASSERT_TRUE(Level()->Model().HasHexHeap(6, 0));
    EXPECT_EQ(Level()->Model().GetHexHeap(6, 0)->values, moved);
    EXPECT_EQ(Props(PropType::Mover), 1);
    // The target takes it.
    Follow();
    ASSERT_TRUE(StepUntil([&] { return Overlay() == nullptr; }, 5.0));
    EXPECT_TRUE(TempLocalData::HasFinishTutorialMover());
    EXPECT_EQ(Props(PropType::Mover), 0);
}

TEST_F(PropTutorialFlow, TheRefresherTutorialReplacesTheRowAndUsesOneRefresher) {
    SeedAt(8);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(StepUntil([&] { return Overlay() != nullptr; }, 2.0));
    ASSERT_TRUE(WaitSettled());
    const int rows = Level()->Model().RowsDealt();
    EXPECT_EQ(Props(PropType::Refresher), 1);
    Follow();
    ASSERT_TRUE(StepUntil([&] { return Overlay() == nullptr; }, 2.0));
    EXPECT_EQ(Level()->Model().RowsDealt(), rows + 1);
    EXPECT_EQ(Props(PropType::Refresher), 0);
    EXPECT_TRUE(TempLocalData::HasFinishTutorialRefresher());
}

// Levels 58 and 61 open their popup at every start; the scene loops in its own world while the
// level's board stays as it was, and the close button takes both away.
TEST_F(TutorialFlow, TheDemonstrationsShowAtEveryStartAndLeaveTheLevelAlone) {
    for (int level : {58, 61}) {
        SCOPED_TRACE(level);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            SeedPlayer(level);
            Launch();
            ASSERT_TRUE(PlayFromHome());
            ASSERT_TRUE(StepUntil([&] { return Game()->DemoPopup() != nullptr; }, 3.0));
            TutorialDemoPopup* popup = Game()->DemoPopup();
            ASSERT_NE(popup->World(), nullptr);
            EXPECT_EQ(popup->World()->Parent(), &Game()->GetNode());
            DemoDirector* director = popup->World()->GetComponent<DemoDirector>();
            ASSERT_NE(director, nullptr);
            EXPECT_GT(director->World()->Model().Heaps().Count(), 0u);
            const auto heaps = BoardHeaps();
            const int rows = Level()->Model().RowsDealt();
            const int paths = Level()->Model().LastPathCount();

            // One whole loop: three cracks, the log line, and the stage built again.
            ASSERT_TRUE(StepUntil([&] { return director->loops >= 1; }, 15.0));
            EXPECT_EQ(director->cracks, 3);
            EXPECT_TRUE(H().LogContains("===>动画完毕!"));
            EXPECT_EQ(BoardHeaps(), heaps);
            EXPECT_EQ(Level()->Model().RowsDealt(), rows);
            EXPECT_EQ(Level()->Model().LastPathCount(), paths);
            EXPECT_EQ(Level()->Model().Progress().curFinishedScore, 0);

            ASSERT_TRUE(Tap("Btn_Close"));
            H().StepFrames(2);
            EXPECT_EQ(Game()->DemoPopup(), nullptr);
            EXPECT_EQ(FindNode(level == 58 ? "brick_world" : "frozen_world"), nullptr);
        }
    }
}

// The mini-board decides the demonstration: each pair merges into ten and clears, and each
// clear takes one board (or one ice layer) off the middle cell until it opens.
TEST_F(TutorialFlow, TheDemonstrationBoardMergesClearsAndCracksOnItsOwnModel) {
    SeedPlayer(58);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(StepUntil([&] { return Game()->DemoPopup() != nullptr; }, 3.0));
    DemoDirector* director = Game()->DemoPopup()->World()->GetComponent<DemoDirector>();
    ASSERT_TRUE(StepUntil([&] { return director->cracks >= 1; }, 5.0));
    const HexGroundModel* middle = director->World()->Model().GetHexGround({1, 1});
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->mValue, 2);
    EXPECT_EQ(middle->mGroundType, GroundType::Board);
    EXPECT_EQ(director->World()->Model().Progress().curFinishedScore, 10);
    ASSERT_TRUE(StepUntil([&] { return director->cracks >= 3; }, 10.0));
    EXPECT_EQ(director->World()->Model().GetHexGround({1, 1})->mGroundType, GroundType::Normal);
    EXPECT_EQ(director->World()->Model().Progress().curFinishedScore, 30);
}

}  // namespace
}  // namespace hex::e2e
