#pragma once

#include <cstdint>
#include <optional>

#include "services/server/RankData.h"

namespace hex {

// What the leaderboard screens keep for the whole run, shared by every opening of the dialog:
// the last board of each kind the server sent, when each current board (and yesterday's)
// arrived, and the force flags that make the next opening of a tab ask the server again
// whatever its cache holds. The win screen sets the force flags (a level won changes the
// player's scores); the leaderboard tabs read and clear them. A session clears everything when
// it starts. Static; main thread only.
class RankBoards {
public:
    // A current board younger than this (milliseconds) is shown from the cache.
    static constexpr std::int64_t kCacheMs = 180'001;

    static inline std::optional<RankData> sDailyRankData;
    static inline std::optional<RankData> sYesterdayRankData;
    static inline std::optional<RankData> sWeeklyRankData;
    static inline std::optional<RankData> sLastWeeklyRankData;
    static inline std::optional<RankData> sWorldRankData;

    // MyTimeUtils::Now() when each board last arrived (last week's board records none).
    static inline std::int64_t sLastReceiveDailyRankTimeMs = 0;
    static inline std::int64_t sLastReceiveYesterdayRankTimeMs = 0;
    static inline std::int64_t sLastReceiveWeeklyRankTimeMs = 0;
    static inline std::int64_t sLastReceiveWorldRankDataTimeMs = 0;

    static inline bool sForceReqDailyRankData = false;
    static inline bool sForceReqWeeklyRankData = false;
    static inline bool sForceReqWorldRankData = false;

    // A level was won: each server tab asks the server again when it next opens.
    static void ForceRefetchAll() {
        sForceReqDailyRankData = true;
        sForceReqWeeklyRankData = true;
        sForceReqWorldRankData = true;
    }

    static void Clear() {
        sDailyRankData.reset();
        sYesterdayRankData.reset();
        sWeeklyRankData.reset();
        sLastWeeklyRankData.reset();
        sWorldRankData.reset();
        sLastReceiveDailyRankTimeMs = 0;
        sLastReceiveYesterdayRankTimeMs = 0;
        sLastReceiveWeeklyRankTimeMs = 0;
        sLastReceiveWorldRankDataTimeMs = 0;
        sForceReqDailyRankData = false;
        sForceReqWeeklyRankData = false;
        sForceReqWorldRankData = false;
    }
};

}  // namespace hex
