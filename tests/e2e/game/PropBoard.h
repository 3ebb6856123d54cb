#pragma once

// The board of the prop tests and pictures: a small level 12 in progress with a plain heap, a
// frozen heap, a wooden-board cell, a Score cell, a Video cell and free cells.

#include <array>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "level/GameArchieveData.h"
#include "services/data/GameData.h"
#include "services/data/TempLocalData.h"
#include "services/utils/MyTimeUtils.h"

namespace hex::e2e {

// Over a store seeded for a returning player (GameTestBed::SeedPlayer): a player at level 12
// with `props` (hammer, mover, refresher) and `coins`, today's login award taken (so no pop-up
// covers the level at any coin count), in the middle of the level saved as `save`.
inline void WritePropBoard(const std::filesystem::path& prefs, std::array<int, 3> props, int coins,
                           const std::string& save) {
    PrefStore store(prefs);
    GameData data;
    data.level = 12;
    data.coin = coins;
    data.CheckSkinData();
    data.lastLaunchTimeMs = MyTimeUtils::Now();
    data.claimedDailyLoginAward = true;
    data.pp_hammer = props[0];
    data.pp_mover = props[1];
    data.pp_refresher = props[2];
    store.SetString("gamedata", data.ToJsonString());
    store.SetString(GameArchieveData::kPrefsKey, save);
    // The same build as the one that saved: an update would drop the level in progress.
    store.SetString(TempLocalData::kLocalGameVersion, "1.0.0");
}

// The board of the tests, saved as level 12 in progress:
//   (0,1) heap [1,2,3]   (0,2) frozen heap [4,4], 3 layers   (0,3) heap [5,5]
//   (1,2) heap [6,2]     (-1,3) wooden board with `boards`    (1,0) Score cell   (1,1) Video cell
//   (0,4), (-1,2), (-1,4) free Normal cells.
// The first row: [3,3] (merges with (0,1) when dropped on (-1,2)), [7], [8].
inline std::string SavedBoard(int boards, const std::string& target) {
    const std::string grounds =
        R"({"x":0,"y":1,"type":1,"value":1},{"x":0,"y":2,"type":1,"value":1},)"
        R"({"x":0,"y":3,"type":1,"value":1},{"x":-1,"y":2,"type":1,"value":1},)"
        R"({"x":-1,"y":3,"type":4,"value":)" +
        std::to_string(boards) +
        R"(},{"x":1,"y":0,"type":3,"value":500},{"x":1,"y":1,"type":2,"value":1},)"
        R"({"x":1,"y":2,"type":1,"value":1},{"x":-1,"y":4,"type":1,"value":1},)"
        R"({"x":0,"y":4,"type":1,"value":1})";
    const std::string inits =
        R"({"x":0,"y":1,"propType":1,"values":[1,2,3]},{"x":0,"y":2,"propType":2,"values":[4,4]},)"
        R"({"x":0,"y":3,"propType":1,"values":[5,5]},{"x":1,"y":2,"propType":1,"values":[6,2]})";
    return R"({"levelData":{"target":)" + target + R"(,"grounds":[)" + grounds + R"(],"inits":[)" +
           inits +
           R"(],"begins":[[3,3],[7],[8]]},"level":12,)"
           R"("selectorAppearedCount":1,"curScore":0,"curFrozen":0,"curBoard":0})";
}

}  // namespace hex::e2e
