/*
 * Checks conversion between local date fields and milliseconds, and the day, week and text helpers
 * built on it. The fixture replaces the clock with a fixed time, so the answers do not depend on
 * when the tests run. Expected times come mostly from Ms(), which itself calls GetMs(); the
 * comparisons with plain numbers in the first test are what pin that conversion down.
 */
#include "services/utils/MyTimeUtils.h"

#include <gtest/gtest.h>

namespace hex {
namespace {

// Leaves dayOfWeek unset, so a result that is compared whole with FromMs() needs it filled in by
// hand.
LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    LocalDateTime dt;
    dt.year = y;
    dt.month = mo;
    dt.day = d;
    dt.hour = h;
    dt.minute = mi;
    dt.second = s;
    dt.millisecond = ms;
    return dt;
}

std::int64_t Ms(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return MyTimeUtils::GetMs(At(y, mo, d, h, mi, s, ms));
}

class MyTimeUtilsTest : public ::testing::Test {
protected:
    // The clock is static and would stay fixed for later tests; an empty function removes it.
    ~MyTimeUtilsTest() override { MyTimeUtils::SetClock({}); }
    void SetNow(std::int64_t ms) {
        MyTimeUtils::SetClock([ms] { return ms; });
    }
};

TEST_F(MyTimeUtilsTest, ClockCountsLocalMillisecondsFrom1970) {
    EXPECT_EQ(Ms(1970, 1, 1), 0);
    EXPECT_EQ(Ms(1970, 1, 2, 0, 0, 0, 1), MyTimeUtils::kDayMs + 1);
    SetNow(Ms(2024, 2, 29, 13, 45, 7, 250));
    EXPECT_EQ(MyTimeUtils::Now(), Ms(2024, 2, 29, 13, 45, 7, 250));
    const LocalDateTime dt = MyTimeUtils::FromMs(MyTimeUtils::Now());
    EXPECT_EQ(dt.year, 2024);
    EXPECT_EQ(dt.month, 2);
    EXPECT_EQ(dt.day, 29);
    EXPECT_EQ(dt.hour, 13);
    EXPECT_EQ(dt.minute, 45);
    EXPECT_EQ(dt.second, 7);
    EXPECT_EQ(dt.millisecond, 250);
    EXPECT_EQ(dt.dayOfWeek, 4);  // a Thursday
    // Before 1970 too: one millisecond earlier is the last of a Wednesday.
    LocalDateTime lastOf1969 = At(1969, 12, 31, 23, 59, 59, 999);
    lastOf1969.dayOfWeek = 3;
    // Negative times must round down, not towards zero: -1 is day -1 with 86,399,999 ms already
    // gone, which gives 23:59:59.999.
    EXPECT_EQ(MyTimeUtils::FromMs(-1), lastOf1969);
    EXPECT_EQ(MyTimeUtils::GetMs(lastOf1969), -1);
}

TEST_F(MyTimeUtilsTest, DayIsTheLocalCalendarDate) {
    SetNow(Ms(2024, 5, 1));  // 00:00:00.000
    EXPECT_FALSE(MyTimeUtils::IsToday(Ms(2024, 4, 30, 23, 59, 59, 999)));
    EXPECT_TRUE(MyTimeUtils::IsToday(Ms(2024, 5, 1)));
    EXPECT_TRUE(MyTimeUtils::IsToday(Ms(2024, 5, 1, 23, 59, 59, 999)));
    EXPECT_FALSE(MyTimeUtils::IsToday(Ms(2024, 5, 2)));
    EXPECT_FALSE(MyTimeUtils::IsToday(0));  // a fresh record's 0 is 1970
    SetNow(Ms(2024, 5, 1, 18, 30));
    EXPECT_EQ(MyTimeUtils::GetTodayBegin(), Ms(2024, 5, 1));
    EXPECT_EQ(MyTimeUtils::GetTodayEnd(), Ms(2024, 5, 1, 23, 59, 59, 999));
}

// Sunday closes the week, so Sunday 10 March goes back six days to the 4th. Wednesday 1 January
// 2025 goes back two days into the old year.
TEST_F(MyTimeUtilsTest, WeekRunsFromMondayToSunday) {
    struct Case {
        const char* name;
        std::int64_t now;
        std::int64_t monday;
    };
    const Case cases[] = {
        {"Sunday night", Ms(2024, 3, 10, 23, 59, 59, 999), Ms(2024, 3, 4)},
        {"Monday 00:00", Ms(2024, 3, 11), Ms(2024, 3, 11)},
        {"Wednesday", Ms(2024, 3, 13, 12), Ms(2024, 3, 11)},
        {"across a year", Ms(2025, 1, 1, 8), Ms(2024, 12, 30)},
        {"across February 29", Ms(2024, 3, 2), Ms(2024, 2, 26)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNow(c.now);
        EXPECT_EQ(MyTimeUtils::GetWeekBegin(), c.monday);
        EXPECT_EQ(MyTimeUtils::GetWeekEnd(), c.monday + 7 * MyTimeUtils::kDayMs - 1);
        // Given a time, GetWeekBegin() returns date fields; without one it returns milliseconds
        // for the current clock.
        EXPECT_EQ(MyTimeUtils::GetWeekBegin(c.now), MyTimeUtils::FromMs(c.monday));
        EXPECT_EQ(MyTimeUtils::FromMs(c.monday).dayOfWeek, 1);
    }
}

TEST_F(MyTimeUtilsTest, IsInWeekIncludesBothEnds) {
    const std::int64_t weekBegin = Ms(2024, 3, 4);
    const struct {
        std::int64_t now;
        bool inWeek;
    } cases[] = {
        {weekBegin - 1, false},           {weekBegin, true},
        {weekBegin + 604'799'999, true},  {weekBegin + 604'800'000, true},
        {weekBegin + 604'800'001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now - weekBegin);
        SetNow(c.now);
        EXPECT_EQ(MyTimeUtils::IsInWeek(weekBegin), c.inWeek);
    }
}

TEST_F(MyTimeUtilsTest, DateAndDurationTexts) {
    EXPECT_EQ(MyTimeUtils::ToDateString(Ms(2024, 3, 5, 23, 59)), "2024年03月05日");
    // The year is padded to four digits.
    EXPECT_EQ(MyTimeUtils::ToDateString(At(987, 12, 31)), "0987年12月31日");
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00"},    {59, "00:59"},   {60, "01:00"},    {605, "10:05"},
                 {3599, "59:59"}, {3725, "62:05"}, {6000, "100:00"}, {-5, "00:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MyTimeUtils::FormatSecondsTo_mmss(c.seconds), c.text);
    }
}

}  // namespace
}  // namespace hex
