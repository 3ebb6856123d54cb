#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hex {

class IKeyValueStore;

// Verdict of the difficulty adaptation for one level, stored as its integer value.
enum class DifficultValue : int { Keep = 0, Increase = 1, Decrease = 2 };

// The remote tuning values the difficulty adaptation reads, with their defaults. The full tuning
// record lives with the app services; it hands these four fields over.
struct DifficultyTuning {
    int reduceDiffStartLevel = 5;     // lowest level at which the game may get easier
    int reduceDiffRetryCount = 5;     // replays after failing needed before it gets easier
    int reduceDiffVideoCount = 5;     // videos on the level needed before it gets easier
    int increaseDiffStartLevel = 10;  // lowest level at which the game may get harder
};

// The process-wide difficulty record (held by the persistent root for the whole run): the
// counters of the level being played and the videos per level over the last 10 levels.
// Evaluated once per level start by CalculateDiffcultValue.
class DifficuleInfo {
public:
    static constexpr const char* kPrefsKey = "LocalDifficuleInfo";
    static constexpr int kWindowLevels = 10;

    int level = 0;
    int watchVideoCount = 0;
    int reviveCount = 0;
    std::map<std::string, int> watchAdDict;  // level number in decimal -> videos on it
    float videoRate = 0;

    // Refreshes the record for the player's current level, then evaluates it.
    DifficultValue CalculateDiffcultValue(int playerLevel, const DifficultyTuning& tuning);
    void TrackUserRetry() { reviveCount = Saturate(std::int64_t{reviveCount} + 1); }
    // One completed video or share on the current level. With `debug` on, a window without an
    // entry for the level is a programming error (logged and thrown); otherwise the entry is
    // made.
    void TrackUserWatchVideo(bool debug = false);
    // Sum of the videos in the window.
    int GetLatestWatchVideoCount() const;
    // Replays past the easier threshold: 1 on the first easier start.
    int CalculateTimes(const DifficultyTuning& tuning) const {
        return Saturate(std::int64_t{reviveCount} - tuning.reduceDiffRetryCount + 1);
    }
    // One log line with the counters (debug builds).
    void DebugShowInfo() const;

    // Stored form: level, watchVideoCount, reviveCount, watchAdDict, videoRate.
    nlohmann::ordered_json ToJson() const;
    // Reading of the stored form, member by member: a member that is missing keeps its default,
    // one of the wrong type or out of range (a negative count, a level past kMaxVirtualLevel)
    // takes its default with one line in `problems`, the others are kept. Only a text that is not
    // one JSON object fails, with one line in `error`.
    static bool Parse(std::string_view text, DifficuleInfo& out, std::string& error,
                      std::vector<std::string>* problems = nullptr);
    // The record as the app creates it when the player data is ready: the stored text under
    // "LocalDifficuleInfo", a new record when it is empty, and a new record after logging
    // "解析 DifficuleInfo Failed!  difficuleInfo:" + the text (shortened) when it does not read;
    // that text is kept aside (record::KeepAside). Members that do not read are logged.
    static DifficuleInfo LoadFromStore(IKeyValueStore& store);
    void SaveToStore(IKeyValueStore& store) const;

private:
    // Counters stop at the int limits instead of overflowing.
    static int Saturate(std::int64_t value);
    DifficultValue Calculate(const DifficultyTuning& tuning);
    std::map<std::string, int> _tempDict;
};

}  // namespace hex
