// The live board model: building, queries, the clear pass with its crediting, the path player
// and the judgement.

#include <gtest/gtest.h>

#include "board/GameError.h"
#include "board/RubbishMgr.h"
#include "board/RulesState.h"
#include "ModelTestSupport.h"

namespace hex {
namespace {

using test::Cell;
using test::Heap;
using test::Level;
using test::ModelHarness;
using E = LevelEventType;

using test::Keys;

// The last element is the top of the heap, so the count copies of colour go after whatever lies
// below: Tall(4, 10, {3}) is one 3 under ten 4s. The list comes in by value, so the caller's
// vector stays as it was.
std::vector<int> Tall(int colour, int count, std::vector<int> below = {}) {
    below.insert(below.end(), static_cast<std::size_t>(count), colour);
    return below;
}

// Writes the values as the JSON array text that Heap takes: {2, 1} becomes "[2,1]", and an empty
// list gives "[]" because the comma goes in front of every element but the first.
std::string Tiles(const std::vector<int>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}

TEST(HexLevelModel, BuildsCellsAndHeapsByTheRules) {
    test::LogCapture log;
    // Type 7 is dropped with a log line, so six cells given leave five. The cell without a type,
    // (0,2), counts as Normal; with (0,0) that makes the two Normal cells expected below, as the
    // Video cell (0,1) is not counted.
    ModelHarness m(Level({Cell(0, 0, 1, 5), Cell(0, 1, 2, 9), Cell(1, 0, 3, 30), Cell(1, 1, 4, 2),
                          Cell(2, 0, 7, 1), Cell(0, 2)},
                         {Heap(0, 0, "[1,2,2,2]", 2), Heap(0, 2, "[3]")}));
    EXPECT_TRUE(log.Has("E =====> unknow type:7"));
    EXPECT_EQ(m->Grounds().Count(), 5u);
    EXPECT_FALSE(m->IndexCache().IsCell(2, 0));  // its neighbours treat it as outside the level
    EXPECT_EQ(m.Ground(0, 0).mValue, 1);         // Normal and Video always get 1
    EXPECT_EQ(m.Ground(0, 1).mValue, 1);
    EXPECT_EQ(m.Ground(1, 0).mValue, 30);
    EXPECT_EQ(m.Ground(1, 1).mValue, 2);
    EXPECT_EQ(m->GetNormalGroundCount(), 2);
    const HexHeapModel* frozen = m->GetHexHeap(0, 0);
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isFrozen());
    EXPECT_EQ(frozen->mFrozenRestCount, 3);
    // The run of equal tiles at the top is measured: [1,2,2,2] has three 2s above the 1.
    EXPECT_EQ(frozen->GetTopCount(), 3);

    std::vector<HeapData*> snapshot = m->GetHeapDataList();
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0]->Pos(), (Vector2Int{0, 0}));
    EXPECT_EQ(snapshot[0]->frozenRestCount, 3);
    EXPECT_EQ(snapshot[1]->values, (std::vector<int>{3}));
    // The snapshot's records belong to the rules state's store, so the caller hands each one back
    // after reading it.
    for (HeapData* d : snapshot) m->Rules().records.Put(d);
}

// Both ways a heap can stop the build here: a prop type with no rule, whose message is both logged
// and thrown, and a heap standing on a coordinate that is no cell.
TEST(HexLevelModel, UnknownPropTypeStopsTheBuild) {
    test::LogCapture log;
    VirtualScheduler scheduler;
    SeededRandom random(1);
    // Set up by hand rather than through ModelHarness, so that the throw of DoInit can be caught
    // inside the test.
    HexLevelModel model(scheduler, random);
    LevelData data;
    std::string error;
    ASSERT_TRUE(ParseLevelData(Level({Cell(0, 0)}, {Heap(0, 0, "[1]", 3)}), data, error));
    model.SetLevelData(data);
    try {
        model.DoInit();
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "还未实现的 propType:3 ");
    }
    EXPECT_TRUE(log.Has("E 还未实现的 propType:3 "));
    // A fresh model, since the first one's build broke off half way. This level has (0,0) alone
    // while its heap asks for (5,5).
    HexLevelModel other(scheduler, random);
    ASSERT_TRUE(ParseLevelData(Level({Cell(0, 0)}, {Heap(5, 5, "[1]")}), data, error));
    other.SetLevelData(data);
    EXPECT_THROW(other.DoInit(), GameError);
}

