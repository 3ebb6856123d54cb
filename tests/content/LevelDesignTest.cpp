// The level-design tool: the description language (drawings, targets, colours, chances), the
// designs it refuses, and that the committed data folder is exactly its output.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "level/GroundType.h"
#include "tools/leveldesign/ContentWriter.h"
#include "tools/leveldesign/CurveDesign.h"
#include "tools/leveldesign/LevelBuilder.h"

namespace hex {
namespace {

// A whole curve: the given outlines and one block for all levels with the given lines.
std::string Curve(const std::string& shapes, const std::string& block) {
    // One block spans levels 1-180 because a curve that stops early is refused; a test can then
    // build whichever level it likes from the same text.
    return shapes + "\nlevels 1-180\n" + block + "\nend\n";
}

// A character's position is its column c and its line is the drawing row t; the board row is t / 2
// - c / 2 in whole numbers. The 'o' at t = 2, c = 2 is therefore board cell (0, 2), and the 'V' at
// t = 2, c = 0 is (1, 0).
const char* const kSmallShape =
    "shape small\n"
    ". 2\n"
    " S\n"
    "V o\n"
    "end\n";

// Parses the whole curve, then builds one level of it. The && skips the build when parsing fails,
// so error still holds the parser's message and out is not touched.
bool Build(const std::string& text, int level, BuiltLevel& out, std::string& error) {
    CurveDesign design;
    return ParseCurveDesign(text, design, error) && BuildLevel(design, level, out, error);
}

TEST(LevelDesign, DrawingBecomesCellsInReadingOrder) {
    BuiltLevel b;
    std::string error;
    ASSERT_TRUE(
        Build(Curve(kSmallShape, "shape small\nscore 100\nlocks 0.5\ncolours R G\nprobs 0:100/0"),
              7, b, error))
        << error;
    // Each entry is row, column, type, value. The lock's value is its share of the target: 0.5 of
    // 100 gives 50.
    const std::vector<GroundData> expected = {
        {0, 0, 1, 1},   // '.'
        {-1, 2, 4, 2},  // '2': column 2 of drawing row 0 is board row -1
        {0, 1, 3, 50},  // 'S': half the score target
        {1, 0, 2, 1},   // 'V'
        {0, 2, 1, 1},   // 'o'
    };
    EXPECT_EQ(b.data.grounds, expected);
    ASSERT_EQ(b.data.inits.size(), 1u);
    const InitItem& heap = b.data.inits[0];
    EXPECT_EQ(heap.x, 0);
    EXPECT_EQ(heap.y, 2);
    EXPECT_EQ(heap.propType, 1);
    EXPECT_GE(heap.values.size(), 2u);
    EXPECT_LE(heap.values.size(), 5u);
    // The heap is drawn at random, so the test checks its size range and colours instead of exact
    // tiles. R and G are the two colours allowed, which gives tiles 2 and 3.
    for (int tile : heap.values)
        EXPECT_TRUE(tile == 2 || tile == 3) << "only first-row colours, got " << tile;
    EXPECT_EQ(b.data.target, (TargetInfo{100, 0, 0}));
    EXPECT_TRUE(b.data.begins.empty());

    // The same description draws the same heap; another seed may draw another one.
    BuiltLevel again;
    ASSERT_TRUE(
        Build(Curve(kSmallShape, "shape small\nscore 100\nlocks 0.5\ncolours R G\nprobs 0:100/0"),
              7, again, error));
    EXPECT_EQ(again.data, b.data);
}

TEST(LevelDesign, ExplicitHeapsFrozenHeapsAndBegins) {
    // Letters stand for heaps that the block spells out, here plain for the small 'a' and frozen
    // for the capital 'B', while '*' leaves the tiles to the generator.
    const std::string shapes = "shape s\na *\n B\n. .\nend\n";
    BuiltLevel b;
    std::string error;
    ASSERT_TRUE(
        Build(Curve(shapes,
                    "shape s\nfrozen all\nheap a 1 2 2\nheap B 5 5\ncolours Y\nprobs 0:100/0\n"
                    "begins 4 4 | | 4"),
              1, b, error))
        << error;
    ASSERT_EQ(b.data.inits.size(), 3u);
    EXPECT_EQ(b.data.inits[0], (InitItem{0, 0, 1, {1, 2, 2}}));
    EXPECT_EQ(b.data.inits[1].propType, 2);  // '*': a generated frozen heap
    // Y is the only colour listed, so a generated heap can hold nothing but tile 4.
    EXPECT_EQ(b.data.inits[1].values.front(), 4);
    EXPECT_EQ(b.data.inits[2], (InitItem{0, 1, 2, {5, 5}}));
    // "frozen all" turns the number of frozen heaps on the board into the target: '*' and 'B' make
    // 2.
    EXPECT_EQ(b.data.target, (TargetInfo{0, 2, 0}));
    // The empty part between the two bars is kept as an empty heap, so the third entry stays in
    // the third slot.
    EXPECT_EQ(b.data.begins, (std::vector<std::vector<int>>{{4, 4}, {}, {4}}));
}

TEST(LevelDesign, ColoursAndChances) {
    BuiltLevel b;
    std::string error;
    // The number after @ is the index at which a colour opens, and s marks a score: G@5 has an
    // index only, W@s40 a score only, and K@8/s60 has both. A bare R opens at index 1.
    ASSERT_TRUE(Build(Curve(kSmallShape,
                            "shape small\nscore 100\nlocks 1\ncolours R G@5 W@s40 K@8/s60\n"
                            "probs 0:90/10 10:50/30"),
                      3, b, error))
        << error;
    const ColorItemConfig& c = b.colours;
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.redItem.index, 1);
    EXPECT_EQ(c.greenItem.index, 5);
    EXPECT_EQ(c.whiteItem.index, 999);  // the score alone opens it
    EXPECT_EQ(c.whiteItem.score, 40);
    EXPECT_EQ(c.blackItem.index, 8);
    EXPECT_EQ(c.blackItem.score, 60);
    // Colours left out never come: 0 where the difficulty cannot move the index, far away where
    // it can (white, skyblue, black).
    EXPECT_EQ(c.yellowItem.index, 0);
    EXPECT_EQ(c.skyblueItem.index, 999);
    EXPECT_EQ(c.skyblueItem.score, 0);
    EXPECT_EQ(c.purpleItem.hexItemValue, 6);

