// `hexgame --script` and `hexgame --autoplay` as outside tests use them: headless runs of the
// whole game driven by injected input, checked through their files, JSON and exit codes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/gfx/ImageCodec.h"
#include "engine/prefs/PrefStore.h"
#include "level/GameArchieveData.h"
#include "services/data/GameData.h"
#include "services/data/TempLocalData.h"
#include "services/utils/MyTimeUtils.h"

namespace hex {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class HexgameDrive : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("hexgame-drive-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Path(const std::string& name) const { return dir / name; }

    // In the game's own language (Chinese) whatever the machine's locale: the scripts tap and
    // read the texts as the game writes them.
    int Run(const std::string& args) {
        const std::string command = "LC_ALL=C.UTF-8 LANGUAGE= " + std::string(HEX_BINARY_DIR) +
                                    "/app/hexgame " + args + " >" + Path("out.txt").string() +
                                    " 2>" + Path("err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Writes a script (one command a line) and runs it headless on this test's store.
    int RunScript(const std::string& lines) {
        std::ofstream(Path("script.txt")) << lines;
        return Run("--headless --script " + Path("script.txt").string() + " --prefs " +
                   Path("prefs.db").string());
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    json ReadJson(const std::string& name) const { return json::parse(Read(name)); }

    // A free Normal cell of a state's board.
    static std::pair<int, int> FreeCell(const json& state) {
        for (const json& cell : state["board"]["cells"]) {
            if (cell[2] != 1) continue;
            const bool taken = std::any_of(
                state["board"]["heaps"].begin(), state["board"]["heaps"].end(),
                [&](const json& heap) { return heap[0] == cell[0] && heap[1] == cell[1]; });
            if (!taken) return {cell[0].get<int>(), cell[1].get<int>()};
        }
        return {0, 0};
    }

    // The game's data with level 1 cut down to three cells that touch no other and a target out
    // of reach: three drops fill the board.
    fs::path CrampedLevelData() {
        const fs::path data = Path("data");
        fs::copy(fs::path(HEX_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
        const fs::path file = data / "levels" / "level1.json";
        json level = json::parse(std::ifstream(file));
        json kept = json::array();
        for (const json& g : level["grounds"]) {
            const std::pair<int, int> cell{g["x"].get<int>(), g["y"].get<int>()};
            if (cell == std::pair{0, 0} || cell == std::pair{0, 2} || cell == std::pair{2, 0})
                kept.push_back(g);
        }
        level["grounds"] = kept;
        level["target"]["score"] = 500;
        std::ofstream(file) << level.dump();
        return data;
    }

    fs::path dir;
};

TEST_F(HexgameDrive, ScriptReportsTheLevelDropsAHeapAndTakesAShot) {
    ASSERT_EQ(RunScript("# a new player lands in level 1 (loading, the opening banner)\n"
                        "wait 6\n"
                        "state " +
                        Path("before.json").string() + "\n"),
              0)
        << Read("err.txt");
    const json before = ReadJson("before.json");
    EXPECT_EQ(before["screen"], "Game");
    EXPECT_EQ(before["dialogs"], json::array());
    EXPECT_EQ(before["level"], 1);
    EXPECT_EQ(before["curLevel"], 1);
    EXPECT_TRUE(before["coins"].is_number());
    for (const char* prop : {"hammer", "mover", "refresher"})
        EXPECT_TRUE(before["props"][prop].is_number());
    for (const char* setting : {"music", "sound", "vibrate", "hexagonNum"})
        EXPECT_TRUE(before["settings"][setting].is_boolean());
    EXPECT_TRUE(before["skins"].is_object());
    EXPECT_TRUE(before["texts"].is_array());
    ASSERT_TRUE(before["targets"].contains("score"));
    EXPECT_EQ(before["targets"]["score"]["progress"], 0);
    const json& selector = before["board"]["selector"];
    ASSERT_EQ(selector.size(), 3u);
    ASSERT_TRUE(selector[1].is_array());
    ASSERT_FALSE(before["board"]["cells"].empty());

    // Level 1 teaches the placing: slot 0 onto (3, 1), then slot 1 onto (4, 1), each by a
    // drag at the camera's screen points.
    EXPECT_EQ(before["tutorial"], json({{"name", "TutorialPanel_1"}, {"step", 0}}));
    const int row = 4, col = 1;
    ASSERT_EQ(RunScript("wait 6\n"
                        "drop 0 3 1\n"
                        "wait 1.5\n"
                        "drop 1 4 1\n"
                        "wait 0.1\n"
                        "state " +
                        Path("after.json").string() +
                        "\n"
                        "shot " +
                        Path("shot.png").string() + "\n"),
              0)
        << Read("err.txt");
    const json after = ReadJson("after.json");
    EXPECT_EQ(after["tutorial"], json({{"name", "TutorialPanel_1"}, {"step", 2}}));
    const json& heaps = after["board"]["heaps"];
    const auto landed = std::find_if(heaps.begin(), heaps.end(), [&](const json& heap) {
        return heap[0] == row && heap[1] == col;
    });
    ASSERT_NE(landed, heaps.end()) << after["board"].dump();
    EXPECT_EQ((*landed)[2], selector[1]);  // the offered tiles, bottom first
    EXPECT_TRUE(after["board"]["selector"][1].is_null());
    Bitmap image;
    ASSERT_TRUE(LoadImageFile(Path("shot.png").string(), image));
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
    EXPECT_EQ(Read("out.txt"), "");
}

// A drag across the board on the reference canvas turns it: the picture changes, no heap moves.
TEST_F(HexgameDrive, ScriptDragTurnsTheBoard) {
    ASSERT_EQ(RunScript("wait 6\n"
                        "shot " +
                        Path("before.png").string() +
                        "\n"
                        "state " +
                        Path("before.json").string() +
                        "\n"
                        "drag 160 500 560 500 0.5\n"
                        "wait 1\n"
                        "shot " +
                        Path("after.png").string() +
                        "\n"
                        "state " +
                        Path("after.json").string() + "\n"),
              0)
        << Read("err.txt");
    Bitmap before, after;
    ASSERT_TRUE(LoadImageFile(Path("before.png").string(), before));
    ASSERT_TRUE(LoadImageFile(Path("after.png").string(), after));
    ASSERT_EQ(before.rgba.size(), after.rgba.size());
    EXPECT_NE(before.rgba, after.rgba);
    EXPECT_EQ(ReadJson("after.json")["board"], ReadJson("before.json")["board"]);
}

TEST_F(HexgameDrive, ScriptFailuresExitWithTheLineAtFault) {
    // A button that never shows: exit 1 after 5 s of game time, naming it.
    EXPECT_EQ(RunScript("wait 1\ntap Btn_Nowhere\nstate " + Path("never.json").string() + "\n"), 1);
    EXPECT_NE(Read("err.txt").find("script line 2: no active, interactable button or toggle "
                                   "'Btn_Nowhere' appeared within 5 s"),
              std::string::npos)
        << Read("err.txt");
    EXPECT_FALSE(fs::exists(Path("never.json")));  // nothing after the failing line runs

    // A script that does not parse never starts the game: exit 2 with one line.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(Path(std::string("prefs.db") + suffix));
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "2: unknown command 'jump'"},
        {"drag 1 2 3 4\n", "1: expected 'drag X1 Y1 X2 Y2 SECONDS'"},
        {"\n\ndrop 3 0 0\n", "3: drop SLOT is 0, 1 or 2"},
        {"wait soon\n", "1: 'soon' is not a number"},
        {"tap\n", "1: expected 'tap NAME'"},
        {"restart now\n", "1: restart takes no arguments"},
        {"background now\n", "1: background takes no arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(RunScript(c.script), 2);
        const std::string err = Read("err.txt");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(Path("prefs.db")));
    }
}

// `restart` closes the game as the window's close does (the level in progress is saved) and the
// script goes on in the next run on the same store, where the level resumes as it was left.
TEST_F(HexgameDrive, RestartQuitsAndGoesOnWithTheScriptOnTheSameStore) {
    // Level 1 won: the next start shows the home screen, and level 2 keeps its save.
    ASSERT_EQ(Run("--headless --autoplay 1 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    ASSERT_EQ(RunScript("wait 4\n"
                        "state " +
                        Path("home.json").string() +
                        "\n"
                        "tap 开始游戏\n"
                        "wait 6\n"
                        "state " +
                        Path("fresh.json").string() + "\n"),
              0)
        << Read("err.txt");
    const json home = ReadJson("home.json");
    EXPECT_EQ(home["screen"], "HomePanel");
    EXPECT_EQ(home["level"], 2);
    const json fresh = ReadJson("fresh.json");
    ASSERT_EQ(fresh["curLevel"], 2);
    ASSERT_TRUE(fresh["board"]["selector"][1].is_array());
    const std::pair<int, int> free = FreeCell(fresh);
    const std::string cell = std::to_string(free.first) + " " + std::to_string(free.second);

    ASSERT_EQ(RunScript("wait 4\n"
                        "tap 开始游戏\n"
                        "wait 6\n"
                        "drop 1 " +
                        cell +
                        "\n"
                        "wait 2\n"
                        "state " +
                        Path("left.json").string() +
                        "\n"
                        "restart\n"
                        "wait 4\n"
                        "tap 开始游戏\n"
                        "wait 6\n"
                        "state " +
                        Path("resumed.json").string() + "\n"),
              0)
        << Read("err.txt");
    const json left = ReadJson("left.json");
    const json resumed = ReadJson("resumed.json");
    EXPECT_EQ(left["board"]["heaps"].size(), 1u) << left["board"].dump();
    EXPECT_EQ(resumed["screen"], "Game");
    EXPECT_EQ(resumed["curLevel"], 2);
    EXPECT_EQ(resumed["board"], left["board"]);
    EXPECT_EQ(resumed["coins"], left["coins"]);
}

// `fill` plays the level until it is decided: on three separate cells, three drops and the
// revive offer (after the platform's advert).
TEST_F(HexgameDrive, FillPlaysTheLevelUntilAnotherScreenShows) {
    const fs::path data = CrampedLevelData();
    std::ofstream(Path("script.txt"))
        << "wait 6\nfill\nwait 6\nstate " + Path("revive.json").string() + "\n";
    ASSERT_EQ(
        Run("--headless --script " + Path("script.txt").string() + " --data " + data.string()), 0)
        << Read("err.txt");
    const json revive = ReadJson("revive.json");
    EXPECT_EQ(revive["screen"], "ReviveLayer");
    EXPECT_EQ(revive["board"]["heaps"].size(), 3u);
}

// `background` is the window minimised: the app goes to the background and saves the player
// record (a committed save logs its line) and the level in progress; `foreground` brings it back
// and play goes on.
TEST_F(HexgameDrive, BackgroundSavesThePlayerRecordAndTheLevelInProgress) {
    ASSERT_EQ(Run("--headless --autoplay 1 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    ASSERT_EQ(RunScript("wait 4\ndismiss\ntap 开始游戏\nwait 6\nbackground\nwait 0.5\n"
                        "foreground\nwait 0.5\nstate " +
                        Path("after.json").string() + "\n"),
              0)
        << Read("err.txt");
    const std::string err = Read("err.txt");
    std::size_t saves = 0;
    for (std::size_t at = err.find("====> gamedata saved: version "); at != std::string::npos;
         at = err.find("====> gamedata saved: version ", at + 1))
        ++saves;
    EXPECT_EQ(saves, 2u) << err;  // the background, then the end of the run
    const json after = ReadJson("after.json");
    EXPECT_EQ(after["screen"], "Game");
    EXPECT_EQ(after["curLevel"], 2);
}

// A returning player's start opens the day's pop-ups over home; `dismiss` closes them all and
// leaves home with nothing over it, and does nothing when nothing is open.
TEST_F(HexgameDrive, DismissClosesThePopUpsOverHome) {
    ASSERT_EQ(Run("--headless --autoplay 5 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    ASSERT_EQ(RunScript("wait 4\nstate " + Path("before.json").string() + "\ndismiss\nstate " +
                        Path("after.json").string() + "\ndismiss\ntap 开始游戏\nwait 6\nstate " +
                        Path("game.json").string() + "\n"),
              0)
        << Read("err.txt");
    const json before = ReadJson("before.json");
    ASSERT_FALSE(before["dialogs"].empty()) << "no pop-up opened over home: " << before.dump();
    const json after = ReadJson("after.json");
    EXPECT_TRUE(after["dialogs"].empty()) << after["dialogs"].dump();
    EXPECT_EQ(after["screen"], "HomePanel");
    EXPECT_EQ(ReadJson("game.json")["screen"], "Game");
}

// Level 1 with its heaps on three separate cells: the revive screen, given up by the back key,
// then the fail screen, whose replay button (by its label) starts the level afresh.
// Any character of the CJK blocks and of their punctuation.
bool HasChinese(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (n == 3 && i + 2 < text.size()) {
            const unsigned cp = ((c & 0x0Fu) << 12) |
                                ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
                (cp >= 0xFF00 && cp <= 0xFFEF))
                return true;
        }
        i += static_cast<std::size_t>(n);
    }
    return false;
}

// An English locale shows every text of every screen in English: the level with its display,
// pause, home, settings, the question before leaving, and a full board's revive and fail screens.
TEST_F(HexgameDrive, AnEnglishLocaleShowsEveryScreenInEnglish) {
    auto runEnglish = [&](const std::string& lines, const std::string& extra) {
        std::ofstream(Path("script.txt")) << lines;
        const std::string command = "LC_ALL=en_US.UTF-8 LANGUAGE= " + std::string(HEX_BINARY_DIR) +
                                    "/app/hexgame --headless --script " +
                                    Path("script.txt").string() + extra + " >" +
                                    Path("out.txt").string() + " 2>" + Path("err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto state = [&](const std::string& name) {
        return "state " + Path(name + ".json").string() + "\n";
    };
    // The pause dialog and the settings panel open with the platform's advert break over them,
    // which closes by itself within a few seconds.
    ASSERT_EQ(runEnglish("wait 6\n" + state("game") + "key Escape\nwait 5\n" + state("pause") +
                             "tap Btn_BackHome\nwait 3\n" + state("home") +
                             "tap Btn_Setting\nwait 5\n" + state("settings") +
                             "key Escape\nwait 1\nkey Escape\nwait 1\n" + state("quit"),
                         " --prefs " + Path("prefs.db").string()),
              0)
        << Read("err.txt");
    const fs::path data = CrampedLevelData();
    ASSERT_EQ(runEnglish("wait 6\ndrop 0 0 0\nwait 1\ndrop 1 0 2\nwait 1\ndrop 2 2 0\nwait 6\n" +
                             state("revive") + "key Escape\nwait 1.5\n" + state("fail"),
                         " --data " + data.string()),
              0)
        << Read("err.txt");
    const struct {
        const char* file;
        const char* screen;
    } screens[] = {{"game", "Game"},       {"pause", "PauseDialog"},
                   {"home", "HomePanel"},  {"settings", "SettingPanel"},
                   {"quit", "QuitDialog"}, {"revive", "ReviveLayer"},
                   {"fail", "FailLayer"}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.file);
        const json st = ReadJson(std::string(s.file) + ".json");
        EXPECT_EQ(st["screen"], s.screen);
        ASSERT_FALSE(st["texts"].empty());
        for (const json& text : st["texts"])
            EXPECT_FALSE(HasChinese(text.get<std::string>()))
                << "no English for: " << text.get<std::string>();
    }
}

// The leaderboards in English: every tab (without a server the server tabs fail at once), the
// award rules with their tier names built from numbers.
TEST_F(HexgameDrive, AnEnglishLocaleShowsTheLeaderboardsAndTheirRulesInEnglish) {
    // A returning player (a new one starts in level 1): home with the leaderboard button.
    ASSERT_EQ(Run("--headless --autoplay 1 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    auto state = [&](const std::string& name) {
        return "state " + Path(name + ".json").string() + "\n";
    };
    std::ofstream(Path("script.txt"))
        << "wait 4\ndismiss\ntap Btn_Rank\nwait 5\n" + state("opened") +
               "tap OnTab_FriendSelected\nwait 1\n" + state("friends") +
               "tap OnTab_DailySelected\nwait 1\n" + state("daily") +
               "tap OnTab_WeeklySelected\nwait 1\n" + state("weekly") +
               "tap OnTab_WorldSelected\nwait 1\n" + state("world") +
               "tap Btn_ViewRankAwardInfo\nwait 1.5\n" + state("rules");
    const std::string command = "LC_ALL=en_US.UTF-8 LANGUAGE= " + std::string(HEX_BINARY_DIR) +
                                "/app/hexgame --headless --script " + Path("script.txt").string() +
                                " --prefs " + Path("prefs.db").string() + " >" +
                                Path("out.txt").string() + " 2>" + Path("err.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("err.txt");
    for (const char* file : {"opened", "friends", "daily", "weekly", "world", "rules"}) {
        SCOPED_TRACE(file);
        const json st = ReadJson(std::string(file) + ".json");
        ASSERT_FALSE(st["texts"].empty());
        for (const json& text : st["texts"])
            EXPECT_FALSE(HasChinese(text.get<std::string>()))
                << "no English for: " << text.get<std::string>();
    }
    EXPECT_EQ(ReadJson("daily.json")["rank"]["state"], "failed");
    const std::string rules = ReadJson("rules.json")["texts"].dump();
    for (const char* tier : {"\"#1\"", "\"#2-5\"", "\"#71+\""})
        EXPECT_NE(rules.find(tier), std::string::npos) << tier << " in " << rules;
}

// The settings panel's language choice overrides the system's and is kept: chosen once, the
// game comes back in English after a restart on a Chinese system, and goes back to following the
// system on the third press.
TEST_F(HexgameDrive, TheLanguageChosenInTheSettingsOverridesTheSystemAndIsKept) {
    auto state = [&](const std::string& name) {
        return "state " + Path(name + ".json").string() + "\n";
    };
    ASSERT_EQ(
        RunScript(
            "wait 6\nkey Escape\nwait 5\ntap Btn_BackHome\nwait 3\ntap Btn_Setting\nwait 5\n" +
            state("system") + "tap Btn_Language\nwait 1\n" + state("chinese") +
            "tap Btn_Language\nwait 1\n" + state("english") + "restart\nwait 7\n" +
            state("restarted") +
            "key Escape\nwait 5\ntap Btn_BackHome\nwait 3\ntap Btn_Setting\nwait 5\n"
            "tap Btn_Language\nwait 1\n" +
            state("followed")),
        0)
        << Read("err.txt");
    auto shows = [&](const std::string& file, const std::string& text) {
        const json texts = ReadJson(file + ".json")["texts"];
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows("system", "跟随系统"));
    EXPECT_TRUE(shows("system", "开始游戏"));
    EXPECT_TRUE(shows("chinese", "中文"));
    EXPECT_TRUE(shows("english", "English"));
    EXPECT_TRUE(shows("english", "Play"));  // at once, on the screens already open
    // A new player starts again in level 1.
    EXPECT_EQ(ReadJson("restarted.json")["screen"], "Game");
    EXPECT_TRUE(shows("restarted", "Level 1"));
    EXPECT_FALSE(shows("restarted", "第1关"));
    EXPECT_TRUE(shows("followed", "跟随系统"));  // the system's language (Chinese here) again
    EXPECT_TRUE(shows("followed", "开始游戏"));
}

TEST_F(HexgameDrive, ScriptTapsThroughTheReviveAndFailScreens) {
    const fs::path data = CrampedLevelData();
    std::ofstream(Path("script.txt")) << "wait 6\n"
                                         "drop 0 0 0\nwait 1\ndrop 1 0 2\nwait 1\ndrop 2 2 0\n"
                                         "wait 3\n"
                                         "state " +
                                             Path("advert.json").string() +
                                             "\n"
                                             "wait 3\n"
                                             "state " +
                                             Path("revive.json").string() +
                                             "\n"
                                             "key Escape\n"
                                             "wait 1.5\n"
                                             "state " +
                                             Path("fail.json").string() +
                                             "\n"
                                             "tap 重新挑战\n"
                                             "wait 6\n"
                                             "state " +
                                             Path("replay.json").string() + "\n";
    ASSERT_EQ(
        Run("--headless --script " + Path("script.txt").string() + " --data " + data.string()), 0)
        << Read("err.txt");
    // The platform's advert break shows over the revive screen first, and closes by itself.
    const json advert = ReadJson("advert.json");
    EXPECT_EQ(advert["screen"], "CompanionBreak");
    EXPECT_EQ(advert["dialogs"], json::array({"ReviveLayer", "CompanionBreak"}));

    const json revive = ReadJson("revive.json");
    EXPECT_EQ(revive["screen"], "ReviveLayer");
    EXPECT_EQ(revive["dialogs"], json::array({"ReviveLayer"}));
    EXPECT_EQ(revive["board"]["heaps"].size(), 3u);
    const json& texts = revive["texts"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "空间不足"), texts.end()) << texts.dump();

    const json fail = ReadJson("fail.json");
    EXPECT_EQ(fail["screen"], "FailLayer");
    EXPECT_EQ(fail["dialogs"], json::array());

    const json replay = ReadJson("replay.json");
    EXPECT_EQ(replay["screen"], "Game");
    EXPECT_EQ(replay["curLevel"], 1);
    EXPECT_EQ(replay["board"]["heaps"], json::array());
    EXPECT_EQ(replay["targets"]["score"]["progress"], 0);
}

// A fresh store: the first levels are won in order, each pays at least the plain award, the
// stored level rises by one per win, and nothing logs an error.
TEST_F(HexgameDrive, AutoplayWinsTheFirstLevelsInOrder) {
    ASSERT_EQ(Run("--headless --autoplay 3 --seed 5 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    const std::string out = Read("out.txt");
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;  // one JSON object, one line
    const json summary = json::parse(out);
    ASSERT_EQ(summary["levels"].size(), 3u) << out;
    int coins = 0;
    for (int i = 0; i < 3; ++i) {
        const json& level = summary["levels"][static_cast<std::size_t>(i)];
        EXPECT_EQ(level["level"], i + 1);
        EXPECT_EQ(level["result"], "win");
        EXPECT_GT(level["drops"].get<int>(), 0);
        EXPECT_GE(level["coins"].get<int>(), 20);
        coins += level["coins"].get<int>();
    }
    EXPECT_EQ(summary["level"], 4);
    EXPECT_EQ(summary["coins"], coins);
    for (const char* prop : {"hammer", "mover", "refresher"})
        EXPECT_TRUE(summary["props"][prop].is_number());
    EXPECT_EQ(summary["errors"], json::array());
}

// Where the board fills: the revive is declined, the fail screen replays, and the replay is
// the next level played.
TEST_F(HexgameDrive, AutoplayGivesUpTheReviveAndReplaysFromTheFailScreen) {
    const fs::path data = CrampedLevelData();
    ASSERT_EQ(Run("--headless --autoplay 2 --data " + data.string()), 0) << Read("err.txt");
    const json summary = json::parse(Read("out.txt"));
    ASSERT_EQ(summary["levels"].size(), 2u) << summary.dump();
    for (const json& level : summary["levels"]) {
        EXPECT_EQ(level["level"], 1);
        EXPECT_EQ(level["result"], "loss");
        EXPECT_EQ(level["drops"], 3);
        EXPECT_EQ(level["coins"], 0);
    }
    EXPECT_EQ(summary["level"], 1);
    EXPECT_EQ(summary["errors"], json::array());
}

// A level that cannot start leaves the game on its loading overlay: after 120 s of game time with
// no change the player gives up with exit 1, still printing what it saw.
TEST_F(HexgameDrive, AutoplayExitsOneWhenTheGameStopsAdvancing) {
    const fs::path data = Path("data");
    fs::copy(fs::path(HEX_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    fs::remove(data / "levels" / "level1.json");
    EXPECT_EQ(Run("--headless --autoplay 1 --data " + data.string()), 1);
    EXPECT_NE(Read("err.txt").find("the game stopped advancing"), std::string::npos)
        << Read("err.txt");
    const json summary = json::parse(Read("out.txt"));
    EXPECT_EQ(summary["levels"], json::array());
    const json& errors = summary["errors"];
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const json& line) {
        return line.get<std::string>().find("levels/level1") != std::string::npos;
    })) << errors.dump();
}

// The soak plays its runs (levels 1.. in turn, the tutorial levels, the first boss) with the
// audit after every quiet moment: every run ends won or lost, nothing is found, nothing logs an
// error. From level 3 on it uses props at random through their buttons and panels, buying them
// (a new player owns none), and the audit's tile books take in their blows and rows. Under the
// sanitizers (the ASan suite) this is the short soak of CI.
TEST_F(HexgameDrive, SoakPlaysEveryRunToItsEndUnderAudit) {
    ASSERT_EQ(Run("--headless --soak 10 --seed 3 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    const json summary = json::parse(Read("out.txt"));
    EXPECT_EQ(summary["runs"], 10) << summary.dump();
    EXPECT_EQ(summary["wins"].get<int>() + summary["losses"].get<int>(), 10) << summary.dump();
    EXPECT_EQ(summary["violationCount"], 0) << summary.dump();
    EXPECT_EQ(summary["violations"], json::array());
    EXPECT_EQ(summary["errors"], json::array());
    EXPECT_GT(summary["drops"].get<int>(), 10 * 5);
    EXPECT_GE(summary["checks"].get<int>(), summary["drops"].get<int>() / 2);
    EXPECT_GE(summary["props"].get<int>(), 3) << summary.dump();
    const std::string err = Read("err.txt");
    EXPECT_NE(err.find("prop hand: hammer "), std::string::npos);
    EXPECT_TRUE(err.find("prop hand: mover ") != std::string::npos ||
                err.find("prop hand: refresher") != std::string::npos);
    // Each win's award was saved, and the save says so once it is committed.
    EXPECT_NE(Read("err.txt").find("====> gamedata saved: version "), std::string::npos);
}

// Where the board fills, the revive offer is taken or declined and the run still ends, audited.
TEST_F(HexgameDrive, SoakRunsOfAFullBoardEndThroughTheReviveOrTheFailScreen) {
    const fs::path data = CrampedLevelData();
    int revives = 0, losses = 0;
    for (int seed = 1; seed <= 3; ++seed) {
        ASSERT_EQ(
            Run("--headless --soak 1 --seed " + std::to_string(seed) + " --data " + data.string()),
            0)
            << Read("err.txt");
        const json summary = json::parse(Read("out.txt"));
        EXPECT_EQ(summary["violationCount"], 0) << summary.dump();
        EXPECT_EQ(summary["losses"], 1) << summary.dump();
        revives += summary["revives"].get<int>();
        losses += summary["losses"].get<int>();
    }
    EXPECT_EQ(losses, 3);
    EXPECT_GT(revives, 0);
}

// A returning player at level 12 with coins and no props, in the middle of a cramped row of five
// cells: 1 | 2 | 3 | 4,1 | free, with a target out of reach.
void SeedCrampedLevel12(const fs::path& prefs) {
    PrefStore store(prefs);
    GameData data;
    data.level = 12;
    data.coin = 1000;
    data.CheckSkinData();
    data.lastLaunchTimeMs = MyTimeUtils::Now();
    data.claimedDailyLoginAward = true;
    store.SetString("gamedata", data.ToJsonString());
    store.SetInt(TempLocalData::kLocalDataVersion, 5);
    store.SetString(TempLocalData::kLocalGameVersion, "1.0.0");
    for (const char* key :
         {TempLocalData::kFinishTutorialLevel_1, TempLocalData::kHasFinishTutorialHammer,
          TempLocalData::kHasFinishTutorialMover, TempLocalData::kHasFinishTutorialRefresher})
        store.SetInt(key, 1);
    store.SetString(
        GameArchieveData::kPrefsKey,
        R"({"levelData":{"target":{"score":500,"frozen":0,"board":0},"grounds":[)"
        R"({"x":0,"y":0,"type":1,"value":1},{"x":0,"y":1,"type":1,"value":1},)"
        R"({"x":0,"y":2,"type":1,"value":1},{"x":0,"y":3,"type":1,"value":1},)"
        R"({"x":0,"y":4,"type":1,"value":1}],"inits":[)"
        R"({"x":0,"y":0,"propType":1,"values":[1]},{"x":0,"y":1,"propType":1,"values":[2]},)"
        R"({"x":0,"y":2,"propType":1,"values":[3]},{"x":0,"y":3,"propType":1,"values":[4,1]}],)"
        R"("begins":[[1],[],[]]},"level":12,"selectorAppearedCount":1,"curScore":0,)"
        R"("curFrozen":0,"curBoard":0})");
}

// On a board in trouble the automatic player reaches for props as the bots do, through the
// buttons, the dialog (buying at 80 coins) and the panels.
TEST_F(HexgameDrive, AutoplayUsesPropsOnACrampedBoardAndPaysForThemWithCoins) {
    SeedCrampedLevel12(Path("prefs.db"));
    ASSERT_EQ(Run("--headless --autoplay 1 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    const json summary = json::parse(Read("out.txt"));
    ASSERT_EQ(summary["levels"].size(), 1u) << summary.dump();
    const json& level = summary["levels"][0];
    EXPECT_EQ(level["level"], 12);
    const int used = level["props"].get<int>();
    EXPECT_GE(used, 1) << summary.dump();
    const std::string log = Read("err.txt");
    EXPECT_NE(log.find("autoplay: prop swap"), std::string::npos) << log;
    // The target is out of reach: no award, and every prop used or left was bought at 80.
    EXPECT_EQ(level["result"], "loss");
    const int left = summary["props"]["hammer"].get<int>() + summary["props"]["mover"].get<int>() +
                     summary["props"]["refresher"].get<int>();
    EXPECT_EQ(-level["coins"].get<int>(), 80 * (used + left)) << summary.dump();
    EXPECT_EQ(summary["coins"].get<int>(), 1000 + level["coins"].get<int>());
    EXPECT_EQ(summary["errors"], json::array());
}

// The skin screen through a script, in English: both tabs by their handler names, a video skin's
// entry by its name, and the state reporting what is unlocked and applied.
TEST_F(HexgameDrive, ScriptOpensBothSkinTabsUnlocksAVideoSkinAndReportsTheSkins) {
    ASSERT_EQ(Run("--headless --autoplay 1 --prefs " + Path("prefs.db").string()), 0)
        << Read("err.txt");
    auto state = [&](const std::string& name) {
        return "state " + Path(name + ".json").string() + "\n";
    };
    std::ofstream(Path("script.txt"))
        << "wait 4\ntap Btn_Skin\nwait 5\n" + state("tiles") + "tap skin_hex_4\nwait 7\n" +
               state("video") + "tap Toggle_Tab_Bg\nwait 1\n" + state("backgrounds") +
               "tap skin_bg_0\nwait 1\ntap Btn_Back\nwait 1\n" + state("home");
    const std::string command = "LC_ALL=en_US.UTF-8 LANGUAGE= " + std::string(HEX_BINARY_DIR) +
                                "/app/hexgame --headless --script " + Path("script.txt").string() +
                                " --prefs " + Path("prefs.db").string() + " >" +
                                Path("out.txt").string() + " 2>" + Path("err.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("err.txt");

    const json tiles = ReadJson("tiles.json");
    EXPECT_EQ(tiles["screen"], "SkinPanel");
    EXPECT_EQ(tiles["skins"]["hex"], 0);
    EXPECT_EQ(tiles["skins"]["hexUnlocked"], json::array({0}));
    const json video = ReadJson("video.json");
    EXPECT_EQ(video["skins"]["hex"], 4);
    EXPECT_EQ(video["skins"]["hexUnlocked"], json::array({0, 4}));
    EXPECT_EQ(video["skins"]["bg"], 0);
    EXPECT_EQ(video["skins"]["bgUnlocked"], json::array({0}));
    for (const char* file : {"tiles", "backgrounds"}) {
        SCOPED_TRACE(file);
        const json st = ReadJson(std::string(file) + ".json");
        EXPECT_EQ(st["screen"], "SkinPanel");
        ASSERT_FALSE(st["texts"].empty());
        for (const json& text : st["texts"])
            EXPECT_FALSE(HasChinese(text.get<std::string>()))
                << "no English for: " << text.get<std::string>();
    }
    EXPECT_NE(ReadJson("backgrounds.json")["texts"].dump().find("Backgrounds"), std::string::npos);
    EXPECT_EQ(ReadJson("home.json")["screen"], "HomePanel");
}

}  // namespace
}  // namespace hex
