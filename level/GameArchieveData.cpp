#include "level/GameArchieveData.h"

#include "board/BoardLog.h"
#include "level/JsonStrict.h"
#include "level/KeyValueStore.h"

namespace hex {

nlohmann::ordered_json GameArchieveData::ToJson() const {
    nlohmann::ordered_json j;
    j["levelData"] = hex::ToJson(levelData);
    j["level"] = level;
    j["selectorAppearedCount"] = selectorAppearedCount;
    j["curScore"] = curScore;
    j["curFrozen"] = curFrozen;
    j["curBoard"] = curBoard;
    return j;
}

bool GameArchieveData::Parse(std::string_view text, GameArchieveData& out, std::string& error) {
    using namespace jsonstrict;
    try {
        const Json root = jsonstrict::Parse(text, "the saved level");
        const std::string where = "the saved level";
        Object(root, where);
        GameArchieveData data;
        data.levelData = LevelDataFromJson(Member(root, "levelData", where), "levelData");
        data.level = Int(Member(root, "level", where), "level");
        data.selectorAppearedCount =
            Int(Member(root, "selectorAppearedCount", where), "selectorAppearedCount");
        data.curScore = Int(Member(root, "curScore", where), "curScore");
        data.curFrozen = Int(Member(root, "curFrozen", where), "curFrozen");
        data.curBoard = Int(Member(root, "curBoard", where), "curBoard");
        out = std::move(data);
    } catch (const DataError& e) {
        error = e.message;
        return false;
    }
    return true;
}

bool IgnoreGameArchiveData(int virtualLevel, const TutorialFlags& flags) {
    switch (virtualLevel) {
        case 1: return !flags.HasFinishTutorialLevel_1;
        case 3: return !flags.HasFinishTutorialHammer;
        case 6: return !flags.HasFinishTutorialMover;
        case 8: return !flags.HasFinishTutorialRefresher;
        default: return false;
    }
}

std::optional<GameArchieveData> LoadGameArchieveData(IKeyValueStore& store, int curLevel) {
    std::optional<GameArchieveData> taken;
    const std::string text = store.GetString(GameArchieveData::kPrefsKey);
    if (!text.empty()) {
        GameArchieveData data;
        std::string error;
        if (!GameArchieveData::Parse(text, data, error)) {
            BoardLogError(error);
            BoardLogError("===> 解析游戏存档数据失败!");
        } else if (data.level != curLevel) {
            return std::nullopt;  // waits for its own level
        } else {
            taken = std::move(data);
        }
    }
    store.SetString(GameArchieveData::kPrefsKey, "");
    return taken;
}

}  // namespace hex
