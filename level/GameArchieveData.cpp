/*
 * Turns a level in progress into JSON and back, and hands a stored save to the start of the level
 * it belongs to. LoadGameArchieveData fetches the text, has Parse check it, compares the level
 * numbers and then empties the slot, so one stored save is given out at most once. Parse is strict
 * about the board and its level but lenient about the counters. Loading does not consult
 * IgnoreGameArchiveData, so a caller that wants tutorial levels to start afresh must ask it
 * separately.
 */
#include "level/GameArchieveData.h"

#include "board/BoardLog.h"
#include "level/JsonStrict.h"
#include "level/KeyValueStore.h"
#include "level/RecordReader.h"

namespace hex {

nlohmann::ordered_json GameArchieveData::ToJson() const {
    nlohmann::ordered_json j;
    // The hex:: prefix is needed: inside this method a plain ToJson would find the member, which
    // takes no argument, and hide the function for LevelData.
    j["levelData"] = hex::ToJson(levelData);
    j["level"] = level;
    j["selectorAppearedCount"] = selectorAppearedCount;
    j["curScore"] = curScore;
    j["curFrozen"] = curFrozen;
    j["curBoard"] = curBoard;
    return j;
}

bool GameArchieveData::Parse(std::string_view text, GameArchieveData& out, std::string& error,
                             std::vector<std::string>* problems) {
    const std::string where = "the saved level";
    std::string why;
    const std::optional<record::Json> root = record::ParseJson(text, &why);
    if (!root || !root->is_object()) {
        error = where + ": " + (root ? "not a JSON object but " + record::Describe(*root) : why);
        return false;
    }
    GameArchieveData data;
    record::MemberReader r(*root, where);
    // The board and the level it belongs to are the save itself: without them it cannot be
    // restored, so they are read strictly.
    try {
        const record::Json* board = r.Find("levelData");
        // Fail has to leave by throwing, since the next line dereferences the pointer. Both catch
        // blocks below turn such an exit into a one-line `error` and a false return.
        if (board == nullptr) jsonstrict::Fail("missing member \"levelData\" in " + where);
        data.levelData = LevelDataFromJson(*board, "levelData");
        const record::Json* level = r.Find("level");
        if (level == nullptr) jsonstrict::Fail("missing member \"level\" in " + where);
        data.level = jsonstrict::Int(*level, "level");
        if (data.level < 1 || data.level > kMaxVirtualLevel)
            jsonstrict::Fail("level " + std::to_string(data.level) + " is outside 1.." +
                             std::to_string(kMaxVirtualLevel));
    } catch (const jsonstrict::DataError& e) {
        error = e.message;
        return false;
    } catch (const record::Json::exception& e) {
        error = where + ": " + record::Shorten(e.what());
        return false;
    }
    // The counters only continue the level's progress: one that does not read starts from 0.
    r.Int("selectorAppearedCount", data.selectorAppearedCount, 0);
    r.Int("curScore", data.curScore, 0);
    r.Int("curFrozen", data.curFrozen, 0);
    r.Int("curBoard", data.curBoard, 0);
    // Reached only once the board and level have been accepted, so a save that fails as a whole
    // adds nothing to `problems`.
    if (problems != nullptr)
        problems->insert(problems->end(), r.Problems().begin(), r.Problems().end());
    out = std::move(data);
    return true;
}

// Each tutorial level looks at its own flag alone: level 3 with the hammer tutorial unfinished
// gives true, while level 4 gives false whatever the flags are.
bool IgnoreGameArchiveData(int virtualLevel, const TutorialFlags& flags) {
    switch (virtualLevel) {
        case 1:
            return !flags.HasFinishTutorialLevel_1;
        case 3:
            return !flags.HasFinishTutorialHammer;
        case 6:
            return !flags.HasFinishTutorialMover;
        case 8:
            return !flags.HasFinishTutorialRefresher;
        default:
            return false;
    }
}

std::optional<GameArchieveData> LoadGameArchieveData(IKeyValueStore& store, int curLevel) {
    std::optional<GameArchieveData> taken;
    const std::string text = store.GetString(GameArchieveData::kPrefsKey);
    if (!text.empty()) {
        GameArchieveData data;
        std::string error;
        std::vector<std::string> problems;
        // The level number is inside the text, so parsing must come before the comparison; an
        // unreadable save is therefore dropped at whichever level starts first. Its text has to be
        // put aside here, before the slot is emptied below.
        if (!GameArchieveData::Parse(text, data, error, &problems)) {
            BoardLogError(error);
            BoardLogError("===> 解析游戏存档数据失败!");
            const std::string kept = record::KeepAside(store, GameArchieveData::kPrefsKey, text);
            if (!kept.empty()) BoardLogError("===> the saved level is kept aside under " + kept);
        } else if (data.level != curLevel) {
            // Returning here skips the clearing at the end: a save of level 7 survives a start of
            // level 8 and is still there when 7 is started.
            return std::nullopt;  // waits for its own level
        } else {
            for (const std::string& line : problems) BoardLogError(line);
            taken = std::move(data);
        }
    }
    // Emptied even when the save is handed out, so from here on the returned value is the only
    // copy and a second call finds nothing until a new save is written.
    store.SetString(GameArchieveData::kPrefsKey, "");
    return taken;
}

}  // namespace hex
