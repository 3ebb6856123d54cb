#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hex {

// A local date and time, as the device's calendar shows it. `dayOfWeek` is 1 for Monday through
// 7 for Sunday; it is derived, and ignored by GetMs.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 4;  // 1970-01-01 was a Thursday

    bool operator==(const LocalDateTime&) const = default;
};

// The game's clock: milliseconds counted from 1970-01-01 00:00 of the device's local wall clock
// (not from the UTC epoch), so that a local date is plain arithmetic on the value. Every stored
// or compared time of the game uses it. A day is a local calendar date; a week runs from Monday
// 00:00 to Sunday 23:59:59.999. The source of "now" can be replaced (tests set a fixed value).
class MyTimeUtils {
public:
    static constexpr std::int64_t kDayMs = 86'400'000;
    static constexpr std::int64_t kWeekMs = 7 * kDayMs;

    using LocalClock = std::function<std::int64_t()>;  // returns local-clock milliseconds

    // Replaces the source of Now(); an empty function restores the device clock.
    static void SetClock(LocalClock clock);
    // The device's local wall clock, in local-clock milliseconds.
    static std::int64_t DeviceNow();

    static std::int64_t Now();                           // local-clock milliseconds now
    static LocalDateTime FromMs(std::int64_t ms);        // 1970-01-01 00:00 + ms
    static std::int64_t GetMs(const LocalDateTime& dt);  // the reverse of FromMs
    static bool IsToday(std::int64_t ms);                // falls on today's local date
    static std::int64_t GetTodayBegin();                 // today 00:00
    static std::int64_t GetTodayEnd();                   // today 23:59:59.999
    static std::int64_t GetWeekBegin();                  // this week's Monday 00:00
    static std::int64_t GetWeekEnd();                    // this week's Sunday 23:59:59.999
    static LocalDateTime GetWeekBegin(std::int64_t ms);  // Monday 00:00 of the week holding ms
    // weekBegin <= Now() <= weekBegin + one week (both ends included).
    static bool IsInWeek(std::int64_t weekBegin);
    static std::string ToDateString(std::int64_t ms);  // "yyyy年MM月dd日"
    static std::string ToDateString(const LocalDateTime& dt);
    // "mm:ss" with whole minutes and the remaining seconds, each at least two digits; 60 minutes
    // or more print with more digits (3725 -> "62:05"). A negative duration prints as "00:00".
    static std::string FormatSecondsTo_mmss(std::int64_t seconds);
};

}  // namespace hex
