// Level files: strict reading, the file-form JSON, level-number mapping and the map bounds.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level/LevelData.h"
#include "level/TextResource.h"
#include "LevelTestSupport.h"

namespace hex {
namespace {

// Levels 2 and 1 are loaded into the same object, then a missing number is tried, so a success, a
// reuse and a failure share one reader.
TEST(LevelData, ReadsFixtureLevelWithAllParts) {
    FolderTextResources res(test::FixturesDir());
    LevelData level;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(res, 2, level, error)) << error;
    EXPECT_EQ(level.target.ToString(), "score:60,frozen:2,board:1");
    // The 37 cells lie in a 7 by 7 box that could hold 49, so the width and height below measure
    // the span of the coordinates, not the number of cells.
    EXPECT_EQ(level.grounds.size(), 37u);
    // This must be an ASSERT: with an empty list an EXPECT would let the test go on and index past
    // its end.
    ASSERT_EQ(level.inits.size(), 5u);
    EXPECT_EQ(level.inits[0].propType, 2);
    EXPECT_EQ(level.inits[0].values, (std::vector<int>{2, 2, 3, 3}));
    EXPECT_TRUE(level.begins.empty());
    EXPECT_EQ(level.GetWidth(), 7);
    EXPECT_EQ(level.GetHeight(), 7);

    // The object still holds level 2, whose begins were empty. The empty middle list must survive
    // reading, because it keeps the 3 in the third slot.
    ASSERT_TRUE(LoadLevelFile(res, 1, level, error)) << error;
    EXPECT_EQ(level.begins, (std::vector<std::vector<int>>{{1, 1, 2}, {}, {3}}));
    // A missing resource is reported by the return value and a message holding the path built from
    // the level number; nothing is thrown.
    EXPECT_FALSE(LoadLevelFile(res, 99, level, error));
    EXPECT_EQ(error, "level resource \"levels/level99\" not found");
}

TEST(LevelData, FileFormRoundTripsWithKeysInOrder) {
    FolderTextResources res(test::FixturesDir());
    LevelData level, again;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(res, 2, level, error)) << error;
    // Key order matters here: a plain nlohmann::json object sorts its keys, which would put
    // "grounds" before "target" and "type" before "x". The rfind from position 0 below can match
    // only at the start of the text, so it serves as a prefix test.
    const std::string text = ToJson(level).dump();
    EXPECT_EQ(
        text.rfind(
            R"({"target":{"score":60,"frozen":2,"board":1},"grounds":[{"x":0,"y":3,"type":4,"value":2})",
            0),
        0u)
        << text.substr(0, 120);
    EXPECT_NE(text.find(R"("inits":[{"x":3,"y":3,"propType":2,"values":[2,2,3,3]})"),
              std::string::npos);
    // Comparing whole objects also covers the parts that the two text checks don't look at.
    ASSERT_TRUE(ParseLevelData(text, again, error)) << error;
    EXPECT_EQ(again, level);
}

TEST(LevelData, OptionalPartsMayBeAbsentOrNull) {
    LevelData level;
    std::string error;
    // The target and begins are absent and inits is null; neither form may fail the read, and the
    // target then equals a default one.
    ASSERT_TRUE(ParseLevelData(R"({"grounds": [{"x": 0, "y": 0, "type": 2}], "inits": null})",
                               level, error))
        << error;
    EXPECT_EQ(level.target, TargetInfo{});
    EXPECT_TRUE(level.inits.empty());
    EXPECT_EQ(level.grounds[0].value, 0);  // not read for a Video cell
    // An unknown cell type is the builder's business (logged and skipped), not the reader's.
    EXPECT_TRUE(
        ParseLevelData(R"({"grounds": [{"x": 0, "y": 0, "type": 7, "value": 1}]})", level, error));
}

