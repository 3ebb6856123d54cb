#include "services/app/GameBoot.h"

#include <cstdio>
#include <random>
#include <string_view>

#include "engine/assets/GameDataDir.h"
#include "engine/gfx/ImageCodec.h"
#include "engine/gfx/WindowPlacement.h"
#include "engine/log/MyLog.h"
#include "engine/log/UserDataDir.h"
#include "engine/platform/sdl/SdlApp.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/random/Random.h"
#include "engine/ui/UiInput.h"
#include "services/app/App.h"
#include "services/app/GameSession.h"
#include "services/app/ILevelLauncher.h"
#include "services/server/MyHttp.h"

namespace hex {

namespace {
// The window's last placement, as WindowPlacement text.
constexpr std::string_view kWindowPlacementKey = "DesktopWindowPlacement";
}  // namespace

int RunGame(const GameBootOptions& options) {
    Random::Shared().Seed(options.seed ? *options.seed : std::random_device{}());

    SdlApp::Options output;
    output.output = options.headless ? SdlApp::Output::Software : SdlApp::Output::Window;
    output.width = options.width;
    output.height = options.height;
    output.title = "六角瓦堆";
    const std::filesystem::path prefsFile =
        options.prefsFile.empty() ? PrefStore::DefaultPath() : options.prefsFile;
    if (!options.headless) {
        // The window comes back where the player left it.
        const PrefStore store(prefsFile);
        output.placement = WindowPlacement::Parse(store.GetString(kWindowPlacementKey));
    }
    // Declared before the app: the levels' scene objects answer to the launcher, so it goes
    // after the scene.
    std::unique_ptr<ILevelLauncher> launcher;
    std::unique_ptr<SdlApp> app = SdlApp::Create(output);
    if (app == nullptr) {
        std::fprintf(stderr, "hexgame: cannot open the %s (see the log above)\n",
                     options.headless ? "headless renderer" : "window");
        return 1;
    }
    // Each run of the game has its own log; the last few runs are kept beside it.
    if (!options.headless) MyLog::OpenRunFile(MyLog::DefaultFilePath());

    GameSession::Options session;
    session.dataDir = options.dataDir.empty() ? GameDataDir() : options.dataDir;
    session.prefsFile = prefsFile;
    session.audio = &app->Audio();
    session.soundCacheDir = UserCacheDir() / "sounds";
    session.serverUrl = options.serverUrl;
    session.platform = options.platform;
    session.loginCode = options.loginCode;
    if (!options.headless) {
        // Headless runs keep the copied text in memory (there is no desktop to share it with).
        session.clipboard.set = [](std::string_view text) { SetClipboardText(text); };
        session.clipboard.get = [] { return GetClipboardText(); };
    }
    // Avatar pictures from the server are decoded by the platform layer.
    MyHttp::sImageDecoder = [](std::span<const std::uint8_t> bytes, Bitmap& out) {
        return DecodeImage(bytes, out);
    };
    int code = 0;
    {
        const std::filesystem::path dataDir = session.dataDir;
        GameSession game(app->Loop(), app->Assets(), std::move(session));
        if (options.makeLevelLauncher) {
            launcher = options.makeLevelLauncher(app->Loop(), app->Assets(), dataDir);
            App::SetLevelLauncher(launcher.get());
        }
        // Closing the window is the app quitting: saved first, then the loop ends.
        app->SetQuitHandler([&game] { game.Quit(); });
        // Minimising the window is the app going to the background: the player record and the
        // level in progress are saved then.
        app->SetPauseHandler([&game](bool paused) {
            if (paused)
                game.EnterBackground();
            else
                game.EnterForeground();
        });
        // Escape (Android's back key) closes the top dialog.
        app->SetBackHandler([] { UiInput::Back(); });
        // The mouse wheel scrolls the view under the pointer; Enter or Space presses the
        // default button in view.
        app->SetWheelHandler([](glm::vec2 at, float notches) { UiInput::Wheel(at, notches); });
        app->SetSubmitHandler([] { UiInput::Submit(); });
        game.Start();
        if (options.drive) {
            code = options.drive(*app, game);
        } else if (options.headless) {
            // Only the last frame is read back.
            if (options.frames > 1) app->RunFrames(options.frames - 1);
            app->SetKeepFrames(!options.screenshotPath.empty());
            app->RunFrames(1);
            if (!options.screenshotPath.empty() && !app->SaveLastFrame(options.screenshotPath)) {
                std::fprintf(stderr, "hexgame: cannot write %s\n", options.screenshotPath.c_str());
                code = 1;
            }
        } else {
            app->Run();
            if (const auto placement = app->Platform().Placement())
                game.Prefs().SetString(kWindowPlacementKey, placement->ToString());
        }
        game.Quit();
        app->SetQuitHandler({});
        app->SetBackHandler({});
        app->SetWheelHandler({});
        app->SetSubmitHandler({});
        app->SetPauseHandler({});
        App::SetLevelLauncher(nullptr);
    }
    MyLog::CloseFile();
    return code;
}

}  // namespace hex
