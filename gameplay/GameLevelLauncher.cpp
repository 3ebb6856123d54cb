/*
 * Starts a level by tearing down the running game and building the next one in a task that spans
 * several frames. LaunchLevel settles the level number, has the old game destroy itself and passes
 * its node handle to the task. The task waits for that node to go, loads and instantiates the
 * template, publishes the new game on the app and waits for its start sequence to end.
 */
#include "gameplay/GameLevelLauncher.h"

#include <memory>

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "gameplay/GameTemplates.h"
#include "gameplay/HexGame.h"
#include "gameplay/LevelEndTemplates.h"
#include "gameplay/TutorialTemplates.h"
#include "runtime/RuntimeTemplates.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/res/AAItem.h"
#include "services/res/ResCache.h"

namespace hex {

void RegisterGameTemplates() {
    RegisterRuntimeTemplates();
    GameTemplates::Register();
    LevelEndTemplates::Register();
    TutorialTemplates::Register();
}

GameLevelLauncher::GameLevelLauncher(AssetLoader& assets) {
    RegisterGameTemplates();
    RegisterRuntimeAssets(assets);
}

GameLevelLauncher::~GameLevelLauncher() {
    // Another launcher may have been installed since; that one stays in place.
    if (App::LevelLauncher() == this) App::SetLevelLauncher(nullptr);
}

void GameLevelLauncher::LaunchLevel(App& app, int virtualLevel, bool resetGame) {
    // Zero means no override, and using one clears it: set to 7, a launch of level 3 starts and
    // stores 7, and the next launch is taken as asked.
    if (mFirstLevel > 0) {
        virtualLevel = mFirstLevel;
        mFirstLevel = 0;
        if (DataMgr* data = DataMgr::Instance; data != nullptr && data->GetLevel() != virtualLevel)
            data->SetLevel(virtualLevel);
    }
    // Stays empty when no game is running, so the task's first wait ends at once.
    NodeHandle previous;
    if (HexGame* game = App::hexGame()) {
        previous = game->GetNode().Handle();
        game->DestroyAll();
    }
    // A load left waiting here would go on to build a second game.
    app.StopTask(mLoading);
    mLoading = app.StartTask(AsyncLoadGamePrefab(app, virtualLevel, resetGame, previous));
}

Task AsyncLoadGamePrefab(App& app, int virtualLevel, bool resetGame, NodeHandle previous) {
    app.ShowLoadingLayer();
    // The game going away leaves its rules state in the launcher's slot as its node goes (at the
    // end of the frame); the new level is built after that, on the warm state.
    auto gone = WaitWhile{[previous] { return previous.Get() != nullptr; }};
    co_await gone;
    ResCache* res = ResCache::Instance();
    if (res == nullptr) {
        MyLog::Error("====> App.AsyncLoadGamePrefab: no ResCache");
        co_return;
    }
    AAItemPtr item = res->AsyncLoadAAItem("Game");
    auto loaded = WaitUntil{[item] { return item->isOk; }};
    co_await loaded;
    auto tmpl = item->res.As<const Template>();
    if (tmpl == nullptr) {
        MyLog::Error("====> App.AsyncLoadGamePrefab: Game is not a template");
        AAItemPool::Put(item);
        co_return;
    }
    Node& node = Instantiate(*tmpl, &app.GetNode());
    HexGame* game = node.GetComponent<HexGame>();
    if (game == nullptr) {
        MyLog::Error("====> App.AsyncLoadGamePrefab: Game has no HexGame");
        node.Destroy();
        AAItemPool::Put(item);
        co_return;
    }
    app.SetHexGame(game);
    // The controller can go away during the wait; the Ref then reads null and ends it.
    const Ref<HexGame> ref(game);
    game->StartTask(game->StartGame(virtualLevel, resetGame));
    auto started = WaitWhile{[ref] {
        const HexGame* g = ref.Get();
        return g != nullptr && !g->IsDestroyRequested() && !g->StartEnded();
    }};
    co_await started;
    AAItemPool::Put(item);
}

}  // namespace hex
