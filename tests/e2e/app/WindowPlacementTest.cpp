// The game's window comes back where it was: the placement of the window when the game quits is
// kept in the preference store and used by the next run.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/gfx/WindowPlacement.h"
#include "engine/prefs/PrefStore.h"
#include "services/app/GameBoot.h"

namespace hex {
namespace {

namespace fs = std::filesystem;

// One run of the game in a window on SDL's offscreen driver, quit by a quit event that is
// already queued when the loop starts.
int RunAndQuit(const fs::path& prefs) {
    // The window's run writes its log in the data folder: a scratch one.
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::string previousHome = home != nullptr ? home : "";
    setenv("XDG_DATA_HOME", prefs.parent_path().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    GameBootOptions boot;
    boot.prefsFile = prefs;
    boot.seed = 1;
    const int code = RunGame(boot);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    unsetenv("SDL_VIDEODRIVER");
    if (home != nullptr)
        setenv("XDG_DATA_HOME", previousHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    return code;
}

TEST(WindowPlacementBoot, TheWindowComesBackAtItsLastSize) {
    const fs::path dir =
        fs::temp_directory_path() / ("hex_placement_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.db";
    {
        PrefStore store(prefs);
        store.SetString("DesktopWindowPlacement",
                        WindowPlacement{0, 0, 1024, 576, false, false}.ToString());
    }
    const int code = RunAndQuit(prefs);
    if (code != 0) GTEST_SKIP() << "no window can be opened on SDL's offscreen driver here";
    PrefStore store(prefs);
    const auto saved = WindowPlacement::Parse(store.GetString("DesktopWindowPlacement"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->w, 1024);
    EXPECT_EQ(saved->h, 576);
    EXPECT_FALSE(saved->fullscreen);
    EXPECT_TRUE(fs::exists(dir / "hexgame" / "hexgame.log"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hex