    ASSERT_EQ(b.probabilities.size(), 40u);
    EXPECT_EQ(b.probabilities[0], (ColorProbability{90, 10, 0}));
    // Rows between two knots are interpolated. Row 5 lies halfway from 90/10 to 50/30, which gives
    // 70 and 20, and the third chance is what remains of 100, here 10.
    EXPECT_EQ(b.probabilities[5], (ColorProbability{70, 20, 10}));
    EXPECT_EQ(b.probabilities[10], (ColorProbability{50, 30, 20}));
    // Past the last knot the chances stay level, so row 39 equals row 10.
    EXPECT_EQ(b.probabilities[39], (ColorProbability{50, 30, 20}));

    ASSERT_TRUE(Build(
        Curve(kSmallShape, "shape small\nscore 100\nlocks 1\ncolours R\nprobs 0:50/30\nease 25"), 3,
        b, error));
    // 50/30 leaves 20 for three colours. Ease 25 moves points to the single colour, from three
    // colours first: 20 empties that chance, the other 5 come out of 30, and the result is
    // 75/25/0.
    EXPECT_EQ(b.probabilities[0], (ColorProbability{75, 25, 0}))
        << "20 from three colours, then 5 from two";
    ASSERT_TRUE(Build(
        Curve(kSmallShape, "shape small\nscore 100\nlocks 1\ncolours R\nprobs 0:50/30\nease -10"),
        3, b, error));
    // A negative ease goes the other way: 10 points leave the single colour and join the
    // three-colour chance, so 50/30/20 becomes 40/30/30.
    EXPECT_EQ(b.probabilities[0], (ColorProbability{40, 30, 30}));
}

TEST(LevelDesign, PerLevelNumbersAndShapesInTurn) {
    const std::string shapes = "shape a\n.\nend\nshape b\n. .\nend\n";
    // Two shapes take turns, so odd levels get the one-cell outline and even levels the two-cell
    // one. The score runs in a line from 100 to 280 but lands on tens: level 3 would be about 102
    // and gets 100, level 90 about 189.5 and gets 190.
    const std::string block = "shape a b\nscore 100..280\ncolours R\nprobs 0:100/0";
    struct Case {
        int level;
        int score;
        std::size_t cells;
    };
    for (const Case& c :
         {Case{1, 100, 1}, Case{2, 100, 2}, Case{3, 100, 1}, Case{90, 190, 2}, Case{180, 280, 2}}) {
        SCOPED_TRACE(c.level);
        BuiltLevel b;
        std::string error;
        ASSERT_TRUE(Build(Curve(shapes, block), c.level, b, error)) << error;
        EXPECT_EQ(b.data.target.score, c.score);
        EXPECT_EQ(b.data.grounds.size(), c.cells);
    }
}

// Eleven columns, twelve drawing rows: deep enough to stay as drawn, too wide for the camera.
std::string WideBlock() {
    std::string rows;
    // Even rows fill columns 0, 2 .. 10 and odd rows columns 1, 3 .. 9, which keeps each mark on
    // the honeycomb. A slip here would trigger the "off the honeycomb" refusal instead of the
    // camera one.
    for (int t = 0; t < 12; ++t) rows += t % 2 == 0 ? ". . . . . .\n" : " . . . . .\n";
    return rows;
}

// A strip is built turned nearer square: the same cells in the same order with the same marks,
// every neighbour still a neighbour, the first column 0; an outline square enough stays as drawn.
TEST(LevelDesign, StripsAreTurnedNearerSquare) {
    const char* strip =
        "shape strip\n"
        ". . . 2 . . .\n"
        " . o . . S .\n"
        "V . . . . . .\n"
        "end\n";
    const std::string block = "shape strip\nscore 100\nlocks 0.5\ncolours R G\nprobs 0:100/0";
    BuiltLevel b;
    std::string error;
    ASSERT_TRUE(Build(Curve(strip, block), 1, b, error)) << error;
    // As drawn: row t // 2 - c // 2, column c, in reading order.
    std::vector<GroundData> drawn;
    const char* rows[] = {". . . 2 . . .", " . o . . S .", "V . . . . . ."};
    // The position in the string is the column, spaces are skipped, and each mark is stored as a
    // plain cell because only places and order are compared later.
    for (int t = 0; t < 3; ++t)
        for (int c = 0; rows[t][c] != '\0'; ++c)
            if (rows[t][c] != ' ') drawn.push_back({t / 2 - c / 2, c, 1, 1});
    LevelData asDrawn;
    asDrawn.grounds = drawn;
    // Guards the test itself: unless the drawn strip is clearly too long, the checks below would
    // prove nothing about turning.
    ASSERT_GT(OutlineAspect(CalculateLevelBounds(asDrawn)), 5.0f);

    const std::vector<GroundData>& built = b.data.grounds;
    ASSERT_EQ(built.size(), drawn.size());
    const float aspect = OutlineAspect(CalculateLevelBounds(b.data));
    EXPECT_LE(aspect, kMaxOutlineAspect);
    EXPECT_GT(aspect, 1.0f / kMaxOutlineAspect);
    // In these coordinates a cell has six neighbours: one step along the row, one along the
    // column, and the two diagonals where row and column change by opposite amounts.
    auto neighbours = [](const GroundData& a, const GroundData& c) {
        const int dr = c.x - a.x, dc = c.y - a.y;
        return (dr == 0 && std::abs(dc) == 1) || (dc == 0 && std::abs(dr) == 1) ||
               (dr == 1 && dc == -1) || (dr == -1 && dc == 1);
    };
    int minColumn = built[0].y;
    for (std::size_t i = 0; i < built.size(); ++i) {
        minColumn = std::min(minColumn, built[i].y);
        // Comparing the answer for each pair works in both directions: touching cells must still
        // touch, and cells that were apart must not become neighbours.
        for (std::size_t j = i + 1; j < built.size(); ++j)
            EXPECT_EQ(neighbours(built[i], built[j]), neighbours(drawn[i], drawn[j]))
                << "cells " << i << " and " << j;
    }
    EXPECT_EQ(minColumn, 0);
    // The marks travel with their cells: the board, the lock, the video cell and the heap. As
    // drawn the strip is 9 wide, more than the camera takes; turned it fits.
    EXPECT_EQ(built[3].type, 4);
    EXPECT_EQ(built[3].value, 2);
    EXPECT_EQ(built[11].type, 3);
    EXPECT_EQ(built[13].type, 2);
    ASSERT_EQ(b.data.inits.size(), 1u);
    EXPECT_EQ(b.data.inits[0].x, built[8].x);
    EXPECT_EQ(b.data.inits[0].y, built[8].y);

    // The small outline is square enough: built as drawn (DrawingBecomesCellsInReadingOrder).
    ASSERT_TRUE(Build(Curve(kSmallShape,
                            "shape small\nscore 100\nlocks 0.5\ncolours R G\nprobs "
                            "0:100/0"),
                      1, b, error));
    EXPECT_EQ(b.data.grounds[1].x, -1);
    EXPECT_EQ(b.data.grounds[1].y, 2);
}

TEST(LevelDesign, RefusesDesignsTheGameCannotPlay) {
    // A block that builds with kSmallShape. Many cases add a single line to it, so that line is
    // what the refusal must be about.
    const std::string ok = "shape small\nscore 100\nlocks 0.5\ncolours R G\nprobs 0:100/0";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"cell off the honeycomb",
         Curve("shape s\n .\nend\n", "shape s\nscore 10\ncolours R\nprobs 0:100/0"),
         "off the honeycomb"},
        {"unknown mark", Curve("shape s\n?\nend\n", "shape s\nscore 10\ncolours R\nprobs 0:100/0"),
         "unknown mark '?'"},
        {"wider than the camera",
         Curve("shape s\n" + WideBlock() + "end\n", "shape s\nscore 10\ncolours R\nprobs 0:100/0"),
         "the camera fits"},
        {"undefined heap",
         Curve("shape s\nq\nend\n", "shape s\nscore 10\ncolours R\nprobs 0:100/0"), "heap 'q'"},
        {"more boards than cells", Curve(kSmallShape, ok + "\nboard 2"), "asks for 2 boards"},
        {"more ice than heaps", Curve(kSmallShape, ok + "\nfrozen 1"), "and 1 frozen heaps"},
        {"locks without values",
         Curve(kSmallShape, "shape small\nscore 100\ncolours R\nprobs 0:100/0"),
         "score cells need"},
        {"no target", Curve("shape s\n.\nend\n", "shape s\ncolours R\nprobs 0:100/0"), "no target"},
        {"no colour in the first row",
         Curve(kSmallShape, "shape small\nscore 100\nlocks 1\ncolours R@3\nprobs 0:100/0"),
         "allow nothing in the first row"},
        {"four begins", Curve(kSmallShape, ok + "\nbegins 1 | 1 | 1 | 1"), "at most 3"},
        {"gap in the levels",
         std::string(kSmallShape) + "levels 1-100\n" + ok + "\nend\nlevels 102-180\n" + ok +
             "\nend\n",
         "do not continue the curve at level 101"},
        {"curve stops early", std::string(kSmallShape) + "levels 1-100\n" + ok + "\nend\n",
         "cover levels 1 to 180"},
        {"unknown keyword", Curve(kSmallShape, ok + "\nsize 3"), "unknown keyword \"size\""},
        {"list of the wrong length", Curve(kSmallShape, ok + "\nboard 0 0"),
         "lists 2 values for 180 levels"},
        {"unknown shape", Curve(kSmallShape, "shape large\nscore 1\ncolours R\nprobs 0:100/0"),
         "unknown shape \"large\""},
        {"chances over 100", Curve(kSmallShape, "shape small\nscore 1\ncolours R\nprobs 0:80/30"),
         "sum to at most 100"},
        {"first knot not at row 0",
         Curve(kSmallShape, "shape small\nscore 1\ncolours R\nprobs 3:80/10"), "generation 0"},
        {"unclosed drawing", "shape s\n.\n", "not closed"},
        {"heap letter of a mark", Curve(kSmallShape, ok + "\nheap o 1 2"), "a mark of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltLevel b;
        std::string error;
        EXPECT_FALSE(Build(c.text, 1, b, error));
        // Checking for part of the message makes sure the design was refused for the reason the
        // case names, not for some other mistake in its text.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A file that cannot be opened reads as an empty string, with no error raised. Binary mode keeps
// line endings as they are, which a byte-for-byte comparison needs.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The committed level files and colour tables are the tool's output for the committed
// description, byte for byte, and nothing else sits in the levels folder.
TEST(LevelDesign, CommittedDataIsTheToolsOutput) {
    // The process id keeps test runs going on at the same time out of each other's folder. It is
    // cleared first because a failed ASSERT returns before the clean-up at the end, so an old
    // folder may still be there.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("leveldesign_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    // The quotes keep paths with spaces in one piece when the shell splits the command.
    const std::string command =
        std::string("\"") + LEVELDESIGN_PATH + "\" --out \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::filesystem::path data(HEX_DATA_DIR);
    for (int level = 1; level <= 180; ++level) {
        const std::string name = "levels/level" + std::to_string(level) + ".json";
        const std::string built = ReadAll(out / name);
        // Without this check, a file absent from both folders would compare as equal, empty
        // against empty.
        ASSERT_FALSE(built.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps the contents of both files out of the failure
        // message.
        EXPECT_TRUE(built == ReadAll(data / name))
            << name << " differs from the tool's output: run leveldesign";
    }
    EXPECT_TRUE(ReadAll(out / "cfgs/value.json") == ReadAll(data / "cfgs/value.json"))
        << "cfgs/value.json differs from the tool's output: run leveldesign";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "levels"))
        files += entry.is_regular_file();
    // The loop has already matched 180 names, so a count of exactly 180 leaves no room for an
    // extra file.
    EXPECT_EQ(files, 180);
    std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace hex
