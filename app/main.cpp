// hexgame: the game in a window, or headless on the virtual clock for screenshots, or played by a
// script or the built-in player through injected input.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "app/HexgameArgs.h"
#include "app/SoundExport.h"
#include "app/demo/DemoScene.h"
#include "app/drive/Autoplayer.h"
#include "app/drive/GameDriver.h"
#include "app/drive/PropHand.h"
#include "app/drive/ScriptRunner.h"
#include "app/drive/Soak.h"
#include "engine/assets/GameDataDir.h"
#include "engine/log/MyLog.h"
#include "engine/platform/sdl/SdlApp.h"
#include "engine/random/Random.h"
#include "engine/ui/UiInput.h"
#include "gameplay/GameLevelLauncher.h"
#include "screens/ScreenTemplates.h"
#include "level/LevelData.h"
#include "level/TextResource.h"
#include "runtime/HexLevel.h"
#include "services/app/GameBoot.h"

#include <nlohmann/json.hpp>

namespace {

using hex::HexgameArgs;
using hex::SdlApp;

int RunDemoHeadless(const HexgameArgs& args) {
    SdlApp::Options options;
    options.output = SdlApp::Output::Software;
    options.width = args.width;
    options.height = args.height;
    auto app = SdlApp::Create(options);
    if (app == nullptr) {
        std::fprintf(stderr, "hexgame: cannot start the headless renderer\n");
        return 1;
    }
    hex::DemoSceneOptions demo;
    demo.seed = args.seed;
    hex::DemoScene scene(app->Loop(), demo);
    // Only the last frame is read back.
    app->RunFrames(args.frames - 1);
    app->SetKeepFrames(true);
    app->RunFrames(1);
    if (!app->SaveLastFrame(args.screenshot)) {
        std::fprintf(stderr, "hexgame: cannot write %s\n", args.screenshot.c_str());
        return 1;
    }
    return 0;
}

int RunDemoWindow(const HexgameArgs& args) {
    SdlApp::Options options;
    options.output = SdlApp::Output::Window;
    auto app = SdlApp::Create(options);
    if (app == nullptr) {
        std::fprintf(stderr, "hexgame: cannot open a window (see the log above)\n");
        return 1;
    }
    hex::DemoSceneOptions demo;
    demo.seed = args.seed;
    hex::DemoScene scene(app->Loop(), demo);
    // Escape closes the top dialog; with none open it does nothing yet (the game will pause).
    app->SetBackHandler([] { hex::UiInput::Back(); });
    app->Run();
    return 0;
}

// The built-in player plays the next N levels and prints its summary on stdout.
int RunAutoplay(const HexgameArgs& args, hex::GameBootOptions boot) {
    hex::Autoplayer player(args.autoplay,
                           args.dataDir.empty() ? hex::GameDataDir().string() : args.dataDir);
    boot.drive = [&player](hex::SdlApp& app, hex::GameSession& game) {
        hex::GameDriver driver(app, game);
        const int code = player.Run(driver);
        const std::string summary = player.Summary(driver).dump() + "\n";
        std::fwrite(summary.data(), 1, summary.size(), stdout);
        std::fflush(stdout);
        return code;
    };
    return hex::RunGame(boot);
}

// The soak plays its level runs under audit and prints its summary on stdout.
int RunSoak(const HexgameArgs& args, hex::GameBootOptions boot) {
    hex::Soak soak(args.soak, args.seed,
                   args.dataDir.empty() ? hex::GameDataDir().string() : args.dataDir);
    // Props at random: a random unlocked prop on a random target, bought with coins when none
    // is left, all through the prop buttons, the dialog and the panels.
    hex::PropHand hand;
    soak.SetPropPlayer(
        [&hand](hex::GameDriver& driver, hex::HexLevel& level, std::mt19937_64& rng) {
            return hand.Use(driver, hex::PropHand::RandomChoice(level.Model(), rng));
        });
    boot.drive = [&soak](hex::SdlApp& app, hex::GameSession& game) {
        hex::GameDriver driver(app, game);
        const int code = soak.Run(driver);
        const std::string summary = soak.Summary(driver).dump() + "\n";
        std::fwrite(summary.data(), 1, summary.size(), stdout);
        std::fflush(stdout);
        return code;
    };
    return hex::RunGame(boot);
}

// A script of commands; `restart` ends the run as a window close does and starts the game again
// on the same store, where the script goes on.
int RunScript(const HexgameArgs& args, hex::GameBootOptions boot) {
    std::ifstream in(args.script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "hexgame: cannot read %s\n", args.script.c_str());
        return 2;
    }
    std::vector<hex::ScriptCommand> commands;
    std::string error;
    if (!hex::ParseScript(text.str(), commands, error)) {
        std::fprintf(stderr, "hexgame: %s:%s\n", args.script.c_str(), error.c_str());
        return 2;
    }
    hex::ScriptRunner runner(std::move(commands));
    boot.drive = [&runner](hex::SdlApp& app, hex::GameSession& game) {
        hex::GameDriver driver(app, game);
        return runner.Run(driver);
    };
    while (true) {
        const int code = hex::RunGame(boot);
        if (code != 0 || !runner.RestartPending()) return code;
    }
}