TEST(HexLevelModel, DuplicateCellReplacesAndKeepsItsSlot) {
    // Three entries give two cells. The later (0,0) brings its type 4, yet the key order still
    // starts with (0,0), and just (0,1) is left as a Normal cell.
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 0, 4, 2)}, {}));
    std::vector<Vector2Int> keys;
    m->Grounds().Keys(keys);
    EXPECT_EQ(keys, (std::vector<Vector2Int>{{0, 0}, {0, 1}}));
    EXPECT_EQ(m.Ground(0, 0).mGroundType, GroundType::Board);
    EXPECT_EQ(m->GetNormalGroundCount(), 1);
}

TEST(HexLevelModel, FreeCellQueries) {
    // (1,1) and its six neighbours; (0,2) is outside the level.
    ModelHarness m(Level(
        {Cell(1, 1), Cell(0, 1), Cell(2, 1, 2), Cell(1, 0, 3, 10), Cell(1, 2, 4, 1), Cell(2, 0)},
        {Heap(0, 1, "[1]"), Heap(2, 0, "[2]", 2)}));
    // Full means that no neighbour can take a heap: (0,1) and (2,0) hold heaps, (2,1), (1,0) and
    // (1,2) are locked types, and (0,2) does not exist. The free cell (1,1) itself does not count.
    EXPECT_TRUE(m->IsAroundFull({1, 1}));
    // Locked cells are no room: of six cells just (1,1) is both Normal and empty.
    EXPECT_EQ(m->GetRestGridCount(), 1);
    EXPECT_TRUE(m->HasSpace());
    std::vector<Vector2Int> frozens, boards;
    m->GetAroundFrozenAndBoard(1, 1, frozens, boards);
    EXPECT_EQ(frozens, (std::vector<Vector2Int>{{2, 0}}));
    EXPECT_EQ(boards, (std::vector<Vector2Int>{{1, 2}}));
    EXPECT_EQ(m->GetAroundFrozenAndBoardCount(1, 1), 2);
    EXPECT_FALSE(m->IsAroundFull({0, 1}));  // (1,1) is a free Normal neighbour
    EXPECT_FALSE(m->IsAroundFull({2, 1}));
    // Every Normal cell taken: no space although locked cells remain.
    m->Selector().SetHeap(0, {5});
    // Takes the last free cell. The 5 matches neither the 1 nor the 2 beside it, so nothing merges
    // and the level is lost once the board is idle.
    m->DropHeap(0, {1, 1});
    m.scheduler.RunUntilIdle();
    EXPECT_FALSE(m->HasSpace());
    EXPECT_TRUE(m->IsAroundFull({2, 1}));
    EXPECT_TRUE(m->Progress().gameFailed);
}

TEST(HexLevelModel, FrozenHeapThatClearedItselfStillTakesIceHitsInThePass) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2)}, {},
                         R"({"score": 0, "frozen": 5, "board": 0})"));
    // A run of ten clears, so both heaps empty themselves in one pass. The frozen one is gone
    // through first and has no tiles left when the clear at (0,1) hits its ice.
    m->PlaceHeap(0, 0, Tall(1, 10), 1);  // frozen with 1 hit, clears itself first
    m->PlaceHeap(0, 1, Tall(2, 10), 0);
    m->FinishBuild();
    m->QueryAll();
    m.scheduler.RunUntilIdle();
    std::vector<E> types;
    for (const auto& e : m.events.events) types.push_back(e.type);
    // The order is the rule under test: all clears, then the ice, then the removals. An emptied
    // heap has to stay registered until the end of the pass, or the second clear would find no ice
    // at (0,0) to break and the frozen target would miss one.
    EXPECT_EQ(types, (std::vector<E>{E::Clear, E::Clear, E::IceHit, E::IceBroken, E::HeapRemoved,
                                     E::HeapRemoved}));
    EXPECT_EQ(m.events.Of(E::IceBroken)[0].cell, (Vector2Int{0, 0}));
    EXPECT_EQ(m->Progress().curFinishedFrozen, 1);
    EXPECT_EQ(m->Progress().curFinishedScore, 20);
    EXPECT_TRUE(m->Heaps().Empty());
}

