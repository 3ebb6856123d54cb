// The difficulty record: window of the last 10 levels, the verdicts, the stored form.

#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/GameError.h"
#include "level/DifficuleInfo.h"
#include "level/KeyValueStore.h"
#include "LevelTestSupport.h"

namespace hex {
namespace {

// Drives one difficulty record through level starts, watched videos and retries, and checks the
// resulting verdict. CalculateDiffcultValue moves the record to a level and slides its video
// window, so it runs before the Track calls, which add to the current level. Calling it again for
// the same level keeps the counts and judges them afresh. Later tests send the record through a
// key-value store and check what survives damaged text.
const DifficultyTuning kTuning;

// With no videos the level alone decides here. The window is filled with zero entries even for
// levels that were not visited.
TEST(DifficuleInfo, VerdictsAtTheThresholds) {
    DifficuleInfo info;
    EXPECT_EQ(info.CalculateDiffcultValue(9, kTuning), DifficultValue::Keep);
    EXPECT_EQ(info.CalculateDiffcultValue(10, kTuning), DifficultValue::Increase);
    EXPECT_FLOAT_EQ(info.videoRate, 0.0f);
    EXPECT_EQ(info.watchAdDict.size(), 10u);  // levels 1..10
    EXPECT_EQ(info.watchAdDict.at("10"), 0);
}

// The window spans ten levels ending at the current one. At 11 it holds 2 to 11 and sums to 4; at
// 12 it holds 3 to 12, loses level 2 and sums to 3, a rate of 3 / 10. Skipped levels do not cost
// older counts.
TEST(DifficuleInfo, WindowCarriesCountsOfTheLastTenLevels) {
    DifficuleInfo info;
    info.CalculateDiffcultValue(2, kTuning);
    info.TrackUserWatchVideo();  // level 2: drops out of the window at level 12
    info.CalculateDiffcultValue(3, kTuning);
    info.TrackUserWatchVideo();
    info.CalculateDiffcultValue(8, kTuning);
    info.TrackUserWatchVideo();
    info.CalculateDiffcultValue(11, kTuning);
    info.TrackUserWatchVideo();
    EXPECT_EQ(info.GetLatestWatchVideoCount(), 4);
    EXPECT_EQ(info.CalculateDiffcultValue(12, kTuning), DifficultValue::Increase);
    EXPECT_EQ(info.GetLatestWatchVideoCount(), 3);
    EXPECT_FLOAT_EQ(info.videoRate, 0.3f);
    EXPECT_EQ(info.watchAdDict.count("2"), 0u);
    EXPECT_EQ(info.watchAdDict.at("3"), 1);

    info.TrackUserWatchVideo();
    info.TrackUserWatchVideo();
    EXPECT_EQ(info.CalculateDiffcultValue(12, kTuning), DifficultValue::Keep);  // 5 videos: 0.5
    EXPECT_FLOAT_EQ(info.videoRate, 0.3f);  // kept from the last Increase
}

// At a rate of 0.5 the retries decide: four leave Keep, the fifth gives Decrease. CalculateTimes
// is 1 at that fifth retry and 2 at the sixth.
TEST(DifficuleInfo, ReplaysWithVideosMakeItEasier) {
    DifficuleInfo info;
    info.CalculateDiffcultValue(20, kTuning);
    for (int i = 0; i < 5; ++i) info.TrackUserWatchVideo();
    for (int i = 0; i < 4; ++i) info.TrackUserRetry();
    EXPECT_EQ(info.CalculateDiffcultValue(20, kTuning),
              DifficultValue::Keep);  // 5 videos: rate 0.5
    info.TrackUserRetry();
    EXPECT_EQ(info.CalculateDiffcultValue(20, kTuning), DifficultValue::Decrease);
    EXPECT_EQ(info.CalculateTimes(kTuning), 1);
    info.TrackUserRetry();
    EXPECT_EQ(info.CalculateDiffcultValue(20, kTuning), DifficultValue::Decrease);
    EXPECT_EQ(info.CalculateTimes(kTuning), 2);

    // Moving on resets the level's counters but keeps its videos in the window.
    EXPECT_EQ(info.CalculateDiffcultValue(21, kTuning), DifficultValue::Keep);
    EXPECT_EQ(info.reviveCount, 0);
    EXPECT_EQ(info.watchVideoCount, 0);
    EXPECT_EQ(info.watchAdDict.at("20"), 5);
}

// The current level's window entry is made by CalculateDiffcultValue. The flag decides what a
// missing one means: true logs and throws, false creates the entry and counts the video.
TEST(DifficuleInfo, VideoWithoutWindowEntry) {
    test::LogCapture log;
    DifficuleInfo info;  // level 0: no level started yet
    EXPECT_THROW(info.TrackUserWatchVideo(true), GameError);
    EXPECT_TRUE(log.Has("E ====> 为什么没包含这一关的看视频数据???"));
    DifficuleInfo release;
    release.TrackUserWatchVideo(false);
    EXPECT_EQ(release.watchAdDict.at("0"), 1);
    EXPECT_EQ(release.watchVideoCount, 1);
}

TEST(DifficuleInfo, StoredFormRoundTrips) {
    DifficuleInfo info;
    info.CalculateDiffcultValue(12, kTuning);
    info.TrackUserWatchVideo();
    info.TrackUserRetry();
    const std::string text = info.ToJson().dump();
    // rfind from position 0 can match only at the start, so this is a prefix test. It also fixes
    // the member order, which nlohmann's default sorted object would not give.
    EXPECT_EQ(text.rfind(R"({"level":12,"watchVideoCount":1,"reviveCount":1,"watchAdDict":{)", 0),
              0u)
        << text;
    MemoryKeyValueStore store;
    info.SaveToStore(store);
    DifficuleInfo back = DifficuleInfo::LoadFromStore(store);
    EXPECT_EQ(back.level, 12);
    EXPECT_EQ(back.watchAdDict, info.watchAdDict);
    EXPECT_FLOAT_EQ(back.videoRate, info.videoRate);
}

TEST(DifficuleInfo, UnreadableRecordsAreLoggedKeptAsideAndReplaced) {
    // Valid by grammar but 100,000 arrays deep, so loading must turn it down without exhausting
    // the stack. It is also the one text long enough to reach the 200-character cut in the log.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string texts[] = {
        R"({"level": 12, "watchVideoCount": 1, "reviveCo)",
        "not json",
        "[]",
        "7",
        R"({"level": 12, "videoRate": 1e400})",
        deep,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        test::LogCapture log;
        MemoryKeyValueStore store;
        store.SetString("LocalDifficuleInfo", text);
        DifficuleInfo info = DifficuleInfo::LoadFromStore(store);
        EXPECT_EQ(info.level, 0);
        EXPECT_TRUE(info.watchAdDict.empty());
        EXPECT_TRUE(log.Has(std::string("E 解析 DifficuleInfo Failed!  difficuleInfo:") +
                            (text.size() > 200 ? text.substr(0, 200) + "..." : text)));
        EXPECT_EQ(store.GetString("LocalDifficuleInfo.unreadable"), text);
        for (const std::string& line : log.Lines()) EXPECT_LT(line.size(), 400u);
    }
    // A missing record is no failure: it gives the defaults without a log line.
    MemoryKeyValueStore empty;
    test::LogCapture log;
    EXPECT_EQ(DifficuleInfo::LoadFromStore(empty).level, 0);
    EXPECT_TRUE(log.Lines().empty());
}

