// The command-line contract of `hexsim validate`: per level the win rate and the medians of
// drops, rows and tiles cleared over seeds 1..K, the same whatever the number of workers; a PNG
// chart with --chart; bad input: one line on stderr, nothing on stdout, exit code 2.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "level/LevelBot.h"
#include "level/PropBot.h"
#include "level/TextResource.h"

namespace {

// Outcome of one run; -1 stands for a run that did not exit normally.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

// Binary mode keeps each byte as written, which the PNG and the byte-for-byte comparison need. A
// file that cannot be opened gives an empty string, so callers for whom that matters check for it.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Stem of this process's temporary files, so that tests running in parallel processes do not
// overwrite each other's output. The bad-input cases also build paths from it to a folder that no
// test here creates.
std::string TempBase() {
    return ::testing::TempDir() + "/hexsim_validate_" + std::to_string(::getpid());
}

// Runs the program through the shell and reads back what it printed. The arguments are pasted into
// the command unquoted, so a path with spaces would be split. Each call reuses the same two output
// files, so a Result holds copies of their contents.
Result RunHexsim(const std::string& args) {
    const std::string base = TempBase(), out = base + "_out.txt", err = base + "_err.txt";
    const std::string cmd = std::string(HEXSIM_PATH) + " " + args + " > " + out + " 2> " + err;
    const int status = std::system(cmd.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

Result RunValidate(const std::string& args) {
    return RunHexsim("validate " + args);
}

const std::string kFixtures = HEX_FIXTURES_DIR;

// Takes a copy because it sorts. An odd count gives the middle value, {5, 1, 3} gives 3; an even
// count gives the mean of the middle two, {4, 1, 3, 2} gives (2 + 3) / 2.0 = 2.5. The list must
// not be empty; callers pass one value per seed.
double Median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// Checks the program's numbers against the same plays made directly through the bot's functions,
// so both sides must use the same levels, tables and seeds 1 to 5.
TEST(HexsimValidate, SummarisesTheBotsPlaysOfEveryLevel) {
    constexpr int kSeeds = 5;
    const Result r = RunValidate("--levels 1-3 --seeds 5 --jobs 3 --data " + kFixtures);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    // ordered_json keeps the keys in the order they were printed, so the key comparison below also
    // fixes their order; plain json would sort them.
    const auto j = nlohmann::ordered_json::parse(r.out);
    ASSERT_EQ(j["levels"].size(), 3u);

    // The same plays in this process give the same numbers.
    hex::FolderTextResources resources(kFixtures);
    hex::ValueConfig tables;
    std::string error;
    ASSERT_TRUE(hex::LoadValueConfigFile(resources, tables, error)) << error;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const auto& entry = j["levels"][static_cast<std::size_t>(level - 1)];
        std::vector<std::string> keys;
        for (auto it = entry.begin(); it != entry.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"level", "winRate", "medianDrops", "medianRows",
                                                  "medianScore"}));

        hex::BotLevelContent content;
        ASSERT_TRUE(hex::LoadBotLevelContent(resources, level, tables, content, error)) << error;
        int wins = 0;
        std::vector<int> drops, rows, scores;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            hex::PlayResult p;
            ASSERT_TRUE(hex::PlayLevelWithBot(content, static_cast<std::uint64_t>(seed), p, error))
                << error;
            // A win adds 1 and a loss 0, so 3 wins in 5 seeds give the rate 0.6 below.
            wins += p.win;
            drops.push_back(p.drops);
            rows.push_back(p.rows);
            scores.push_back(p.score);
        }
        EXPECT_EQ(entry["level"], level);
        EXPECT_DOUBLE_EQ(entry["winRate"].get<double>(), wins / static_cast<double>(kSeeds));
        EXPECT_DOUBLE_EQ(entry["medianDrops"].get<double>(), Median(drops));
        EXPECT_DOUBLE_EQ(entry["medianRows"].get<double>(), Median(rows));
        EXPECT_DOUBLE_EQ(entry["medianScore"].get<double>(), Median(scores));
    }
}

TEST(HexsimValidate, WorkersDoNotChangeTheResult) {
    const Result one = RunValidate("--levels 1-3 --seeds 6 --jobs 1 --data " + kFixtures);
    const Result many = RunValidate("--levels 1-3 --seeds 6 --jobs 4 --data " + kFixtures);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(many.exitCode, 0) << many.err;
    // The raw text is compared, so the order of the levels and the number format must not depend
    // on the workers either.
    EXPECT_EQ(one.out, many.out);
    // An even number of seeds: the median of two middle values may be a half.
    const auto j = nlohmann::json::parse(one.out);
    for (const auto& entry : j["levels"]) EXPECT_TRUE(entry["medianDrops"].is_number());
}

