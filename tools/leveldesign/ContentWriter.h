#pragma once

#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/ValueConfig.h"

namespace hex {

// The text of the files the game reads, in one fixed layout so that a rebuilt file is equal to
// the committed one byte for byte: one cell, starting heap or table entry per line.

// "levels/level{0}": target, grounds, inits, begins.
std::string LevelFileText(const LevelData& level);
// "cfgs/value": colorConfigs then colorProbabilities, entry i for level i + 1.
std::string ValueFileText(const std::vector<ColorItemConfig>& configs,
                          const std::vector<std::vector<ColorProbability>>& probabilities);

}  // namespace hex
