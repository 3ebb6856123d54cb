// hexsim deal --level N --seed S [--rows K] [--data DIR]: the first K selector rows (default 10)
// the generator deals for the level's file and colour table with that seed, on the level's
// starting board, with no drops, difficulty Keep and no tiles cleared. Heaps bottom first.

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "level/LevelPlay.h"
#include "level/TextResource.h"
#include "tools/hexsim/Commands.h"
#include "tools/hexsim/LevelCommandSupport.h"

namespace hex {

int RunDeal(int argc, char** argv) {
    QuietRulesLog();
    LevelCommandArgs args;
    std::string error;
    if (!ParseLevelCommandArgs(argc, argv, "level seed rows data", args, error)) {
        std::fprintf(stderr, "hexsim deal: %s\n", error.c_str());
        return 2;
    }
    if (!args.level || !args.seed) {
        std::fprintf(stderr, "hexsim deal: --level and --seed are required\n");
        return 2;
    }
    FolderTextResources resources(args.dataDir);
    DealResult result;
    if (!DealRows(resources, *args.level, *args.seed, args.rows.value_or(10), result, error)) {
        std::fprintf(stderr, "hexsim deal: %s\n", error.c_str());
        return 2;
    }
    nlohmann::ordered_json out;
    out["rows"] = nlohmann::ordered_json::array();
    for (const auto& row : result.rows) {
        nlohmann::ordered_json r = nlohmann::ordered_json::array();
        for (const auto& heap : row) r.push_back(heap);
        out["rows"].push_back(std::move(r));
    }
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace hex
