#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/platform/MyPlatform.h"

namespace hex {

class AssetLoader;
class FrameLoop;
class GameSession;
class ILevelLauncher;
class SdlApp;

// How the game program runs: in a window on the real clock, or headless (software drawing, the
// virtual clock) for a fixed number of frames, saving the last one as a PNG.
struct GameBootOptions {
    bool headless = false;
    std::filesystem::path dataDir;      // empty: the game's own data folder
    std::filesystem::path prefsFile;    // empty: prefs.db in the user's data folder
    std::optional<std::uint64_t> seed;  // the shared random source; unset: a fresh seed
    int frames = 120;                   // headless only
    std::string screenshotPath;         // headless only; empty: no screenshot
    int width = 540;                    // window points, or image pixels headless
    int height = 960;
    // Makes the launcher that App::LoadLevel hands levels to (the layers above the shell provide
    // it); unset: level requests are only logged.
    std::function<std::unique_ptr<ILevelLauncher>(FrameLoop& loop, AssetLoader& assets,
                                                  const std::filesystem::path& dataDir)>
        makeLevelLauncher;
    // Runs the started game in place of the window's loop or the headless frame count (the
    // automatic player, a script) and returns the exit code; the game is quit and saved after it
    // returns, as after a window close. `frames` and `screenshotPath` are then not used.
    std::function<int(SdlApp& app, GameSession& game)> drive;
    // The game server (see GameSession::Options).
    std::string serverUrl;
    std::optional<MyPlatform> platform;
    std::string loginCode;
};

// Runs the game until the window closes (or, headless, for `frames` frames) and returns the
// exit code: 0, or 1 when the output cannot be opened or the screenshot cannot be written.
// Closing the window, like the end of a headless run, is the app quitting: the player data and
// the level in progress are saved first.
int RunGame(const GameBootOptions& options);

}  // namespace hex
