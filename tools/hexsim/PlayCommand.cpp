// hexsim play --level N --seed S [--bot greedy|validation] [--data DIR]: one whole level headless
// with the real rules and a bot (the greedy one by default; `validation` is the bot of
// `hexsim validate`, so one of its plays can be replayed), to a win or a loss; prints a summary
// with the wall time.

#include <chrono>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "level/LevelBot.h"
#include "level/LevelPlay.h"
#include "level/TextResource.h"
#include "level/ValueConfig.h"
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
    const bool validationBot = args.bot && *args.bot == "validation";
    if (args.bot && *args.bot != "greedy" && !validationBot) {
        std::fprintf(stderr, "hexsim play: unknown bot \"%s\" (known: greedy, validation)\n",
                     args.bot->c_str());
        return 2;
    }
    FolderTextResources resources(args.dataDir);
    PlayResult result;
    BotLevelContent content;
    if (validationBot) {
        ValueConfig tables;
        if (!LoadValueConfigFile(resources, tables, error) ||
            !LoadBotLevelContent(resources, *args.level, tables, content, error)) {
            std::fprintf(stderr, "hexsim play: %s\n", error.c_str());
            return 2;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const bool ok = validationBot ? PlayLevelWithBot(content, *args.seed, result, error)
                                  : PlayLevel(resources, *args.level, *args.seed, result, error);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
