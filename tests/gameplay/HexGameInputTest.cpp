/*
 * Simulated presses, drags and releases go through the harness into the board input, and the
 * results are read back from the level model, the input's own state and the recording hosts. The
 * two snap tests need no scene and check the arithmetic alone. The others call Boot first, because
 * the cells and row heaps whose screen points they aim at come from the loaded level. A frame is
 * stepped after each press, drag and release before anything is checked. The turn tests share a
 * helper that can leave the gesture open, so that the angle can be read before the snap.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "GameplayTestSupport.h"
#include "engine/scene/Scene.h"

namespace hex::test {
namespace {

// A hexagon of 19 cells around (2, 2): a score lock at (0, 2), a video cell at (0, 4), wooden
// boards at (4, 0), one heap on (2, 2). The first row offers single tiles of colours 3, 4, 5,
// none of which merges with anything.
std::string InputBoard() {
    // The heap on (2, 2) holds two tiles of colour 1, so a tile dropped beside it stays where it
    // landed and can be looked up in the model.
    std::vector<std::string> cells;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) {
            const int dr = r - 2, dc = c - 2;
            // A cell lies within two steps of the centre when its row offset, its column offset
            // and their sum are all at most 2 in size. (0, 0) has the sum -4 and is left out, (0,
            // 4) has -2 + 2 = 0 and stays; six of the 25 drop out, which leaves 19.
            if (std::abs(dr) > 2 || std::abs(dc) > 2 || std::abs(dr + dc) > 2) continue;
            if (r == 0 && c == 2)
                cells.push_back(Cell(r, c, 3, 30));
            else if (r == 0 && c == 4)
                cells.push_back(Cell(r, c, 2, 1));
            else if (r == 4 && c == 0)
                cells.push_back(Cell(r, c, 4, 2));
            else
                cells.push_back(Cell(r, c));
        }
    return Level(cells, {Heap(2, 2, "[1, 1]")}, R"({"score": 1000, "frozen": 0, "board": 0})",
                 "[[3], [4], [5]]");
}

// fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn: -130
// gives 230.
float Mod360(float a) {
    float m = std::fmod(a, 360.0f);
    return m < 0.0f ? m + 360.0f : m;
}

// Distance of an angle from the nearest multiple of 60 degrees.
float OffSixty(float a) {
    // The shorter way to a multiple counts, so an error on either side is small: 119.99 leaves
    // 59.99, which is 0.01 off and not 59.99.
    const float m = std::fmod(Mod360(a), 60.0f);
    return std::min(m, 60.0f - m);
}

// ---- The snap ---------------------------------------------------------------------------------

TEST(HexGameInputSnap, TurnsOntoTheNextMultipleOfSixty) {
    // `sum` is the signed turn of the whole gesture and `boardAngle` is the start angle plus that
    // sum, folded into 0..360; 190 with 250 therefore began at 60. `turn` is what remains to be
    // turned, so the board rests on boardAngle + turn: 110 - 170 = -60, the same as 300.
    struct Case {
        const char* name;
        float sum;
        float boardAngle;  // the board root's angle when the gesture ends (0..360)
        float turn;
    };
    // Below 185 the part past the last multiple of 60 decides: under 5 degrees it goes back, from
    // 5 on the turn is completed in its own direction. So 184 is 4 past 180 and returns, while 70
    // is 10 past 60 and goes on to 120. For 250 from 0 the sum's nearest multiple 240 folds to 60
    // and the board's 250 folds to 70, which leaves 60 - 70 = -10.
    const Case cases[] = {
        {"a tap is a turn of 0", 0.0f, 0.0f, 0.0f},
        {"4 springs back", 4.0f, 4.0f, -4.0f},
        {"-4.9 springs back", -4.9f, 355.1f, 4.9f},
        {"5 goes to 60", 5.0f, 5.0f, 55.0f},
        {"70 goes to 120", 70.0f, 70.0f, 50.0f},
        {"-130 goes to -180", -130.0f, 230.0f, -50.0f},
        {"184 goes to 180", 184.0f, 184.0f, -4.0f},
        // From 185 on, the sum's nearest multiple of 60 (folded by half turns) is measured
        // against the board's own angle (folded the same way).
        {"250 from 0 rests on 240", 250.0f, 250.0f, -10.0f},
        {"200 from 0 rests on 360", 200.0f, 200.0f, 160.0f},
        {"-250 from 0 rests on 300", -250.0f, 110.0f, -170.0f},
        {"190 from 60 rests on 360", 190.0f, 250.0f, 110.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(HexGameInput::CalculateSnapTurn(c.sum, c.boardAngle), c.turn, 1e-3f);
    }
}

TEST(HexGameInputSnap, AlwaysRestsOnAMultipleOfSixty) {
    // The starts are the six angles at which a board can rest. The sums cover two full turns each
    // way, and 7.25 is exact in binary, so the steps add up without drift while landing on many
    // different remainders of 60.
    for (int start = 0; start < 360; start += 60)
        for (float sum = -720.0f; sum <= 720.0f; sum += 7.25f) {
            const float angle = Mod360(static_cast<float>(start) + sum);
            const float end = angle + HexGameInput::CalculateSnapTurn(sum, angle);
            // ASSERT ends the test at the first bad pair; otherwise one mistake could print up to
            // about 1200 failures.
            ASSERT_LT(OffSixty(end), 1e-2f) << "start " << start << " sum " << sum;
        }
}

// ---- Dragging heaps ---------------------------------------------------------------------------

class HexGameInputTest : public InputFixture {};

TEST_F(HexGameInputTest, DragPlaneLiesAtTheLiftHeightUnderThePointer) {
    Boot(InputBoard());
    const glm::vec2 s(200.0f, 300.0f);
    const glm::vec3 p = HexGameInput::CalculateWorldPos(*camera, s);
    EXPECT_NEAR(p.y, HexGameInput::kOffsetHeight, 1e-4f);
    // The height alone would accept a point anywhere on the plane. Projecting it back to the same
    // pixel shows that it also lies on the line of sight under the pointer.
    const glm::vec2 back = Screen(p);
    EXPECT_NEAR(back.x, s.x, 1e-2f);
    EXPECT_NEAR(back.y, s.y, 1e-2f);
}

TEST_F(HexGameInputTest, DraggedHeapLandsOnTheHighlightedFreeCell) {
    Boot(InputBoard());
    HexHeap* heap = level->GetSelectorHexHeap(0);
    ASSERT_NE(heap, nullptr);
    // Boot has let the row finish sliding in, so this is the settled position from which the lift
    // is measured.
    const glm::vec3 rest = heap->GetNode().LocalPosition();

    harness.Press(HeapScreen(0));
    harness.StepFrames(1);
    EXPECT_EQ(input->SelectedHeap(), heap);
    EXPECT_NEAR(heap->GetNode().LocalPosition().y, rest.y + HexGameInput::kOffsetHeight, 1e-4f);
    EXPECT_EQ(inputHost.vibrations, 1);

    harness.DragTo(CellScreen(3, 2));
    harness.StepFrames(1);
    HexGround* target = level->GetHexGround({3, 2});
    ASSERT_EQ(input->HighLightGround(), target);
    EXPECT_EQ(target->CurrentColor(), HexGround::mHightLightColor);
    // A cell on the other side of the centre serves as a control: only the target may be lit, not
    // every free cell.
    EXPECT_EQ(level->GetHexGround({1, 2})->CurrentColor(), HexGround::mNormalColor);

    harness.Release();
    harness.StepFrames(1);
    // ASSERT, because the next line reads through the heap that the model returns for this cell.
    ASSERT_TRUE(level->Model().HasHexHeap(3, 2));
    EXPECT_EQ(level->Model().GetHexHeap(3, 2)->values, std::vector<int>{3});
    // A drop moves the heap from the row to the board, so its slot must be empty afterwards.
    EXPECT_EQ(level->GetSelectorHexHeap(0), nullptr);
    EXPECT_EQ(input->SelectedHeap(), nullptr);
    EXPECT_EQ(target->CurrentColor(), HexGround::mNormalColor);
}

TEST_F(HexGameInputTest, ReleaseWhereNoDropIsAllowedPutsTheHeapBack) {
    struct Case {
        const char* name;
        Vector2Int cell;  // where the pointer is released (its pick point)
        bool offBoard;
    };
    const Case cases[] = {
        {"occupied cell", {2, 2}, false}, {"score cell", {0, 2}, false},
        {"video cell", {0, 4}, false},    {"board cell", {4, 0}, false},
        {"off the board", {0, 0}, true},
    };
    Boot(InputBoard());
    HexHeap* heap = level->GetSelectorHexHeap(1);
    ASSERT_NE(heap, nullptr);
    const glm::vec3 rest = heap->GetNode().LocalPosition();
    const std::size_t heaps = level->Model().Heaps().Count();
    // The same heap goes through all five cases, so each drag relies on the one before having put
    // it back in slot 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec2 to = CellScreen(c.cell.x, c.cell.y);
        // (0, 0) lies outside the hexagon and serves only as a filler; its point is replaced by a
        // pixel far from the board.
        if (c.offBoard) to = glm::vec2(20.0f, 20.0f);
        DragHeapTo(1, to);
        EXPECT_EQ(level->GetSelectorHexHeap(1), heap);
        EXPECT_NEAR(glm::distance(heap->GetNode().LocalPosition(), rest), 0.0f, 1e-4f);
        EXPECT_EQ(level->Model().Heaps().Count(), heaps);
        EXPECT_EQ(input->SelectedHeap(), nullptr);
        // The drag moves in four steps and may light free cells on its way, so the whole board is
        // searched for a highlight left behind. The locked cells are skipped, as the expected
        // colour is that of normal ground.
        level->ForEachGround([](HexGround& g) {
            if (g.IsNormalGround()) {
                EXPECT_EQ(g.CurrentColor(), HexGround::mNormalColor)
                    << g.rowIndex << "," << g.colIndex;
            }
        });
    }
}

TEST_F(HexGameInputTest, SecondFingerDuringADragIsIgnored) {
    Boot(InputBoard());
    HexHeap* first = level->GetSelectorHexHeap(0);
    HexHeap* second = level->GetSelectorHexHeap(2);
    const glm::vec3 secondRest = second->GetNode().LocalPosition();
    // The last argument is the pointer id: finger 0 owns the gesture from here until its own
    // release.
    harness.Press(HeapScreen(0), 0);
    harness.StepFrames(1);
    harness.DragTo(CellScreen(1, 2), 0);
    harness.StepFrames(1);
    // A second finger presses another heap, drags and lets go: nothing of it counts.
    harness.Press(HeapScreen(2), 1);
    harness.StepFrames(1);
    harness.DragTo(CellScreen(3, 3), 1);
    harness.StepFrames(1);
    EXPECT_EQ(input->SelectedHeap(), first);
    EXPECT_EQ(input->CurrentPointerId(), 0);
    EXPECT_NEAR(glm::distance(second->GetNode().LocalPosition(), secondRest), 0.0f, 1e-4f);
    harness.Release(1);
    harness.StepFrames(1);
    // Letting go of finger 1 must not end the drag that finger 0 still holds.
    EXPECT_EQ(input->SelectedHeap(), first);
    // The first finger's gesture goes on and drops.
    harness.DragTo(CellScreen(3, 1), 0);
    harness.StepFrames(1);
    harness.Release(0);
    harness.StepFrames(1);
    EXPECT_TRUE(level->Model().HasHexHeap(3, 1));
    // (3, 3) is where finger 1 let go, so a heap there would mean that its gesture had counted.
    EXPECT_FALSE(level->Model().HasHexHeap(3, 3));
    EXPECT_EQ(level->GetSelectorHexHeap(2), second);
}

TEST_F(HexGameInputTest, DecidedLevelTakesNoPressAndNoDrop) {
    Boot(InputBoard());
    HexHeap* heap = level->GetSelectorHexHeap(0);
    const glm::vec3 rest = heap->GetNode().LocalPosition();
    // A drag that began before the level was decided puts its heap back on release.
    harness.Press(HeapScreen(0));
    harness.StepFrames(1);
    harness.DragTo(CellScreen(3, 2));
    harness.StepFrames(1);
    // The flag is set by hand while the heap hangs over (3, 2), a free cell that would otherwise
    // take the drop, so only the decided level can be the reason for the refusal.
    level->Model().Progress().gameFailed = true;
    harness.Release();
    harness.StepFrames(1);
    EXPECT_FALSE(level->Model().HasHexHeap(3, 2));
    EXPECT_NEAR(glm::distance(heap->GetNode().LocalPosition(), rest), 0.0f, 1e-4f);
    // Won, failed or reviving: a press lifts nothing.
    for (int flag = 0; flag < 3; ++flag) {
        // Each pass writes all three flags, so exactly one is set and the failure from the first
        // part does not leak into the won and reviving passes.
        LevelProgress& p = level->Model().Progress();
        p.gameWin = flag == 0;
        p.gameFailed = flag == 1;
        p.reviving = flag == 2;
        harness.Press(HeapScreen(0));
        harness.StepFrames(1);
        EXPECT_EQ(input->SelectedHeap(), nullptr) << "flag " << flag;
        harness.Release();
        harness.StepFrames(1);
    }
}

TEST_F(HexGameInputTest, PickDuringTheSlideInGoesBackToTheSlot) {
    Boot(InputBoard());
    // Deal the next row by placing all three heaps, then pick the first new heap at once.
    DragHeapTo(0, CellScreen(1, 2));
    DragHeapTo(1, CellScreen(3, 1));
    DragHeapTo(2, CellScreen(3, 3));
    // The three placed heaps now belong to the board, and slot 0 holds a new heap from the next
    // row.
    HexHeap* heap = level->GetSelectorHexHeap(0);
    ASSERT_NE(heap, nullptr);
    harness.StepFrames(2);  // part-way through its slide
    // Guards the premise: a heap that had already arrived would pass the checks below without
    // showing anything.
    ASSERT_GT(glm::distance(heap->GetNode().Position(), host->selectorPositions[0]), 1.0f);
    harness.Press(HeapScreen(0));
    harness.StepFrames(1);
    ASSERT_EQ(input->SelectedHeap(), heap);
    harness.Release(glm::vec2(20.0f, 20.0f));
    harness.StepFrames(1);
    // The heap returns to the slot itself and not to the point on its slide where it was picked
    // up.
    EXPECT_NEAR(glm::distance(heap->GetNode().Position(), host->selectorPositions[0]), 0.0f, 1e-3f);
    // Checked again a second later, when a slide that was still running would have pulled the heap
    // away; the scale shows that no entry effect was left half done.
    harness.StepSeconds(1.0);
    EXPECT_NEAR(glm::distance(heap->GetNode().Position(), host->selectorPositions[0]), 0.0f, 1e-3f);
    EXPECT_EQ(heap->GetNode().LocalScale(), glm::vec3(1.0f));
}

// ---- Turning the board ------------------------------------------------------------------------

class HexGameInputTurnTest : public InputFixture {
protected:
    // Screen point of the board centre (the rotate adapter).
    glm::vec2 Centre() const { return Screen(level->RotateAdapterNode()->Position()); }
    // Drags from `from` by `pixels` in `dir` in 10-pixel events, then releases.
    void Turn(glm::vec2 from, glm::vec2 dir, float pixels, bool release = true) {
        harness.Press(from);
        harness.StepFrames(1);
        glm::vec2 p = from;
        // The last event is shortened to what remains, so 350 pixels make 35 events and 9 pixels
        // make a single event of 9.
        for (float done = 0.0f; done < pixels; done += 10.0f) {
            p += dir * std::min(10.0f, pixels - done);
            harness.DragTo(p);
            harness.StepFrames(1);
        }
        // Without the release the gesture stays open, and the caller can read the raw angle before
        // the snap changes it.
        if (release) {
            harness.Release();
            harness.StepFrames(1);
        }
    }
};

TEST_F(HexGameInputTurnTest, DragRightAboveTheCentreTurnsClockwiseAndSnaps) {
    Boot(InputBoard());
    const glm::vec2 press = CellScreen(1, 2);
    // Screen y grows downwards here. The side of the centre matters, since a drag to the right is
    // clockwise only above it.
    ASSERT_LT(press.y, Centre().y);  // above the centre on screen
    const float topBefore = Screen(level->GetHexGroundWorldPosition(0, 2)).x - Centre().x;
    Turn(press, {1.0f, 0.0f}, 350.0f, false);
    // The first 10 pixels only start the turn; every further pixel turns 0.2 degrees.
    EXPECT_TRUE(input->IsGroundRotateStart());
    EXPECT_TRUE(input->IsClockwise());
    EXPECT_TRUE(input->IsHorizontal());
    // 350 pixels at 0.2 degrees each are 70, so the distance that starts the turn is part of the
    // sum.
    EXPECT_NEAR(input->SumRot(), 70.0f, 1e-3f);
    // The board began at 0, so its angle equals the sum of the gesture.
    EXPECT_NEAR(BoardAngle(), 70.0f, 1e-2f);
    // Clockwise on screen: the top of the board moves right.
    EXPECT_GT(Screen(level->GetHexGroundWorldPosition(0, 2)).x - Centre().x, topBefore + 1.0f);

    harness.Release();
    harness.StepFrames(1);
    EXPECT_TRUE(input->IsGroundAniming());
    // 50 more degrees at 120 per second.
    harness.StepSeconds(50.0 / 120.0 - 0.05);
    EXPECT_TRUE(input->IsGroundAniming());
    EXPECT_LT(BoardAngle(), 120.0f);
    // The snap takes 50 / 120, about 0.417 s. The checks stand roughly 0.05 s before and after its
    // end, which leaves room for whole frames.
    harness.StepSeconds(0.1);
    EXPECT_FALSE(input->IsGroundAniming());
    EXPECT_NEAR(BoardAngle(), 120.0f, 1e-2f);
}

TEST_F(HexGameInputTurnTest, SmallTurnSpringsBackAndCounterTurnsGoToMinusOneEighty) {
    Boot(InputBoard());
    // 4 degrees: back to where the gesture began.
    Turn(CellScreen(1, 2), {1.0f, 0.0f}, 20.0f);
    // 20 pixels × 0.2 = 4 degrees, under the 5 at which a turn is completed. The sum can still be
    // read after the release.
    EXPECT_NEAR(input->SumRot(), 4.0f, 1e-3f);
    harness.StepSeconds(0.2);
    EXPECT_NEAR(OffSixty(BoardAngle()), 0.0f, 1e-2f);
    // OffSixty would also accept 60, so this line asks for 0 itself. The added 0.001 carries an
    // angle just under 360, such as 359.9995, over to 0.0005.
    EXPECT_NEAR(Mod360(BoardAngle() + 0.001f), 0.0f, 1e-2f);
    // Down the left side is counter-clockwise: -130 degrees snaps to -180.
    const glm::vec2 left = CellScreen(2, 0);
    ASSERT_LT(left.x, Centre().x);
    Turn(left, {0.0f, 1.0f}, 650.0f);
    EXPECT_FALSE(input->IsClockwise());
    EXPECT_FALSE(input->IsHorizontal());
    // 650 pixels × 0.2 = 130, negative because the turn is counter-clockwise. That is 10 past
    // -120, so the snap goes on to -180.
    EXPECT_NEAR(input->SumRot(), -130.0f, 1e-2f);
    harness.StepSeconds(0.6);
    EXPECT_FALSE(input->IsGroundAniming());
    // Euler angles are read in 0..360, where -180 appears as 180.
    EXPECT_NEAR(BoardAngle(), 180.0f, 1e-2f);
}

TEST_F(HexGameInputTurnTest, TapOnACellTurnsNothing) {
    Boot(InputBoard());
    const glm::vec3 cellBefore = level->GetHexGroundWorldPosition(1, 2);
    harness.Tap(CellScreen(1, 2));
    EXPECT_EQ(input->SumRot(), 0.0f);
    // A snap started by mistake would get two frames to show itself here.
    harness.StepFrames(2);
    EXPECT_FALSE(input->IsGroundAniming());
    EXPECT_NEAR(glm::distance(level->GetHexGroundWorldPosition(1, 2), cellBefore), 0.0f, 1e-5f);
    // Under 10 pixels of drag the turn never starts.
    Turn(CellScreen(1, 2), {1.0f, 0.0f}, 9.0f);
    EXPECT_FALSE(input->IsGroundRotateStart());
    EXPECT_EQ(input->SumRot(), 0.0f);
}

TEST_F(HexGameInputTurnTest, PressDuringTheSnapDoesNothing) {
    Boot(InputBoard());
    Turn(CellScreen(1, 2), {1.0f, 0.0f}, 350.0f);
    // The release at 70 degrees leaves 50 to turn, about 0.42 s, so the whole gesture below falls
    // inside the snap.
    ASSERT_TRUE(input->IsGroundAniming());
    HexHeap* heap = level->GetSelectorHexHeap(0);
    const glm::vec3 rest = heap->GetNode().LocalPosition();
    harness.Press(HeapScreen(0));
    harness.StepFrames(1);
    EXPECT_EQ(input->SelectedHeap(), nullptr);
    EXPECT_NEAR(glm::distance(heap->GetNode().LocalPosition(), rest), 0.0f, 1e-5f);
    harness.DragTo(HeapScreen(0) + glm::vec2(0.0f, -200.0f));
    harness.StepFrames(1);
    harness.Release();
    harness.StepFrames(1);
    harness.StepSeconds(0.5);
    EXPECT_FALSE(input->IsGroundAniming());
    // The snap still ends on the target it had at release, 70 + 50, as if the second gesture had
    // not been made.
    EXPECT_NEAR(BoardAngle(), 120.0f, 1e-2f);
    EXPECT_EQ(level->GetSelectorHexHeap(0), heap);
}

TEST_F(HexGameInputTurnTest, TurnedBoardStillTakesDropsWhereTheCellsNowAre) {
    Boot(InputBoard());
    Turn(CellScreen(1, 2), {1.0f, 0.0f}, 300.0f);  // 60 degrees
    harness.StepSeconds(0.5);
    ASSERT_NEAR(BoardAngle(), 60.0f, 1e-2f);
    // CellScreen goes through the board root's transform, so it aims at where (3, 2) is after the
    // turn; the drop must still arrive under the same row and column.
    DragHeapTo(0, CellScreen(3, 2));
    EXPECT_TRUE(level->Model().HasHexHeap(3, 2));
}

// ---- Video cells ------------------------------------------------------------------------------

TEST_F(HexGameInputTest, VideoCellOpensAfterTheRewardAndShowsTheToastLater) {
    Boot(InputBoard());
    harness.Tap(CellScreen(0, 4));
    ASSERT_EQ(rewards.videos.size(), 1u);
    EXPECT_EQ(rewards.videos[0].type, "视频解锁格子");
    // The offer carries the level number given by the input host, 7, although the board was loaded
    // as level 1.
    EXPECT_EQ(rewards.videos[0].level, 7);
    EXPECT_EQ(rewards.videos[0].gameMode, 1);
    EXPECT_FALSE(input->IsGroundRotateActive());
    EXPECT_FALSE(input->IsGroundAniming());
    EXPECT_EQ(level->GetHexGround({0, 4})->GetGroundType(), GroundType::Video);

    // The kept callback is called directly and no frame follows, so the checks below show that the
    // cell opens within the call.
    rewards.pending[0]();
    EXPECT_EQ(inputHost.watchedVideos, 1);
    // The model and the ground on screen keep the type separately, and both must change.
    EXPECT_EQ(level->Model().GetHexGround({0, 4})->mGroundType, GroundType::Normal);
    EXPECT_TRUE(level->GetHexGround({0, 4})->IsNormalGround());
    // The two steps bracket the toast: nothing after 0.09 s, shown by 0.11 s.
    harness.StepSeconds(0.09);
    EXPECT_TRUE(inputHost.tips.empty());
    harness.StepSeconds(0.02);
    ASSERT_EQ(inputHost.tips.size(), 1u);
    EXPECT_EQ(inputHost.tips[0], "解锁地图格子成功!");
    // The opened cell takes a drop at once.
    DragHeapTo(0, CellScreen(0, 4));
    EXPECT_TRUE(level->Model().HasHexHeap(0, 4));
}

TEST_F(HexGameInputTest, VideoCellSharesWithoutAVideoAndIgnoresALateSecondReward) {
    Boot(InputBoard());
    rewards.videoOk = false;
    harness.Tap(CellScreen(0, 4));
    // The second tap comes before any reward is completed, so two callbacks now wait for the same
    // cell.
    harness.Tap(CellScreen(0, 4));
    ASSERT_EQ(rewards.shares.size(), 2u);
    EXPECT_EQ(rewards.shares[0], "kUnlockGrid");
    EXPECT_TRUE(rewards.videos.empty());
    rewards.pending[0]();
    // The cell is already open when this callback arrives. The watch is counted again, giving 2,
    // but no second toast follows, even after 0.3 s.
    rewards.pending[1]();
    harness.StepSeconds(0.3);
    EXPECT_EQ(inputHost.watchedVideos, 2);
    EXPECT_EQ(inputHost.tips.size(), 1u);
    // A press on a score cell is a board turn, not an offer.
    rewards.videoOk = true;
    harness.Tap(CellScreen(0, 2));
    EXPECT_TRUE(rewards.videos.empty());
    EXPECT_EQ(rewards.shares.size(), 2u);
}

// ---- The first tutorial -----------------------------------------------------------------------

TEST_F(HexGameInputTest, FirstTutorialTakesOnlyItsHeapOntoItsCell) {
    Boot(InputBoard());
    // Step 1 expects the heap of slot 1 on tutorialTargets[1], which is (4, 1).
    inputHost.tutorialStep = 1;
    // Slot 0 is not this step's heap.
    harness.Press(HeapScreen(0));
    harness.StepFrames(1);
    EXPECT_EQ(input->SelectedHeap(), nullptr);
    harness.Release();
    harness.StepFrames(1);
    // No board turn either.
    harness.Press(CellScreen(1, 2));
    harness.StepFrames(1);
    EXPECT_FALSE(input->IsGroundRotateActive());
    harness.Release();
    harness.StepFrames(1);
    // Slot 1 onto another cell: back it goes; the target is remembered but not lit.
    HexHeap* heap = level->GetSelectorHexHeap(1);
    harness.Press(HeapScreen(1));
    harness.StepFrames(1);
    ASSERT_EQ(input->SelectedHeap(), heap);
    harness.DragTo(CellScreen(3, 2));
    harness.StepFrames(1);
    EXPECT_EQ(input->HighLightGround(), level->GetHexGround({3, 2}));
    EXPECT_EQ(level->GetHexGround({3, 2})->CurrentColor(), HexGround::mNormalColor);
    harness.Release();
    harness.StepFrames(1);
    EXPECT_FALSE(level->Model().HasHexHeap(3, 2));
    // The refused drop leaves the tutorial on step 1, so the same heap can be tried again below.
    EXPECT_TRUE(inputHost.initTutorialCalls.empty());
    // Onto the step's target (4, 1): dropped, and the tutorial moves to step 2.
    DragHeapTo(1, CellScreen(4, 1));
    EXPECT_TRUE(level->Model().HasHexHeap(4, 1));
    EXPECT_EQ(inputHost.initTutorialCalls, std::vector<int>{2});
}

}  // namespace
}  // namespace hex::test
