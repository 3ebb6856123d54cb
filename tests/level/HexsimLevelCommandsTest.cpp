// The command-line contract of `hexsim settle`, `deal` and `play`: one JSON object on stdout;
// bad input gives one line on stderr, nothing on stdout and exit code 2.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// What one run of the program left behind. The exit code stays -1 unless the run ended with a
// normal exit, so it cannot be taken for one of the codes 0 or 2.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs the program through the shell with its three streams tied to files. The arguments are
// pasted in unquoted, so one string can carry several of them, and stdin comes from a file even
// when input is empty, so the program does not wait on a terminal.
Result Hexsim(const std::string& args, const std::string& input = "") {
    // ctest runs the tests of this binary as parallel processes: names per process.
    const std::string base = ::testing::TempDir() + "/hexsim_level_" + std::to_string(getpid());
    const std::string in = base + "_in.json", out = base + "_out.txt", err = base + "_err.txt";
    // The unnamed stream closes at the end of this statement, which puts the text on disk before
    // the command reads it.
    std::ofstream(in) << input;
    const std::string cmd =
        std::string(HEXSIM_PATH) + " " + args + " < " + in + " > " + out + " 2> " + err;
    const int status = std::system(cmd.c_str());
    Result r;
    // std::system returns a wait status, not the exit code; the code has to be taken out of it,
    // and is valid just after a normal exit.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

void ExpectBadInput(const Result& r, const std::string& fragment) {
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Counting line ends checks both halves of the contract: a message is there, and it is a
    // single finished line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
}

// Starts with a space so that it can be added straight after the last argument.
const std::string kData = std::string(" --data ") + HEX_FIXTURES_DIR;

TEST(HexsimSettle, PlaysMovesClearsAndReportsTheFinalBoard) {
    // Five 1s join five 1s and ten clear, leaving the 2. With the starting score of 2 the total is
    // 12, exactly what the cell at (5,5) asks for, and the single board at (1,0) breaks beside the
    // clear.
    Result r = Hexsim(
        "settle",
        R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 1}, {"x": 0, "y": 1, "type": 1, "value": 1},
                                                 {"x": 1, "y": 0, "type": 4, "value": 1}, {"x": 5, "y": 5, "type": 3, "value": 12}],
                                     "heaps": [{"x": 0, "y": 0, "values": [2, 1, 1, 1, 1, 1], "frozen": 0},
                                               {"x": 0, "y": 1, "values": [1, 1, 1, 1, 1], "frozen": 0}],
                                     "score": 2})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["moves"].size(), 1u);
    EXPECT_EQ(j["clears"].size(), 1u);
    EXPECT_EQ(j["clears"][0][2], 10);
    EXPECT_EQ(j["score"], 12);
    EXPECT_EQ(j["boardsOpened"], 1);
    EXPECT_EQ(j["frozenFreed"], 0);
    // Grounds come back in the order given, so index 2 is the former board cell, now an open cell
    // of type 1 and value 1.
    EXPECT_EQ(j["grounds"][2], nlohmann::json::parse(R"({"x": 1, "y": 0, "type": 1, "value": 1})"));
    EXPECT_EQ(j["grounds"][3]["type"], 1);  // 12 tiles reached the score cell
    EXPECT_EQ(j["heaps"].size(), 1u);
    EXPECT_EQ(j["heaps"][0]["values"], nlohmann::json::parse("[2]"));
}

TEST(HexsimSettle, BadScenariosAreRejected) {
    // The text stops in the middle of a member name, as a cut-off pipe would leave it.
    ExpectBadInput(Hexsim("settle", R"({"grounds": [{"x": 0, "y": 0, "type": 1, "val)"),
                   "not valid JSON");
    ExpectBadInput(
        Hexsim("settle",
               R"({"grounds": [], "heaps": [{"x": 0, "y": 0, "values": [1], "frozen": 0}]})"),
        "not a cell");
    // The text on stdin is valid JSON; the message expected is the one about the extra argument.
    ExpectBadInput(Hexsim("settle --fast", "{}"), "takes no arguments");
}

TEST(HexsimDeal, DealsRowsRepeatablyBySeed) {
    Result a = Hexsim("deal --level 2 --seed 5 --rows 4" + kData);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const auto j = nlohmann::json::parse(a.out);
    ASSERT_EQ(j["rows"].size(), 4u);
    for (const auto& row : j["rows"]) {
        ASSERT_EQ(row.size(), 3u);
        for (const auto& heap : row) {
            EXPECT_GE(heap.size(), 2u);
            EXPECT_LE(heap.size(), 6u);
        }
    }
    // The same seed must give the same text byte for byte, while the next line checks that the
    // seed has an effect at all.
    EXPECT_EQ(Hexsim("deal --level 2 --seed 5 --rows 4" + kData).out, a.out);
    EXPECT_NE(Hexsim("deal --level 2 --seed 6 --rows 4" + kData).out, a.out);
    // Level 3 starts with two free cells: its first row is easy, single colours from the board.
    const auto easy = nlohmann::json::parse(Hexsim("deal --level 3 --seed 1 --rows 1" + kData).out);
    for (const auto& heap : easy["rows"][0])
        for (const auto& tile : heap) EXPECT_EQ(tile, 4);
    // Without --rows ten rows are dealt.
    EXPECT_EQ(nlohmann::json::parse(Hexsim("deal --level 1 --seed 1" + kData).out)["rows"].size(),
              10u);
}

