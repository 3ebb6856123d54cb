#pragma once

#include <optional>

#include "services/server/RankAwardVO.h"

namespace hex {

// The leaderboard awards the server says are waiting, kept until the pop-up at the next home
// screen shows them. Filled by DontDestroy::GetRankAwardInfo, read and cleared by the pop-up
// logic of App; the leaderboard dialog reads the same records. Static; main thread only.
class PendingRankAward {
public:
    static inline std::optional<RankAwardVO> sDayAwardVO;   // the day award, when one waits
    static inline std::optional<RankAwardVO> sWeekAwardVO;  // the week award, when one waits

    // The day or the week award is set.
    static bool ShouldOpenRankAward() {
        return sDayAwardVO.has_value() || sWeekAwardVO.has_value();
    }
    static void Clear() {
        sDayAwardVO.reset();
        sWeekAwardVO.reset();
    }
};

}  // namespace hex