TEST(HexLevelModel, ReachedScoreCellStaysClosedUntilTheNextClear) {
    ModelHarness m(Level({Cell(0, 0, 3, 5), Cell(0, 1), Cell(0, 2), Cell(5, 5, 3, 25)},
                         {Heap(0, 1, "[1,2]")}));
    // The total of 10 already exceeds the 5 that (0,0) asks for, but the lone [1,2] clears
    // nothing, and score cells are looked at as part of a clear.
    m->Progress().curFinishedScore = 10;
    m->QueryAll();
    m.scheduler.RunUntilIdle();
    EXPECT_EQ(m.Ground(0, 0).mGroundType, GroundType::Score);  // nothing cleared yet
    // Ten 4s clear off the 3, which lifts the total from 10 to 20: enough for the cell asking 5,
    // short of the one asking 25.
    m->PlaceHeap(0, 2, Tall(4, 10, {3}), 0);
    m->QueryAll();
    m.scheduler.RunUntilIdle();
    EXPECT_EQ(m.Ground(0, 0).mGroundType, GroundType::Normal);
    EXPECT_EQ(m.Ground(0, 0).mValue, 1);
    EXPECT_EQ(m.Ground(5, 5).mGroundType, GroundType::Score);  // 10 + 10 cleared < 25
    EXPECT_EQ(m.Ground(5, 5).mValue, 25);
}

TEST(HexLevelModel, BoardsBreakOncePerAdjacentClearAndOpenTheCell) {
    // (0,1) is a Board cell with 2 boards between two clearing heaps; (5,5) keeps the level open.
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1, 4, 2), Cell(0, 2), Cell(1, 1, 4, 3), Cell(5, 5)},
                         {Heap(0, 0, Tiles(Tall(1, 10, {2}))), Heap(0, 2, Tiles(Tall(3, 11)))},
                         R"({"score": 0, "frozen": 0, "board": 1})"));
    m->QueryAll();
    m.scheduler.RunUntilIdle();
    // Hits are told one by one with the boards left after each. (0,1) touches both clears and goes
    // 2, 1, 0; (1,1) touches the one at (0,2) and goes from 3 to 2.
    const auto hits = m.events.Of(E::BoardHit);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].cell, (Vector2Int{0, 1}));
    EXPECT_EQ(hits[0].count, 1);
    EXPECT_EQ(hits[1].cell, (Vector2Int{0, 1}));
    EXPECT_EQ(hits[1].count, 0);
    EXPECT_EQ(hits[2].cell, (Vector2Int{1, 1}));  // next to the second clear only
    EXPECT_EQ(hits[2].count, 2);
    EXPECT_EQ(m.Ground(0, 1).mGroundType, GroundType::Normal);
    // The target counts opened cells, not broken boards: three hits opened one cell, which meets
    // the board target of 1.
    EXPECT_EQ(m->Progress().curFinishedBrick, 1);
    EXPECT_TRUE(m->Progress().gameWin);
    EXPECT_EQ(m.Tiles(0, 0), (std::vector<int>{2}));
    // All eleven 3s went and nothing lay below them, so the heap itself is gone, while (0,0) keeps
    // the 2 that was under its run.
    EXPECT_FALSE(m->HasHexHeap(0, 2));
}

