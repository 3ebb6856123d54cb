#include "services/app/GameSession.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/BoardLog.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/TextResources.h"
#include "engine/http/HttpClient.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudio.h"
#include "services/sound/GameSounds.h"
#include "engine/log/MyLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "services/app/App.h"
#include "services/app/AppLanguage.h"
#include "services/app/AppSprites.h"
#include "services/app/AppTemplates.h"
#include "services/app/DontDestroy.h"
#include "services/app/PendingRankAward.h"
#include "services/app/RankBoards.h"
#include "services/data/TempLocalData.h"
#include "services/platform/AndroidBridge.h"
#include "services/server/MyHttp.h"
#include "services/res/TemplateAssets.h"

namespace hex {

namespace {

// The rules' log lines reach the game's log.
void ForwardBoardLog(BoardLogLevel level, std::string_view line) {
    if (level == BoardLogLevel::Error) {
        MyLog::Error(line);
    } else {
        MyLog::Info(line);
    }
}

// A silent device for sessions that are given none; one per process is enough.
AudioDevice& SilentDevice() {
    static SilentAudioDevice device;
    return device;
}

}  // namespace

GameSession::GameSession(FrameLoop& loop, AssetLoader& assets, Options options)
    : mLoop(loop), mOptions(std::move(options)) {
    // A run starts from a clean shell, whatever an earlier run in this process left.
    DontDestroy::ResetStatics();
    PendingRankAward::Clear();
    RankBoards::Clear();

    SetBoardLogSink(&ForwardBoardLog);
    mPreviousDebugMode = MyLog::IsDebugMode();
    mPrefs = std::make_unique<PrefStore>(mOptions.prefsFile);
    mPreviousPrefs = PrefStore::Install(mPrefs.get());
    mTexts = std::make_unique<TextResources>(mOptions.dataDir);
    mPreviousTexts = TextResources::Install(mTexts.get());
    AppLanguage::Apply(*mPrefs, mOptions.dataDir, mOptions.language);

    AudioDevice& audio = mOptions.audio != nullptr ? *mOptions.audio : SilentDevice();
    mEnvironment.audio = &audio;
    mEnvironment.platformLogin = mOptions.platformLogin;
    mPreviousEnvironment = AppEnvironment::Install(&mEnvironment);

    AppTemplates::Register();
    RegisterTemplateAssets(assets, "Assets/Prefabs/");
    RegisterTemplateAssets(assets, AppTemplates::kScenePrefix);
    if (mOptions.synthesiseSounds) {
        RegisterGameSounds(assets, audio, mOptions.soundCacheDir);
    } else {
        for (const std::string& key : GameSounds::Keys()) {
            assets.Register(key, [](const std::string& k) {
                return LoadedAsset::Of(std::make_shared<const AudioClip>(k));
            });
        }
    }
    AppSprites::Register(assets);

    AndroidBridge* bridge = mOptions.bridge;
    if (bridge == nullptr) {
        CompanionPresenter* presenter = mOptions.presenter;
        if (presenter == nullptr) {
            mOwnPresenter = std::make_unique<DesktopCompanionPresenter>(mOptions.clipboard);
            // Vibration shakes the board's camera.
            mOwnPresenter->SetShakeTarget([]() -> Node* {
                App* app = App::Instance();
                Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
                return camera != nullptr ? &camera->GetNode() : nullptr;
            });
            presenter = mOwnPresenter.get();
        }
        mCompanion = std::make_unique<DesktopCompanion>(
            *presenter, loop.Scheduler(),
            mOptions.companion ? *mOptions.companion
                               : DesktopCompanion::BuildOptions(mOptions.dataDir));
        bridge = mCompanion.get();
    }
    mPreviousBridge = AndroidBridge::Install(bridge);

    ConfigureServer();
    if (mOptions.createHttpClient && HttpClient::Current() == nullptr) {
        HttpClient::Options http;
        mHttp = std::make_unique<HttpClient>(http);
        mHttp->AttachTo(loop);
        mPreviousHttp = HttpClient::Install(mHttp.get());
    }
}

void GameSession::ConfigureServer() {
    mPreviousPlatform = MyHttp::sPlatform;
    mPreviousServer = MyHttp::sServerSettings;
    if (!mOptions.loginCode.empty()) TempLocalData::ServerLoginCode(mOptions.loginCode);

    const std::string address =
        !mOptions.serverUrl.empty() ? mOptions.serverUrl : TempLocalData::ServerAddress();
    std::optional<MyPlatform> platform = mOptions.platform;
    if (!platform) {
        const std::string stored = TempLocalData::ServerPlatform();
        if (!stored.empty()) {
            platform = MyPlatformExt::FromName(stored);
            if (!platform) MyLog::Error("unknown platform setting: " + stored);
        }
    }
    if (!platform && !address.empty()) platform = MyPlatform::MgA_Kelo;
    if (platform) MyHttp::sPlatform = *platform;
    if (!address.empty()) {
        std::string error;
        MyHttp::sServerSettings = ServerSettings::ForAddress(address, error);
        if (!MyHttp::sServerSettings) MyLog::Error(error);
    }
}

// Requests still on the wire at the end of the run (the record posted as the app closes) get a
// short while to reach the server before the client goes; their callbacks no longer matter.
void GameSession::FinishUploads() {
    if (!mHttp) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mHttp->Transferring() > 0 && std::chrono::steady_clock::now() < deadline) {
        mHttp->WaitForActivity(50);
        mHttp->Perform();
    }
}

