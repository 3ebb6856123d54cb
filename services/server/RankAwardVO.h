#pragma once

#include <cstdint>

namespace hex {

// A leaderboard award the server holds for the player (one for the day, one for the week).
struct RankAwardVO {
    std::int64_t timeMs = 0;  // local-clock milliseconds of the board that earned it
    int value = 0;            // 1 = an award is waiting
    int rank = 0;             // the rank that earned it

    friend bool operator==(const RankAwardVO&, const RankAwardVO&) = default;
};

}  // namespace hex
