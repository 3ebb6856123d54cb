// hexsim settle: the live cycle with no drops on the scenario's board until it is idle: the
// played moves (after any reversal), the live clears, the counters and the final cells and heaps
// in registry order. The scenario's "search" member has no meaning here: every query of the
// cycle starts from all unfrozen heaps.

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "level/LevelSettle.h"
#include "tools/hexsim/Commands.h"
#include "tools/hexsim/LevelCommandSupport.h"
#include "tools/hexsim/Scenario.h"

namespace hex {

int RunSettle(int argc, char** argv) {
    QuietRulesLog();
    (void)argv;
    if (argc > 1) {
        std::fprintf(stderr, "hexsim settle: takes no arguments (the scenario comes on stdin)\n");
        return 2;
    }
    Scenario scenario;
    std::string error;
    if (!ParseScenario(ReadStdin(), scenario, error)) {
        std::fprintf(stderr, "hexsim settle: %s\n", error.c_str());
        return 2;
    }

    const SettleResult result = SettleBoard(ToSettleInput(scenario));

    using Json = nlohmann::ordered_json;
    Json out;
    out["moves"] = Json::array();
    for (const StepInfo& s : result.moves)
        out["moves"].push_back(Json::array({s.fromX, s.fromY, s.toX, s.toY}));
    out["clears"] = Json::array();
    for (const SettleClear& c : result.clears)
        out["clears"].push_back(Json::array({c.row, c.col, c.count}));
    out["score"] = result.score;
    out["frozenFreed"] = result.frozenFreed;
    out["boardsOpened"] = result.boardsOpened;
    out["heaps"] = Json::array();
    for (const SettleHeap& h : result.heaps) {
        Json heap;
        heap["x"] = h.x;
        heap["y"] = h.y;
        heap["values"] = h.values;
        heap["frozen"] = h.frozen;
        out["heaps"].push_back(std::move(heap));
    }
    out["grounds"] = Json::array();
    for (const GroundData& g : result.grounds) {
        Json cell;
        cell["x"] = g.x;
        cell["y"] = g.y;
        cell["type"] = g.type;
        cell["value"] = g.value;
        out["grounds"].push_back(std::move(cell));
    }
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace hex
