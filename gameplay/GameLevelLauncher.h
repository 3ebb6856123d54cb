#pragma once

#include <memory>

#include "board/RulesState.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/task/TaskScheduler.h"
#include "runtime/ILevelHost.h"
#include "services/app/ILevelLauncher.h"

namespace hex {

class AssetLoader;

// How the app shell starts a level: the previous game goes (HexGame::DestroyAll), then the frame
// task AsyncLoadGamePrefab runs on the App component. Making the launcher registers every
// template a level uses (the level's, the display's, the level ends') and lets the loader load
// the level's materials, so they are known before the resource catalogue first asks for them.
// Install it (App::SetLevelLauncher) for as long as levels may start; it outlives that.
// It also keeps the board rules' state between levels (RulesStateSlot): each level's searches
// run on the pools and scratch the levels before it warmed up.
class GameLevelLauncher final : public ILevelLauncher {
public:
    explicit GameLevelLauncher(AssetLoader& assets);
    ~GameLevelLauncher() override;  // uninstalls itself if it is the app's launcher
    GameLevelLauncher(const GameLevelLauncher&) = delete;
    GameLevelLauncher& operator=(const GameLevelLauncher&) = delete;

    void LaunchLevel(App& app, int virtualLevel, bool resetGame) override;
    // The first level asked for is started as `virtualLevel` instead (`hexgame --level N`: the
    // app opens that level where it would open its first one).
    void OverrideFirstLevel(int virtualLevel) { mFirstLevel = virtualLevel; }
    // Where a level leaves its rules state for the next (see ILevelHost::RulesStateSlot).
    const ILevelHost::RulesSlot& RulesStateSlot() const { return mRules; }

private:
    int mFirstLevel = 0;
    TaskHandle mLoading;  // the load of the level being started, cut off by a newer start
    ILevelHost::RulesSlot mRules = std::make_shared<std::unique_ptr<RulesState>>();
};

// Shows the loading overlay, loads "Game", instantiates it under the App's node and runs the new
// controller's start sequence (on the controller, so that it ends with it), waiting for it.
// With `previous`, the node of the game being destroyed, the new game is made once it has gone.
Task AsyncLoadGamePrefab(App& app, int virtualLevel, bool resetGame, NodeHandle previous = {});

// Every template of the game's levels, registered (safe to call again).
void RegisterGameTemplates();

}  // namespace hex
