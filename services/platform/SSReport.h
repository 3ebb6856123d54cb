#pragma once

#include <string>

#include "services/platform/SSParam.h"

namespace hex {

// The analytics hooks of the game's milestones. Each builds its event (returned as its JSON text,
// members in the order shown, empty for the hooks that carry no data) and sends it nowhere: this
// build has no analytics service. Callers call them at the moments their names say.
class SSReport {
public:
    // {"gameplay_id": gameMode, "level_id": level, "v_type": type}
    static std::string WatchVideoAd(const SSParam& ssParam);
    // {"level_id": level, "gameplay_id": gameplayId}
    static std::string StartLevel(int level, int gameplayId = 1);
    static std::string PassLevel(int level, int gameplayId = 1);
    static std::string EnterLoading();
    static std::string FinishLoading();
    static std::string StartTutorialLevel1();
    static std::string FinishTutorialLevel1();
};

}  // namespace hex