// These texts parse as objects, so the record is repaired member by member instead of being
// replaced whole.
TEST(DifficuleInfo, AMemberThatDoesNotReadTakesItsDefaultAndTheOthersStay) {
    struct Case {
        const char* text;
        const char* member;  // named in the one logged problem
    };
    // 3000000000 exceeds the int limit of 2147483647, and 1e300 fits a double but not the float
    // videoRate. In watchAdDict just the bad entry is dropped, so "11" survives.
    const Case cases[] = {
        {R"({"level":"12","watchVideoCount":3,"reviveCount":2,"watchAdDict":{"11":1},"videoRate":0.25})",
         "level"},
        {R"({"level":12,"watchVideoCount":3.5,"reviveCount":2,"watchAdDict":{"11":1},"videoRate":0.25})",
         "watchVideoCount"},
        {R"({"level":12,"watchVideoCount":3,"reviveCount":1e30,"watchAdDict":{"11":1},"videoRate":0.25})",
         "reviveCount"},
        {R"({"level":12,"watchVideoCount":3,"reviveCount":-4,"watchAdDict":{"11":1},"videoRate":0.25})",
         "reviveCount"},
        {R"({"level":3000000000,"watchVideoCount":3,"reviveCount":2,"watchAdDict":{"11":1},"videoRate":0.25})",
         "level"},
        {R"({"level":12,"watchVideoCount":3,"reviveCount":2,"watchAdDict":{"11":1,"12":1.5},"videoRate":0.25})",
         "12"},
        {R"({"level":12,"watchVideoCount":3,"reviveCount":2,"watchAdDict":{"11":1,"12":[[[]]]},"videoRate":0.25})",
         "12"},
        {R"({"level":12,"watchVideoCount":3,"reviveCount":2,"watchAdDict":{"11":1},"videoRate":true})",
         "videoRate"},
        {R"({"level":12,"watchVideoCount":3,"reviveCount":2,"watchAdDict":{"11":1,"x关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡":"x关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡关卡"},"videoRate":0.25})",
         "x关卡"},
        {R"({"level":12,"watchVideoCount":3,"reviveCount":2,"watchAdDict":{"11":1},"videoRate":1e300})",
         "videoRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::LogCapture log;
        MemoryKeyValueStore store;
        store.SetString("LocalDifficuleInfo", c.text);
        const DifficuleInfo info = DifficuleInfo::LoadFromStore(store);
        const std::string bad = c.member;
        EXPECT_EQ(info.level, bad == "level" ? 0 : 12);
        EXPECT_EQ(info.watchVideoCount, bad == "watchVideoCount" ? 0 : 3);
        EXPECT_EQ(info.reviveCount, bad == "reviveCount" ? 0 : 2);
        EXPECT_EQ(info.watchAdDict.at("11"), 1);
        EXPECT_EQ(info.watchAdDict.count("12"), 0u);
        EXPECT_FLOAT_EQ(info.videoRate, bad == "videoRate" ? 0.0f : 0.25f);
        ASSERT_EQ(log.Lines().size(), 1u);
        // The pattern has no closing quote, so the long x key matches by its beginning even if the
        // log shortens it.
        EXPECT_NE(log.Lines()[0].find("\"" + bad), std::string::npos) << log.Lines()[0];
        EXPECT_TRUE(store.GetString("LocalDifficuleInfo.unreadable").empty());
    }
}

// Counters stop at the int limit, since signed overflow is undefined in C++. The window here runs
// from kMax - 9 to kMax, where a loop stepping past the last level would overflow.
TEST(DifficuleInfo, CountersAndTheWindowStayInRangeNearTheIntLimit) {
    constexpr int kMax = std::numeric_limits<int>::max();
    DifficuleInfo info;
    DifficultyTuning tuning;
    EXPECT_EQ(info.CalculateDiffcultValue(kMax, tuning), DifficultValue::Increase);
    EXPECT_EQ(info.watchAdDict.size(), 10u);
    EXPECT_EQ(info.watchAdDict.count(std::to_string(kMax)), 1u);
    info.reviveCount = kMax;
    info.watchVideoCount = kMax;
    // Two full entries make the window sum overflow as well, unless it is capped separately from
    // the single counters.
    info.watchAdDict[std::to_string(kMax)] = kMax;
    info.watchAdDict[std::to_string(kMax - 1)] = kMax;
    info.TrackUserRetry();
    info.TrackUserWatchVideo();
    EXPECT_EQ(info.reviveCount, kMax);
    EXPECT_EQ(info.watchVideoCount, kMax);
    EXPECT_EQ(info.watchAdDict.at(std::to_string(kMax)), kMax);
    EXPECT_EQ(info.GetLatestWatchVideoCount(), kMax);
    // Lowering the threshold raises the result: with the default tuning five retries gave 1, so
    // kMax retries against -5 would go past the limit.
    tuning.reduceDiffRetryCount = -5;
    EXPECT_EQ(info.CalculateTimes(tuning), kMax);
    // A stored record at the limit loads and evaluates the same way.
    MemoryKeyValueStore store;
    info.SaveToStore(store);
    DifficuleInfo back = DifficuleInfo::LoadFromStore(store);
    EXPECT_EQ(back.reviveCount, kMax);
    back.TrackUserRetry();
    EXPECT_EQ(back.reviveCount, kMax);
}

}  // namespace
}  // namespace hex
