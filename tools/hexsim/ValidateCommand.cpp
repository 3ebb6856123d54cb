// hexsim validate --levels A-B --seeds K [--chart FILE.png] [--data DIR] [--jobs N]: plays every
// level of the range K times (seeds 1 to K) with the validation bot and prints per level the
// win rate and the medians of drops, dealt rows and tiles cleared; --chart also draws the win
// rate by level as a PNG.
//
// The plays run in worker processes, one per core (or --jobs N). The board rules keep their
// search state, pools and current level in process-wide statics, so plays cannot share one
// process; each worker is a fork that takes the next play from a counter in shared memory and
// writes its result into a shared table.

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "level/LevelBot.h"
#include "level/LevelData.h"
#include "level/TextResource.h"
#include "level/ValueConfig.h"
#include "tools/hexsim/ChartSupport.h"
#include "tools/hexsim/Commands.h"
#include "tools/hexsim/LevelCommandSupport.h"

namespace hex {
namespace {

constexpr int kMaxSeeds = 100000;
constexpr int kMaxLevels = 100000;
constexpr int kMaxJobs = 256;

struct ValidateArgs {
    int first = 0;
    int last = 0;
    int seeds = 0;
    std::optional<std::string> chart;
    std::string dataDir = HEX_DEFAULT_DATA_DIR;
    int jobs = 0;  // 0: one per core
};

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseArgs(int argc, char** argv, ValidateArgs& out, std::string& error) {
    bool haveLevels = false, haveSeeds = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag != "--levels" && flag != "--seeds" && flag != "--chart" && flag != "--data" &&
            flag != "--jobs") {
            error = "unknown argument \"" + flag + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--levels") {
            const std::size_t dash = value.find('-');
            int a = 0, b = 0;
            const bool single = dash == std::string::npos &&
                                ParseNumber(std::string_view(value), a) && (b = a, true);
            const bool range = dash != std::string::npos &&
                               ParseNumber(std::string_view(value).substr(0, dash), a) &&
                               ParseNumber(std::string_view(value).substr(dash + 1), b);
            if ((!single && !range) || a < 1 || b < a || b > kMaxVirtualLevel ||
                b - a >= kMaxLevels) {
                error = "--levels must be a range A-B of level numbers with 1 <= A <= B <= " +
                        std::to_string(kMaxVirtualLevel) + ", got \"" + value + "\"";
                return false;
            }
            out.first = a, out.last = b;
            haveLevels = true;
        } else if (flag == "--seeds") {
            if (!ParseNumber(std::string_view(value), out.seeds) || out.seeds < 1 ||
                out.seeds > kMaxSeeds) {
                error = "--seeds must be an integer from 1 to " + std::to_string(kMaxSeeds) +
                        ", got \"" + value + "\"";
                return false;
            }
            haveSeeds = true;
        } else if (flag == "--chart") {
            if (value.empty()) {
                error = "--chart needs a file name";
                return false;
            }
            out.chart = value;
        } else if (flag == "--data") {
            if (value.empty()) {
                error = "--data needs a folder";
                return false;
            }
            out.dataDir = value;
        } else {
            if (!ParseNumber(std::string_view(value), out.jobs) || out.jobs < 1 ||
                out.jobs > kMaxJobs) {
                error = "--jobs must be an integer from 1 to " + std::to_string(kMaxJobs) +
                        ", got \"" + value + "\"";
                return false;
            }
        }
    }
    if (!haveLevels || !haveSeeds) {
        error = "--levels and --seeds are required";
        return false;
    }
    return true;
}

// The table the workers share with the parent: a counter of handed-out plays, the first error,
// and one result per play (level-major: play j is level first + j / seeds, seed j % seeds + 1).
struct SharedResult {
    std::int32_t done;  // 1 once written
    std::int32_t win;
    std::int32_t drops;
    std::int32_t rows;
    std::int32_t score;
};
struct SharedHeader {
    std::atomic<std::int64_t> next;
    std::atomic<std::int32_t> failed;
    char error[512];
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free &&
                  std::atomic<std::int32_t>::is_always_lock_free,
              "the work counter is shared between processes");

