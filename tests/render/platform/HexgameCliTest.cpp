/*
 * Checks the command line at two levels: the argument parser called directly, and the built
 * hexgame program run through the shell. Program tests work in a scratch folder, where each run
 * leaves its standard output and error for the test to read back, next to the images and stores it
 * writes. The next run overwrites those two texts, so they must be read before it. Exit code 0
 * means success, 1 an output that could not be written, and 2 bad arguments or a level that cannot
 * be loaded.
 */
#include "app/HexgameArgs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/gfx/ImageCodec.h"

namespace hex {
namespace {

namespace fs = std::filesystem;

TEST(HexgameArgs, AcceptsTheContractAndRejectsEverythingElse) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool ok;
        const char* errorPart;  // in the error line when not ok
    };
    // Some rows depend on the file system, since the parser looks up the data folder and the
    // script file. README.md serves as a script because parsing needs only a file that exists.
    // HEX_SOURCE_DIR must be a string literal for it to join the text after it.
    const Case cases[] = {
        {"window", {}, true, ""},
        {"window demo", {"--scene", "demo"}, true, ""},
        {"headless", {"--headless", "--screenshot", "a.png"}, true, ""},
        {"headless all",
         {"--headless", "--screenshot", "a.png", "--scene", "demo", "--frames", "3", "--seed", "7",
          "--data", ".", "--prefs", "p.db", "--size", "100x200"},
         true,
         ""},
        {"level parses", {"--headless", "--screenshot", "a.png", "--level", "12"}, true, ""},
        {"unknown", {"--fast"}, false, "unknown argument '--fast'"},
        {"no value", {"--headless", "--screenshot"}, false, "--screenshot needs a value"},
        {"no screenshot", {"--headless"}, false, "--headless needs --screenshot"},
        {"screenshot in a window", {"--screenshot", "a.png"}, false, "needs --headless"},
        {"frames zero", {"--headless", "--screenshot", "a", "--frames", "0"}, false, "--frames"},
        {"frames junk", {"--headless", "--screenshot", "a", "--frames", "12x"}, false, "--frames"},
        {"seed negative", {"--seed", "-1"}, false, "--seed"},
        {"scene unknown", {"--scene", "home"}, false, "unknown scene 'home'"},
        {"scene and level", {"--scene", "demo", "--level", "2"}, false, "exclude"},
        {"level zero", {"--level", "0"}, false, "--level"},
        {"twice", {"--seed", "1", "--seed", "2"}, false, "twice"},
        {"missing data", {"--data", "/nonexistent/hex"}, false, "--data"},
        {"bad size", {"--headless", "--screenshot", "a", "--size", "10"}, false, "--size"},
        {"autoplay headless",
         {"--autoplay", "3", "--seed", "7", "--prefs", "p.db", "--data", ".", "--headless"},
         true,
         ""},
        {"autoplay in a window", {"--autoplay", "1"}, true, ""},
        {"script headless", {"--script", HEX_SOURCE_DIR "/README.md", "--headless"}, true, ""},
        {"autoplay zero", {"--autoplay", "0"}, false, "--autoplay needs a level count"},
        {"script missing", {"--script", "/nonexistent/hex.txt"}, false, "--script: no file"},
        {"autoplay and script",
         {"--autoplay", "1", "--script", HEX_SOURCE_DIR "/README.md"},
         false,
         "exclude"},
        {"autoplay with a screenshot",
         {"--headless", "--autoplay", "1", "--screenshot", "a.png"},
         false,
         "--screenshot does not go with --autoplay"},
        {"export sounds", {"--export-sounds", "sounds"}, true, ""},
        {"export with more",
         {"--export-sounds", "sounds", "--seed", "1"},
         false,
         "--export-sounds goes alone"},
        {"export nowhere", {"--export-sounds"}, false, "--export-sounds needs a value"},
        {"script with a level",
         {"--script", HEX_SOURCE_DIR "/README.md", "--level", "2"},
         false,
         "--level does not go with --script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, so no setting or message carries over from the row before.
        HexgameArgs args;
        std::string error;
        EXPECT_EQ(ParseHexgameArgs(c.args, args, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            // The parser returns the bare message; the program tests below see it with "hexgame: "
            // in front and a newline at the end.
            EXPECT_EQ(error.find('\n'), std::string::npos);
        }
    }
    HexgameArgs args;
    std::string error;
    ASSERT_TRUE(ParseHexgameArgs({"--headless", "--screenshot", "x.png", "--frames", "5", "--seed",
                                  "99", "--size", "300x400"},
                                 args, error));
    EXPECT_TRUE(args.headless);
    EXPECT_EQ(args.screenshot, "x.png");
    EXPECT_EQ(args.frames, 5);
    EXPECT_EQ(args.seed, 99u);
    EXPECT_EQ(args.width, 300);
    EXPECT_EQ(args.height, 400);
    // args still holds 5 frames and 300x400 from the parse above, so the defaults show up only if
    // the parser resets what it is given.
    ASSERT_TRUE(ParseHexgameArgs({}, args, error));
    EXPECT_EQ(args.frames, 120);
    EXPECT_EQ(args.width, 540);
    EXPECT_EQ(args.height, 960);
}

// The built program, run as scripts and CI run it.
class HexgameProgram : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the name, so each must start after the last one's folder is removed.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hexgame-cli-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program and waits for it. The arguments reach the shell unquoted, so a path with
    // spaces or shell characters would be split or expanded. The raw wait status is not the exit
    // code (on Linux, exit code 2 arrives as 512) and has to be unpacked. Anything but a normal
    // exit becomes -1, which no test accepts.
    int Run(const std::string& args) {
        const std::string command = std::string(HEX_BINARY_DIR) + "/app/hexgame " + args + " >" +
                                    (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that does not exist reads as an empty string, the same as an empty one.
    std::string Read(const char* name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(HexgameProgram, HeadlessRunWritesTheLastFrameAsPng) {
    const fs::path png = dir / "shot.png";
    ASSERT_EQ(
        Run("--headless --screenshot " + png.string() + " --scene demo --frames 2 --size 96x160"),
        0)
        << Read("err.txt");
    Bitmap image;
    ASSERT_TRUE(LoadImageFile(png.string(), image));
    // The size differs from the default 540x960 in both directions, so it proves that --size
    // reached the picture.
    EXPECT_EQ(image.width, 96);
    EXPECT_EQ(image.height, 160);
    EXPECT_EQ(Read("out.txt"), "");
}

TEST_F(HexgameProgram, BadArgumentsExitTwoWithOneLine) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The messages are compared whole, prefix and newline included. 2147483647 still fits a 32-bit
    // int, so it is the range check that must refuse it, not a failed conversion. A null message
    // leaves the wording open and checks only the exit code, the single line and the empty output.
    const Case cases[] = {
        {"--bogus", "hexgame: unknown argument '--bogus'\n"},
        {"--headless", "hexgame: --headless needs --screenshot FILE\n"},
        {"--headless --screenshot x.png --level 0",
         "hexgame: --level needs a level number from 1 to 1000000, not '0'\n"},
        {"--headless --screenshot x.png --level 2147483647",
         "hexgame: --level needs a level number from 1 to 1000000, not '2147483647'\n"},
        {"--headless --screenshot x.png --scene demo --level 3",
         "hexgame: --scene and --level exclude each other\n"},
        {"--headless --screenshot x.png --frames -4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), 2);
        const std::string err = Read("err.txt");
        if (c.message) {
            EXPECT_EQ(err, c.message);
        }
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(Read("out.txt"), "");
    }
    // x.png is a relative path and the program inherits the test's working directory, so this
    // looks where a stray picture would have landed.
    EXPECT_FALSE(fs::exists("x.png"));
}

TEST_F(HexgameProgram, HelpAndWriteFailures) {
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(Read("out.txt").find("--headless --screenshot FILE"), std::string::npos);
    // A PNG that cannot be written is a failure, not a success.
    EXPECT_EQ(
        Run("--headless --screenshot /nonexistent-dir/x.png --scene demo --frames 1 --size 32x32"),
        1);
    // So is a folder for the sounds that cannot be made (here, under a file).
    std::ofstream(dir / "file") << "x";
    // A path below a regular file cannot be created by any user, so this fails even when the tests
    // run as root.
    EXPECT_EQ(Run("--export-sounds " + (dir / "file" / "sounds").string()), 1);
    EXPECT_NE(Read("err.txt").find("cannot create"), std::string::npos);
}

// The three programs behind the one command: the game itself (on a store of its own), one level,
// and a level file that does not exist.
TEST_F(HexgameProgram, GameAndLevelRunHeadless) {
    const fs::path game = dir / "game.png", level = dir / "level.png";
    ASSERT_EQ(Run("--headless --screenshot " + game.string() +
                  " --frames 30 --size 90x160 --prefs " + (dir / "prefs.db").string()),
              0)
        << Read("err.txt");
    // The scratch folder started empty, so the program itself must have created the store, at the
    // path it was given.
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    ASSERT_EQ(
        Run("--headless --screenshot " + level.string() + " --level 1 --frames 30 --size 90x160"),
        0)
        << Read("err.txt");
    Bitmap image;
    ASSERT_TRUE(LoadImageFile(game.string(), image));
    EXPECT_EQ(image.width, 90);
    ASSERT_TRUE(LoadImageFile(level.string(), image));
    EXPECT_EQ(image.height, 160);
    // The folder exists, so --data passes the argument check; it holds no level files, so the
    // failure comes later, when level 5 is loaded.
    EXPECT_EQ(
        Run("--headless --screenshot " + level.string() + " --level 5 --data " + dir.string()), 2);
}

// A new player's whole session: start-up, level 1 built and running, and the shutdown while it
// runs (the sanitized suite runs this too, so a use after free at teardown fails it).
TEST_F(HexgameProgram, ANewPlayersSessionRunsLevelOneAndShutsDownCleanly) {
    // The store in the scratch folder does not exist yet, which is what makes this a new player.
    // The run needs enough frames to get through start-up and into the level.
    const fs::path png = dir / "session.png";
    ASSERT_EQ(Run("--headless --screenshot " + png.string() +
                  " --frames 400 --size 90x160 --prefs " + (dir / "prefs.db").string()),
              0)
        << Read("err.txt");
    const std::string err = Read("err.txt");
    EXPECT_NE(err.find("====> HexGame: level 1 started"), std::string::npos) << err;
    // The exit code alone is not enough: the undefined behaviour sanitizer by default prints
    // "runtime error" and lets the program go on to exit with 0.
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
}

// A level 1 that cannot be built (a heap outside its cells) sends the player home with a
// message, where it used to abort the game.
TEST_F(HexgameProgram, ALevelThatCannotBeBuiltGoesBackHomeWithAMessage) {
    // The broken level goes into a copy, so the source tree's own data stays as it is. Everything
    // but level 1 remains valid, and start-up gets as far as the level. The level written there
    // has a single cell at (0, 0), while its heap stands on (5, 5).
    const fs::path data = dir / "data";
    fs::copy(fs::path(HEX_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    std::ofstream(data / "levels" / "level1.json")
        << R"({"grounds": [{"x": 0, "y": 0, "type": 1}], "inits": [{"x": 5, "y": 5, "propType": 1, "values": [1]}]})";
    const fs::path png = dir / "broken.png";
    ASSERT_EQ(
        Run("--headless --screenshot " + png.string() + " --frames 300 --size 90x160 --data " +
            data.string() + " --prefs " + (dir / "prefs.db").string()),
        0)
        << Read("err.txt");
    // The game is expected to exit with 0, because it carries on after the failed level; the
    // message is the only trace of the failure.
    const std::string err = Read("err.txt");
    EXPECT_NE(
        err.find("====> level 1 cannot start: heap on (5, 5) which is not a cell of the level"),
        std::string::npos)
        << err;
    // The C++ runtime prints this word when an exception is not caught.
    EXPECT_EQ(err.find("terminate"), std::string::npos) << err;
    // The one-level runner reports the same level as bad input.
    EXPECT_EQ(Run("--headless --screenshot " + png.string() + " --level 1 --data " + data.string()),
              2);
    // The second run has replaced err.txt, so this reads the one-level runner's own message.
    EXPECT_NE(Read("err.txt").find("heap on (5, 5)"), std::string::npos);
}

}  // namespace
}  // namespace hex
