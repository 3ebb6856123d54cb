/*
 * Turns game milestones into compact JSON text and hands it to the caller, keeping nothing between
 * calls; milestones without data give an empty string, not an empty object.
 */
#include "services/platform/SSReport.h"

#include <nlohmann/json.hpp>

namespace hex {

std::string SSReport::WatchVideoAd(const SSParam& ssParam) {
    // ordered_json keeps insertion order, where plain json would sort the keys, so the order of
    // these assignments is the order in the text.
    nlohmann::ordered_json event;
    event["gameplay_id"] = ssParam.gameMode;
    event["level_id"] = ssParam.level;
    event["v_type"] = ssParam.type;
    return event.dump();
}

std::string SSReport::StartLevel(int level, int gameplayId) {
    nlohmann::ordered_json event;
    event["level_id"] = level;
    event["gameplay_id"] = gameplayId;
    return event.dump();
}

std::string SSReport::PassLevel(int level, int gameplayId) {
    return StartLevel(level, gameplayId);
}

std::string SSReport::EnterLoading() {
    return {};
}
std::string SSReport::FinishLoading() {
    return {};
}
std::string SSReport::StartTutorialLevel1() {
    return {};
}
std::string SSReport::FinishTutorialLevel1() {
    return {};
}

}  // namespace hex
