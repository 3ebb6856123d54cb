/*
 * Checks where a log call ends up: in the registered sinks, which get the unchanged text, and in a
 * file, which gets one escaped line per call. MyLog is static, so the debug switch and the open
 * file outlive a test unless they are reset. The file tests open, log, close and then read back,
 * and they also pin how older files are rotated.
 */
#include "engine/log/MyLog.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace hex {
namespace {

using Line = std::pair<LogLevel, std::string>;

class MyLogTest : public ::testing::Test {
protected:
    MyLogTest() : mSink([this](LogLevel l, std::string_view t) { mLines.emplace_back(l, t); }) {}
    // Debug mode is process-wide; a test that turns it on must not pass it to the next.
    ~MyLogTest() override { MyLog::SetDebugMode(false); }

    // Declared before mSink so that it is destroyed after it: the sink's callback writes into this
    // vector as long as the sink is registered.
    std::vector<Line> mLines;
    ScopedLogSink mSink;
};

TEST_F(MyLogTest, SinksGetEveryCallWithLevelAndExactText) {
    MyLog::Info("====> already Init");
    MyLog::Error("===> 皮肤index:2 还未解锁");
    // None of the colour calls, nor Info with a tag and a value, may reach a sink; only the first
    // two calls are expected.
    MyLog::ColorInfo("red", "dropped");
    MyLog::RedInfo("dropped");
    MyLog::GreenInfo("dropped");
    MyLog::BlueInfo("dropped");
    MyLog::Info("tag", 1.5);
    const std::vector<Line> expected = {{LogLevel::Info, "====> already Init"},
                                        {LogLevel::Error, "===> 皮肤index:2 还未解锁"}};
    EXPECT_EQ(mLines, expected);
}

TEST_F(MyLogTest, DebugChannelWritesOnlyInDebugMode) {
    MyLog::DebugInfo("hidden");
    MyLog::DebugError("hidden");
    MyLog::SetDebugMode(true);
    MyLog::DebugInfo("key is null or empty!");
    MyLog::DebugError("shown error");
    const std::vector<Line> expected = {{LogLevel::Info, "key is null or empty!"},
                                        {LogLevel::Error, "shown error"}};
    EXPECT_EQ(mLines, expected);
}

TEST_F(MyLogTest, RemovedSinkHearsNothingMore) {
    int calls = 0;
    {
        ScopedLogSink second([&](LogLevel, std::string_view) { ++calls; });
        MyLog::Info("one");
    }
    MyLog::Info("two");
    EXPECT_EQ(calls, 1);
    // The fixture's own sink stays registered and hears both calls.
    EXPECT_EQ(mLines.size(), 2u);
}

TEST_F(MyLogTest, FileGetsOneLinePerCallWithLineBreaksEscaped) {
    testing::TempDir dir;
    // The "logs" folder does not exist yet, so OpenFile has to create it.
    const auto path = dir.Path() / "logs" / "hexgame.log";
    ASSERT_TRUE(MyLog::OpenFile(path));
    MyLog::Info("解析 DifficuleInfo Failed!  difficuleInfo:{\n\"a\":1\r\n}");
    MyLog::Error("second");
    MyLog::CloseFile();
    MyLog::Info("after close");

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    // Only the end of the line is compared, because other text may stand before the level mark.
    EXPECT_TRUE(
        lines[0].ends_with("[I] 解析 DifficuleInfo Failed!  difficuleInfo:{\\n\"a\":1\\r\\n}"))
        << lines[0];
    EXPECT_TRUE(lines[1].ends_with("[E] second")) << lines[1];
    // The sink still sees the original text.
    EXPECT_EQ(mLines[0].second, "解析 DifficuleInfo Failed!  difficuleInfo:{\n\"a\":1\r\n}");
}

TEST_F(MyLogTest, OversizedFileIsRotatedAtOpen) {
    testing::TempDir dir;
    const auto path = dir.Path() / "hexgame.log";
    // One byte over the limit is enough to trigger the rotation at the next open.
    std::ofstream(path) << std::string(MyLog::kMaxFileBytes + 1, 'x');
    ASSERT_TRUE(MyLog::OpenFile(path));
    MyLog::Info("fresh");
    MyLog::CloseFile();
    EXPECT_EQ(std::filesystem::file_size(path.string() + ".1"), MyLog::kMaxFileBytes + 1);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_TRUE(line.ends_with("[I] fresh")) << line;
}

// Each run starts a fresh file; the earlier runs move to .1, .2, ... and only the last few stay.
TEST_F(MyLogTest, RunFilesKeepTheLastFewRuns) {
    testing::TempDir dir;
    const auto path = dir.Path() / "hexgame.log";
    auto firstLine = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::string line;
        std::getline(in, line);
        return line;
    };
    // With 3 as the limit, the current file and three earlier ones remain: after run 5 they hold
    // runs 5, 4, 3 and 2, and run 1 is gone.
    for (int run = 1; run <= 5; ++run) {
        ASSERT_TRUE(MyLog::OpenRunFile(path, 3));
        MyLog::Info("run " + std::to_string(run));
        MyLog::CloseFile();
    }
    EXPECT_TRUE(firstLine(path).ends_with("run 5")) << firstLine(path);
    EXPECT_TRUE(firstLine(path.string() + ".1").ends_with("run 4"));
    EXPECT_TRUE(firstLine(path.string() + ".2").ends_with("run 3"));
    EXPECT_TRUE(firstLine(path.string() + ".3").ends_with("run 2"));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".4"));
    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 1) << "a run's file holds only that run";
}

TEST_F(MyLogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    testing::TempDir dir;
    std::ofstream(dir.Path() / "blocker") << "x";
    // A regular file stands where a folder is needed, so the path cannot be created. The return
    // value tells of it, and the sinks get no extra line.
    EXPECT_FALSE(MyLog::OpenFile(dir.Path() / "blocker" / "hexgame.log"));
    MyLog::Info("still logged");
    ASSERT_EQ(mLines.size(), 1u);
}

}  // namespace
}  // namespace hex
