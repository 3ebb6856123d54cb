/*
 * Converts between local-clock milliseconds and calendar fields, and answers questions about today
 * and this week from them. Now() is the one source of the current time for those questions: it
 * uses the replaceable clock when one is set, else DeviceNow(). Days are found by floor division,
 * and the week functions step back from a day number to its Monday. A mutex guards the stored
 * clock.
 */
#include "services/utils/MyTimeUtils.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace hex {

namespace {

using namespace std::chrono;

std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}

// Callers hold ClockMutex() while they touch the returned reference.
MyTimeUtils::LocalClock& Clock() {
    static MyTimeUtils::LocalClock clock;
    return clock;
}

// Floor division, so that times before 1970 fall on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Division truncates towards zero, so -1 / 1000 is 0 with remainder -1; the step down makes it
    // -1.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t DayNumber(std::int64_t ms) {
    return FloorDiv(ms, MyTimeUtils::kDayMs);
}

// 1 = Monday .. 7 = Sunday; day 0 (1970-01-01) was a Thursday.
int DayOfWeek(std::int64_t dayNumber) {
    // Day 0 gives 3, a Thursday. Day -4 gives -1, which the added 7 turns into 6, a Sunday.
    const std::int64_t monday0 = ((dayNumber + 3) % 7 + 7) % 7;  // 0 = Monday
    return static_cast<int>(monday0) + 1;
}

std::string Pad2(std::int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

}  // namespace

void MyTimeUtils::SetClock(LocalClock clock) {
    std::lock_guard lock(ClockMutex());
    Clock() = std::move(clock);
}

// Breaks the UTC instant into local fields, then counts those fields from 1970 as if they were
// UTC. The time zone and daylight saving are thereby already in the result.
std::int64_t MyTimeUtils::DeviceNow() {
    const auto now = system_clock::now();
    const std::int64_t utcMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    const auto days = sys_days(year(tm.tm_year + 1900) / (tm.tm_mon + 1) / tm.tm_mday);
    const std::int64_t localSecs =
        static_cast<std::int64_t>(days.time_since_epoch().count()) * 86400 + tm.tm_hour * 3600 +
        tm.tm_min * 60 + tm.tm_sec;
    // The local fields hold whole seconds only, so the milliseconds come from the UTC value; floor
    // division keeps them in 0..999.
    return localSecs * 1000 + (utcMs - FloorDiv(utcMs, 1000) * 1000);
}

std::int64_t MyTimeUtils::Now() {
    // The clock is copied under the lock and called after its release, so a clock that itself
    // calls Now() or SetClock() does not deadlock.
    LocalClock clock;
    {
        std::lock_guard lock(ClockMutex());
        clock = Clock();
    }
    return clock ? clock() : DeviceNow();
}

LocalDateTime MyTimeUtils::FromMs(std::int64_t ms) {
    const std::int64_t dayNumber = DayNumber(ms);
    // Never negative, thanks to the floor: -1 ms is day -1 with 86,399,999 ms, or 1969-12-31
    // 23:59:59.999.
    const std::int64_t inDay = ms - dayNumber * kDayMs;
    const year_month_day ymd{sys_days(days(dayNumber))};
    LocalDateTime dt;
    dt.year = static_cast<int>(ymd.year());
    dt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    dt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    dt.hour = static_cast<int>(inDay / 3'600'000);
    dt.minute = static_cast<int>(inDay / 60'000 % 60);
    dt.second = static_cast<int>(inDay / 1000 % 60);
    dt.millisecond = static_cast<int>(inDay % 1000);
    dt.dayOfWeek = DayOfWeek(dayNumber);
    return dt;
}

// Time fields are simply added up without a range check, so hour 24 lands on the next day's 00:00.
std::int64_t MyTimeUtils::GetMs(const LocalDateTime& dt) {
    const sys_days d =
        year(dt.year) / month(static_cast<unsigned>(dt.month)) / day(static_cast<unsigned>(dt.day));
    return static_cast<std::int64_t>(d.time_since_epoch().count()) * kDayMs +
           static_cast<std::int64_t>(dt.hour) * 3'600'000 + dt.minute * 60'000 + dt.second * 1000 +
           dt.millisecond;
}

bool MyTimeUtils::IsToday(std::int64_t ms) {
    return DayNumber(ms) == DayNumber(Now());
}

std::int64_t MyTimeUtils::GetTodayBegin() {
    return DayNumber(Now()) * kDayMs;
}

std::int64_t MyTimeUtils::GetTodayEnd() {
    return GetTodayBegin() + kDayMs - 1;
}

std::int64_t MyTimeUtils::GetWeekBegin() {
    return GetMs(GetWeekBegin(Now()));
}

std::int64_t MyTimeUtils::GetWeekEnd() {
    return GetWeekBegin() + kWeekMs - 1;
}

LocalDateTime MyTimeUtils::GetWeekBegin(std::int64_t ms) {
    const std::int64_t dayNumber = DayNumber(ms);
    // Wednesday is 3 and goes back two days; Monday goes back none.
    return FromMs((dayNumber - (DayOfWeek(dayNumber) - 1)) * kDayMs);
}

bool MyTimeUtils::IsInWeek(std::int64_t weekBegin) {
    // Read once, so that both comparisons see the same instant.
    const std::int64_t now = Now();
    return weekBegin <= now && now <= weekBegin + kWeekMs;
}

std::string MyTimeUtils::ToDateString(std::int64_t ms) {
    return ToDateString(FromMs(ms));
}

std::string MyTimeUtils::ToDateString(const LocalDateTime& dt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d年%02d月%02d日", dt.year, dt.month, dt.day);
    return buf;
}

std::string MyTimeUtils::FormatSecondsTo_mmss(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    return Pad2(seconds / 60) + ":" + Pad2(seconds % 60);
}

}  // namespace hex
