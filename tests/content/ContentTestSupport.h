#pragma once

#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/ValueConfig.h"

namespace hex::contenttest {

// The game's data folder as shipped: all level files and the colour tables, read once per test
// binary. `error` names the first file that did not load.
struct GameContent {
    std::vector<LevelData> levels;  // levels[i] is level i + 1
    ValueConfig tables;
    std::string error;
    bool Ok() const { return error.empty(); }
    const LevelData& Level(int level) const { return levels[static_cast<std::size_t>(level - 1)]; }
};
const GameContent& Content();

// Counts over one level's cells and starting heaps.
struct LevelCounts {
    int normal = 0, video = 0, score = 0, board = 0;
    int frozenHeaps = 0, plainHeaps = 0;
};
LevelCounts Count(const LevelData& level);

constexpr int kFirstBoardLevel = 58;
constexpr int kFirstIceLevel = 61;
constexpr int kFirstScoreLockLevel = 21;
constexpr int kFirstVideoLevel = 31;

}  // namespace hex::contenttest
