/*
 * Decides at a level start whether the game gets harder, gets easier or stays as it is, from the
 * player's replays and watched videos. The tracking methods raise the counters during play;
 * CalculateDiffcultValue first moves them to the level being started and only then weighs them, so
 * the verdict rests on that order. With an Increase verdict it also leaves a rate in videoRate
 * that grades how much harder the rows become. The record travels through the key-value store as
 * JSON, but counting and evaluating do not save it: the caller has to call SaveToStore.
 */
#include "level/DifficuleInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "board/BoardLog.h"
#include "board/GameError.h"
#include "level/KeyValueStore.h"
#include "level/LevelData.h"
#include "level/RecordReader.h"

namespace hex {

// Starting the same level again skips the whole reset, so reviveCount and watchVideoCount add up
// over the replays; without that the Decrease thresholds could not be reached. A new record has
// level 0, so its first start with a real level number builds the window.
DifficultValue DifficuleInfo::CalculateDiffcultValue(int playerLevel,
                                                     const DifficultyTuning& tuning) {
    if (playerLevel != level) {
        watchVideoCount = 0;
        reviveCount = 0;
        level = playerLevel;
        // The window moves to the levels L-9..L, keeping the counts still inside it.
        _tempDict.clear();
        // After the clear, the swap leaves watchAdDict empty and the old counts in _tempDict, so
        // only what the loop copies back survives. Going from level 12 to 13 makes the keys 4 to
        // 13: level 3 drops out, 13 starts at 0 and the others keep their counts.
        std::swap(_tempDict, watchAdDict);
        // Counted in 64 bits: a level number near the int limit must not wrap the loop.
        for (std::int64_t i = std::int64_t{playerLevel} - (kWindowLevels - 1); i <= playerLevel;
             ++i) {
            // Early levels have a shorter window: at level 3 the loop starts at -6 but makes only
            // the keys 1 to 3.
            if (i <= 0) continue;
            const std::string key = std::to_string(i);
            auto it = _tempDict.find(key);
            watchAdDict[key] = it == _tempDict.end() ? 0 : it->second;
        }
    }
    return Calculate(tuning);
}

DifficultValue DifficuleInfo::Calculate(const DifficultyTuning& tuning) {
    // All three thresholds must be met, and this test comes first: a player who qualifies here
    // gets Decrease whatever the window sum says.
    if (level >= tuning.reduceDiffStartLevel && reviveCount >= tuning.reduceDiffRetryCount &&
        watchVideoCount >= tuning.reduceDiffVideoCount)
        return DifficultValue::Decrease;
    // The divisor stays 10 even while the window holds fewer levels. Four videos give 0.4 and
    // allow Increase; five give 0.5 and mean Keep.
    const float v = static_cast<float>(GetLatestWatchVideoCount()) / 10.0f;
    if (level < tuning.increaseDiffStartLevel || v >= 0.5f) return DifficultValue::Keep;
    // Written for Increase alone, so after Keep or Decrease it still holds an earlier rate and
    // should be read only together with an Increase verdict.
    videoRate = v;
    return DifficultValue::Increase;
}

// The caller must do its arithmetic in 64 bits before the call, because an int sum would already
// have overflowed: 2147483647 + 1 comes back as 2147483647.
int DifficuleInfo::Saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void DifficuleInfo::TrackUserWatchVideo(bool debug) {
    // The video counts in two places: here for this level's Decrease test, and in watchAdDict for
    // the window sum. This one is raised before the lookup, so it stays counted even when the
    // debug error is thrown.
    watchVideoCount = Saturate(std::int64_t{watchVideoCount} + 1);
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
    it->second = Saturate(std::int64_t{it->second} + 1);
}

int DifficuleInfo::GetLatestWatchVideoCount() const {
    std::int64_t sum = 0;
    for (const auto& [key, count] : watchAdDict) sum += count;
    return Saturate(sum);
}

void DifficuleInfo::DebugShowInfo() const {
    BoardLogInfo("===> DifficuleInfo level:" + std::to_string(level) + ",watchVideoCount:" +
                 std::to_string(watchVideoCount) + ",reviveCount:" + std::to_string(reviveCount) +
                 ",latestWatchVideoCount:" + std::to_string(GetLatestWatchVideoCount()) +
                 ",videoRate:" + std::to_string(videoRate));
}

nlohmann::ordered_json DifficuleInfo::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["watchVideoCount"] = watchVideoCount;
    j["reviveCount"] = reviveCount;
    // Creates the member up front, so that an empty window is stored as {} instead of being left
    // out.
    j["watchAdDict"] = nlohmann::ordered_json::object();
    for (const auto& [key, count] : watchAdDict) j["watchAdDict"][key] = count;
    j["videoRate"] = videoRate;
    return j;
}

bool DifficuleInfo::Parse(std::string_view text, DifficuleInfo& out, std::string& error,
                          std::vector<std::string>* problems) {
    const char* where = "the difficulty record";
    std::string why;
    const std::optional<record::Json> root = record::ParseJson(text, &why);
    if (!root || !root->is_object()) {
        error = std::string(where) + ": " +
                (root ? "not a JSON object but " + record::Describe(*root) : why);
        return false;
    }
    DifficuleInfo info;
    // Members absent from an older record keep their defaults, as do members that do not read.
    record::MemberReader r(*root, where);
    r.Int("level", info.level, 0, kMaxVirtualLevel);
    r.Int("watchVideoCount", info.watchVideoCount, 0);
    r.Int("reviveCount", info.reviveCount, 0);
    if (const record::Json* dict = r.Find("watchAdDict")) {
        if (!dict->is_object()) {
            r.Problem("watchAdDict", *dict, "an object");
        } else {
            for (const auto& [key, value] : dict->items()) {
                int count = 0;
                // A new reader for each entry keeps its problem list to this one key. An entry
                // that fails gets no key in the window, while the entries around it are still
                // read.
                record::MemberReader entry(*dict, std::string(where) + ".watchAdDict");
                entry.Int(key.c_str(), count, 0);
                if (entry.Problems().empty()) {
                    info.watchAdDict[key] = count;
                } else {
                    for (const std::string& line : entry.Problems()) r.Problem(line);
                }
            }
        }
    }
    r.Float("videoRate", info.videoRate);
    if (problems != nullptr)
        problems->insert(problems->end(), r.Problems().begin(), r.Problems().end());
    // The result is handed over only here, so a failed parse leaves `out` as the caller had it.
    out = std::move(info);
    return true;
}

DifficuleInfo DifficuleInfo::LoadFromStore(IKeyValueStore& store) {
    const std::string text = store.GetString(kPrefsKey);
    DifficuleInfo info;
    // Nothing stored is a normal first run: it returns before Parse, so no error is logged and no
    // text is kept aside.
    if (text.empty()) return info;
    std::string error;
    std::vector<std::string> problems;
    if (!Parse(text, info, error, &problems)) {
        BoardLogError(error);
        BoardLogError("解析 DifficuleInfo Failed!  difficuleInfo:" + record::Shorten(text, 200));
        const std::string kept = record::KeepAside(store, kPrefsKey, text);
        if (!kept.empty()) BoardLogError("===> the difficulty record is kept aside under " + kept);
        return DifficuleInfo{};
    }
    for (const std::string& line : problems) BoardLogError(line);
    return info;
}

void DifficuleInfo::SaveToStore(IKeyValueStore& store) const {
    store.SetString(kPrefsKey, ToJson().dump());
}

}  // namespace hex
