#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexserver {

// The one time zone in which the server's days and weeks begin and end: a fixed offset ("UTC",
// "UTC+8", "+08:00", "-03:30") or a zone of the system's database ("Asia/Shanghai"), whose
// daylight-saving rules then apply. A day is a local calendar date; a week runs from Monday
// 00:00 to Sunday 23:59:59.999 local time.
//
// Periods are keyed by a date as the number YYYYMMDD: a day by its own date, a week by the date
// of its Monday. A named zone goes through the C library's local time, which is per process: a
// process serves one named zone (a second, different one is refused).
class TimeZone {
public:
    static std::optional<TimeZone> Parse(std::string_view text, std::string& error);
    static TimeZone Utc() { return TimeZone(0); }
    // The zone the machine keeps (TZ, else /etc/localtime).
    static TimeZone System();

    const std::string& Name() const { return mName; }

    int DayKey(std::int64_t utcMs) const;
    int WeekKey(std::int64_t utcMs) const;
    // The key of the day or week before (or after, with a negative count).
    static int DaysBefore(int dayKey, int days);
    // The middle of a day (12:00 local), in UTC milliseconds: a moment that falls on that date
    // in every time zone a client may be in, so the date the award dialog prints is the day's.
    std::int64_t NoonMs(int dayKey) const;
    // The first moment of the day after `dayKey`, in UTC milliseconds.
    std::int64_t DayEndMs(int dayKey) const;

private:
    explicit TimeZone(int offsetMinutes) : mOffsetMinutes(offsetMinutes), mName("UTC") {}
    TimeZone() = default;

    std::int64_t OffsetMs(std::int64_t utcMs) const;        // local minus UTC at a moment
    std::int64_t LocalToUtcMs(int dayKey, int hour) const;  // a local wall time

    bool mNamed = false;
    int mOffsetMinutes = 0;
    std::string mName;
};

}  // namespace hexserver
