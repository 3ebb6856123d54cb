#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "TestLevel.h"
#include "board/HexAlg.h"

namespace hex {
namespace {

using test::Kind;
using test::RunQuery;
using test::Step;
using test::TestLevel;

struct HexAlgSelect : ::testing::Test {};

// Paths built by hand for the stages of the policy: final boards with chosen heaps, clears
// and step lists, against a level that supplies cell kinds and frozen neighbours.
struct PathTable {
    explicit PathTable(const IHexLevel& of) : level(&of) {}
    const IHexLevel* level;
    std::deque<HeapData> records;
    std::deque<BoardData> boards;
    std::deque<std::vector<StepInfo>> steps;
    std::vector<FinalPathInfo> paths;

    struct H {
        int r, c;
        std::vector<int> values;
    };
    FinalPathInfo& Add(std::vector<StepInfo> s, std::vector<H> heaps,
                       std::vector<Vector2Int> clears = {}) {
        BoardData& b = boards.emplace_back(level);
        for (auto& h : heaps) {
            HeapData& d = records.emplace_back();
            d.rowIndex = h.r, d.columnIndex = h.c;
            d.values.assign(h.values.begin(), h.values.end());
            b.datas.push_back(&d);
        }
        b.hasDismissPosList = !clears.empty();
        b.dismissPosList = clears;
        steps.push_back(std::move(s));
        return paths.emplace_back(&steps.back(), &b);
    }
};

TEST_F(HexAlgSelect, SingleStepsWithoutClearFollowTheOfferedColours) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> selector;
        int chosen;
    } cases[] = {
        {"nothing offered", {}, 0},
        {"no offered colour uncovered", {{5}, {}, {6}}, 0},
        {"only the second direction uncovers an offered colour", {{2, 1}}, 1},
        {"the first direction matches too", {{1}, {3}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLevel level;
        level.Cells(TestLevel::Hexagon(1)).Build();  // 7 cells, 5 free: both heaps multi-colour
        level.Heap(0, 0, {1, 2}).Heap(0, 1, {3, 2});
        level.selector = c.selector;
        // G[0] = (0,1) -> (0,0) uncovers 3; G[1] = (0,0) -> (0,1) uncovers 1.
        EXPECT_EQ(RunQuery(level).chosen, c.chosen);
    }
}

TEST_F(HexAlgSelect, WithFewFreeCellsTheDirectionThatEmptiesAHeapWins) {
    TestLevel level;
    level.Cell(0, 0).Cell(0, 1).Cell(0, 2).Cell(0, 3).Build();
    level.Heap(0, 0, {2}).Heap(0, 1, {1, 2});  // 2 free; A single-colour
    auto out = RunQuery(level);
    ASSERT_EQ(out.paths.size(), 2u);
    EXPECT_EQ(out.paths[out.chosen], (std::vector<StepInfo>{Step(0, 0, 0, 1)}));
}

TEST_F(HexAlgSelect, SingleStepClearPrefersTheSourceNextToBoardsThenIce) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Cell(-1, -1, Kind::Board).Cell(2, 0, Kind::Board);
    level.Build();
    // A=(0,0) and B=(1,0) each hold five 2s: either direction clears ten. Only (1,0) touches a
    // board, at (2,0); (-1,-1) is no neighbour of either.
    level.Heap(0, 0, std::vector<int>(5, 2)).Heap(1, 0, std::vector<int>(5, 2));
    auto out = RunQuery(level);
    ASSERT_EQ(out.paths.size(), 2u);
    // G[0] = (1,0) -> (0,0): its source touches the board at (2,0).
    EXPECT_EQ(out.paths[out.chosen][0].from(), (Vector2Int{1, 0}));
    EXPECT_EQ(out.chosen, 0);

    TestLevel other;
    other.Cells(TestLevel::Hexagon(2)).Cell(-1, 0, Kind::Board).Build();
    other.Heap(0, 0, std::vector<int>(5, 2)).Heap(1, 0, std::vector<int>(5, 2));
    auto out2 = RunQuery(other);
    EXPECT_EQ(out2.paths[out2.chosen][0].from(), (Vector2Int{0, 0}));
    EXPECT_EQ(out2.chosen, 1);
}

TEST_F(HexAlgSelect, ASourceClearedAwayUncoversNothing) {
    // G[0] moves the 2 off (0,0), uncovering ten 3s that clear the source away.
    struct Case {
        int offered;
        int chosen;
    } cases[] = {{1, 1}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        TestLevel level;
        level.Cells(TestLevel::Hexagon(2)).Build();
        std::vector<int> s(10, 3);
        s.push_back(2);
        level.Heap(0, 1, {1, 2}).Heap(0, 0, s);
        level.selector = {{c.offered}};
        EXPECT_EQ(RunQuery(level).chosen, c.chosen);
    }
}

TEST_F(HexAlgSelect, ClearNextToAWoodenBoardBeatsMoreClears) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Cell(-3, 1, Kind::Board).Build();
    BoardData start(&level);
    PathTable t(level);
    // Two clears of 25 tiles in all, nowhere near a board.
    t.Add({Step(0, 0, 0, 1, 10), Step(1, 0, 1, 1, 15)}, {{0, 0, {1}}}, {{0, 1}, {1, 1}});
    // One clear of 10 at (-2, 1), next to the board at (-3, 1).
    t.Add({Step(-2, 0, -2, 1), Step(-1, 1, -2, 1, 10)}, {{0, 0, {1}}}, {{-2, 1}});
    EXPECT_EQ(level.Alg().FindSuitablePathIndex(t.paths, start), 1);
}