TEST(HexLevelModel, NoLossIsJudgedInAPassWhoseEmptiedHeapsFreeACell) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2)}, {},
                         R"({"score": 0, "frozen": 2, "board": 0})"));
    // All three cells are taken at the start. The ten 1s clear and break the ice of (0,1), which
    // makes one of the two frozen needed: no win yet, and a loss if the board were judged before
    // (0,0) is released.
    m->PlaceHeap(0, 0, Tall(1, 10), 0);
    m->PlaceHeap(0, 1, {2, 3}, 1);
    m->PlaceHeap(0, 2, {4}, 0);
    m->FinishBuild();
    m->QueryAll();
    // The ice broke while the emptied heap still held its cell; once the pass is over the cell
    // is free, so the level goes on.
    EXPECT_FALSE(m->Progress().gameFailed);
    EXPECT_TRUE(m->HasSpace());
    EXPECT_TRUE(m.scheduler.HasPending());  // the re-query still comes
    m.scheduler.RunUntilIdle();
    EXPECT_EQ(Keys(m->Heaps()), (std::vector<Vector2Int>{{0, 1}, {0, 2}}));
    EXPECT_TRUE(m.events.Of(E::Fail).empty());

    // A later win is judged as usual.
    m->Progress().curFinishedFrozen = 2;
    m->CheckGame();
    EXPECT_TRUE(m->Progress().gameWin);
}

TEST(HexLevelModel, AFullBoardIsJudgedOnlyWhenTheBoardIsIdle) {
    // The clear uncovers a 5 next to another 5: the merge that follows frees a cell, so the
    // board, full right after the pass, is not lost.
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0)}, {},
                         R"({"score": 100, "frozen": 2, "board": 0})"));
    m->PlaceHeap(0, 0, Tall(1, 10, {5}), 0);
    m->PlaceHeap(0, 1, {2, 3}, 1);  // its ice breaks in the pass
    m->PlaceHeap(1, 0, {5}, 0);
    m->FinishBuild();
    m->QueryAll();
    // At this moment the cells hold [5], [2,3] and [5], so a judgement made here would call the
    // level lost.
    EXPECT_FALSE(m->HasSpace());  // right after the pass
    EXPECT_FALSE(m->Progress().gameFailed);
    m.scheduler.RunUntilIdle();
    // The two 5s have merged into one heap, which empties the other cell.
    EXPECT_TRUE(m->HasSpace());
    EXPECT_TRUE(m.events.Of(E::Fail).empty());
}

TEST(HexLevelModel, TheLastTargetMetInAPassWinsAndNothingPlaysAfterIt) {
    // The last ice breaks in the pass; the clear uncovers a 5 that would merge with (1,0).
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(4, 4)}, {},
                         R"({"score": 0, "frozen": 1, "board": 0})"));
    m->PlaceHeap(0, 0, Tall(1, 10, {5}), 0);
    m->PlaceHeap(0, 1, {2, 3}, 1);
    m->PlaceHeap(1, 0, {5}, 0);
    m->FinishBuild();
    m->QueryAll();
    EXPECT_TRUE(m->Progress().gameWin);  // at once, in the pass's frame
    ASSERT_EQ(m.events.Of(E::Win).size(), 1u);
    // Noted at the moment of the win, so that any step started by a later query would show as a
    // larger count.
    const std::size_t steps = m->PlayedSteps().size();
    m.scheduler.RunUntilIdle();
    EXPECT_EQ(m->PlayedSteps().size(), steps);  // no query after the win
    EXPECT_FALSE(m->IsMoving());
    // The uncovered 5 still lies beside the 5 at (1,0): the merge that would have come next was
    // not played.
    EXPECT_EQ(m.Tiles(0, 0), (std::vector<int>{5}));
}

TEST(HexLevelModel, AWinDuringAPathStopsItAfterTheStepInTheAir) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(3, 3), Cell(3, 4), Cell(3, 5)},
                         {Heap(0, 0, "[5,1,1]"), Heap(0, 1, "[1,1]"), Heap(0, 2, "[6,1]")}));
    m->QueryAll();
    ASSERT_EQ(m->PlayList().size(), 2u);
    ASSERT_TRUE(m->IsMoving());
    // The flag is set without CheckGame, so the path player has to look at it by itself before it
    // starts the next step.
    m->Progress().gameWin = true;  // as a debug win or a credit elsewhere would
    m.scheduler.Frame();           // the step in the air lands
    EXPECT_EQ(m.events.Of(E::MoveEnd).size(), 1u);
    EXPECT_FALSE(m->IsMoving());
    m.scheduler.RunUntilIdle();
    // One of the two planned steps was played. The landing is still told, because a run already
    // taken off its source has to arrive somewhere.
    EXPECT_EQ(m->PlayedSteps().size(), 1u);
    m->QueryAll();  // asked again: nothing starts
    EXPECT_FALSE(m->IsMoving());
}