TEST(HexsimPlay, PlaysAFixtureLevelToItsEnd) {
    Result r = Hexsim("play --level 1 --seed 3 --bot greedy" + kData);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const std::string result = j["result"];
    // Either ending is accepted, so the test holds the form of the report and not how well the bot
    // plays.
    EXPECT_TRUE(result == "win" || result == "loss");
    EXPECT_GT(j["drops"].get<int>(), 0);
    EXPECT_GE(j["rows"].get<int>(), 1);
    EXPECT_TRUE(j["ms"].is_number());
    // The score of 30 is asked of a win alone, as a lost game may stop below it.
    if (result == "win") {
        EXPECT_GE(j["score"].get<int>(), 30);
    }
    for (const char* key : {"score", "frozenFreed", "boardsOpened"})
        EXPECT_TRUE(j[key].is_number_integer()) << key;
}

TEST(HexsimLevelCommands, BadArgumentsAndDataAreRejected) {
    ExpectBadInput(Hexsim("deal --seed 1" + kData), "--level and --seed are required");
    ExpectBadInput(Hexsim("deal --level x --seed 1" + kData), "--level must be a level number");
    // Level numbers are bounded well below the int limit (that one used to loop for ever).
    ExpectBadInput(Hexsim("play --level 2147483647 --seed 1" + kData),
                   "--level must be a level number from 1 to 1000000");
    ExpectBadInput(Hexsim("deal --level 1000001 --seed 1" + kData),
                   "--level must be a level number from 1 to 1000000");
    ExpectBadInput(Hexsim("validate --levels 2147483647-2147483647 --seeds 1" + kData),
                   "--levels must be a range A-B");
    // The range starts inside the bounds and passes them at its upper end, so both ends have to be
    // checked.
    ExpectBadInput(Hexsim("validate --levels 999999-1000001 --seeds 1" + kData),
                   "--levels must be a range A-B");
    ExpectBadInput(Hexsim("deal --level 1 --seed -4" + kData),
                   "--seed must be a non-negative integer");
    // The data option follows directly, so --rows takes the word "--data" as its value and that is
    // not an integer. On the next line --data is the last word, so there is no value to take.
    ExpectBadInput(Hexsim("deal --level 1 --seed 1 --rows" + kData), "--rows must be an integer");
    ExpectBadInput(Hexsim("deal --level 1 --seed 1 --data"), "--data needs a value");
    // --bot is an option of play, and deal refuses it rather than ignoring it.
    ExpectBadInput(Hexsim("deal --level 1 --seed 1 --bot greedy" + kData),
                   "unknown argument \"--bot\"");
    ExpectBadInput(Hexsim("deal --level 9 --seed 1" + kData),
                   "level resource \"levels/level9\" not found");
    ExpectBadInput(Hexsim("play --level 1 --seed 1 --bot smart" + kData), "unknown bot");
    ExpectBadInput(Hexsim("play --level 1 --seed 1 --data /nonexistent/folder"), "not found");
    // A level file whose colour table is missing.
    const std::string dir = ::testing::TempDir() + "/hexsim_bad_data_" + std::to_string(getpid());
    // Both folders must exist first, because opening a file for writing does not create them. The
    // process number keeps parallel runs apart.
    ASSERT_EQ(std::system(("mkdir -p " + dir + "/levels " + dir + "/cfgs").c_str()), 0);
    std::ofstream(dir + "/levels/level1.json")
        << R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 1}]})";
    std::ofstream(dir + "/cfgs/value.json") << R"({"colorConfigs": [], "colorProbabilities": []})";
    ExpectBadInput(Hexsim("play --level 1 --seed 1 --data " + dir), "no colour table for level 1");
    // Replaces the level file written above. The cell now carries a heap with propType 5, and it
    // gives no value.
    std::ofstream(dir + "/levels/level1.json")
        << R"({"grounds": [{"x": 0, "y": 0, "type": 1}], "inits": [{"x": 0, "y": 0, "propType": 5, "values": [1]}]})";
    // The colour tables are the good ones from the fixtures this time, so that the missing table
    // no longer stops the run and the prop type is what gets reported.
    std::ofstream(dir + "/cfgs/value.json")
        << Slurp(std::string(HEX_FIXTURES_DIR) + "/cfgs/value.json");
    ExpectBadInput(Hexsim("deal --level 1 --seed 1 --data " + dir), "propType");
}

}  // namespace
