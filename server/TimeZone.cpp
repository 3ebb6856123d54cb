/*
 * Maps UTC moments to local calendar days and weeks, and local dates back to UTC moments. Date
 * arithmetic runs on a plain count of days since 1970, with YYYYMMDD keys converted at the edges,
 * so month and year ends need no special care. A fixed offset is simple addition, while a named
 * zone asks the C library for its offset at each moment. That library's zone belongs to the whole
 * process, so Parse sets it once under a mutex.
 */
#include "server/TimeZone.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace hexserver {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01. For
    // 1970-01-01 the sum is 4 * 146097 + 135080 - 719468 = 0.
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

int KeyFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    const int y = static_cast<int>(yoe + era * 400) + (m <= 2 ? 1 : 0);
    return y * 10000 + m * 100 + d;
}

std::int64_t DaysFromKey(int key) {
    return DaysFromCivil(key / 10000, key / 100 % 100, key % 100);
}

// Rounds down where plain division rounds toward zero: one millisecond before 1970 is day -1, not
// day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::mutex sNamedZoneMutex;
std::string sNamedZone;  // the zone this process's local time was set to

// Reads a sign, one or two hour digits and optionally a colon with exactly two minute digits;
// `minutes` is written only on success. The sign covers both parts, so "-03:30" gives -(3 * 60 +
// 30) = -210.
bool ParseOffset(std::string_view text, int& minutes) {
    if (text.empty()) return false;
    const int sign = text.front() == '-' ? -1 : text.front() == '+' ? 1 : 0;
    if (sign == 0) return false;
    text.remove_prefix(1);
    int hours = 0, mins = 0;
    std::size_t i = 0;
    for (; i < text.size() && i < 2 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        hours = hours * 10 + (text[i] - '0');
    if (i == 0) return false;
    if (i < text.size()) {
        if (text[i] != ':' || text.size() != i + 3) return false;
        for (std::size_t j = i + 1; j < text.size(); ++j) {
            if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
            mins = mins * 10 + (text[j] - '0');
        }
    }
    if (hours > 14 || mins > 59) return false;
    minutes = sign * (hours * 60 + mins);
    return true;
}

}  // namespace

std::optional<TimeZone> TimeZone::Parse(std::string_view text, std::string& error) {
    std::string_view offset = text;
    if (offset.starts_with("UTC") || offset.starts_with("GMT")) offset.remove_prefix(3);
    // A bare "UTC" or "GMT" leaves nothing after the prefix. Empty text is not caught here and
    // ends as an unknown zone.
    if (offset.empty() && !text.empty()) return TimeZone(0);
    int minutes = 0;
    if (ParseOffset(offset, minutes)) {
        TimeZone zone(minutes);
        zone.mName = std::string(text);
        return zone;
    }
    // A zone of the system's database: a relative path of letters, digits, '_', '-', '+', '/'.
    bool plain = !text.empty() && text.front() != '/' && text.find("..") == std::string_view::npos;
    for (const char c : text)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                          c == '+' || c == '/');
    // The file is looked up first because tzset reports no failure for a name it cannot find. With
    // `ec` a failed lookup yields false instead of throwing.
    std::error_code ec;
    if (!plain || !std::filesystem::is_regular_file(
                      std::filesystem::path("/usr/share/zoneinfo") / std::string(text), ec)) {
        error = "unknown time zone: " + std::string(text);
        return std::nullopt;
    }
    // Held across the test and the change, so two threads cannot both set a first zone. Asking
    // again for the same zone succeeds and changes nothing.
    std::lock_guard lock(sNamedZoneMutex);
    if (!sNamedZone.empty() && sNamedZone != text) {
        error = "this process already keeps its days in " + sNamedZone;
        return std::nullopt;
    }
    if (sNamedZone.empty()) {
        sNamedZone = std::string(text);
        ::setenv("TZ", sNamedZone.c_str(), 1);
        ::tzset();
    }
    TimeZone zone;
    zone.mNamed = true;
    zone.mName = std::string(text);
    return zone;
}

TimeZone TimeZone::System() {
    TimeZone zone;
    zone.mNamed = true;
    const char* tz = std::getenv("TZ");
    zone.mName = tz != nullptr && *tz != '\0' ? tz : "the system's local time";
    return zone;
}

std::int64_t TimeZone::OffsetMs(std::int64_t utcMs) const {
    if (!mNamed) return std::int64_t{mOffsetMinutes} * 60'000;
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC and includes daylight saving at that moment.
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

int TimeZone::DayKey(std::int64_t utcMs) const {
    // At UTC+8, 16:00 UTC on 1970-01-01 is 57,600,000 + 28,800,000 = 86,400,000 ms, which is day 1
    // and key 19700102.
    return KeyFromDays(FloorDiv(utcMs + OffsetMs(utcMs), kDayMs));
}

int TimeZone::WeekKey(std::int64_t utcMs) const {
    const std::int64_t days = FloorDiv(utcMs + OffsetMs(utcMs), kDayMs);
    // 1970-01-01 was a Thursday: days + 3 counts from a Monday.
    const std::int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
    // Day 0 is 3 days past Monday, so its week is 19691229. The second modulo keeps the distance
    // within 0 to 6 for days before 1970.
    return KeyFromDays(days - sinceMonday);
}

int TimeZone::DaysBefore(int dayKey, int days) {
    // Going through day counts crosses month ends: one day before 20240301 is 20240229.
    return KeyFromDays(DaysFromKey(dayKey) - days);
}

std::int64_t TimeZone::LocalToUtcMs(int dayKey, int hour) const {
    // The wall time is first counted as if it were UTC; subtracting the zone's offset then gives
    // the real moment.
    const std::int64_t localMs = DaysFromKey(dayKey) * kDayMs + std::int64_t{hour} * 3'600'000;
    if (!mNamed) return localMs - std::int64_t{mOffsetMinutes} * 60'000;
    // The offset at the guess, then once more at the corrected moment (a change of offset
    // between the two, around a daylight-saving switch, settles on the second).
    const std::int64_t guess = localMs - OffsetMs(localMs);
    return localMs - OffsetMs(guess);
}

std::int64_t TimeZone::NoonMs(int dayKey) const {
    return LocalToUtcMs(dayKey, 12);
}

std::int64_t TimeZone::DayEndMs(int dayKey) const {
    // Takes the next date's midnight instead of adding 24 hours, since a day with a clock change
    // may last 23 or 25.
    return LocalToUtcMs(DaysBefore(dayKey, -1), 0);
}

}  // namespace hexserver
