// hexsim search: one query as the merge driver runs it on the scenario's board: the start
// list, every recorded path in recording order, and the index of the path the policy picks.

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "tools/hexsim/Commands.h"
#include "tools/hexsim/Scenario.h"

namespace hex {
namespace {

nlohmann::ordered_json StepJson(const StepInfo& s, bool withCount) {
    nlohmann::ordered_json j = nlohmann::ordered_json::array({s.fromX, s.fromY, s.toX, s.toY});
    if (withCount) j.push_back(s.totalDismissCount);
    return j;
}

}  // namespace

int RunSearch(int argc, char** argv) {
    (void)argv;
    if (argc > 1) {
        std::fprintf(stderr, "hexsim search: takes no arguments (the scenario comes on stdin)\n");
        return 2;
    }
    Scenario scenario;
    std::string error;
    if (!ParseScenario(ReadStdin(), scenario, error)) {
        std::fprintf(stderr, "hexsim search: %s\n", error.c_str());
        return 2;
    }

    ScenarioLevel level(scenario);
    HexAlg::Reset();
    for (const Vector2Int& d : scenario.drops) HexAlg::sDropList.Add(d.x, d.y);
    HexAlgAsync::sCurrentLimit = scenario.limit;

    // DoRun sees the start list and the recorded paths while the search's window is open.
    level.QueryAll();
    level.PumpFrames();

    nlohmann::ordered_json out;
    out["start"] = nlohmann::ordered_json::array();
    out["paths"] = nlohmann::ordered_json::array();
    if (!level.ran) {
        out["chosen"] = nullptr;
    } else {
        for (const auto& path : level.recordedPaths) {
            nlohmann::ordered_json p = nlohmann::ordered_json::array();
            for (const StepInfo& s : path) p.push_back(StepJson(s, true));
            out["paths"].push_back(std::move(p));
        }
        out["chosen"] = level.chosenIndex;
    }
    for (const StepInfo& s : level.startSteps) out["start"].push_back(StepJson(s, false));
    std::cout << out.dump() << "\n";
    HexAlg::Reset();  // gives the recorded paths' lists back to their pools
    return 0;
}

}  // namespace hex