TEST(HexLevelModel, AClearIsCreditedBeforeItIsTold) {
    ModelHarness m(Level({Cell(0, 0), Cell(4, 4)}, {Heap(0, 0, Tiles(Tall(2, 12)))}));
    // Reads the score from inside the event. If the clear were told before it was credited, the
    // value seen would be 0 instead of 12.
    struct ScoreAtClear : ILevelObserver {
        HexLevelModel* model = nullptr;
        std::vector<int> seen;
        void OnLevelEvent(const LevelEvent& e) override {
            if (e.type == E::Clear) seen.push_back(model->Progress().curFinishedScore);
        }
    } observer;
    observer.model = m.model.get();
    m->SetObserver(&observer);
    m->QueryAll();
    m.scheduler.RunUntilIdle();
    EXPECT_EQ(observer.seen, (std::vector<int>{12}));
}

TEST(HexLevelModel, AnEmptiedSourceTakesNoDropWhileItsRunIsInTheAir) {
    // The presenter keeps the step in the air until told.
    struct HeldPresenter : ILevelStepPresenter {
        std::uint64_t ticket = 0;
        void PresentStep(const StepInfo&, int, int, std::uint64_t t) override { ticket = t; }
    } presenter;
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(1, 1), Cell(4, 4)},
                         {Heap(0, 0, "[1]"), Heap(0, 1, "[1,1]")}));
    m->SetStepPresenter(&presenter);
    m->QueryAll();
    ASSERT_TRUE(m->IsMoving());
    const StepInfo step = m->PlayedSteps().at(0);
    // Either heap may be the one that moves, so the source is read from the step. Both hold a
    // single colour, which means that the source is emptied whichever way the run goes.
    const Vector2Int source = step.from();
    ASSERT_FALSE(m->HasHexHeap(source.x, source.y));  // the emptied source left the registry
    EXPECT_TRUE(m->IsCellReserved(source));
    m->Selector().SetHeap(0, {4});
    // No heap is registered at the source, so the reservation alone refuses the drop. The refused
    // drop leaves the selector's heap in its slot: the same slot is dropped again below without
    // being refilled.
    EXPECT_THROW(m->DropHeap(0, source), GameError);
    m->OnStepLanded(presenter.ticket);
    EXPECT_FALSE(m->IsCellReserved(source));
    m->DropHeap(0, source);
    EXPECT_TRUE(m->HasHexHeap(source.x, source.y));
}

TEST(HexLevelModel, PathPlaysOnLaterFramesAfterTheWindowCloses) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(3, 3), Cell(3, 4), Cell(3, 5)},
                         {Heap(0, 0, "[5,1,1]"), Heap(0, 1, "[1,1]"), Heap(0, 2, "[6,1]")}));
    m->QueryAll();
    // The first step has started; nothing of the path finished inside the driver's call.
    EXPECT_TRUE(m->IsMoving());
    // The query window closes before the path ends. mHeapMoving, checked next, is what marks the
    // board as busy from then on.
    EXPECT_FALSE(m->Rules().records.IsQuerying());
    EXPECT_TRUE(m->Rules().alg.mHeapMoving);
    EXPECT_EQ(m->PlayedSteps().size(), 1u);
    EXPECT_TRUE(m.events.Of(E::MoveEnd).empty());
    ASSERT_EQ(m->PlayList().size(), 2u);
    // One frame lands one step, hence exactly one MoveEnd here although the path has two steps.
    m.scheduler.Frame();
    EXPECT_EQ(m.events.Of(E::MoveEnd).size(), 1u);
    m.scheduler.RunUntilIdle();
    EXPECT_FALSE(m->IsMoving());
    EXPECT_FALSE(m->Rules().alg.mHeapMoving);
    int ones = 0, heapsWithOnes = 0;
    // The path gathers the 1s of all three heaps, 2 + 2 + 1 = 5, in one heap. Five is short of a
    // clear, so none may be lost, and the 5 and the 6 stay out of the count.
    m->Heaps().ForEach([&](const Vector2Int&, const HexHeapModel& h) {
        int n = 0;
        for (int t : h.values) n += t == 1;
        ones += n;
        heapsWithOnes += n > 0;
    });
    EXPECT_EQ(ones, 5);
    EXPECT_EQ(heapsWithOnes, 1);
}

