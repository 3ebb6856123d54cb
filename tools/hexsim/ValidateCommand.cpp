// hexsim validate --levels A-B --seeds K [--props] [--chart FILE.png] [--data DIR] [--jobs N]:
// plays every level of the range K times (seeds 1 to K) with the validation bot and prints per
// level the win rate and the medians of drops, dealt rows and tiles cleared; --chart also draws
// the win rate by level as a PNG.
//
// With --props the bot uses props where a player in trouble would (PropBot), and pays for them
// as a player does: each seed is one player who plays the range in order, starting with no
// coins and no props, earns the win screen's plain award for every level won and buys a prop at
// the shop price when it wants one it does not own. Per level it also prints the props used and
// bought per play (means). The plays of one seed run in order on one worker.
//
// The plays run on worker threads, one per core (or --jobs N): every play builds its own levels,
// each with its own rules state, so plays share nothing but the list of level contents (read
// only). A worker takes the next play from a shared counter and writes its result into its own
// slot of the table; the table is printed in play order, so the output does not depend on the
// number of workers.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "level/LevelBot.h"
#include "level/LevelData.h"
#include "level/PropBot.h"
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
    bool props = false;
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
        if (flag == "--props") {
            out.props = true;
            continue;
        }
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

// One result per play (level-major: play j is level first + j / seeds, seed j % seeds + 1), the
// counter of handed-out plays and the first error.
struct PlayTable {
    std::vector<PlayResult> results;
    std::vector<int> propsUsed, propsBought;  // with --props
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::string error;
};

void RunWorker(PlayTable& table, const std::vector<BotLevelContent>& levels, int seeds) {
    const auto total = static_cast<std::int64_t>(levels.size()) * seeds;
    for (;;) {
        if (table.failed.load()) return;
        const std::int64_t play = table.next.fetch_add(1);
        if (play >= total) return;
        const BotLevelContent& content = levels[static_cast<std::size_t>(play / seeds)];
        const auto seed = static_cast<std::uint64_t>(play % seeds + 1);
        PlayResult result;
        std::string error;
        if (!PlayLevelWithBot(content, seed, result, error)) {
            std::lock_guard lock(table.errorMutex);
            if (!table.failed.exchange(true))
                table.error = "level " + std::to_string(content.level) + " seed " +
                              std::to_string(seed) + ": " + error;
            return;
        }
        table.results[static_cast<std::size_t>(play)] = result;
    }
}

// With props: one seed per task, its levels in order with the wallet carried from one to the
// next.
void RunPropsWorker(PlayTable& table, const std::vector<BotLevelContent>& levels, int seeds) {
    for (;;) {
        if (table.failed.load()) return;
        const std::int64_t s = table.next.fetch_add(1);
        if (s >= seeds) return;
        const auto seed = static_cast<std::uint64_t>(s + 1);
        PropWallet wallet;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            const int usedBefore = wallet.used, boughtBefore = wallet.bought;
            PlayResult result;
            std::string error;
            if (!PlayLevelWithBotAndProps(levels[l], seed, wallet, result, error)) {
                std::lock_guard lock(table.errorMutex);
                if (!table.failed.exchange(true))
                    table.error = "level " + std::to_string(levels[l].level) + " seed " +
                                  std::to_string(seed) + ": " + error;
                return;
            }
            if (result.win) wallet.coins += PropWallet::kLevelAwardCoins;
            const std::size_t play =
                l * static_cast<std::size_t>(seeds) + static_cast<std::size_t>(s);
            table.results[play] = result;
            table.propsUsed[play] = wallet.used - usedBefore;
            table.propsBought[play] = wallet.bought - boughtBefore;
        }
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
    PlayTable table;
    table.results.resize(plays);
    table.propsUsed.resize(plays);
    table.propsBought.resize(plays);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::size_t tasks = args.props ? static_cast<std::size_t>(args.seeds) : plays;
    const int workers = static_cast<int>(
        std::min<std::size_t>(tasks, static_cast<std::size_t>(args.jobs ? args.jobs : cores)));
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            if (args.props)
                RunPropsWorker(table, levels, args.seeds);
            else
                RunWorker(table, levels, args.seeds);
        });
    for (std::thread& t : threads) t.join();
    if (table.failed.load()) {
        std::fprintf(stderr, "hexsim validate: %s\n", table.error.c_str());
        return 2;
    }

    nlohmann::ordered_json out;
    out["levels"] = nlohmann::ordered_json::array();
    std::vector<WinRatePoint> points;
    std::vector<int> drops, rows, scores;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        int wins = 0, used = 0, bought = 0;
        drops.clear(), rows.clear(), scores.clear();
        for (int s = 0; s < args.seeds; ++s) {
            const PlayResult& r = table.results[l * static_cast<std::size_t>(args.seeds) +
                                                static_cast<std::size_t>(s)];
            wins += r.win;
            drops.push_back(r.drops);
            rows.push_back(r.rows);
            scores.push_back(r.score);
            used += table.propsUsed[l * static_cast<std::size_t>(args.seeds) +
                                    static_cast<std::size_t>(s)];
            bought += table.propsBought[l * static_cast<std::size_t>(args.seeds) +
                                        static_cast<std::size_t>(s)];
        }
        const double winRate = static_cast<double>(wins) / args.seeds;
        nlohmann::ordered_json entry;
        entry["level"] = levels[l].level;
        entry["winRate"] = Number(winRate);
        entry["medianDrops"] = Number(Median(drops));
        entry["medianRows"] = Number(Median(rows));
        entry["medianScore"] = Number(Median(scores));
        if (args.props) {
            entry["propsUsed"] = Number(static_cast<double>(used) / args.seeds);
            entry["propsBought"] = Number(static_cast<double>(bought) / args.seeds);
        }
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
