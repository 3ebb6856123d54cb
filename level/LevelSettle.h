#pragma once

#include <array>
#include <vector>

#include "board/StepInfo.h"
#include "board/Vector2Int.h"
#include "level/LevelData.h"

namespace hex {

// A board position to settle: cells in registry order, heaps in registry order with their
// remaining ice hits, the selector row, the recent drops (oldest first), the path limit and the
// tiles cleared so far.
struct SettleHeap {
    int x = 0;
    int y = 0;
    std::vector<int> values;
    int frozen = 0;
    friend bool operator==(const SettleHeap&, const SettleHeap&) = default;
};

struct SettleInput {
    std::vector<GroundData> grounds;
    std::vector<SettleHeap> heaps;
    std::array<std::vector<int>, 3> selector;
    std::vector<Vector2Int> drops;
    int limit = 150;
    int score = 0;
};

struct SettleClear {
    int row = 0;
    int col = 0;
    int count = 0;
    friend bool operator==(const SettleClear&, const SettleClear&) = default;
};

// What the live cycle did until the board was idle, and the board it left.
struct SettleResult {
    std::vector<StepInfo> moves;      // played steps, after any reversal (counts as searched)
    std::vector<SettleClear> clears;  // live clears in order
    int score = 0;                    // cleared-tile counter at the end (starts at input.score)
    int frozenFreed = 0;
    int boardsOpened = 0;
    std::vector<SettleHeap> heaps;    // final heaps in registry order
    std::vector<GroundData> grounds;  // final cells in registry order
    int frames = 0;
};

// What one query found on a board position, as the merge driver ran it: the start list, every
// recorded path in recording order and the index of the path the policy picked (-1 when the
// start list was empty and no search ran).
struct SearchResult {
    std::vector<StepInfo> start;
    std::vector<std::vector<StepInfo>> paths;
    int chosen = -1;
};

class HexLevelModel;

// Builds `level` as the position describes it (cells, heaps, selector row, tiles cleared so far,
// recent drops and path limit), with targets that count as unreachable. Both the settle and the
// search of a position build their live board here. Input must be valid (GameError otherwise).
void BuildPositionLevel(HexLevelModel& level, const SettleInput& input);

// One query of the live board on the position: from the heaps of `searchFrom` in that order, or
// from every unfrozen heap in registry order when it is null; the chosen path is not played.
SearchResult SearchBoard(const SettleInput& input, const std::vector<Vector2Int>* searchFrom);

// Runs the live cycle with no drops from a first query until the board is idle (a clear pass
// that clears nothing). The level's targets count as unreachable. Input must be valid: heaps on
// Normal cells of the level, tiles 1..8 (GameError otherwise).
SettleResult SettleBoard(const SettleInput& input);

}  // namespace hex
