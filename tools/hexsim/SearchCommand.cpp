// hexsim search: one query as the merge driver runs it on the scenario's board: the start
// list, every recorded path in recording order, and the index of the path the policy picks.

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "level/LevelSettle.h"
#include "tools/hexsim/Commands.h"
#include "tools/hexsim/LevelCommandSupport.h"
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
    QuietRulesLog();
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

    const SearchResult result =
        SearchBoard(ToSettleInput(scenario), scenario.search ? &*scenario.search : nullptr);

    nlohmann::ordered_json out;
    out["start"] = nlohmann::ordered_json::array();
    out["paths"] = nlohmann::ordered_json::array();
    for (const auto& path : result.paths) {
        nlohmann::ordered_json p = nlohmann::ordered_json::array();
        for (const StepInfo& s : path) p.push_back(StepJson(s, true));
        out["paths"].push_back(std::move(p));
    }
    if (result.chosen < 0) {
        out["chosen"] = nullptr;
    } else {
        out["chosen"] = result.chosen;
    }
    for (const StepInfo& s : result.start) out["start"].push_back(StepJson(s, false));
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace hex
