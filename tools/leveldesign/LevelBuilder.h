#pragma once

#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/ValueConfig.h"
#include "tools/leveldesign/CurveDesign.h"

namespace hex {

// One level made from its block of the curve: the level file and its colour tables.
struct BuiltLevel {
    LevelData data;
    ColorItemConfig colours;
    std::vector<ColorProbability> probabilities;  // kMinProbabilityEntries entries
};

// Builds level `level` (1..kMaxLevel). Cells and starting heaps follow the drawing in reading
// order; an outline wider than kMaxOutlineAspect is turned by sixths of a circle to the turn
// nearest square (the cells keep their order, marks and neighbours); generated heaps are drawn from
// the colours of the first row with a generator seeded by the level and the block's salt, so the
// same description always gives the same files. False with one line in `error` for a design the
// game cannot play.
bool BuildLevel(const CurveDesign& design, int level, BuiltLevel& out, std::string& error);

// The board-width limit of the camera: the widest board it fits, in world units.
constexpr float kMaxBoardWidth = 6.75f;
// The widest outline (width : depth in world units, OutlineAspect) a level keeps as drawn: a
// wider strip leaves most of a portrait screen empty.
constexpr float kMaxOutlineAspect = 1.6f;

}  // namespace hex
