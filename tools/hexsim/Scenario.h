#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Vector2Int.h"
#include "level/LevelSettle.h"

namespace hex {

// A board position as hexsim reads it from standard input (the "Scenario" format): the level's
// cells in registry order, the heaps on the board in registry order, the selector row, the recent
// drops, the path limit, the tiles cleared so far and, optionally, the heaps a query starts from.
struct Scenario {
    struct Ground {
        int x = 0, y = 0, type = 1, value = 1;
    };
    struct Heap {
        int x = 0, y = 0;
        std::vector<int> values;
        int frozen = 0;
    };
    std::vector<Ground> grounds;
    std::vector<Heap> heaps;
    std::vector<std::vector<int>> selector;  // always 3 slots after parsing
    std::vector<Vector2Int> drops;
    int limit = 150;
    int score = 0;
    std::optional<std::vector<Vector2Int>> search;
};

// Parses and checks a scenario. On bad input returns false and sets `error` to one line naming
// the problem and the value.
bool ParseScenario(std::string_view text, Scenario& out, std::string& error);

// The scenario as the position the level layer settles or searches.
SettleInput ToSettleInput(const Scenario& scenario);

// Reads all of standard input.
std::string ReadStdin();

}  // namespace hex