TEST(HexLevelModel, DropDuringAPathCutsItAfterTheCurrentStep) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(1, 2), Cell(3, 3), Cell(3, 4)},
                         {Heap(0, 0, "[5,1,1]"), Heap(0, 1, "[1,1]"), Heap(0, 2, "[6,1]")}));
    m->QueryAll();
    const std::vector<StepInfo> first = m->PlayList();
    ASSERT_EQ(first.size(), 2u);
    // The dropped [4,1] brings a sixth 1 next to (0,2), which makes the path worked out before the
    // drop out of date. Six is still below a clear, so the total can be checked at the end.
    m->Selector().SetHeap(1, {4, 1});
    m->DropHeap(1, {1, 2});
    EXPECT_TRUE(m->Rules().alg.mHasNewDrop);
    m.scheduler.Frame();  // the first step lands; the rest of the old path is dropped
    EXPECT_FALSE(m->Rules().alg.mHasNewDrop);
    ASSERT_EQ(m->PlayedSteps().size(), 2u);
    // The second step played is the first of the new list, not the second of the old one. The
    // landing in that frame therefore cleared the flag, asked the board again and started the new
    // path.
    EXPECT_EQ(m->PlayedSteps()[1], m->PlayList()[0]);  // from the new query
    EXPECT_NE(m->PlayList(), first);
    m.scheduler.RunUntilIdle();
    int ones = 0;
    m->Heaps().ForEach([&](const Vector2Int&, const HexHeapModel& h) {
        for (int t : h.values) ones += t == 1;
    });
    EXPECT_EQ(ones, 6);
}

TEST(HexLevelModel, ClearComesInThePassAndTheBoardIsAskedAgainHalfASecondLater) {
    ModelHarness m(Level(
        {Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(4, 4), Cell(4, 5), Cell(4, 6)},
        {Heap(0, 0, Tiles(Tall(1, 5, {3}))), Heap(0, 1, Tiles(Tall(1, 5))), Heap(1, 0, "[3]")}));
    // Notes each event with the scheduler's virtual time, so the pause is measured in simulated
    // seconds and does not depend on the speed of the machine.
    struct Timed : ILevelObserver {
        VirtualScheduler* s;
        std::vector<std::pair<E, double>> at;
        void OnLevelEvent(const LevelEvent& e) override { at.push_back({e.type, s->Now()}); }
    } timed;
    timed.s = &m.scheduler;
    m->SetObserver(&timed);
    m->QueryAll();
    m.scheduler.RunUntilIdle();
    double clearAt = -1, nextMoveAt = -1;
    // Finds the first clear and the first move after it. The merge of the two runs of five also
    // tells a MoveBegin, but clearAt is still negative then, so it is passed over.
    for (auto [type, t] : timed.at) {
        if (type == E::Clear && clearAt < 0) clearAt = t;
        if (type == E::MoveBegin && clearAt >= 0 && nextMoveAt < 0) nextMoveAt = t;
    }
    ASSERT_GE(clearAt, 0);
    ASSERT_GE(nextMoveAt, 0) << "the [3] left over matches (1,0) after the clear";
    EXPECT_GE(nextMoveAt - clearAt, 0.5 - 1e-9);
    // The wait ends on a frame, so up to two frames beyond the half second are allowed; the lower
    // bound gives way by rounding error alone.
    EXPECT_LT(nextMoveAt - clearAt, 0.5 + 2 * VirtualScheduler::kFrameSeconds);
    EXPECT_EQ(m->Progress().curFinishedScore, 10);
    // One step joins the 1s into a run of ten, and one joins the two 3s after the clear.
    EXPECT_EQ(m->PlayedSteps().size(), 2u);
}