// The table of the game's first twenty levels over ten seeds, as the forked workers of the
// earlier hexsim printed it: playing on threads changes nothing, byte for byte.
TEST(HexsimValidate, ThreadsPrintTheTableOfTheProcessWorkersByteForByte) {
    const std::string expected = Slurp(kFixtures + "/validate_levels1-20_seeds10.json");
    // Slurp returns an empty string for an unreadable file; stopping here tells a missing fixture
    // apart from a wrong table.
    ASSERT_FALSE(expected.empty());
    for (const char* jobs : {"1", "4", "16"}) {
        SCOPED_TRACE(jobs);
        // No --data here, so the program uses its own default folder; the fixtures folder only
        // supplies the expected table.
        const Result r = RunValidate(std::string("--levels 1-20 --seeds 10 --jobs ") + jobs);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }
}

// `hexsim play --bot validation` replays one play of the validation bot.
TEST(HexsimValidate, PlayReplaysOneValidationPlay) {
    // The same level and seed are played here in-process, so a single play picked out of a
    // validation run can be looked at on its own.
    const Result r = RunHexsim("play --level 2 --seed 3 --bot validation --data " + kFixtures);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);

    hex::FolderTextResources resources(kFixtures);
    hex::ValueConfig tables;
    hex::BotLevelContent content;
    hex::PlayResult p;
    std::string error;
    ASSERT_TRUE(hex::LoadValueConfigFile(resources, tables, error)) << error;
    ASSERT_TRUE(hex::LoadBotLevelContent(resources, 2, tables, content, error)) << error;
    ASSERT_TRUE(hex::PlayLevelWithBot(content, 3, p, error)) << error;
    EXPECT_EQ(j["result"], p.win ? "win" : "loss");
    EXPECT_EQ(j["drops"], p.drops);
    EXPECT_EQ(j["rows"], p.rows);
    EXPECT_EQ(j["score"], p.score);
    EXPECT_EQ(j["frozenFreed"], p.frozenFreed);
    EXPECT_EQ(j["boardsOpened"], p.boardsOpened);
}

