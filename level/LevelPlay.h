#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/Vector2Int.h"

namespace hex {

class HexLevelModel;
class ITextResources;
class VirtualScheduler;

// Headless runs of whole levels with the real rules, for hexsim and the content checks.

// The first `rows` selector rows the generator deals for a level's file and colour table with a
// seed, on the level's starting board with no drops, difficulty Keep and no tiles cleared.
struct DealResult {
    std::vector<std::array<std::vector<int>, 3>> rows;
};
bool DealRows(ITextResources& resources, int level, std::uint64_t seed, int rows, DealResult& out,
              std::string& error);

// A bot's choice for the next drop.
struct DropChoice {
    int slot = -1;
    Vector2Int cell;
};
// The greedy bot: for every offered heap (slot order) and every free Normal cell (registry
// order), counts the unfrozen neighbours whose top colour matches the heap's top, weighted by
// their top runs, minus the mismatching neighbours; the best pair wins, the first on a tie.
DropChoice ChooseGreedyDrop(const HexLevelModel& level);

struct PlayResult {
    bool win = false;
    int drops = 0;
    int rows = 0;  // rows the generator dealt (normal and easy), not the level's `begins`
    int score = 0;
    int frozenFreed = 0;
    int boardsOpened = 0;
};
// The one play loop of the bots: the game's start sequence (cells and starting heaps, the first
// row, the difficulty verdict a fresh difficulty record gives for `level`, a first query), then
// until the level is won or lost a drop chosen by `chooseDrop` on the idle board and a settle.
// `model` has its level data and colour table set and runs on `scheduler`. False with `error`
// when the level cannot be built or played (a content error).
bool PlayModelToEnd(HexLevelModel& model, VirtualScheduler& scheduler, int level,
                    const std::function<DropChoice(HexLevelModel&)>& chooseDrop, PlayResult& out,
                    std::string& error);

// Plays a level to its end with the greedy bot: the board from the file and its `begins`, rows from
// the generator, the difficulty a fresh difficulty record gives for that level number (the start
// sequence's verdict for a player who watches no videos), a settle after each drop. A loss is final
// (no revive). False with `error` when the level cannot be loaded.
bool PlayLevel(ITextResources& resources, int level, std::uint64_t seed, PlayResult& out,
               std::string& error);

}  // namespace hex