// The second look after a clear is queued as a plain value on the scheduler; it must not reach
// a model that has gone, nor the next level that took the rules state over.
TEST(HexLevelModel, ASecondLookStillQueuedWhenItsLevelGoesDoesNothing) {
    const std::string clearing = Level(
        {Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(4, 4), Cell(4, 5), Cell(4, 6)},
        {Heap(0, 0, Tiles(Tall(1, 5, {3}))), Heap(0, 1, Tiles(Tall(1, 5))), Heap(1, 0, "[3]")});
    // Brings the model to the point where the clear has been told and the second look is waiting.
    // An ASSERT in here leaves just the lambda, not the test.
    auto untilLookQueued = [](ModelHarness& m) {
        m->QueryAll();
        // The limit of 600 frames ends the loop with a failed assertion if the second look is not
        // queued at all.
        for (int frame = 0; frame < 600 && !m->Rules().alg.RequeryPending(); ++frame)
            m.scheduler.Frame();
        ASSERT_TRUE(m->Rules().alg.RequeryPending());
        ASSERT_FALSE(m.events.Of(E::Clear).empty());
    };
    for (const bool lendOn : {false, true}) {
        SCOPED_TRACE(lendOn ? "state lent to the next level" : "state goes with its level");
        ModelHarness m(clearing);
        untilLookQueued(m);
        // The state has to be taken out before the model is destroyed. In the other round it goes
        // down with the model, and the next level gets a null pointer.
        std::unique_ptr<RulesState> rules = lendOn ? m->ReleaseRules() : nullptr;
        m.model.reset();
        // The next level on the same scheduler would move at once if it were queried.
        test::EventRecorder next;
        HexLevelModel other(m.scheduler, m.random, std::move(rules));
        LevelData data;
        std::string error;
        ASSERT_TRUE(ParseLevelData(
            Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[2,5]"), Heap(0, 1, "[5]")}), data, error))
            << error;
        other.SetObserver(&next);
        other.SetLevelData(std::move(data));
        other.SetLevelValueConfig(m.tables.GetConfig(1));
        // The new level is built but not queried. Its tops match, 5 beside 5, so a move seen after
        // this could come from nothing but the old level's queued look.
        other.DoInit();
        m.scheduler.RunUntilIdle();
        EXPECT_TRUE(next.Of(E::MoveBegin).empty());
        EXPECT_TRUE(other.PlayedSteps().empty());
    }
}

TEST(HexLevelModel, JudgementAndWarning) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(2, 2)}, {},
                         R"({"score": 0, "frozen": 0, "board": 0})"));
    // Every target is 0 and so already met; the reviving flag alone holds the win back.
    m->Progress().reviving = true;
    m->CheckGame();
    EXPECT_FALSE(m->Progress().gameWin);
    m->Progress().reviving = false;
    m->CheckGame();
    EXPECT_TRUE(m->Progress().gameWin);  // all targets 0: won by the first check
    // A second check on a won level must not tell the win again.
    m->CheckGame();
    EXPECT_EQ(m.events.Of(E::Win).size(), 1u);

    // Four cells with no two adjacent, so the dropped heaps cannot merge and each drop costs one
    // free cell: 4, then 3, then 2, where the warning appears.
    ModelHarness w(Level({Cell(0, 0), Cell(0, 2), Cell(2, 2), Cell(4, 4)}, {}));
    w->CheckDangerBreathAnim();
    EXPECT_FALSE(w->IsDangerShowing());
    w->Selector().SetHeap(0, {1});
    w->Selector().SetHeap(1, {2});
    w->DropHeap(0, {0, 0});
    w.scheduler.RunUntilIdle();
    EXPECT_FALSE(w->IsDangerShowing());  // 3 free cells
    w->DropHeap(1, {0, 2});
    w.scheduler.RunUntilIdle();
    EXPECT_TRUE(w->IsDangerShowing());
    // Asked again while the warning shows, it stays up without a second DangerShow.
    w->CheckDangerBreathAnim();
    EXPECT_EQ(w.events.Of(E::DangerShow).size(), 1u);
    // A lost level takes the warning down, although the board still has the same two free cells.
    w->Progress().gameFailed = true;
    w->CheckDangerBreathAnim();
    EXPECT_FALSE(w->IsDangerShowing());
}

}  // namespace
}  // namespace hex