TEST(HexsimValidate, BadInputIsOneLineAndExitCodeTwo) {
    // A range fails as a whole: 1-5 is refused although levels 1 to 3 exist in the fixtures. The
    // chart case expects empty stdout too, so the table must not be printed before the chart is
    // known to be writable.
    const struct {
        const char* name;
        std::string args;
    } cases[] = {
        {"no seeds", "--levels 1-3 --data " + kFixtures},
        {"no levels", "--seeds 3 --data " + kFixtures},
        {"range backwards", "--levels 3-1 --seeds 3 --data " + kFixtures},
        {"level zero", "--levels 0-2 --seeds 3 --data " + kFixtures},
        {"not a range", "--levels a-b --seeds 3 --data " + kFixtures},
        {"zero seeds", "--levels 1-3 --seeds 0 --data " + kFixtures},
        {"unknown flag", "--levels 1-3 --seeds 3 --fast --data " + kFixtures},
        {"flag without value", "--levels 1-3 --seeds"},
        {"missing level file", "--levels 1-5 --seeds 1 --data " + kFixtures},
        {"missing data folder", "--levels 1-1 --seeds 1 --data " + TempBase() + "_nowhere"},
        {"unwritable chart", "--levels 1-1 --seeds 1 --data " + kFixtures + " --chart " +
                                 TempBase() + "_nowhere/c.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = RunValidate(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        // One newline in all means one line, however long.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(r.err.rfind("hexsim validate: ", 0), 0u) << r.err;
    }
}

// Reads four bytes as a big-endian number, the order PNG uses: 00 00 01 2C gives 300. The cast to
// unsigned char comes first because a signed char of 0x89 would widen to 0xFFFFFF89. The caller
// makes sure that at + 3 is inside the string.
std::uint32_t U32(const std::string& s, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(s[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(s[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(s[at + 2])} << 8) |
           static_cast<unsigned char>(s[at + 3]);
}

// Reads the PNG the way a decoder does: signature, chunks with their CRCs, IHDR, the inflated
// rows. Returns the RGBA pixels (filter 0 rows only, as the chart writes them).
bool DecodePng(const std::string& png, int& width, int& height, std::vector<unsigned char>& rgba,
               std::string& why) {
    // The comma expression stores the reason in why and then returns false; the other failures
    // below use the same form.
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return why = "signature", false;
    std::string idat;
    bool end = false;
    // The smallest chunk takes 12 bytes: 4 of length, 4 of type and 4 of CRC. The loop ends at
    // IEND, so bytes after it are not looked at.
    for (std::size_t at = 8; at + 12 <= png.size() && !end;) {
        const std::uint32_t length = U32(png, at);
        const std::string type = png.substr(at + 4, 4);
        // Must come before the CRC and the data are read, as the length comes from the file
        // itself.
        if (at + 12 + length > png.size()) return why = "truncated chunk", false;
        // A chunk's CRC covers its type and data but not its length field, hence the start at at +
        // 4 and the length + 4 bytes.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0),
                                reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        if (crc != U32(png, at + 8 + length)) return why = "bad CRC in " + type, false;
        const std::string data = png.substr(at + 8, length);
        if (type == "IHDR") {
            width = static_cast<int>(U32(data, 0));
            height = static_cast<int>(U32(data, 4));
            // Byte 8 of IHDR is the bit depth and byte 9 the colour type, where 6 means RGB with
            // alpha. The row size below relies on exactly four bytes per pixel.
            if (data[8] != 8 || data[9] != 6) return why = "not 8-bit RGBA", false;
        } else if (type == "IDAT") {
            // The IDAT chunks together form one zlib stream that may be cut anywhere, so they are
            // joined before inflating.
            idat += data;
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + length;
    }
    if (!end || width <= 0 || height <= 0) return why = "no IEND or no size", false;
    // Each row is one filter byte followed by four bytes per pixel: a width of 2 gives 9.
    const std::size_t row = static_cast<std::size_t>(width) * 4 + 1;
    std::vector<unsigned char> raw(row * static_cast<std::size_t>(height));
    // Passed in as the room available and changed by uncompress to the bytes produced. Too much
    // data makes the call fail, and too little is caught by comparing size with raw.size().
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) !=
            Z_OK ||
        size != raw.size())
        return why = "IDAT does not inflate to the image size", false;
    rgba.clear();
    for (int y = 0; y < height; ++y) {
        if (raw[static_cast<std::size_t>(y) * row] != 0) return why = "row filter", false;
        // Copies the row without its filter byte. With 9-byte rows, row 1 starts at byte 9, and
        // bytes 10 to 17 are taken.
        rgba.insert(
            rgba.end(),
            raw.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row + 1),
            raw.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) + 1) * row));
    }
    return true;
}

TEST(HexsimValidate, ChartIsAPngWithOneBarPerLevel) {
    const std::string chart = TempBase() + "_chart.png";
    // A chart left over from an earlier run with the same process id must not pass for a new one.
    std::remove(chart.c_str());
    const Result r =
        RunValidate("--levels 1-3 --seeds 4 --jobs 2 --data " + kFixtures + " --chart " + chart);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string why;
    ASSERT_TRUE(DecodePng(Slurp(chart), width, height, rgba, why)) << why;

    // Bars are the only pixels of the bar colour; every level has one, each as tall as its rate.
    const auto j = nlohmann::json::parse(r.out);
    // One entry for each pixel column that holds the bar colour, so a bar contributes as many
    // entries as it is wide.
    std::vector<int> columnHeights;
    for (int x = 0; x < width; ++x) {
        int n = 0;
        for (int y = 0; y < height; ++y) {
            const unsigned char* p =
                &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)) *
                      4];
            // These bytes are kBar of the chart code, 0x3B7DD8FF, and must change with it. Levels
            // 1 to 3 are not multiples of 10, so none of them is drawn in the other bar colour.
            n += p[0] == 0x3B && p[1] == 0x7D && p[2] == 0xD8 && p[3] == 0xFF;
        }
        if (n > 0) columnHeights.push_back(n);
    }
    ASSERT_FALSE(columnHeights.empty());
    std::vector<double> rates;
    for (const auto& entry : j["levels"]) rates.push_back(entry["winRate"].get<double>());
    // Heights are judged against the tallest bar, so the test need not know the size of the plot.
    const int tallest = *std::max_element(columnHeights.begin(), columnHeights.end());
    const double best = *std::max_element(rates.begin(), rates.end());
    for (double rate : rates) {
        // Some column of the bars is about as tall as this rate asks (bars start at 0 %).
        const int expected = static_cast<int>(rate / best * tallest + 0.5);
        const bool found = std::any_of(columnHeights.begin(), columnHeights.end(),
                                       [&](int h) { return std::abs(h - expected) <= 2; });
        EXPECT_TRUE(found || rate == 0) << "no bar for rate " << rate;
    }
    std::remove(chart.c_str());
}

}  // namespace

