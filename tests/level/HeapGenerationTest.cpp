// Heap generation: allowed colours, probability entries, the draws of one heap, easy rows, the
// harder-row shift, and the distribution of colour counts and heights over many seeded rows.

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include "level/HexAppearAlg.h"
#include "ModelTestSupport.h"

namespace hex {
namespace {

using test::Cell;
using test::Heap;
using test::Level;
using test::ModelHarness;

// Deals rows of three heaps and checks the draws, colour lists and probability changes behind
// them. AllFrom gives the eight colours equal conditions, so a test can then alter single ones.
// GenSelectableHeaps does nothing while slots are filled, picks its probability entry by
// mSelectorAppearedCount and advances that count after a normal row, so tests clear the selector
// and set the count between rows. ScriptedRandom replays listed numbers and records the ranges
// asked for; SeededRandom feeds the statistics at the end.
ColorItemConfig AllFrom(int index, int score = 0) {
    ColorItemConfig c;
    for (ColorAppearItem* item : {&c.whiteItem, &c.greenItem, &c.redItem, &c.yellowItem,
                                  &c.blueItem, &c.purpleItem, &c.skyblueItem, &c.blackItem})
        *item = {index, score, 0};
    return c;
}

// Axial coordinates, shifted by the radius so that they start at 0. Radius 2 gives 19 cells, far
// more free ones than the two that bring easy rows below.
std::string Hexagon(int radius) {
    std::vector<std::string> cells;
    for (int r = -radius; r <= radius; ++r)
        for (int c = -radius; c <= radius; ++c)
            if (std::abs(r + c) <= radius) cells.push_back(Cell(r + radius, c + radius));
    return Level(cells, {});
}

// A colour opens when n + 1 reaches index or s reaches score: index 5 opens at n = 4, score 30 at
// s = 30. Index 0 keeps it shut even at n = 100, and a negative score turns the second route off.
TEST(HexAppearAlg, ColourRule) {
    struct Case {
        int index, score, n, s;
        bool ok;
    };
    const Case cases[] = {
        {5, 30, 3, 0, false},     {5, 30, 4, 0, true}, {5, 30, 0, 30, true}, {5, 30, 0, 29, false},
        {0, 0, 100, 1000, false}, {1, 0, 0, 0, true},  {3, -5, 1, 0, false}, {3, -5, 2, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexAppearAlg::IsOK(c.index, c.score, c.n, c.s), c.ok)
            << c.index << "," << c.score << " n=" << c.n;
}

TEST(HexAppearAlg, AllowedColoursInOrderWithDifficultyAdjustments) {
    ColorItemConfig config = AllFrom(1);
    std::vector<ColorProbability> probs(40);
    // Holds pointers, so later edits to config take effect without rebuilding it.
    LevelValueConfig level{&config, &probs};
    std::vector<int> colours;
    HexAppearAlg::GetHexColorTypes(colours, level, 0, {});
    EXPECT_EQ(colours, (std::vector<int>{3, 1, 2, 4, 5, 6, 7, 8}));

    config.whiteItem = {5, 0, 1};
    config.skyblueItem = {1, 0, 7};
    config.blackItem = {10, 0, 8};
    config.greenItem = {5, 0, 2};  // never adjusted
    // The call must replace the list: colours still holds all eight from above, which would make a
    // closed colour look allowed.
    auto has = [&](int n, AppearContext ctx, int colour) {
        HexAppearAlg::GetHexColorTypes(colours, level, n, ctx);
        return std::find(colours.begin(), colours.end(), colour) != colours.end();
    };
    const AppearContext keep{};
    EXPECT_FALSE(has(2, keep, 1));
    // Black's index 10 drops by less as videoRate grows: 4 at 0.1, 3 at 0.25, 2 at 0.3, 1 at 0.4.
    // It therefore opens at n = 5, 6, 7 and 8, and each pair of checks sits on both sides of that
    // edge.
    AppearContext inc{0, DifficultValue::Increase, 0.1f, 0};
    EXPECT_TRUE(has(2, inc, 1));   // white index 5 - 2
    EXPECT_FALSE(has(2, inc, 2));  // green keeps its table value
    EXPECT_TRUE(has(5, inc, 8));   // v < 0.2: black index 10 - 4
    EXPECT_FALSE(has(4, inc, 8));
    inc.videoRate = 0.25f;
    EXPECT_FALSE(has(5, inc, 8));
    EXPECT_TRUE(has(6, inc, 8));
    inc.videoRate = 0.3f;  // 3 videos / 10 falls in the 0.3 band
    EXPECT_TRUE(has(7, inc, 8));
    EXPECT_FALSE(has(6, inc, 8));
    inc.videoRate = 0.4f;
    EXPECT_FALSE(has(7, inc, 8));
    EXPECT_TRUE(has(8, inc, 8));
    const AppearContext dec{0, DifficultValue::Decrease, 0, 2};
    EXPECT_FALSE(has(1, dec, 7));  // skyblue index 1 + 2, score 0 + 20
    EXPECT_TRUE(has(2, dec, 7));
    EXPECT_TRUE(has(0, AppearContext{20, DifficultValue::Decrease, 0, 2}, 7));
}

TEST(HexAppearAlg, ProbabilityIndexFoldsAndCountThresholds) {
    // Past 39 the table repeats from 15 in a cycle of 25 entries: n maps to 15 + (n - 40) % 25. So
    // 64 gives 15 + 24 = 39 and 65 is back at 15.
    const std::pair<int, int> folds[] = {{0, 0},   {39, 39}, {40, 15}, {41, 16},
                                         {64, 39}, {65, 15}, {89, 39}, {90, 15}};
    for (auto [n, entry] : folds) EXPECT_EQ(HexAppearAlg::CalculateNewIndex(n, 39, 15), entry) << n;
    EXPECT_EQ(HexAppearAlg::CalculateNewIndex(4, 3), 2);  // default repeat index 2
    EXPECT_EQ(HexAppearAlg::CalculateNewIndex(5, 3), 3);

    std::vector<ColorProbability> probs(40);
    for (int i = 0; i < 40; ++i) probs[static_cast<std::size_t>(i)].oneColor = i;
    ColorItemConfig config;
    LevelValueConfig level{&config, &probs};
    EXPECT_EQ(HexAppearAlg::GetColorProbability(level, 64).oneColor, 39);
    EXPECT_EQ(&HexAppearAlg::GetColorProbability(level, 65), &probs[15]);

    // The draw is held against running sums, 70 and 70 + 20 = 90: below 70 is one colour, 70 to 89
    // two, from 90 three.
    test::ScriptedRandom rnd({69, 70, 89, 90, 99});
    const ColorProbability p{70, 20, 10};
    for (int expected : {1, 2, 2, 3, 3}) EXPECT_EQ(HexAppearAlg::GetColorCount(p, rnd), expected);
    EXPECT_EQ(rnd.asked[0], (std::pair<int, int>{0, 100}));
}

// In the first heap 95 means three colours, and the index draws 0, 0, 1, 1, 2 drop their repeats.
// Height 6 splits into 2, 3 and the remaining 1, which through the list 3, 1, 2 gives 3,3,1,1,1,2.
TEST(HeapGeneration, OneRowDrawsInTheGivenOrder) {
    // Level 1 of the fixture table offers red, white and green at generation 0 with (70, 20, 10).
    test::ScriptedRandom rnd({95, 0, 0, 1, 1, 2, 6, 2,
                              3,                  // three colours: indices 0, 1, 2; h 6, a 2, b 3
                              75, 1, 1, 2, 4, 3,  // two colours: i 1, j redrawn to 2; h 4, a 3
                              0, 2, 2});          // one colour: i 2, h 2
    ModelHarness m(Hexagon(2), &rnd);
    m->GenSelectableHeaps(false);
    EXPECT_EQ(m->AppearColorTypeList(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(m->Selector().GetHeap(0), (std::vector<int>{3, 3, 1, 1, 1, 2}));
    EXPECT_EQ(m->Selector().GetHeap(1), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(m->Selector().GetHeap(2), (std::vector<int>{2, 2}));
    EXPECT_TRUE(rnd.Exhausted());
    // Ranges exclude their upper end and keep a tile for each later colour: at height 6 the first
    // of three takes 1 to 4, and with 4 tiles left the second takes 1 to 3.
    const std::vector<std::pair<int, int>> asked{
        {0, 100}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {3, 7},   {1, 5}, {1, 4},
        {0, 100}, {0, 3}, {0, 3}, {0, 3}, {2, 7}, {1, 4}, {0, 100}, {0, 3}, {2, 7}};
    EXPECT_EQ(rnd.asked, asked);
    EXPECT_EQ(m->mSelectorAppearedCount, 1);
    m->GenSelectableHeaps(false);  // slots still filled: nothing
    EXPECT_EQ(m->mSelectorAppearedCount, 1);
}

// With one colour in the list, a count of three (95) or two (80) must fall back to one, or the
// redraw for a different index would never end. Each heap then uses three draws: count, index,
// height.
TEST(HeapGeneration, ColourCountsFallBackWhenTheListIsShort) {
    // A table allowing only red makes every heap one colour whatever the count drawn.
    test::ScriptedRandom rnd({95, 0, 4, 80, 0, 3, 10, 0, 6});
    ModelHarness m(Hexagon(2), &rnd);
    (*m.tables.GetConfig(1).itemConfig) = AllFrom(0);
    m.tables.GetConfig(1).itemConfig->redItem = {1, 0, 3};
    m->GenSelectableHeaps(false);
    EXPECT_EQ(m->Selector().GetHeap(0), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(m->Selector().GetHeap(1), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(m->Selector().GetHeap(2), (std::vector<int>(6, 3)));
    EXPECT_TRUE(rnd.Exhausted());
}

// The shift is written into the table, so it piles up when a later generation reaches the same
// entry. The sum stays 100: rate 0.15 changes the shares by -3, -2, +5, rate 0.05 by -3, -3, +6,
// and rate 0.2 by -2, -2, +4.
TEST(HeapGeneration, IncreaseShiftsTheLoadedEntryAndAccumulates) {
    ModelHarness m(Hexagon(2));
    std::vector<ColorProbability>& list = *m.tables.GetConfig(1).colorProbList;
    list[15] = {70, 20, 10};
    list[16] = {70, 20, 10};
    DifficuleInfo info;
    info.videoRate = 0.15f;
    m->SetDifficulty(DifficultValue::Increase, info, DifficultyTuning{});
    m->mSelectorAppearedCount = 15;
    m->GenSelectableHeaps(false);
    EXPECT_EQ(list[15], (ColorProbability{70, 20, 10}));  // below generation 16
    m->Selector().Clear();
    m->GenSelectableHeaps(false);
    EXPECT_EQ(list[16], (ColorProbability{67, 18, 15}));
    m->mSelectorAppearedCount = 41;  // folds onto entry 16 again
    m->Selector().Clear();
    m->GenSelectableHeaps(false);
    EXPECT_EQ(list[16], (ColorProbability{64, 16, 20}));

    info.videoRate = 0.05f;
    m->SetDifficulty(DifficultValue::Increase, info, DifficultyTuning{});
    m->mSelectorAppearedCount = 16;
    m->Selector().Clear();
    m->GenSelectableHeaps(false);
    EXPECT_EQ(list[16], (ColorProbability{61, 13, 26}));
    info.videoRate = 0.2f;
    m->SetDifficulty(DifficultValue::Increase, info, DifficultyTuning{});
    m->mSelectorAppearedCount = 16;
    m->Selector().Clear();
    m->GenSelectableHeaps(false);
    EXPECT_EQ(list[16], (ColorProbability{59, 11, 30}));
}

TEST(HeapGeneration, EasyRowsFromColoursNextToFreeCells) {
    // Four Normal cells, two heaps: two free cells. (0,1) is frozen and does not count.
    test::ScriptedRandom rnd({50, 1, 3, 50, 0, 2, 50, 1, 6});
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(1, 1, 3, 20), Cell(1, -1)},
                         {Heap(0, 0, "[5,5,4]"), Heap(0, 1, "[6,6]", 2)}),
                   &rnd);
    m->GenSelectableHeaps(false);
    EXPECT_TRUE(m->mBecomeEasyUsed);
    // One entry per pair of heap and free neighbour, so 4, the last tile of [5,5,4], is listed for
    // both (1,0) and (1,-1). The frozen heap's 6 is left out.
    EXPECT_EQ(m->AppearColorTypeList(), (std::vector<int>{4, 4}));  // (0,0) next to both free cells
    EXPECT_EQ(m->Selector().GetHeap(0), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(m->Selector().GetHeap(2), (std::vector<int>(6, 4)));
    EXPECT_EQ(m->mSelectorAppearedCount, 0);
    EXPECT_EQ(m.events.Of(LevelEventType::RowDealt).back().value, 1);
}

TEST(HeapGeneration, EasyRowOncePerLevelAndAfterRevive) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(5, 5)}, {Heap(0, 0, "[2]")}));
    m->GenSelectableHeaps(false);
    EXPECT_EQ(m->mSelectorAppearedCount, 0);  // easy: 2 free cells
    // The same two cells are still free, so the next row is normal because the grant is spent, not
    // because the board changed.
    m->Selector().Clear();
    m->GenSelectableHeaps(false);
    EXPECT_EQ(m->mSelectorAppearedCount, 1);  // granted once only

    // The end of a revive: an easy row at once, and the next row easy too.
    m->ReGenSelectorHeaps();
    EXPECT_EQ(m->mSelectorAppearedCount, 1);
    // Brings an easy row although the level's own is spent; dealing that row clears the flag.
    m->mNextWillEasyAfterRevive = true;
    m->Selector().Clear();
    m->GenSelectableHeaps(false);
    EXPECT_FALSE(m->mNextWillEasyAfterRevive);
    EXPECT_EQ(m->mSelectorAppearedCount, 1);
    for (int slot = 0; slot < 3; ++slot) {
        const auto& heap = m->Selector().GetHeap(slot);
        EXPECT_EQ(std::count(heap.begin(), heap.end(), 2),
                  static_cast<long>(heap.size()));  // the one heap next to a free cell
    }
}

// The two cells do not touch, so there is no colour to copy and three are drawn from 1 to 8. After
// 8, 1, 5 come count, index and height per heap: 0, 2, 2 is two tiles of colour 5.
TEST(HeapGeneration, RandomColoursWhenNoHeapStandsNextToAFreeCell) {
    test::ScriptedRandom rnd({8, 1, 5, 0, 2, 2, 0, 1, 3, 0, 2, 4});
    ModelHarness m(Level({Cell(0, 0), Cell(5, 5)}, {Heap(5, 5, "[1]", 2)}), &rnd);
    m->GenSelectableHeaps(false);
    EXPECT_EQ(m->AppearColorTypeList(), (std::vector<int>{8, 1, 5}));
    EXPECT_EQ(rnd.asked[0], (std::pair<int, int>{1, 9}));
    EXPECT_EQ(m->Selector().GetHeap(0), (std::vector<int>{5, 5}));
    EXPECT_EQ(m->Selector().GetHeap(1), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(m->Selector().GetHeap(2), (std::vector<int>{5, 5, 5, 5}));
}

TEST(HeapGeneration, BeginsFillSlotsAndHoldBackTheRow) {
    FolderTextResources res(test::FixturesDir());
    LevelData level1;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(res, 1, level1, error)) << error;
    ModelHarness m(ToJson(level1).dump());
    m->InitSelectors();
    EXPECT_EQ(m->Selector().GetHeap(0), (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(m->Selector().HasHeap(1));
    EXPECT_EQ(m->Selector().GetHeap(2), (std::vector<int>{3}));
    EXPECT_EQ(m->RowsDealt(), 0);
    EXPECT_EQ(m.events.Of(LevelEventType::BeginsPlaced).size(), 1u);
    // Slot 2 is still filled, so no row may follow. Running the scheduler before the check makes
    // sure that a count of 0 is not merely too early.
    m->DropHeap(0, {2, 2});
    m.scheduler.RunUntilIdle();
    EXPECT_EQ(m->RowsDealt(), 0);
    m->DropHeap(2, {0, 2});
    m.scheduler.RunUntilIdle();
    EXPECT_EQ(m->RowsDealt(), 1);
    EXPECT_EQ(m->Selector().GetValidCount(), 3);
}

// Chi-square statistic of observed counts against expected shares.
double ChiSquare(const std::vector<int>& observed, const std::vector<double>& share) {
    // The shares must sum to 1, and none may be 0, as each expected count is a divisor.
    double total = 0, chi = 0;
    for (int o : observed) total += o;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        const double e = total * share[i];
        chi += (observed[i] - e) * (observed[i] - e) / e;
    }
    return chi;
}

TEST(HeapGeneration, ColourCountsAndHeightsFollowTheTables) {
    // Seeded, so the statistics are fixed; the bounds sit at p < 1e-6 for the degrees of
    // freedom, far above what an unbiased generator gives and far below a wrong mapping.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        SeededRandom rnd(seed);
        ModelHarness m(Hexagon(3), &rnd);
        // Equal shares in every entry let rows of different generations be counted together.
        for (ColorProbability& p : *m.tables.GetConfig(1).colorProbList) p = {50, 30, 20};
        *m.tables.GetConfig(1).itemConfig = AllFrom(1);  // 8 colours
        std::vector<int> byColours(3, 0);
        std::array<std::vector<int>, 3> heights{std::vector<int>(7, 0), std::vector<int>(7, 0),
                                                std::vector<int>(7, 0)};
        for (int row = 0; row < 8000; ++row) {
            m->Selector().Clear();
            m->mSelectorAppearedCount = row % 40;
            m->GenSelectableHeaps(false);
            for (const auto& heap : m->Selector().GetArray()) {
                // A heap's colours are distinct and stacked in bands, so each change between
                // neighbours is one more colour.
                int bands = 1;
                for (std::size_t i = 1; i < heap.size(); ++i) bands += heap[i] != heap[i - 1];
                // Must stop the test on failure, because the height becomes an index below.
                ASSERT_GE(heap.size(), 2u);
                ASSERT_LE(heap.size(), 6u);
                ++byColours[static_cast<std::size_t>(bands - 1)];
                ++heights[static_cast<std::size_t>(bands - 1)][heap.size()];
            }
        }
        // The 24,000 heaps should split into 12,000, 7,200 and 4,800. Against 60/25/15 those
        // counts would score 400 + 240 + 400 = 1,040, well past the bound of 200 in the closing
        // check.
        EXPECT_LT(ChiSquare(byColours, {0.5, 0.3, 0.2}), 27.6);  // 2 degrees of freedom
        // Heights 2 to 6 are five equal buckets, so 4 degrees of freedom; the iterators skip
        // heights 0 and 1, which the asserts above rule out.
        for (int k = 0; k < 2; ++k)
            EXPECT_LT(ChiSquare(std::vector<int>(heights[k].begin() + 2, heights[k].end()),
                                {0.2, 0.2, 0.2, 0.2, 0.2}),
                      33.4);
        EXPECT_EQ(heights[2][2], 0);  // three colours need three tiles
        EXPECT_LT(ChiSquare(std::vector<int>(heights[2].begin() + 3, heights[2].end()),
                            {0.25, 0.25, 0.25, 0.25}),
                  30.7);
        // A wrong split shows: the counts against a 60/25/15 table are far out.
        EXPECT_GT(ChiSquare(byColours, {0.6, 0.25, 0.15}), 200);
    }
}

}  // namespace
}  // namespace hex