GameSession::~GameSession() {
    // The end of the run is a quit: what the player has is saved while everything still lives.
    if (!mQuitDone) {
        mQuitDone = true;
        if (DontDestroy* root = DontDestroy::Instance()) root->OnQuit();
    }
    FinishUploads();

    // The scene goes while the store, the texts and the companion it uses are still installed.
    Scene& scene = mLoop.GetScene();
    // Newest first: the main scene (the game, its screens) goes while the persistent root's
    // services it is connected to (the event hub, the caches) still live.
    std::vector<Node*> roots;
    for (std::size_t i = scene.RootCount(); i > 0; --i) roots.push_back(scene.GetRoot(i - 1));
    for (Node* root : roots) scene.Destroy(root);
    scene.RunDestruction();

    if (mHttp) {
        HttpClient::Install(mPreviousHttp);
        mHttp->Detach();
        mHttp.reset();
    }
    MyHttp::sPlatform = mPreviousPlatform;
    MyHttp::sServerSettings = mPreviousServer;
    AndroidBridge::Install(mPreviousBridge);
    mCompanion.reset();
    mOwnPresenter.reset();
    AppTemplates::Unregister();
    AppEnvironment::Install(mPreviousEnvironment);
    TextResources::Install(mPreviousTexts);
    mTexts.reset();
    PrefStore::Install(mPreviousPrefs);
    mPrefs.reset();
    SetBoardLogSink(nullptr);
    MyLog::SetDebugMode(mPreviousDebugMode);
}

void GameSession::Start() {
    if (Instantiate(AppTemplates::kFirstScene, nullptr) == nullptr)
        MyLog::Error(std::string("====> GameSession: no first scene ") + AppTemplates::kFirstScene);
}

void GameSession::EnterBackground() {
    if (DontDestroy* root = DontDestroy::Instance()) root->OnApplicationPause(true);
}

void GameSession::EnterForeground() {
    if (DontDestroy* root = DontDestroy::Instance()) root->OnApplicationPause(false);
}

void GameSession::Quit() {
    if (!mQuitDone) {
        mQuitDone = true;
        if (DontDestroy* root = DontDestroy::Instance()) root->OnQuit();
        FinishUploads();
    }
    mLoop.Quit();
}

}  // namespace hex