TEST(LevelData, RejectsBadTextsWithAClearMessage) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // expected prefix of the error
    };
    // Three numbers fail at different stages: 1e400 overflows a double, so the parser itself
    // refuses it; 1e30 parses, but as a float, so it is the wrong type; 99999999999 is an integer,
    // but too big for a 32-bit int. The 100000 nested brackets must end in an ordinary type error,
    // without exhausting the stack. In "four begins" the empty slots count too.
    const Case cases[] = {
        {"truncated", R"({"grounds": [{"x": 0, "y": 0, "ty)", "the level text is not valid JSON"},
        {"garbled", "\x01\xff{{", "the level text is not valid JSON"},
        {"empty", "", "the level text is not valid JSON"},
        {"not an object", "[1, 2]", "the level must be an object"},
        {"no grounds", R"({"target": {"score": 1}})", "missing member \"grounds\" in the level"},
        {"grounds not array", R"({"grounds": {}})", "the level.grounds must be an array"},
        {"bool as int", R"({"grounds": [{"x": true, "y": 0, "type": 1}]})",
         "the level.grounds[0].x must be an integer, got true"},
        {"float as int", R"({"grounds": [{"x": 1.5, "y": 0, "type": 1}]})",
         "the level.grounds[0].x must be an integer, got 1.5"},
        {"string type", R"({"grounds": [{"x": 0, "y": 0, "type": "1"}]})",
         "the level.grounds[0].type must be an integer"},
        {"missing type", R"({"grounds": [{"x": 0, "y": 0}]})",
         "missing member \"type\" in the level.grounds[0]"},
        {"coordinate range", R"({"grounds": [{"x": 200, "y": 0, "type": 1}]})",
         "the level.grounds[0].x 200 is outside -128..127"},
        {"huge int", R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 99999999999}]})",
         "the level.grounds[0].value is out of range"},
        {"target type", R"({"target": {"score": "10"}, "grounds": [{"x": 0, "y": 0, "type": 1}]})",
         "the level.target.score must be an integer"},
        {"tile colour",
         R"({"grounds": [{"x": 0, "y": 0, "type": 1}], "inits": [{"x": 0, "y": 0, "propType": 1, "values": [9]}]})",
         "tile colour 9 in the level.inits[0].values is outside 1..8"},
        {"empty heap",
         R"({"grounds": [{"x": 0, "y": 0, "type": 1}], "inits": [{"x": 0, "y": 0, "propType": 1, "values": []}]})",
         "the level.inits[0].values is empty"},
        {"no propType",
         R"({"grounds": [{"x": 0, "y": 0, "type": 1}], "inits": [{"x": 0, "y": 0, "values": [1]}]})",
         "missing member \"propType\""},
        {"deeply nested",
         "{\"grounds\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}",
         "the level.grounds[0] must be an object, got an array"},
        {"no cells", R"({"target": {"score": 10}, "grounds": []})", "the level has no cells"},
        {"number past a double", R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 1e400}]})",
         "the level text is not valid JSON"},
        {"float past an int", R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 1e30}]})",
         "the level.grounds[0].value must be an integer, got 1e+30"},
        {"long text of another script",
         R"({"grounds": ["x格子格子格子格子格子格子格子格子格子格子格子格子格子格子格子格子"]})",
         "the level"},
        {"four begins",
         R"({"grounds": [{"x": 0, "y": 0, "type": 1}], "begins": [[1], [], [], [2]]})",
         "the level.begins has 4 slots, at most 3"},
        {"begins not tiles", R"({"grounds": [{"x": 0, "y": 0, "type": 1}], "begins": [[1, "x"]]})",
         "the level.begins[0][1] must be an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level and error for each case keep an earlier message from satisfying a later
        // check.
        LevelData level;
        std::string error;
        EXPECT_FALSE(ParseLevelData(c.text, level, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // The parser quotes the text it stopped at; a long broken string is cut in the message.
    LevelData level;
    std::string error;
    // The string has a raw line break, which JSON forbids, and no closing quote. The input runs
    // past 50000 characters, yet the message may take at most 303 bytes.
    EXPECT_FALSE(ParseLevelData("{\"grounds\": \"" + std::string(50000, 'x') + "\n", level, error));
    EXPECT_EQ(error.rfind("the level text is not valid JSON", 0), 0u) << error;
    EXPECT_LE(error.size(), 303u);
}

TEST(LevelData, LoadedLevelCyclesAfterTheLast) {
    // Up to 180 a level maps to itself; after that 11..180 repeats, a cycle of 170 levels. So 350
    // is 169 steps past 181 and gives 180, while 521 is 340 steps past it, two full cycles, and
    // gives 11 again.
    const std::pair<int, int> cases[] = {{1, 1},     {180, 180}, {181, 11}, {182, 12},
                                         {350, 180}, {351, 11},  {521, 11}};
    for (auto [virtualLevel, real] : cases)
        EXPECT_EQ(CalculateLoadedLevel(virtualLevel), real) << virtualLevel;
    // The second argument is the level the cycle restarts from: 100..180 is 81 levels, so 261, 80
    // steps past 181, lands on 180.
    EXPECT_EQ(CalculateLoadedLevel(181, 100), 100);
    EXPECT_EQ(CalculateLoadedLevel(261, 100), 180);
}

TEST(LevelData, BoundsAndFrameOfTheCells) {
    LevelData level;
    // Three corner cells are enough to fix the box. Depth runs towards negative z, so the maximum
    // z is 0 and the minimum is -1.7320508.
    level.grounds = {{0, 0, 1, 1}, {0, 2, 1, 1}, {2, 0, 1, 1}};
    const LevelBounds b = CalculateLevelBounds(level);
    EXPECT_FLOAT_EQ(b.minX, 0);
    EXPECT_FLOAT_EQ(b.maxX, 1.5f);
    EXPECT_FLOAT_EQ(b.maxZ, 0);
    EXPECT_FLOAT_EQ(b.minZ, -1.7320508f);
    EXPECT_FLOAT_EQ(b.width, 1.5f);
    EXPECT_FLOAT_EQ(b.depth, 1.7320508f);
    // The frame sits at the middle of the box: (0 + 1.5) / 2 = 0.75 and (-1.7320508 + 0) / 2 =
    // -0.8660254.
    EXPECT_FLOAT_EQ(b.frameX, 0.75f);
    EXPECT_FLOAT_EQ(b.frameZ, -0.8660254f);
    // The frame is larger than the box of the cells, by 1 in x (1.5 + 1 = 2.5) and by 0.8660254 in
    // z.
    EXPECT_FLOAT_EQ(b.frameScaleX, 2.5f);
    EXPECT_FLOAT_EQ(b.frameScaleY, 0.01f);
    EXPECT_FLOAT_EQ(b.frameScaleZ, 1.7320508f + 0.8660254f);
    EXPECT_FLOAT_EQ(b.centerX, 0.75f);
    EXPECT_FLOAT_EQ(b.centerZ, -0.8660254f);
    // Both ends count: indices 0..2 give 2 - 0 + 1 = 3, although only three cells exist in all.
    EXPECT_EQ(level.GetWidth(), 3);
    EXPECT_EQ(level.GetHeight(), 3);

    // With no cells there is no minimum or maximum to take, so the sizes must come out as 0; the
    // inclusive count above must not turn an empty level into a width of 1.
    const LevelBounds none = CalculateLevelBounds(LevelData{});
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(LevelData{}.GetWidth(), 0);
}

}  // namespace
}  // namespace hex
