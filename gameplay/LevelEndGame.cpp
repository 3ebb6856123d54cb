/*
 * Finds the current game controller and its level, copies the level's targets and progress into a
 * snapshot for the end screens, and starts the revive on that level.
 */
#include "gameplay/LevelEndGame.h"

#include "gameplay/HexGame.h"
#include "level/HexLevelModel.h"
#include "runtime/HexLevel.h"
#include "services/app/App.h"

namespace hex::LevelEndGame {

namespace {

HexLevel* RunningLevel(HexGame*& game) {
    game = App::hexGame<HexGame>();
    if (game == nullptr) game = HexGame::Instance();
    return game != nullptr ? game->mLevel.Get() : nullptr;
}

}  // namespace

std::optional<Snapshot> Running() {
    HexGame* game = nullptr;
    HexLevel* level = RunningLevel(game);
    if (game == nullptr) return std::nullopt;
    Snapshot s;
    s.curLevel = game->curLevel;
    // A game without a level still yields a snapshot: only curLevel is filled, the rest keeps its
    // defaults.
    if (level != nullptr) {
        const LevelProgress& progress = level->Model().Progress();
        s.target = level->GetTargetInfo();
        s.curFinishedScore = progress.curFinishedScore;
        s.curFinishedFrozen = progress.curFinishedFrozen;
        s.curFinishedBrick = progress.curFinishedBrick;
    }
    return s;
}

bool StartRevive() {
    HexGame* game = nullptr;
    HexLevel* level = RunningLevel(game);
    if (level == nullptr) return false;
    level->StartTask(level->AsyncRevive());
    // True means the task was started, not that the revive has finished.
    return true;
}

}  // namespace hex::LevelEndGame