// With --props each seed is a player who plays the range in order, paying for props with the
// coins of the levels won: the numbers are those of the same campaign played here, whatever the
// number of workers.
TEST(HexsimValidate, WithPropsEachSeedPlaysTheRangeInOrderOnTheCoinsItWon) {
    // Replays each seed's campaign in-process with one wallet and compares the per-level averages
    // with the table. The order of levels matters, because what a seed can buy depends on its
    // earlier wins.
    constexpr int kSeeds = 4;
    // Levels 3 to 20 inclusive; index l stands for level 3 + l throughout.
    constexpr std::size_t kLevels = 18;
    const std::string kData =
        HEX_DATA_DIR;  // the game's levels 3 to 20, where the props unlock and get bought
    const Result r = RunValidate("--levels 3-20 --seeds 4 --props --jobs 3 --data " + kData);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Result one = RunValidate("--levels 3-20 --seeds 4 --props --jobs 1 --data " + kData);
    EXPECT_EQ(one.out, r.out);
    const auto j = nlohmann::ordered_json::parse(r.out);
    ASSERT_EQ(j["levels"].size(), kLevels);

    hex::FolderTextResources resources(kData);
    hex::ValueConfig tables;
    std::string error;
    ASSERT_TRUE(hex::LoadValueConfigFile(resources, tables, error)) << error;
    // Loaded once and reused for each seed; the plays take their changing state from the wallet
    // and the seed.
    std::vector<hex::BotLevelContent> contents(kLevels);
    for (int l = 0; l < static_cast<int>(kLevels); ++l)
        ASSERT_TRUE(hex::LoadBotLevelContent(resources, 3 + l, tables,
                                             contents[static_cast<std::size_t>(l)], error))
            << error;
    std::vector<int> wins(kLevels), used(kLevels), bought(kLevels);
    for (int seed = 1; seed <= kSeeds; ++seed) {
        // Lives for the whole range, so coins and props carry over from level to level, but each
        // seed starts with a new one.
        hex::PropWallet wallet;  // no coins, no props at the first level of the range
        for (int l = 0; l < static_cast<int>(kLevels); ++l) {
            // The wallet's counters run over the whole campaign, so a level's share is the
            // difference between after and before.
            const int usedBefore = wallet.used, boughtBefore = wallet.bought;
            const int coinsBefore = wallet.coins;
            hex::PlayResult p;
            ASSERT_TRUE(hex::PlayLevelWithBotAndProps(contents[static_cast<std::size_t>(l)],
                                                      static_cast<std::uint64_t>(seed), wallet, p,
                                                      error))
                << error;
            // Checked before the award is added: during a play coins may change only by purchases,
            // so two props bought must cost exactly twice kPropPrice.
            EXPECT_EQ(coinsBefore - wallet.coins,
                      (wallet.bought - boughtBefore) * hex::PropWallet::kPropPrice);
            // The award is paid here, after the play, and can therefore first be spent in the next
            // level.
            if (p.win) wallet.coins += hex::PropWallet::kLevelAwardCoins;
            wins[static_cast<std::size_t>(l)] += p.win;
            used[static_cast<std::size_t>(l)] += wallet.used - usedBefore;
            bought[static_cast<std::size_t>(l)] += wallet.bought - boughtBefore;
        }
        // No player may buy on credit.
        EXPECT_GE(wallet.coins, 0);
    }
    // Without this the comparisons below could pass with props that never came into play.
    EXPECT_GT(std::accumulate(used.begin(), used.end(), 0), 0);  // the players did use props
    for (int l = 0; l < static_cast<int>(kLevels); ++l) {
        SCOPED_TRACE(l + 3);
        const auto& entry = j["levels"][static_cast<std::size_t>(l)];
        // Totals over the seeds become averages: 3 wins in 4 seeds give 0.75, and 6 props used
        // give 1.5.
        EXPECT_DOUBLE_EQ(entry["winRate"].get<double>(),
                         wins[static_cast<std::size_t>(l)] / static_cast<double>(kSeeds));
        EXPECT_DOUBLE_EQ(entry["propsUsed"].get<double>(),
                         used[static_cast<std::size_t>(l)] / static_cast<double>(kSeeds));
        EXPECT_DOUBLE_EQ(entry["propsBought"].get<double>(),
                         bought[static_cast<std::size_t>(l)] / static_cast<double>(kSeeds));
    }
}
