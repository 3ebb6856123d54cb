#pragma once

#include <optional>
#include <vector>

#include "services/server/RankItemData.h"

namespace hex {

// One leaderboard as the server answers it: the player's own entry (absent when the board is
// empty) and the list, best first. A plain value handed to the leaderboard screens.
struct RankData {
    std::optional<RankItemData> myRankItemData;
    std::vector<RankItemData> rankList;
};

}  // namespace hex
