#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/locale/Localization.h"
#include "services/app/AppEnvironment.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/platform/DesktopCompanion.h"
#include "services/platform/MyPlatform.h"
#include "services/server/ServerSettings.h"

namespace hex {

class AndroidBridge;
class AssetLoader;
class AudioDevice;
class CompanionPresenter;
class FrameLoop;
class HttpClient;
class PrefStore;
class TextResources;

// One run of the game on a frame loop that someone else owns (the SDL app in the game, the
// headless harness in tests): the preference store, the data folder's text resources, the
// templates of the shell, the loader's template, scene and sound keys, the companion layer
// (the desktop companion with its presenter, or a bridge the caller gives) and the wiring of the
// rules' log. Start puts the first scene up; the shell runs from there, frame by frame.
//
// Everything is installed as the current one for the session's lifetime and the previous one
// restored when it ends. Destroying a session that was not quit ends the run as a quit would
// (the player data and the level in progress are saved), then destroys every root of the scene.
// Destroy it before the loop and the loader.
class GameSession {
public:
    struct Options {
        std::filesystem::path dataDir;    // levels/, cfgs/, texts/
        std::filesystem::path prefsFile;  // the preference store
        AudioDevice* audio = nullptr;     // nullptr: silent
        // false: the sound keys load as clips that know only their name, without synthesising
        // any samples (tests, where nothing is heard and synthesis costs most of a boot).
        bool synthesiseSounds = true;
        // Where rendered music is kept between runs; empty: nowhere (rendered every run).
        std::filesystem::path soundCacheDir;
        // The companion layer. nullptr: the desktop companion, showing through `presenter`
        // (nullptr: a DesktopCompanionPresenter of the session's own, with `clipboard`).
        AndroidBridge* bridge = nullptr;
        CompanionPresenter* presenter = nullptr;
        DesktopCompanionPresenter::Clipboard clipboard;
        std::optional<DesktopCompanion::Options> companion;  // unset: the build's options
        ResCache::PlatformLogin platformLogin;  // unset: the platform facade's login (tests)
        std::optional<Language> language;       // unset: the player's choice, else the system's
        // The game server to play against: an http(s) address (hexgame --server), else the
        // stored setting "ServerAddress"; with neither, the platform's own configuration.
        std::string serverUrl;
        // The platform the run speaks as: given, else the stored setting "ServerPlatform", else
        // MgA_Kelo when a server address is set, else the build's platform.
        std::optional<MyPlatform> platform;
        // The player's login code on the server (the one another machine shows); stored for the
        // next runs. Empty: the stored one, made at the first server login.
        std::string loginCode;
        // false: the session makes no HTTP client of its own even when none is installed.
        bool createHttpClient = true;
    };

    GameSession(FrameLoop& loop, AssetLoader& assets, Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void Start();  // instantiates the first scene

    // The platform's notices: the app left the foreground (window minimised, system suspend)
    // or came back.
    void EnterBackground();
    void EnterForeground();
    // The app ends (window closed, end of a headless run): saves as going to the background
    // does, once, and asks the loop to stop.
    void Quit();
    bool QuitDone() const { return mQuitDone; }

    PrefStore& Prefs() { return *mPrefs; }
    DesktopCompanion* Companion() { return mCompanion.get(); }  // null with a caller's bridge
    DesktopCompanionPresenter* Presenter() { return mOwnPresenter.get(); }  // null if given

private:
    FrameLoop& mLoop;
    Options mOptions;
    std::unique_ptr<PrefStore> mPrefs;
    PrefStore* mPreviousPrefs = nullptr;
    std::unique_ptr<TextResources> mTexts;
    TextResources* mPreviousTexts = nullptr;
    AppEnvironment mEnvironment;
    AppEnvironment* mPreviousEnvironment = nullptr;
    std::unique_ptr<DesktopCompanionPresenter> mOwnPresenter;
    std::unique_ptr<DesktopCompanion> mCompanion;
    AndroidBridge* mPreviousBridge = nullptr;
    bool mPreviousDebugMode = false;
    bool mQuitDone = false;
    std::unique_ptr<HttpClient> mHttp;  // the game's client, when none was installed
    HttpClient* mPreviousHttp = nullptr;
    MyPlatform mPreviousPlatform = kActivePlatform;
    std::optional<ServerSettings> mPreviousServer;

    void ConfigureServer();
    void FinishUploads();
};

}  // namespace hex
