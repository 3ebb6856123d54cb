#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/Vector2Int.h"
#include "engine/scene/Handle.h"
#include "level/LevelAudit.h"
#include "level/LevelBot.h"
#include "level/ValueConfig.h"

namespace hex {

class GameDriver;
class HexLevel;

// The soak of `hexgame --soak N`: plays N level runs through the whole running game (its level
// scene, screens and the live board model) by injected pointer input, and audits every one.
// Run k plays level 1 + k mod 180 on a random source seeded from (seed, k), so every level comes
// up with many seeds and any run can be played again from its seed. Each drop is the validation
// bot's choice or a random heap on a random free cell, now and then made while the board is
// still moving; a full board's revive offer is taken or declined at random (a taken one watches
// the rewarded video to its end); props are used at random through the prop player, when one is
// set. At every quiet moment (no path playing, no step in the air) the level's LevelAudit checks
// the tiles and the rules' invariants and the soak checks that the scene's registries and
// selector show exactly the model's heaps in the model's order; a level must be decided within
// kMaxDrops drops. Violations are kept with the run, level and seed that showed them. Main
// thread only.
class Soak {
public:
    static constexpr int kLevelFiles = 180;
    static constexpr int kMaxDrops = 1500;               // a level is decided before this
    static constexpr double kStallSeconds = 120.0;       // game time without a drop or an end
    static constexpr double kActionPauseSeconds = 0.25;  // between two taps on the screens
    static constexpr double kBotShare = 0.6;             // drops the bot chooses
    static constexpr double kBusyDropShare = 0.15;       // drops made while the board moves
    static constexpr double kReviveShare = 0.5;          // revive offers taken
    static constexpr double kPropShare = 0.05;           // quiet moments a prop is tried at
    static constexpr int kRunCoins = 2000;  // a run with a prop player starts with these at least

    // Uses a prop on the running level at random (the hammer, the mover or the refresher, as the
    // game offers them) by injected input; true when it started one, so the soak lets the board
    // settle before its next drop. Set with SetPropPlayer; without one no prop is used.
    using PropPlayer =
        std::function<bool(GameDriver& driver, HexLevel& level, std::mt19937_64& rng)>;

    struct RunRecord {
        int run = 0;
        int level = 0;
        std::uint64_t seed = 0;
        std::string result;  // "win", "loss", "stalled", "undecided"
        int drops = 0;
        int revives = 0;
        int props = 0;
    };

    Soak(int runs, std::uint64_t seed, std::string dataDir);
    ~Soak();

    void SetPropPlayer(PropPlayer player) { mPropPlayer = std::move(player); }

    // Plays the runs: 0 when every run was decided without a violation, 1 otherwise (also when
    // the window is closed first).
    int Run(GameDriver& driver);
    // {"runs", "wins", "losses", "revives", "props", "drops", "maxDrops", "checks", "events",
    //  "violations": [{"run", "level", "seed", "what"}], "violationCount", "errors"}.
    nlohmann::ordered_json Summary(GameDriver& driver) const;

    static int LevelOfRun(int run) { return 1 + run % kLevelFiles; }
    static std::uint64_t SeedOfRun(std::uint64_t seed, int run);

private:
    enum class Phase { Launch, Play, Ended };

    void Launch(GameDriver& driver);
    void Play(GameDriver& driver, HexLevel& level);
    bool ActOnScreens(GameDriver& driver);
    bool DropOnce(GameDriver& driver, HexLevel& level);
    bool Tap(GameDriver& driver, const char* name);
    void CheckQuiet(HexLevel& level);
    void CheckScene(HexLevel& level);
    void EndRun(const std::string& result);
    void Violation(const std::string& what);
    ValidationBot* BotFor(int level);

    int mRuns;
    std::uint64_t mSeed;
    std::string mDataDir;
    PropPlayer mPropPlayer;
    std::mt19937_64 mRng;  // the soak's own choices, apart from the game's random source

    std::unique_ptr<ValueConfig> mTables;
    bool mTablesFailed = false;
    std::map<int, std::unique_ptr<ValidationBot>> mBots;

    Phase mPhase = Phase::Launch;
    int mRun = 0;  // the run being played
    RunRecord mCurrent;
    std::vector<RunRecord> mRecords;
    Ref<HexLevel> mLevel;         // the level of the current run
    Ref<HexLevel> mLaunchedOver;  // the level on screen when this run was launched
    bool mLaunched = false;
    LevelAudit mAudit;
    double mLastAdvance = 0.0;
    double mNextAction = 0.0;
    double mQuietSince = 0.0;
    double mHomeAskedAt = -1.0;  // the home screen was asked for then (-1: not asked)
    double mHomeSince = -1.0;    // the home screen has shown since then
    double mDropAt = -1.0;       // the next drop is made then (-1: none planned)
    std::vector<std::pair<int, Vector2Int>> mRefused;  // drops refused since the last landed
    bool mReviveTaken = false;  // the current revive offer was answered with the video
    std::int64_t mChecks = 0;
    std::int64_t mEvents = 0;

    struct Finding {
        int run;
        int level;
        std::uint64_t seed;
        std::string what;
    };
    std::vector<Finding> mFindings;
    std::int64_t mViolationCount = 0;
};

}  // namespace hex
