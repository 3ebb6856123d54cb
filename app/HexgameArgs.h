#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/platform/MyPlatform.h"

namespace hex {

// The command line of hexgame:
//   hexgame                         the game in a window
//   hexgame --headless --screenshot FILE [--scene demo | --level N] [--frames N] [--seed S]
//           [--data DIR] [--prefs FILE] [--size WxH]
// Without --scene or --level the game itself runs (loading screen, home, levels); --scene demo
// shows the engine's demo scene, --level N one level on its own. Headless runs draw in software
// on the virtual clock for --frames frames (120) and save the last one as a PNG. --size (540x960
// by default, the window's size) is the headless image size.
//   hexgame --autoplay N [--seed S] [--prefs FILE] [--data DIR] [--headless]
//   hexgame --script FILE [--prefs FILE] [--headless]
//   hexgame --soak N [--seed S] [--prefs FILE] [--data DIR] [--headless]
// --autoplay lets the built-in player play the next N levels through the game's screens and
// prints a JSON summary; --script runs a script of commands against the game (see
// app/drive/ScriptRunner.h); --soak plays N level runs of every level with many seeds under
// the audit of app/drive/Soak.h. Headless, all three run on the virtual clock without
// --screenshot.
//   hexgame --export-sounds DIR
// writes every sound of the game (each effect and both music tracks) as a stereo WAV file into
// DIR, for review, and prints their loudness and peaks and the busiest overlap's as JSON.
struct HexgameArgs {
    bool help = false;
    bool headless = false;
    std::string screenshot;      // PNG path, headless only
    std::string scene = "demo";  // the scene asked for with --scene
    bool sceneGiven = false;     // without --scene or --level the game itself runs
    int level = 0;               // 0: none asked
    int frames = 120;
    std::uint64_t seed = 12;
    bool seedGiven = false;
    std::string dataDir;    // empty: the game's own data folder
    std::string prefsFile;  // empty: the user's preference store
    int width = 540;
    int height = 960;
    int autoplay = 0;       // levels for the automatic player; 0: none
    std::string script;     // the script to run; empty: none
    std::string serverUrl;  // the game server to play against; empty: the stored setting
    std::optional<MyPlatform> platform;  // unset: the stored setting, else from the server
    std::string loginCode;     // the player's code on the server; empty: this machine's own
    int soak = 0;              // level runs of the soak; 0: none
    std::string exportSounds;  // the folder to write the sounds into; empty: none
};

// Fills `out` from argv. False with a one-line reason in `error` for anything it does not
// accept: an unknown option, a missing or malformed value, an option given twice, options that
// contradict each other or need --headless.
bool ParseHexgameArgs(const std::vector<std::string>& args, HexgameArgs& out, std::string& error);

const char* HexgameUsage();  // the usage text for --help

}  // namespace hex
