#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/LevelPlay.h"
#include "level/ValueConfig.h"

namespace hex {

class HexLevelModel;
class RulesState;
class ITextResources;

// The validation bot: a careful player without props and revives. For each drop it tries every
// offered heap on every free Normal cell, lets the real rules settle the board (a scratch level
// built from the live one, the same search, policy and clear pass), and scores the settled board.
// The content checks and `hexsim validate` measure the level curve with it.

// Weights of the settled-board score. A win beats everything, a full board loses; between those
// the bot prefers progress on the level's targets, free cells, tidy heaps and heaps that fit.
struct BotWeights {
    double clearedTile = 6;    // per tile cleared
    double targetTile = 10;    // per tile cleared while the score target is still open
    double boardOpened = 900;  // per wooden-board cell opened
    double boardHit = 250;     // per board knocked off a cell
    double iceFreed = 900;     // per frozen heap freed
    double iceHit = 250;       // per ice layer broken
    double freeCell = 30;      // per free Normal cell
    double crampedCell = 260;  // per missing free cell below kRoomyCells, squared
    double mixedRun = 22;      // per colour run beyond the first in a heap
    double buriedTile = 1.5;   // per tile under the top run
    double topRun = 4;         // per tile of a heap's top run (tall single colours clear soon)
    double fittingHeap = 45;   // per offered heap whose top colour meets a heap next to a free cell
    double colourReach = 6;    // per distinct top colour standing next to free cells
    static constexpr int kRoomyCells = 5;
};

// One level ready for many plays: its file, and its colour tables as loaded (each play works on
// its own copy, because harder rows write into the table entries).
struct BotLevelContent {
    int level = 0;  // the player's level number
    LevelData data;
    ColorItemConfig colours;
    std::vector<ColorProbability> probabilities;
};
// Reads the level file of `level` (through the repeat rule beyond the last file) and takes its
// entry of `tables`. False with one line in `error`.
bool LoadBotLevelContent(ITextResources& resources, int level, const ValueConfig& tables,
                         BotLevelContent& out, std::string& error);

// The bot of one play. Its scratch levels deal rows from their own copy of the level's colour
// tables (a drop that empties the row deals a new one), seeded apart from the play, so a
// choice never depends on the rows still to come.
class ValidationBot {
public:
    ValidationBot(const ColorItemConfig& colours,
                  const std::vector<ColorProbability>& probabilities,
                  const BotWeights& weights = {});
    ~ValidationBot();
    ValidationBot(const ValidationBot&) = delete;
    ValidationBot& operator=(const ValidationBot&) = delete;

    // The drop for an idle live board: the best (slot, free cell) by the settled-board score,
    // the first in slot and registry order on a tie; slot -1 when no heap or no free cell is
    // left. Runs scratch levels on the board rules, each with its own rules state; the live
    // level is only read.
    DropChoice ChooseDrop(HexLevelModel& level);

private:
    ColorItemConfig mColours;
    std::vector<ColorProbability> mProbabilities;
    BotWeights mWeights;
    std::unique_ptr<RulesState> mScratchRules;  // the scratch levels' rules state, kept warm
};

// Plays a level to its end with the bot, as the start sequence and the drop loop of the game
// run it: the file's board and `begins`, generated rows, the difficulty a fresh difficulty
// record gives for the level number, no props, no revive. False with `error` when the level
// cannot be built or played (a content error).
bool PlayLevelWithBot(const BotLevelContent& content, std::uint64_t seed, PlayResult& out,
                      std::string& error, const BotWeights& weights = {});

struct PropWallet;
// The same play by a player who uses props where PropBot would (before a drop, at most
// PropBot::kMaxPropsPerDrop in a row), spending the ones in `wallet` and buying more at the shop
// price from its coins; the wallet is updated.
bool PlayLevelWithBotAndProps(const BotLevelContent& content, std::uint64_t seed,
                              PropWallet& wallet, PlayResult& out, std::string& error,
                              const BotWeights& weights = {});

}  // namespace hex
