/*
 * Turns the command line of the level commands into a LevelCommandArgs. The caller names the flags
 * it takes, each flag consumes the argument after it, and the first problem stops the parse with
 * one line in `error`. Flags that were not given leave their field as it was, so the caller itself
 * checks for required ones and picks defaults.
 */
#include "tools/hexsim/LevelCommandSupport.h"

#include <charconv>
#include <cstring>
#include <sstream>
#include <vector>

#include "board/BoardLog.h"
#include "level/LevelData.h"

namespace hex {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // from_chars stops at the first character it can't use, so ptr == end is what rejects "12x". A
    // value too large for T comes back in ec, and an unsigned T takes no minus sign, so "-1" fails
    // as a seed.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

void QuietRulesLog() {
    // The sink is replaced by one that drops its input, so this must run before any rules code
    // that may log.
    SetBoardLogSink([](BoardLogLevel, std::string_view) {});
}

bool ParseLevelCommandArgs(int argc, char** argv, const std::string& allowed, LevelCommandArgs& out,
                           std::string& error) {
    std::istringstream names(allowed);
    // "level seed" becomes {"--level", "--seed"}. A name added to a caller's list also needs a
    // branch in the chain below, or its value is read and dropped.
    std::vector<std::string> accepted;
    for (std::string name; names >> name;) accepted.push_back("--" + name);

    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        bool known = false;
        for (const std::string& a : accepted) known = known || a == flag;
        if (!known) {
            error = "unknown argument \"" + flag + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like: "--level --seed 5" fails on the level
        // value "--seed". A repeated flag overwrites the earlier value.
        const std::string value = argv[++i];
        if (flag == "--level") {
            int n = 0;
            if (!ParseNumber(value, n) || n < 1 || n > kMaxVirtualLevel) {
                error = "--level must be a level number from 1 to " +
                        std::to_string(kMaxVirtualLevel) + ", got \"" + value + "\"";
                return false;
            }
            out.level = n;
        } else if (flag == "--seed") {
            std::uint64_t s = 0;
            if (!ParseNumber(value, s)) {
                error = "--seed must be a non-negative integer, got \"" + value + "\"";
                return false;
            }
            out.seed = s;
        } else if (flag == "--rows") {
            int k = 0;
            if (!ParseNumber(value, k) || k < 0 || k > 100000) {
                error = "--rows must be an integer from 0 to 100000, got \"" + value + "\"";
                return false;
            }
            out.rows = k;
        } else if (flag == "--bot") {
            out.bot = value;
        } else if (flag == "--data") {
            if (value.empty()) {
                error = "--data needs a folder";
                return false;
            }
            out.dataDir = value;
        }
    }
    return true;
}

}  // namespace hex
