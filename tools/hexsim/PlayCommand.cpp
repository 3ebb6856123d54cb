// hexsim play --level N --seed S [--bot greedy] [--data DIR]: one whole level headless with the
// real rules and the greedy bot, to a win or a loss; prints a summary with the wall time.

#include <chrono>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "level/LevelPlay.h"
#include "level/TextResource.h"
#include "tools/hexsim/Commands.h"
#include "tools/hexsim/LevelCommandSupport.h"

namespace hex {

int RunPlay(int argc, char** argv) {
    QuietRulesLog();
    LevelCommandArgs args;
    std::string error;
    if (!ParseLevelCommandArgs(argc, argv, "level seed bot data", args, error)) {
        std::fprintf(stderr, "hexsim play: %s\n", error.c_str());
        return 2;
    }
    if (!args.level || !args.seed) {
        std::fprintf(stderr, "hexsim play: --level and --seed are required\n");
        return 2;
    }
    if (args.bot && *args.bot != "greedy") {
        std::fprintf(stderr, "hexsim play: unknown bot \"%s\" (known: greedy)\n", args.bot->c_str());
        return 2;
    }
    FolderTextResources resources(args.dataDir);
    PlayResult result;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = PlayLevel(resources, *args.level, *args.seed, result, error);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "hexsim play: %s\n", error.c_str());
        return 2;
    }
    nlohmann::ordered_json out;
    out["result"] = result.win ? "win" : "loss";
    out["drops"] = result.drops;
    out["rows"] = result.rows;
    out["score"] = result.score;
    out["frozenFreed"] = result.frozenFreed;
    out["boardsOpened"] = result.boardsOpened;
    out["ms"] = static_cast<double>(static_cast<long long>(ms * 1000.0 + 0.5)) / 1000.0;
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace hex
