#include "services/data/GameData.h"

#include <utility>

#include "engine/json/JsonStrict.h"
#include "services/data/DataAnalytics.h"

namespace hex {

namespace {

using Json = nlohmann::json;

void FitSkinArray(std::optional<std::vector<int>>& arr, std::size_t fullLength) {
    if (!arr) {
        arr.emplace(fullLength, 0);
        (*arr)[0] = 1;
    } else if (arr->size() < fullLength) {
        arr->resize(fullLength, 0);
    }
}

// Reads the members of the stored form into a record; the first member of a wrong type stops
// the reading with a message naming it.
class Reader {
public:
    explicit Reader(const Json& root) : mRoot(root) {}

    const std::string& Error() const { return mError; }
    bool Ok() const { return mError.empty(); }

    void Int(const char* name, int& field) {
        if (const Json* m = Find(name)) Take(name, *m, json::AsInt(*m), field, "an int");
    }
    void Long(const char* name, std::int64_t& field) {
        if (const Json* m = Find(name)) Take(name, *m, json::AsLong(*m), field, "a long");
    }
    void Bool(const char* name, bool& field) {
        if (const Json* m = Find(name)) Take(name, *m, json::AsBool(*m), field, "a bool");
    }
    void IntArray(const char* name, std::optional<std::vector<int>>& field) {
        const Json* m = Find(name);
        if (m == nullptr || m->is_null()) return;  // null: no array, as in a new record
        if (!m->is_array()) return Fail(name, *m, "an int array");
        std::vector<int> values;
        values.reserve(m->size());
        for (const Json& item : *m) {
            const std::optional<int> v = json::AsInt(item);
            if (!v) return Fail(name, item, "an int array");
            values.push_back(*v);
        }
        field = std::move(values);
    }

private:
    const Json* Find(const char* name) const { return Ok() ? json::Member(mRoot, name) : nullptr; }
    template <class T>
    void Take(const char* name, const Json& m, const std::optional<T>& value, T& field,
              const char* what) {
        if (value) {
            field = *value;
        } else {
            Fail(name, m, what);
        }
    }
    void Fail(const char* name, const Json& value, const char* what) {
        std::string shown = value.dump();
        if (shown.size() > 60) shown = shown.substr(0, 60) + "...";
        mError = std::string("gamedata: member \"") + name + "\" is not " + what + ": " + shown;
    }

    const Json& mRoot;
    std::string mError;
};

}  // namespace

void GameData::CheckSkinData() {
    FitSkinArray(bgSkinArr, kBgSkinCount);
    FitSkinArray(hexSkinArr, kHexSkinCount);
}

bool GameData::IsRejectSubscribeState() const {
    DataAnalytics::Report("subs_failed");
    return subscribeState == 2;
}

void GameData::SubscribeSuccess() {
    DataAnalytics::Report("subs_success");
    subscribeState = 1;
}

nlohmann::ordered_json GameData::ToJson() const {
    auto array = [](const std::optional<std::vector<int>>& arr) {
        return arr ? nlohmann::ordered_json(*arr) : nlohmann::ordered_json(nullptr);
    };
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

bool GameData::Parse(std::string_view text, GameData& out, std::string& error) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = e.what();
        return false;
    }
    if (!root.is_object()) {
        error = "gamedata: not a JSON object";
        return false;
    }
    GameData data;
    Reader r(root);
    r.Int("coin", data.coin);
    r.Int("level", data.level);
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
    r.Int("skinBgIndex", data.skinBgIndex);
    r.Int("skinHexIndex", data.skinHexIndex);
    r.Int("dailyVideoOrShareIndex", data.dailyVideoOrShareIndex);
    r.Bool("claimedDailyLoginAward", data.claimedDailyLoginAward);
    r.Bool("claimedDailyYXQAward", data.claimedDailyYXQAward);
    r.Int("subscribeState", data.subscribeState);
    r.Bool("claimedInviteFriend1", data.claimedInviteFriend1);
    r.Bool("claimedInviteFriend3", data.claimedInviteFriend3);
    r.Bool("claimedInviteFriend5", data.claimedInviteFriend5);
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out = std::move(data);
    return true;
}

std::string GameData::ToJsonString() const { return ToJson().dump(); }

}  // namespace hex
