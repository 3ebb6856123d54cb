// hexsim: the command-line face of the board rules. Every command reads standard input or
// flags and writes one JSON object to standard output; bad input prints one line on standard
// error, nothing on standard output, and exits with code 2.

#include <cstdio>
#include <cstring>

#include "tools/hexsim/Commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* usage;
};

constexpr Command kCommands[] = {
    {"search", &hex::RunSearch, "search < scenario.json"},
    {"settle", &hex::RunSettle, "settle < scenario.json"},
    {"deal", &hex::RunDeal, "deal --level N --seed S [--rows K] [--data DIR]"},
    {"play", &hex::RunPlay, "play --level N --seed S [--bot greedy|validation] [--data DIR]"},
    {"validate", &hex::RunValidate,
     "validate --levels A-B --seeds K [--props] [--chart FILE.png] [--data DIR] [--jobs N]"},
};

void Usage() {
    std::fprintf(stderr, "usage: hexsim <command>; commands:");
    for (const Command& c : kCommands) std::fprintf(stderr, " %s;", c.usage);
    std::fprintf(stderr, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage();
        return 2;
    }
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "hexsim: unknown command \"%s\"\n", argv[1]);
    return 2;
}
