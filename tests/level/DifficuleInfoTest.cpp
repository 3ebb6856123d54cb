// The difficulty record: window of the last 10 levels, the verdicts, the stored form.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/GameError.h"
#include "level/DifficuleInfo.h"
#include "level/KeyValueStore.h"
#include "LevelTestSupport.h"

namespace hex {
namespace {

const DifficultyTuning kTuning;

TEST(DifficuleInfo, VerdictsAtTheThresholds) {
    DifficuleInfo info;
    EXPECT_EQ(info.CalculateDiffcultValue(9, kTuning), DifficultValue::Keep);
    EXPECT_EQ(info.CalculateDiffcultValue(10, kTuning), DifficultValue::Increase);
    EXPECT_FLOAT_EQ(info.videoRate, 0.0f);
    EXPECT_EQ(info.watchAdDict.size(), 10u);  // levels 1..10
    EXPECT_EQ(info.watchAdDict.at("10"), 0);
}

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

TEST(DifficuleInfo, ReplaysWithVideosMakeItEasier) {
    DifficuleInfo info;
    info.CalculateDiffcultValue(20, kTuning);
    for (int i = 0; i < 5; ++i) info.TrackUserWatchVideo();
    for (int i = 0; i < 4; ++i) info.TrackUserRetry();
    EXPECT_EQ(info.CalculateDiffcultValue(20, kTuning), DifficultValue::Keep);  // 5 videos: rate 0.5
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
    EXPECT_EQ(text.rfind(R"({"level":12,"watchVideoCount":1,"reviveCount":1,"watchAdDict":{)", 0), 0u) << text;
    MemoryKeyValueStore store;
    info.SaveToStore(store);
    DifficuleInfo back = DifficuleInfo::LoadFromStore(store);
    EXPECT_EQ(back.level, 12);
    EXPECT_EQ(back.watchAdDict, info.watchAdDict);
    EXPECT_FLOAT_EQ(back.videoRate, info.videoRate);
}

TEST(DifficuleInfo, UnreadableRecordsAreLoggedAndReplaced) {
    const char* texts[] = {
        R"({"level": 12, "watchVideoCount": 1, "reviveCo)",
        "not json",
        R"({"level": "12"})",
        R"({"level": 12, "watchAdDict": {"11": 1.5}})",
        R"({"level": 12, "watchAdDict": [1, 2]})",
        R"({"level": 12, "videoRate": true})",
        "[]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        test::LogCapture log;
        MemoryKeyValueStore store;
        store.SetString("LocalDifficuleInfo", text);
        DifficuleInfo info = DifficuleInfo::LoadFromStore(store);
        EXPECT_EQ(info.level, 0);
        EXPECT_TRUE(info.watchAdDict.empty());
        EXPECT_TRUE(log.Has(std::string("E 解析 DifficuleInfo Failed!  difficuleInfo:") + text));
    }
    MemoryKeyValueStore empty;
    test::LogCapture log;
    EXPECT_EQ(DifficuleInfo::LoadFromStore(empty).level, 0);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace hex