TEST_F(HexAlgSelect, EqualPathsPlayTheOneRecordedFirst) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();
    BoardData start(&level);
    PathTable t(level);
    for (int i = 0; i < 3; ++i)
        t.Add({Step(0, 0, 0, 1), Step(0, 1, 1, 1, 10)}, {{0, 0, {2}}}, {{1, 1}});
    EXPECT_EQ(level.Alg().FindSuitablePathIndex(t.paths, start), 0);
}

TEST_F(HexAlgSelect, DismissCountLooksForItsPathInTheWholeInput) {
    TestLevel level;
    level.Cells(TestLevel::Hexagon(2)).Build();  // 19 cells: every final board is roomy
    BoardData start(&level);
    PathTable t(level);
    // Fewer cleared tiles, but the receiver cleared away while the giver stands: qualifies.
    t.Add({Step(0, 0, 0, 1), Step(0, 1, 1, 1, 10)}, {{0, 1, {4}}});
    // More cleared tiles; the receiver still stands, so they do not qualify.
    t.Add({Step(0, 0, 0, 1), Step(0, 1, 1, 1, 20)}, {{0, 1, {4}}, {1, 1, {3}}});
    t.Add({Step(0, 0, 0, 1), Step(0, 1, 1, 1, 20)}, {{0, 1, {4}}, {1, 1, {3}}});
    EXPECT_EQ(level.Alg().FindSuitablePathIndex(t.paths, start), 0);
}

TEST_F(HexAlgSelect, RestSpaceFallsBackToTheFirstPathOfItsInput) {
    TestLevel level;
    level.Cell(0, 0).Cell(0, 1).Cell(0, 2).Cell(0, 3).Cell(0, 4).Build();  // 5 Normal cells
    BoardData start(&level);
    PathTable t(level);
    // One clear each, equal tiles, no roomy paths: by free cells. The best group (1 free cell)
    // holds the second and third paths, and the stage answers the first path of its input.
    const std::vector<PathTable::H> five = {
        {0, 0, {1}}, {0, 1, {2}}, {0, 2, {3}}, {0, 3, {4}}, {0, 4, {5}}};
    const std::vector<PathTable::H> four(five.begin(), five.begin() + 4);
    t.Add({Step(0, 0, 0, 1), Step(0, 1, 0, 2, 10)}, five, {{0, 2}});
    t.Add({Step(0, 0, 0, 1), Step(0, 1, 0, 2, 10)}, four, {{0, 2}});
    t.Add({Step(0, 0, 0, 1), Step(0, 1, 0, 2, 10)}, four, {{0, 2}});
    EXPECT_EQ(level.Alg().FindSuitablePathIndex(t.paths, start), 0);
    // With a single best path, that path is chosen.
    t.paths.pop_back();
    EXPECT_EQ(level.Alg().FindSuitablePathIndex(t.paths, start), 1);
}

