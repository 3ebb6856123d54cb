#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "level/LevelData.h"

namespace hex {

class IKeyValueStore;

// The saved level in progress, stored as JSON text under "GameArchiveData" (an empty text means
// none). At most one exists; it is consumed by the first start of its own level.
struct GameArchieveData {
    static constexpr const char* kPrefsKey = "GameArchiveData";

    LevelData levelData;            // the board as it stood, in level-file form
    int level = 0;                  // the player's level number (not the file number)
    int selectorAppearedCount = 0;  // generation number of heap generation
    int curScore = 0;
    int curFrozen = 0;
    int curBoard = 0;

    // Keys in this order: levelData, level, selectorAppearedCount, curScore, curFrozen, curBoard.
    nlohmann::ordered_json ToJson() const;
    // Reading of the stored form: `levelData` must be a valid level and `level` a level number
    // (without them nothing can be restored; `error` gets one line); a counter that is missing,
    // of the wrong type or negative starts from 0 with one line in `problems`.
    static bool Parse(std::string_view text, GameArchieveData& out, std::string& error,
                      std::vector<std::string>* problems = nullptr);
};

// Tutorial progress that decides whether a save is ignored.
struct TutorialFlags {
    bool HasFinishTutorialLevel_1 = false;
    bool HasFinishTutorialHammer = false;
    bool HasFinishTutorialMover = false;
    bool HasFinishTutorialRefresher = false;
};

// True for the tutorial levels (1, 3, 6, 8) while their tutorial is not finished.
bool IgnoreGameArchiveData(int virtualLevel, const TutorialFlags& flags);

// Reads the save for the level being started (`curLevel`, the player's number):
//   - empty: nothing (the store is set to empty);
//   - not readable: the parser's message and "===> 解析游戏存档数据失败!" are logged, the text
//     is kept aside (record::KeepAside) and the save deleted, nothing is returned;
//   - another level's save: nothing, and the save stays stored;
//   - this level's save: returned, and the save is consumed (set to empty).
std::optional<GameArchieveData> LoadGameArchieveData(IKeyValueStore& store, int curLevel);

}  // namespace hex