// The game itself; with --level N the app opens level N where it would open its first level.
// A headless run without --prefs, and every --level run, plays on a fresh store of its own,
// never on the player's.
int RunTheGame(const HexgameArgs& args) {
    if (args.level > 0) {
        // A level that cannot be read is a bad argument: refused before the app starts.
        const std::string dataDir =
            args.dataDir.empty() ? hex::GameDataDir().string() : args.dataDir;
        hex::FolderTextResources texts(dataDir);
        hex::LevelData data;
        std::string error;
        if (!hex::LoadLevelFile(texts, hex::CalculateLoadedLevel(args.level), data, error) ||
            !hex::CheckLevelCanBeBuilt(data, error)) {
            std::fprintf(stderr, "hexgame: level %d: %s\n", args.level, error.c_str());
            return 2;
        }
    }
    hex::GameBootOptions boot;
    boot.headless = args.headless;
    boot.screenshotPath = args.screenshot;
    boot.frames = args.frames;
    boot.width = args.width;
    boot.height = args.height;
    boot.dataDir = args.dataDir;
    boot.prefsFile = args.prefsFile;
    boot.serverUrl = args.serverUrl;
    boot.platform = args.platform;
    boot.loginCode = args.loginCode;
    if (args.headless || args.seedGiven) boot.seed = args.seed;
    const int firstLevel = args.level;
    boot.makeLevelLauncher = [firstLevel](hex::FrameLoop&, hex::AssetLoader& assets,
                                          const std::filesystem::path&) {
        auto launcher = std::make_unique<hex::GameLevelLauncher>(assets);
        hex::ScreenTemplates::Register();
        if (firstLevel > 0) launcher->OverrideFirstLevel(firstLevel);
        return launcher;
    };
    std::filesystem::path scratch;
    if ((args.headless || args.level > 0) && args.prefsFile.empty()) {
        scratch = std::filesystem::temp_directory_path() /
                  ("hexgame-headless-" + std::to_string(::getpid()));
        boot.prefsFile = scratch / "prefs.db";
    }
    int code = 0;
    if (args.autoplay > 0)
        code = RunAutoplay(args, boot);
    else if (args.soak > 0)
        code = RunSoak(args, boot);
    else if (!args.script.empty())
        code = RunScript(args, boot);
    else
        code = hex::RunGame(boot);
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    HexgameArgs args;
    std::string error;
    if (!hex::ParseHexgameArgs(words, args, error)) {
        std::fprintf(stderr, "hexgame: %s\n", error.c_str());
        return 2;
    }
    if (args.help) {
        std::fputs(hex::HexgameUsage(), stdout);
        return 0;
    }
    if (!args.exportSounds.empty()) return hex::ExportSounds(args.exportSounds);
    if (args.level > 0 || args.autoplay > 0 || args.soak > 0 || !args.script.empty() ||
        !args.sceneGiven)
        return RunTheGame(args);
    hex::Random::Shared().Seed(args.seed);
    return args.headless ? RunDemoHeadless(args) : RunDemoWindow(args);
}
