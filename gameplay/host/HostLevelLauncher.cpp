#include "gameplay/host/HostLevelLauncher.h"

#include "engine/log/MyLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "gameplay/host/LevelHost.h"
#include "services/app/App.h"

namespace hex {

HostLevelLauncher::HostLevelLauncher(FrameLoop& loop, AssetLoader& assets, std::string dataDir)
    : mLoop(loop), mAssets(assets), mDataDir(std::move(dataDir)) {}

HostLevelLauncher::~HostLevelLauncher() {
    if (App::LevelLauncher() == this) App::SetLevelLauncher(nullptr);
    if (mReadyHook != 0 && FrameLoop::Main() == &mLoop) mLoop.RemoveFrameHook(mReadyHook);
}

void HostLevelLauncher::LaunchLevel(App& app, int virtualLevel, bool /*resetGame*/) {
    // Hosts whose objects are gone may go; the others wait for the end of their frame.
    std::erase_if(mRetired, [](const auto& host) { return host->IsGone(); });
    if (mHost) {
        mHost->Close();
        mRetired.push_back(std::move(mHost));
    }
    // The host brings its own board camera; the home screen gives way to the board.
    if (Camera* camera = app.mGameCamera.Get()) camera->GetNode().SetActive(false);
    if (Node* panels = app.mRTPanelParent.Get()) {
        for (std::size_t i = 0; i < panels->ChildCount(); ++i) panels->GetChild(i)->Destroy();
    }
    LevelHostOptions options;
    options.level = App::CalculateLoadedLevel(virtualLevel);
    options.dataDir = mDataDir;
    options.seed = Random::Shared().Next();  // the app's seeded source: a new deal each play
    auto host = std::make_unique<LevelHostScene>(mLoop, mAssets, options);
    std::string error;
    if (!host->Start(error)) {
        host->Close();
        mRetired.push_back(std::move(host));
        app.OnLevelCannotStart(virtualLevel, error);
        return;
    }
    mHost = std::move(host);
    // The loading overlay scrolls until the board is built, as when the game loads a level.
    app.ShowLoadingLayer();
    if (mReadyHook == 0) {
        mReadyHook = mLoop.AddFrameHook(0, [this] {
            if (mHost && !mHost->IsReady()) return;
            if (App* shell = App::Instance()) shell->HideLoadingLayer();
            mLoop.RemoveFrameHook(mReadyHook);
            mReadyHook = 0;
        });
    }
}

}  // namespace hex
