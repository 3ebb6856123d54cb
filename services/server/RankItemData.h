#pragma once

#include <string>

namespace hex {

// One leaderboard entry; also a row of the leaderboard list.
struct RankItemData {
    std::string avatarUrl;
    std::string name;
    int rank = 0;  // 1-based; negative = not ranked
    int score = 0;
    int index = 0;  // position in the list, from 0

    static constexpr float kRowHeight = 100.0f;
    float height() const { return kRowHeight; }  // as a row of the leaderboard list

    friend bool operator==(const RankItemData&, const RankItemData&) = default;
};

}  // namespace hex
