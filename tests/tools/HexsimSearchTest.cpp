// The command-line contract of `hexsim search`: one JSON object on stdout for a good scenario;
// for bad input one line on stderr naming the problem, nothing on stdout, exit code 2.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// What one run of the program left behind; exitCode stays -1 unless a normal exit replaces it.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program through the shell with input as its stdin, and collects both output streams
// from files. The file names repeat from call to call within a process, so calls must follow one
// another and each overwrites the last one's files.
Result RunSearch(const std::string& input) {
    // ctest runs tests as parallel processes: the files are per process.
    const std::string base = ::testing::TempDir() + "/hexsim_" + std::to_string(::getpid());
    const std::string in = base + "_in.json", out = base + "_out.txt", err = base + "_err.txt";
    // The temporary stream closes at the end of this statement, so the input is fully on disk
    // before the shell opens it.
    std::ofstream(in) << input;
    const std::string cmd =
        std::string(HEXSIM_PATH) + " search < " + in + " > " + out + " 2> " + err;
    const int status = std::system(cmd.c_str());
    Result r;
    // The raw status packs the exit code together with signal information. A shell that did not
    // exit normally gives -1, and a program killed by a signal is usually reported as 128 plus the
    // signal number, so a crash is not mistaken for code 0 or 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& path) {
        std::ifstream f(path);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

const char* kCell = R"({"x": 0, "y": 0, "type": 1, "value": 1})";

// The last value of a heap is its top, so both heaps show a 2 and can merge either way. Moving
// (0,1) onto (0,0) uncovers a 3, which the selector does not offer; moving (0,0) onto (0,1)
// uncovers a 1, which it does. The choice is a zero-based index into paths, hence 1.
TEST(HexsimSearch, PrintsStartPathsAndChoice) {
    Result r = RunSearch(R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 1},
                                         {"x": 0, "y": 1, "type": 1, "value": 1},
                                         {"x": 1, "y": 0, "type": 1, "value": 1}],
                             "heaps": [{"x": 0, "y": 0, "values": [1, 2], "frozen": 0},
                                       {"x": 0, "y": 1, "values": [3, 2], "frozen": 0}],
                             "selector": [[1], [], [4]]})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["start"], nlohmann::json::parse("[[0,1,0,0],[0,0,0,1]]"));
    EXPECT_EQ(j["paths"], nlohmann::json::parse("[[[0,1,0,0,0]],[[0,0,0,1,0]]]"));
    EXPECT_EQ(j["chosen"], 1);  // only the second direction uncovers the offered 1
    EXPECT_TRUE(r.err.empty());
}

// A board without heaps is valid input, so the exit code is 0. The choice is null because 0 would
// mean the first path.
TEST(HexsimSearch, NoStepPrintsEmptyListsAndNullChoice) {
    Result r = RunSearch(std::string(R"({"grounds": [)") + kCell + R"(], "heaps": []})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out),
              nlohmann::json::parse(R"({"start": [], "paths": [], "chosen": null})"));
}

TEST(HexsimSearch, BadInputIsOneLineOnStderrAndExitCodeTwo) {
    // A std::string, because two string literals or char pointers cannot be joined with +.
    const std::string cell = kCell;
    struct Case {
        const char* name;
        std::string input;
        const char* mentions;
    } cases[] = {
        {"not JSON", "{grounds", "JSON"},
        {"missing grounds", R"({"heaps": []})", "grounds"},
        {"wrong type", R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": "1"}], "heaps": []})",
         "value"},
        {"boolean as integer",
         R"({"grounds": [{"x": 0, "y": 0, "type": true, "value": 1}], "heaps": []})", "type"},
        {"coordinate out of range",
         R"({"grounds": [{"x": 0, "y": -129, "type": 1, "value": 1}], "heaps": []})", "-129"},
        {"colour out of range",
         "{\"grounds\": [" + cell +
             R"(], "heaps": [{"x": 0, "y": 0, "values": [0], "frozen": 0}]})",
         "colour"},
        {"two cells on one position", "{\"grounds\": [" + cell + "," + cell + R"(], "heaps": []})",
         "two cells"},
        {"two heaps on one position",
         "{\"grounds\": [" + cell +
             R"(], "heaps": [{"x": 0, "y": 0, "values": [1], "frozen": 0}, {"x": 0, "y": 0, "values": [2], "frozen": 0}]})",
         "two heaps"},
        {"heap off the board",
         "{\"grounds\": [" + cell +
             R"(], "heaps": [{"x": 5, "y": 0, "values": [1], "frozen": 0}]})",
         "not a cell"},
        {"heap on a locked cell",
         R"({"grounds": [{"x": 0, "y": 0, "type": 3, "value": 20}], "heaps": [{"x": 0, "y": 0, "values": [1], "frozen": 0}]})",
         "not Normal"},
        {"four selector slots",
         "{\"grounds\": [" + cell + R"(], "heaps": [], "selector": [[1], [], [], [2]]})",
         "selector"},
        {"empty heap",
         "{\"grounds\": [" + cell + R"(], "heaps": [{"x": 0, "y": 0, "values": [], "frozen": 0}]})",
         "empty"},
        {"number beyond a double",
         R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 1e400}], "heaps": []})", "JSON"},
        {"integer as 1e30",
         R"({"grounds": [{"x": 0, "y": 0, "type": 1, "value": 1e30}], "heaps": []})", "value"},
        {"a cell nested 100,000 deep",
         "{\"grounds\": [" + std::string(100000, '[') + std::string(100000, ']') +
             R"(], "heaps": []})",
         "grounds[0]"},
        {"a drop nested 30,000 deep",
         "{\"grounds\": [" + cell + R"(], "heaps": [], "drops": [[0, )" + std::string(30000, '[') +
             std::string(30000, ']') + "]]}",
         "drops[0]"},
        {"a drop of three",
         "{\"grounds\": [" + cell + R"(], "heaps": [], "drops": [[0, 0, [[[1]]]]]})", "drops[0]"},
    };
    // Each case must fail with a message containing its mentions text. 1e400 does not fit a double
    // and is reported as a JSON problem, while 1e30 parses but is no usable integer, so the field
    // is named. The deeply nested inputs must also end in an ordinary message instead of
    // exhausting the stack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = RunSearch(c.input);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Fatal, because size() - 1 below would wrap around on an empty string.
        ASSERT_FALSE(r.err.empty());
        // The first newline is also the last character: exactly one line, properly ended.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err.substr(0, 300);
        // The limit keeps a message from echoing its input, which reaches 200,000 brackets in one
        // case.
        EXPECT_LT(r.err.size(), 300u) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err.substr(0, 300);
    }
}

}  // namespace
