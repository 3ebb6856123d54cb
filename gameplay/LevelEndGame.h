#pragma once

#include <optional>

#include "level/LevelData.h"

namespace hex {

// What the level-end screens read from and ask of the running game controller, in one place:
// the level just played, its targets and the progress on them, and the revive. Nothing here
// when no level is loaded (the screens then show what they can and do nothing else).
namespace LevelEndGame {

struct Snapshot {
    int curLevel = 1;  // the level being played (the number the player sees)
    TargetInfo target;
    int curFinishedScore = 0;
    int curFinishedFrozen = 0;
    int curFinishedBrick = 0;
};

std::optional<Snapshot> Running();

// Starts the revive (two heaps break, an easy row is dealt) as a frame task on the running
// level controller; false when no level is loaded.
bool StartRevive();

}  // namespace LevelEndGame
}  // namespace hex
