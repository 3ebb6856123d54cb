#pragma once

namespace hex {

class App;

// Who starts a level for the app shell. App::LoadLevel keeps the player's level and then hands
// the start itself (destroying the previous game, loading the "Game" template, its start
// sequence) to the installed launcher. The game controller installs one; until then a level
// request is only logged. The launcher outlives its installation (App::SetLevelLauncher(nullptr)
// before it goes).
class ILevelLauncher {
public:
    virtual ~ILevelLauncher() = default;
    // Starts `virtualLevel` (1 upward, unbounded); `resetGame` ignores an in-level save.
    virtual void LaunchLevel(App& app, int virtualLevel, bool resetGame) = 0;
};

}  // namespace hex
