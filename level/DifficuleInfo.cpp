#include "level/DifficuleInfo.h"

#include "board/BoardLog.h"
#include "board/GameError.h"
#include "level/JsonStrict.h"
#include "level/KeyValueStore.h"

namespace hex {

DifficultValue DifficuleInfo::CalculateDiffcultValue(int playerLevel, const DifficultyTuning& tuning) {
    if (playerLevel != level) {
        watchVideoCount = 0;
        reviveCount = 0;
        level = playerLevel;
        // The window moves to the levels L-9..L, keeping the counts still inside it.
        _tempDict.clear();
        std::swap(_tempDict, watchAdDict);
        for (int i = playerLevel - (kWindowLevels - 1); i <= playerLevel; ++i) {
            if (i <= 0) continue;
            const std::string key = std::to_string(i);
            auto it = _tempDict.find(key);
            watchAdDict[key] = it == _tempDict.end() ? 0 : it->second;
        }
    }
    return Calculate(tuning);
}

DifficultValue DifficuleInfo::Calculate(const DifficultyTuning& tuning) {
    if (level >= tuning.reduceDiffStartLevel && reviveCount >= tuning.reduceDiffRetryCount &&
        watchVideoCount >= tuning.reduceDiffVideoCount)
        return DifficultValue::Decrease;
    const float v = static_cast<float>(GetLatestWatchVideoCount()) / 10.0f;
    if (level < tuning.increaseDiffStartLevel || v >= 0.5f) return DifficultValue::Keep;
    videoRate = v;
    return DifficultValue::Increase;
}

void DifficuleInfo::TrackUserWatchVideo(bool debug) {
    ++watchVideoCount;
    const std::string key = std::to_string(level);
    auto it = watchAdDict.find(key);
    if (it == watchAdDict.end()) {
        if (debug) {
            const std::string message = "====> 为什么没包含这一关的看视频数据???";
            RaiseGameError(message);
        }
        // Only possible before the first level start of a run: count the video anyway.
        watchAdDict[key] = 1;
        return;
    }
    ++it->second;
}

int DifficuleInfo::GetLatestWatchVideoCount() const {
    int sum = 0;
    for (const auto& [key, count] : watchAdDict) sum += count;
    return sum;
}

void DifficuleInfo::DebugShowInfo() const {
    BoardLogInfo("===> DifficuleInfo level:" + std::to_string(level) +
                 ",watchVideoCount:" + std::to_string(watchVideoCount) +
                 ",reviveCount:" + std::to_string(reviveCount) +
                 ",latestWatchVideoCount:" + std::to_string(GetLatestWatchVideoCount()) +
                 ",videoRate:" + std::to_string(videoRate));
}

nlohmann::ordered_json DifficuleInfo::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["watchVideoCount"] = watchVideoCount;
    j["reviveCount"] = reviveCount;
    j["watchAdDict"] = nlohmann::ordered_json::object();
    for (const auto& [key, count] : watchAdDict) j["watchAdDict"][key] = count;
    j["videoRate"] = videoRate;
    return j;
}

bool DifficuleInfo::Parse(std::string_view text, DifficuleInfo& out, std::string& error) {
    using namespace jsonstrict;
    try {
        const Json root = jsonstrict::Parse(text, "the difficulty record");
        const std::string where = "the difficulty record";
        Object(root, where);
        DifficuleInfo info;
        // Members absent from an older record keep their defaults; present ones must be typed.
        info.level = IntOr(root, "level", where, 0);
        info.watchVideoCount = IntOr(root, "watchVideoCount", where, 0);
        info.reviveCount = IntOr(root, "reviveCount", where, 0);
        if (const Json* dict = Optional(root, "watchAdDict")) {
            Object(*dict, "watchAdDict");
            for (const auto& [key, value] : dict->items())
                info.watchAdDict[key] = Int(value, "watchAdDict[" + Key(key) + "]");
        }
        if (const Json* rate = Optional(root, "videoRate")) info.videoRate = Float(*rate, "videoRate");
        out = std::move(info);
    } catch (const DataError& e) {
        error = e.message;
        return false;
    }
    return true;
}

DifficuleInfo DifficuleInfo::LoadFromStore(IKeyValueStore& store) {
    const std::string text = store.GetString(kPrefsKey);
    DifficuleInfo info;
    if (text.empty()) return info;
    std::string error;
    if (!Parse(text, info, error)) {
        BoardLogError(error);
        BoardLogError("解析 DifficuleInfo Failed!  difficuleInfo:" + text);
        return DifficuleInfo{};
    }
    return info;
}

void DifficuleInfo::SaveToStore(IKeyValueStore& store) const { store.SetString(kPrefsKey, ToJson().dump()); }

}  // namespace hex
