#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hex {

// Flags of the hexsim commands that read game data: --level N, --seed S, --rows K, --bot NAME,
// --data DIR. Each command says which it takes; anything else is bad input.
struct LevelCommandArgs {
    std::optional<int> level;
    std::optional<std::uint64_t> seed;
    std::optional<int> rows;
    std::optional<std::string> bot;
    std::string dataDir = HEX_DEFAULT_DATA_DIR;
};

// Parses argv[1..argc) (argv[0] is the command name). `allowed` lists the flags the command
// takes, e.g. "level seed rows data". False with one line in `error`.
// The rules layer's log lines (an unknown cell kind, say) would break the one-line contract of
// bad input on stderr; the level commands report problems through their own message instead.
void QuietRulesLog();

bool ParseLevelCommandArgs(int argc, char** argv, const std::string& allowed, LevelCommandArgs& out,
                           std::string& error);

}  // namespace hex
