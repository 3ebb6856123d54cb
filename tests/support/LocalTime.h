#pragma once

#include <cstdint>

#include "services/utils/MyTimeUtils.h"

namespace hex::testing {

// The local-clock milliseconds of a date and time.
inline std::int64_t LocalMs(int year, int month, int day, int hour = 12, int minute = 0) {
    LocalDateTime dt;
    dt.year = year;
    dt.month = month;
    dt.day = day;
    dt.hour = hour;
    dt.minute = minute;
    return MyTimeUtils::GetMs(dt);
}

}  // namespace hex::testing
