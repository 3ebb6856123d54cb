// Colour tables: strict reading and lookups that refer to the loaded entries.

#include <gtest/gtest.h>

#include "board/GameError.h"
#include "level/TextResource.h"
#include "level/ValueConfig.h"
#include "LevelTestSupport.h"

namespace hex {
namespace {

// A JSON array of identical valid entries, so that only its length matters to a case; a count of 0
// gives "[]".
std::string Probabilities(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"oneColor": 70, "twoColor": 20, "threeColor": 10})";
    return list + "]";
}

// A valid item used for every colour, so a case can spoil one item and leave the others good.
const char* kItem = R"({"index": 1, "score": 0, "hexItemValue": 1})";

std::string Config(const std::string& blackItem = kItem) {
    std::string c = R"({"level": 1)";
    for (const char* name : {"whiteItem", "greenItem", "redItem", "yellowItem", "blueItem",
                             "purpleItem", "skyblueItem"})
        c += std::string(", \"") + name + "\": " + kItem;
    return c + ", \"blackItem\": " + blackItem + "}";
}

TEST(ValueConfig, ReadsFixtureAndRefersToLoadedEntries) {
    FolderTextResources res(test::FixturesDir());
    ValueConfig config;
    std::string error;
    ASSERT_TRUE(LoadValueConfigFile(res, config, error)) << error;
    ASSERT_EQ(config.colorConfigs.size(), 3u);
    EXPECT_EQ(config.colorConfigs[0].yellowItem.index, 5);
    EXPECT_EQ(config.colorConfigs[0].yellowItem.score, 30);
    EXPECT_EQ(config.colorConfigs[1].blackItem.hexItemValue, 8);

    // Levels count from 1, so level 2 is entry 1. Comparing addresses shows that the lookup points
    // at the loaded entry and not at a copy.
    LevelValueConfig level2 = config.GetConfig(2);
    EXPECT_EQ(level2.itemConfig, &config.colorConfigs[1]);
    (*level2.colorProbList)[0].oneColor = 1;
    // The write through the lookup result is visible in the table, so the probability list is
    // shared as well.
    EXPECT_EQ(config.colorProbabilities[1][0].oneColor, 1);

    // The capture has to exist before the failing lookup for the log line to be caught.
    test::LogCapture log;
    // With three tables loaded, 4 is the first level past the end and 0 the first below the start.
    EXPECT_THROW(config.GetConfig(4), GameError);
    EXPECT_TRUE(log.Has("E no colour table for level 4"));
    EXPECT_THROW(config.GetConfig(0), GameError);
}

TEST(ValueConfig, RejectsBadTables) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Messages give the path to the bad member with indices from 0. The list of 39 is one short of
    // the minimum. The last item also lacks hexItemValue, but its score is expected to be reported
    // first.
    const Case cases[] = {
        {"truncated", R"({"colorConfigs": [)", "the colour table is not valid JSON"},
        {"garbled", "colorConfigs=1", "the colour table is not valid JSON"},
        {"missing probabilities", "{\"colorConfigs\": [" + Config() + "]}",
         "missing member \"colorProbabilities\""},
        {"missing configs", "{\"colorProbabilities\": []}", "missing member \"colorConfigs\""},
        {"short probability list",
         "{\"colorConfigs\": [], \"colorProbabilities\": [" + Probabilities(39) + "]}",
         "colorProbabilities[0] has 39 entries, at least 40"},
        {"probability as float",
         R"({"colorConfigs": [], "colorProbabilities": [[{"oneColor": 7.5, "twoColor": 1, "threeColor": 1}]]})",
         "colorProbabilities[0][0].oneColor must be an integer, got 7.5"},
        {"missing item", "{\"colorConfigs\": [{\"level\": 1}], \"colorProbabilities\": []}",
         "missing member \"whiteItem\" in colorConfigs[0]"},
        {"item score bool",
         "{\"colorConfigs\": [" + Config(R"({"index": 1, "score": false})") +
             "], \"colorProbabilities\": []}",
         "colorConfigs[0].blackItem.score must be an integer, got false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table and error for each case, so nothing carries over from the one before.
        ValueConfig config;
        std::string error;
        EXPECT_FALSE(ParseValueConfig(c.text, config, error));
        // rfind from position 0 is a prefix test: the error may go on with further detail after
        // the expected text.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // The same helpers with 40 probabilities must load, which shows that the rejections above come
    // from the spoiled part and not from the helpers' own text.
    ValueConfig ok;
    std::string error;
    EXPECT_TRUE(ParseValueConfig("{\"colorConfigs\": [" + Config() +
                                     "], \"colorProbabilities\": [" + Probabilities(40) + "]}",
                                 ok, error))
        << error;
}

}  // namespace
}  // namespace hex