TEST_F(HexAlgSelect, JudgeLastStep) {
    struct Case {
        const char* name;
        std::vector<Vector2Int> cells;
        std::vector<std::pair<Vector2Int, int>> frozen;  // extra frozen heaps
        std::vector<int> source, target;
        int count;
        std::vector<Vector2Int> drops;
        bool reversed;
    } cases[] = {
        {"one free cell, single-colour source gives",
         {{0, 0}, {0, 1}, {0, 2}},
         {},
         {2},
         {1, 2},
         0,
         {},
         false},
        {"one free cell, multi-colour source: reverse",
         {{0, 0}, {0, 1}, {0, 2}},
         {},
         {1, 2},
         {2},
         0,
         {},
         true},
        {"one free cell, equal: the newer source receives",
         {{0, 0}, {0, 1}, {0, 2}},
         {},
         {2},
         {2},
         0,
         {{0, 1}, {0, 0}},
         true},
        {"one free cell, equal: the older source gives",
         {{0, 0}, {0, 1}, {0, 2}},
         {},
         {2},
         {2},
         0,
         {{0, 0}, {0, 1}},
         false},
        {"clear: more ice around the source",
         {{0, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 2}, {5, 5}, {6, 6}},
         {{{0, -1}, 3}, {{1, -1}, 2}, {{-1, 2}, 1}},
         {2},
         {2},
         10,
         {},
         true},
        {"clear: more ice around the target",
         {{0, 0}, {0, 1}, {-1, 2}, {5, 5}, {6, 6}},
         {{{-1, 2}, 1}},
         {2},
         {2},
         10,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLevel level;
        level.Cells(c.cells).Build();
        level.Heap(0, 0, c.source).Heap(0, 1, c.target);
        for (auto& [p, hits] : c.frozen) level.Heap(p.x, p.y, {7}, hits);
        level.Alg().mDropList.Reset();
        for (auto d : c.drops) level.Alg().mDropList.Add(d.x, d.y);
        EXPECT_EQ(level.Alg().JudgeLastStep(Step(0, 0, 0, 1, c.count)), c.reversed);
    }
}

TEST_F(HexAlgSelect, JudgeLastStepWithRoomLooksAtFullSurroundings) {
    // Plenty of free cells; the source is boxed in (all neighbours heaps or outside the level).
    TestLevel level;
    level.Cell(0, 0).Cell(0, 1).Cell(-1, 0).Cell(0, 2).Cell(5, 5).Cell(6, 6).Cell(7, 7).Build();
    level.Heap(0, 0, {2}).Heap(0, 1, {1, 2}).Heap(-1, 0, {4});
    // Source surrounded, target not; source single-colour: the source moves away.
    EXPECT_FALSE(level.Alg().JudgeLastStep(Step(0, 0, 0, 1)));
    // Target surrounded instead and single-colour: reversed.
    TestLevel other;
    other.Cell(0, 0).Cell(0, 1).Cell(0, -1).Cell(-1, 0).Cell(5, 5).Cell(6, 6).Cell(7, 7).Build();
    other.Heap(0, 0, {1, 2}).Heap(0, 1, {2}).Heap(0, -1, {4});
    EXPECT_FALSE(other.IsAroundFull({0, 0}));
    EXPECT_TRUE(other.IsAroundFull({0, 1}));
    EXPECT_TRUE(other.Alg().JudgeLastStep(Step(0, 0, 0, 1)));
}

}  // namespace
}  // namespace hex
