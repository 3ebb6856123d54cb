#pragma once

// TEMPORARY: the app shell's level launcher until the game controller exists. It opens the
// asked level through the stand-in level host (LevelHost.h) on the running scene, in place of
// the home screen. Replaced, with the host, by the game controller.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/app/ILevelLauncher.h"

namespace hex {

class AssetLoader;
class FrameLoop;
class LevelHostScene;

class HostLevelLauncher final : public ILevelLauncher {
public:
    HostLevelLauncher(FrameLoop& loop, AssetLoader& assets, std::string dataDir);
    ~HostLevelLauncher() override;  // uninstalls itself if it is the app's launcher
    HostLevelLauncher(const HostLevelLauncher&) = delete;
    HostLevelLauncher& operator=(const HostLevelLauncher&) = delete;

    void LaunchLevel(App& app, int virtualLevel, bool resetGame) override;
    LevelHostScene* Current() const { return mHost.get(); }

private:
    FrameLoop& mLoop;
    AssetLoader& mAssets;
    std::string mDataDir;
    std::unique_ptr<LevelHostScene> mHost;
    std::uint32_t mReadyHook = 0;  // hides the loading overlay once the board is built
    // Hosts whose scene objects were asked to go; kept until they are gone (checked at the next
    // launch), because the objects answer to their host until then.
    std::vector<std::unique_ptr<LevelHostScene>> mRetired;
};

}  // namespace hex
