/*
 * Turns the player record into JSON text and back, and brings its skin arrays to full length.
 * ToJson and Parse each spell out the member names, so a member added to one must be added to the
 * other under the same name, or its value is lost on the next load. Parse does not complete the
 * skin arrays; CheckSkinData has to run after it, before code relies on their length.
 */
#include "services/data/GameData.h"

#include <utility>

#include "level/LevelData.h"
#include "level/RecordReader.h"
#include "services/data/DataAnalytics.h"

namespace hex {

namespace {

using Json = nlohmann::json;

// Keeps the entries already there and fills only the missing tail: for 7 skins, [1,0,1] becomes
// [1,0,1,0,0,0,0], so a record stored with fewer skins keeps its unlocks. `fullLength` must be at
// least 1, because a new array has its entry 0 written.
void FitSkinArray(std::optional<std::vector<int>>& arr, std::size_t fullLength) {
    if (!arr) {
        arr.emplace(fullLength, 0);
        (*arr)[0] = 1;
    } else if (arr->size() < fullLength) {
        arr->resize(fullLength, 0);
    }
}

}  // namespace

void GameData::CheckSkinData() {
    FitSkinArray(bgSkinArr, kBgSkinCount);
    FitSkinArray(hexSkinArr, kHexSkinCount);
}

bool GameData::IsRejectSubscribeState() const {
    DataAnalytics::Report("subs_failed");
    return subscribeState == 2;
}

// Changes the record in memory only; the new state outlasts the run once the record is saved.
void GameData::SubscribeSuccess() {
    DataAnalytics::Report("subs_success");
    subscribeState = 1;
}

nlohmann::ordered_json GameData::ToJson() const {
    // An absent array becomes null rather than [], which keeps the two cases apart in the text.
    auto array = [](const std::optional<std::vector<int>>& arr) {
        return arr ? nlohmann::ordered_json(*arr) : nlohmann::ordered_json(nullptr);
    };
    // ordered_json keeps members in insertion order, where the plain json type sorts them by name,
    // so the order of these assignments is the stored order.
    nlohmann::ordered_json j;
    j["coin"] = coin;
    j["level"] = level;
    j["lastLaunchTimeMs"] = lastLaunchTimeMs;
    j["watchedVideoCount"] = watchedVideoCount;
    j["setting_music"] = setting_music;
    j["setting_soundEffset"] = setting_soundEffset;
    j["setting_shake"] = setting_shake;
    j["setting_hexagonNum"] = setting_hexagonNum;
    j["pp_hammer"] = pp_hammer;
    j["pp_mover"] = pp_mover;
    j["pp_refresher"] = pp_refresher;
    j["bgSkinArr"] = array(bgSkinArr);
    j["hexSkinArr"] = array(hexSkinArr);
    j["skinBgIndex"] = skinBgIndex;
    j["skinHexIndex"] = skinHexIndex;
    j["dailyVideoOrShareIndex"] = dailyVideoOrShareIndex;
    j["claimedDailyLoginAward"] = claimedDailyLoginAward;
    j["claimedDailyYXQAward"] = claimedDailyYXQAward;
    j["subscribeState"] = subscribeState;
    j["claimedInviteFriend1"] = claimedInviteFriend1;
    j["claimedInviteFriend3"] = claimedInviteFriend3;
    j["claimedInviteFriend5"] = claimedInviteFriend5;
    return j;
}

bool GameData::Parse(std::string_view text, GameData& out, std::string& error,
                     std::vector<std::string>* problems) {
    std::string why;
    const std::optional<Json> root = record::ParseJson(text, &why);
    if (!root) {
        error = "gamedata: " + why;
        return false;
    }
    if (!root->is_object()) {
        error = "gamedata: not a JSON object but " + record::Describe(*root);
        return false;
    }
    // Reading into a fresh record means that a member the text lacks gets its default, not the
    // value `out` held before.
    GameData data;
    record::MemberReader r(*root, "gamedata");
    r.Int("coin", data.coin);
    r.Int("level", data.level, 1, kMaxVirtualLevel);
    r.Long("lastLaunchTimeMs", data.lastLaunchTimeMs);
    r.Int("watchedVideoCount", data.watchedVideoCount);
    r.Bool("setting_music", data.setting_music);
    r.Bool("setting_soundEffset", data.setting_soundEffset);
    r.Bool("setting_shake", data.setting_shake);
    r.Bool("setting_hexagonNum", data.setting_hexagonNum);
    r.Int("pp_hammer", data.pp_hammer);
    r.Int("pp_mover", data.pp_mover);
    r.Int("pp_refresher", data.pp_refresher);
    r.IntArray("bgSkinArr", data.bgSkinArr);
    r.IntArray("hexSkinArr", data.hexSkinArr);
    // An applied skin must be one that exists; the skin screens index their lists by it.
    r.Int("skinBgIndex", data.skinBgIndex, 0, static_cast<int>(kBgSkinCount) - 1);
    // Both bounds are inclusive: 9 tile skins allow 0 to 8, and a stored 9 is out of range.
    r.Int("skinHexIndex", data.skinHexIndex, 0, static_cast<int>(kHexSkinCount) - 1);
    r.Int("dailyVideoOrShareIndex", data.dailyVideoOrShareIndex, 0);
    r.Bool("claimedDailyLoginAward", data.claimedDailyLoginAward);
    r.Bool("claimedDailyYXQAward", data.claimedDailyYXQAward);
    r.Int("subscribeState", data.subscribeState, 0, 2);
    r.Bool("claimedInviteFriend1", data.claimedInviteFriend1);
    r.Bool("claimedInviteFriend3", data.claimedInviteFriend3);
    r.Bool("claimedInviteFriend5", data.claimedInviteFriend5);
    // Adds to the lines the caller's list already holds. The result is true even when members fell
    // back to defaults, so this list is how a caller learns of them.
    if (problems != nullptr)
        problems->insert(problems->end(), r.Problems().begin(), r.Problems().end());
    out = std::move(data);
    return true;
}

std::string GameData::ToJsonString() const {
    return ToJson().dump();
}

}  // namespace hex