class SharedTable {
public:
    explicit SharedTable(std::size_t plays)
        : mBytes(sizeof(SharedHeader) + plays * sizeof(SharedResult)) {
        mBase = mmap(nullptr, mBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (mBase == MAP_FAILED) {
            mBase = nullptr;
            return;
        }
        std::memset(mBase, 0, mBytes);
        new (mBase) SharedHeader{};
    }
    ~SharedTable() {
        if (mBase) munmap(mBase, mBytes);
    }
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    bool Ok() const { return mBase != nullptr; }
    SharedHeader& Header() { return *static_cast<SharedHeader*>(mBase); }
    SharedResult& Result(std::size_t play) {
        return reinterpret_cast<SharedResult*>(static_cast<char*>(mBase) +
                                               sizeof(SharedHeader))[play];
    }

private:
    std::size_t mBytes;
    void* mBase = nullptr;
};

void RunWorker(SharedTable& table, const std::vector<BotLevelContent>& levels, int seeds) {
    SharedHeader& header = table.Header();
    const auto total = static_cast<std::int64_t>(levels.size()) * seeds;
    for (;;) {
        if (header.failed.load()) return;
        const std::int64_t play = header.next.fetch_add(1);
        if (play >= total) return;
        const BotLevelContent& content = levels[static_cast<std::size_t>(play / seeds)];
        const auto seed = static_cast<std::uint64_t>(play % seeds + 1);
        PlayResult result;
        std::string error;
        if (!PlayLevelWithBot(content, seed, result, error)) {
            if (header.failed.exchange(1) == 0) {
                const std::string line = "level " + std::to_string(content.level) + " seed " +
                                         std::to_string(seed) + ": " + error;
                std::snprintf(header.error, sizeof header.error, "%s", line.c_str());
            }
            return;
        }
        SharedResult& r = table.Result(static_cast<std::size_t>(play));
        r.win = result.win;
        r.drops = result.drops;
        r.rows = result.rows;
        r.score = result.score;
        r.done = 1;
    }
}

// The median of the values; the mean of the middle two for an even count.
double Median(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

nlohmann::ordered_json Number(double v) {
    if (v == static_cast<double>(static_cast<long long>(v))) return static_cast<long long>(v);
    return v;
}

}  // namespace

int RunValidate(int argc, char** argv) {
    QuietRulesLog();
    ValidateArgs args;
    std::string error;
    if (!ParseArgs(argc, argv, args, error)) {
        std::fprintf(stderr, "hexsim validate: %s\n", error.c_str());
        return 2;
    }

    FolderTextResources resources(args.dataDir);
    ValueConfig tables;
    if (!LoadValueConfigFile(resources, tables, error)) {
        std::fprintf(stderr, "hexsim validate: %s\n", error.c_str());
        return 2;
    }
    std::vector<BotLevelContent> levels(static_cast<std::size_t>(args.last - args.first + 1));
    for (int level = args.first; level <= args.last; ++level)
        if (!LoadBotLevelContent(resources, level, tables,
                                 levels[static_cast<std::size_t>(level - args.first)], error)) {
            std::fprintf(stderr, "hexsim validate: %s\n", error.c_str());
            return 2;
        }

    const std::size_t plays = levels.size() * static_cast<std::size_t>(args.seeds);
    SharedTable table(plays);
    if (!table.Ok()) {
        std::fprintf(stderr, "hexsim validate: cannot map %zu results\n", plays);
        return 1;
    }
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = static_cast<int>(
        std::min<std::size_t>(plays, static_cast<std::size_t>(args.jobs ? args.jobs : cores)));
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            RunWorker(table, levels, args.seeds);
            _exit(0);
        }
        if (pid < 0) {
            // Fewer workers than asked for still finish the table.
            if (children.empty()) RunWorker(table, levels, args.seeds);
            break;
        }
        children.push_back(pid);
    }
    bool crashed = false;
    for (pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        crashed = crashed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (table.Header().failed.load()) {
        std::fprintf(stderr, "hexsim validate: %s\n", table.Header().error);
        return 2;
    }
    for (std::size_t p = 0; p < plays && !crashed; ++p) crashed = !table.Result(p).done;
    if (crashed) {
        std::fprintf(stderr, "hexsim validate: a worker process died before finishing its plays\n");
        return 1;
    }

    nlohmann::ordered_json out;
    out["levels"] = nlohmann::ordered_json::array();
    std::vector<WinRatePoint> points;
    std::vector<int> drops, rows, scores;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        int wins = 0;
        drops.clear(), rows.clear(), scores.clear();
        for (int s = 0; s < args.seeds; ++s) {
            const SharedResult& r = table.Result(l * static_cast<std::size_t>(args.seeds) +
                                                 static_cast<std::size_t>(s));
            wins += r.win;
            drops.push_back(r.drops);
            rows.push_back(r.rows);
            scores.push_back(r.score);
        }
        const double winRate = static_cast<double>(wins) / args.seeds;
        nlohmann::ordered_json entry;
        entry["level"] = levels[l].level;
        entry["winRate"] = Number(winRate);
        entry["medianDrops"] = Number(Median(drops));
        entry["medianRows"] = Number(Median(rows));
        entry["medianScore"] = Number(Median(scores));
        out["levels"].push_back(std::move(entry));
        points.push_back({levels[l].level, winRate});
    }
    if (args.chart && !WritePng(*args.chart, DrawWinRateChart(points), error)) {
        std::fprintf(stderr, "hexsim validate: %s\n", error.c_str());
        return 2;
    }
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace hex
