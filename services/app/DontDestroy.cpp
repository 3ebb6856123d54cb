/*
 * Builds and runs the app's persistent root. Awake makes the event hub and the player data manager
 * and connects them through hooks, so that what the data manager learns lands in this component's
 * statics. Start then reads the device facts, gives ResCache its login and main-scene steps, and
 * brings up sound through a private host class. From there on, control arrives from outside:
 * pause, quit and disable lead to one background routine that saves, while companion messages are
 * routed by method name. The gameDataReady flag ties these paths together, since saving waits for
 * it.
 */
#include "services/app/DontDestroy.h"

#include <string>
#include <utility>

#include "engine/audio/SilentAudio.h"
#include "services/sound/GameSounds.h"
#include "engine/assets/AssetLoader.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/log/MyLog.h"
#include "engine/loop/FrameClock.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "services/app/AppEnvironment.h"
#include "services/app/PendingRankAward.h"
#include "services/app/SceneMgr.h"
#include "services/components/MyComponentExt.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SocialCommon.h"
#include "services/platform/UserInfoMessage.h"
#include "services/res/AssetRefMgrString.h"
#include "services/res/ManualCache.h"
#include "services/res/ResCache.h"
#include "services/res/SpriteRes.h"
#include "services/server/MyHttp.h"
#include "services/sound/SoundMgr.h"
#include "services/utils/MyUtils.h"

namespace hex {

namespace {

// The game's sounds: the synthesised set, by the keys the loader knows them under.
SoundRefs GameSoundRefs() {
    SoundRefs refs;
    refs.fx_bgm = std::string(GameSounds::kBgm);
    refs.fx_bgmLevel = std::string(GameSounds::kBgmLevel);
    refs.fx_Btn = std::string(GameSounds::kBtn);
    refs.fx_selectorAppear = std::string(GameSounds::kSelectorAppear);
    refs.fx_frozenBroken = std::string(GameSounds::kFrozenBroken);
    refs.fx_DropHeap = std::string(GameSounds::kDropHeap);
    refs.fx_BoardBroken = std::string(GameSounds::kBoardBroken);
    refs.fx_unlockNewGrid = std::string(GameSounds::kUnlockNewGrid);
    refs.fx_selectHeap = std::string(GameSounds::kSelectHeap);
    refs.fx_win = std::string(GameSounds::kWin);
    refs.fx_caidai = std::string(GameSounds::kCaidai);
    refs.fx_Boom = std::string(GameSounds::kBoom);
    refs.fx_BoomFly = std::string(GameSounds::kBoomFly);
    // Entry i of both lists comes from the same index, so the two series stay equally long; a
    // length of 3 would give keys 0, 1 and 2 in each.
    for (int i = 0; i < GameSounds::kSeriesLength; ++i) {
        refs.fxHexItemDismissArr.push_back(GameSounds::DismissKey(i));
        refs.fxHexItemAccArr.push_back(GameSounds::AccKey(i));
    }
    return refs;
}

}  // namespace

// What the sound manager reads from around it: the sound setting, vibration, the shared loader
// front end and delayed calls that die with the persistent root.
class DontDestroy::SoundHost final : public SoundMgrHost {
public:
    explicit SoundHost(DontDestroy& root) : mRoot(root) {}

    bool IsSoundEnable() override {
        // Without a data manager there is no setting to read, and sound counts as on.
        return DataMgr::Instance == nullptr || DataMgr::Instance->IsSoundEnable();
    }
    void Vibrate() override { MyPlatformUtils::Vibrate(); }
    void GetRes(const std::string& key,
                std::function<void(const LoadedAsset& asset)> onLoaded) override {
        if (AssetRefMgrString* mgr = AssetRefMgrString::Instance()) {
            mgr->GetRes(key, std::move(onLoaded));
        } else {
            // On this path onLoaded is dropped without being called, so a caller cannot count on
            // an answer for every key.
            MyLog::Error("====> SoundMgr: no AssetRefMgrString for " + key);
        }
    }
    void DelayRun(double realSeconds, std::function<void()> call) override {
        MyComponentExt::DelayRun(mRoot, realSeconds, std::move(call));
    }

private:
    // The root owns this host through mSoundHost, so the reference stays valid for the host's
    // whole life.
    DontDestroy& mRoot;
};

// Puts back the values the statics are declared with. Awards kept in PendingRankAward are separate
// and stay as they are.
void DontDestroy::ResetStatics() {
    sDebug = false;
    sPlayerInfo = PlayerInfo{};
    sNeedShowInterstitialAd = false;
    sDifficuleInfo.reset();
}

DontDestroy::DontDestroy() = default;

DontDestroy::~DontDestroy() {
    // The sound manager's calls and loads go through the root's services; it goes first. The
    // hub goes last: the data manager raises its events.
    mSoundMgr.reset();
    // The sound manager was given the host and, when there is no outside device, mOwnAudio by
    // reference, so both are released after it.
    mSoundHost.reset();
    mOwnAudio.reset();
    mDataMgr.reset();
    mEventMgr.reset();
    // The hooks sit in the platform layer, not in this object, so they have to be replaced with an
    // empty set when the root goes.
    MyPlatformUtils::SetPlayerHooks({});
}

OnlineConfig& DontDestroy::onlineConfig() {
    // Later calls return this same object, so a change made through the returned reference lasts
    // as long as the component.
    if (!mOnlineConfig) mOnlineConfig = OnlineConfig::Default();
    return *mOnlineConfig;
}

// ---- Start-up ----

void DontDestroy::Awake() {
    Node& node = GetNode();
    GetScene().MarkPersistent(&node);
    node.SetName(kObjectName);
    // 60 frames a second, unless the display's vertical sync paces the frames already (a real
    // clock without a target): sleeping on top of it would only add jitter.
    if (FrameLoop* loop = FrameLoop::Main()) {
        // A clock that is not a RealClock gives null here and gets the target of 60. A RealClock
        // with a target of 30 is moved to 60, and one with 0 is left alone.
        auto* real = dynamic_cast<RealClock*>(&loop->Clock());
        if (real == nullptr || real->TargetFrameRate() > 0)
            loop->SetTargetFrameRate(kTargetFrameRate);
    }

    mEventMgr = std::make_unique<EventMgr>();
    mDataMgr = DataMgr::Init();
    DataMgr::RootHooks hooks;
    hooks.playerInfo = &sPlayerInfo;
    hooks.setDifficuleInfo = [](DifficuleInfo info) { sDifficuleInfo = std::move(info); };
    hooks.getDifficuleInfo = []() -> const DifficuleInfo* {
        // Null until the record is set. The pointer leads into the static optional, so it must not
        // be kept across ResetStatics.
        return sDifficuleInfo ? &*sDifficuleInfo : nullptr;
    };
    // The callbacks below hold this Ref instead of a bare pointer and check it when they run,
    // because they are stored in other objects.
    Ref<DontDestroy> self(this);
    hooks.setGameDataReady = [self] {
        if (DontDestroy* root = self.Get()) root->gameDataReady = true;
    };
    mDataMgr->SetRootHooks(std::move(hooks));
    // Every coin change is kept at once (the hub lives as long as this root).
    mEventMgr->CoinChangeEvent.Add([self] {
        DontDestroy* root = self.Get();
        // A coin change raised before the player data is ready is not written, so loading cannot
        // trigger a save of an unfinished record.
        if (root != nullptr && root->gameDataReady && DataMgr::Instance != nullptr)
            DataMgr::Instance->Save();
    });

    MyPlatformUtils::PlayerHooks playerHooks;
    playerHooks.isVibrateEnable = [] {
        return DataMgr::Instance == nullptr || DataMgr::Instance->IsVibrateEnable();
    };
    playerHooks.setOpenId = [](const std::string& openId) { sPlayerInfo.SetOpenId(openId); };
    MyPlatformUtils::SetPlayerHooks(std::move(playerHooks));

    // The first start on this device: the stored version becomes 1 and the player is new here.
    mDataMgr->InitLocalDataVersion();
}

void DontDestroy::Start() {
    const glm::ivec2 screen = ScreenSize();
    sPlayerInfo.isLiuHaiPing = MyUtils::IsLiuhaiping(screen.x, screen.y);
    sDebug = MyPlatformUtils::IsDebug();
    MyLog::SetDebugMode(sDebug);
    sPlayerInfo.videoAdEnable = MyPlatformUtils::IsVideoAdEnable();
    sPlayerInfo.exitBtnDistanceTop = MyPlatformUtils::GetExitBottomDistanceTop();
    sPlayerInfo.version = MyPlatformUtils::GetVersion();

    AppEnvironment* environment = AppEnvironment::Current();
    if (ResCache* res = GetComponent<ResCache>()) {
        Ref<DontDestroy> self(this);
        res->SetLoadMainScene([self] {
            // Leaderboard awards are asked for as the player enters, so that the first home
            // screen can show them.
            if (DontDestroy* root = self.Get()) root->GetRankAwardInfo();
            if (SceneMgr* scenes = SceneMgr::Instance()) {
                scenes->ToMainScene();
            } else {
                MyLog::Error("====> DontDestroy: no SceneMgr to load the main scene");
            }
        });
        // A login supplied by the environment wins. Failing that, the game server is used when
        // MyHttp has one and the platform is not Vd_Android_Kelo; otherwise no login is set here.
        if (environment != nullptr && environment->platformLogin) {
            res->SetPlatformLogin(environment->platformLogin);
        } else if (MyHttp* http = MyHttp::Instance();
                   http != nullptr && http->HasServer() &&
                   MyHttp::sPlatform != MyPlatform::Vd_Android_Kelo) {
            // A platform with a game server logs in there: the player's record comes back
            // from it when it is newer than the one on this machine.
            Ref<MyHttp> client(http);
            res->SetPlatformLogin([client](ResCache::LoginCallback callback) {
                if (MyHttp* h = client.Get()) {
                    h->ServerLogin(std::move(callback));
                } else if (callback) {
                    // If MyHttp is gone by the time the login is asked for, the caller still gets
                    // an answer, a failed login, and is not left waiting.
                    callback(false);
                }
            });
        }
        // Goes after the setters above: this call starts the login and the step to the main scene,
        // which use the handlers just set.
        res->InitResCache();
    } else {
        MyLog::Error("====> DontDestroy: no ResCache on the persistent root");
    }
    if (ManualCache* manual = GetComponent<ManualCache>()) manual->InitManualCache();
    if (SpriteRes* sprites = GetComponent<SpriteRes>()) sprites->InitSpriteRes();

    AudioDevice* audio = environment != nullptr ? environment->audio : nullptr;
    if (audio == nullptr) {
        // The environment's device is borrowed, while this stand-by one is owned by the root.
        // Either way the sound manager below has a device to work with.
        mOwnAudio = std::make_unique<SilentAudioDevice>();
        audio = mOwnAudio.get();
    }
    if (AssetLoader* loader = AssetLoader::Current()) {
        // The host is made before the sound manager because the manager's constructor takes it by
        // reference.
        mSoundHost = std::make_unique<SoundHost>(*this);
        mSoundMgr = std::make_unique<SoundMgr>(*audio, *loader, *mSoundHost, GameSoundRefs());
        mSoundMgr->InitSoundMgr();
    } else {
        MyLog::Error("====> DontDestroy: no asset loader, the game plays without sound");
    }
}

// ---- Background and foreground ----

void DontDestroy::OnApplicationPause(bool paused) {
    if (paused) {
        OnEnterBackround();
    } else {
        OnEnterForceground();
    }
}

void DontDestroy::OnEnterBackround() {
    if (gameDataReady) {
        // The local save comes before the upload and the event. An inactive root still saves here
        // but skips those two steps.
        if (DataMgr* data = DataMgr::Instance) data->Save();
        if (GetNode().ActiveInHierarchy()) {
            if (MyHttp* http = MyHttp::Instance()) http->UploadGameData();
            if (EventMgr* events = EventMgr::Instance) events->ExecuteGameEnterBackgroundEvent();
        }
    }
    MyAndroid::OnIntoGameBackground();
}

void DontDestroy::OnEnterForceground() {
    MyAndroid::OnBackGameForeground();
}

void DontDestroy::OnQuit() {
    if (mQuitHandled) return;
    // Set before the work starts, so a second call arriving while OnEnterBackround runs returns at
    // once.
    mQuitHandled = true;
    OnEnterBackround();
}

void DontDestroy::OnDisable() {
    // Deactivating the root is the app quitting, unless the quit was handled already.
    if (!mQuitHandled) OnEnterBackround();
}

// ---- Messages of the companion layer ----

void DontDestroy::OnUserInfo(std::string_view msg) {
    UserInfoMessage info;
    std::string error;
    if (!ReadUserInfoMessage(msg, info, error)) {
        MyLog::Error(error);
        return;
    }
    const std::string& nickName = info.nickName;
    const std::string& avatarUrl = info.avatarUrl;
    // Both branches go on to the auth event. With an empty nickname the failure is reported,
    // isAuth keeps its value and listeners are still told.
    if (nickName.empty()) {
        SocialCommon::Report1("host_userinfo_fail");
    } else {
        if (MyHttp* http = MyHttp::Instance()) {
            http->UploadNameAndAvatartUrl(nickName, avatarUrl);
        } else {
            MyLog::Error("====> OnUserInfo: no MyHttp to upload the profile");
        }
        // Set even when there is no MyHttp, as being authorised does not depend on the upload.
        sPlayerInfo.isAuth = true;
    }
    if (EventMgr* events = EventMgr::Instance) events->ExecuteOnAuthEvent();
}

void DontDestroy::AndroidSaveCallback(std::string_view /*msg*/) {
    // Has to come first, because OnEnterBackround saves nothing while the flag is false.
    gameDataReady = true;
    OnEnterBackround();
}

bool DontDestroy::ReceiveMessage(std::string_view method, std::string_view msg) {
    if (method == "OnUserInfo") {
        OnUserInfo(msg);
    } else if (method == "AndroidSaveCallback") {
        AndroidSaveCallback(msg);
    } else if (method == "GetRankAwardInfo") {
        GetRankAwardInfo();
    } else {
        MyLog::Error("====> DontDestroy: no message " + std::string(method));
        return false;
    }
    // True means the method name was known, not that the work succeeded: OnUserInfo with
    // unreadable text also ends here.
    return true;
}

bool DontDestroy::SendMessage(std::string_view objectName, std::string_view method,
                              std::string_view msg) {
    Scene* scene = Scene::Main();
    // A missing scene, a missing node and a node without this component all turn into a null root,
    // so one check below covers the three cases.
    Node* node = scene != nullptr ? scene->Find(objectName) : nullptr;
    DontDestroy* root = node != nullptr ? node->GetComponent<DontDestroy>() : nullptr;
    if (root == nullptr) {
        MyLog::Error("====> SendMessage: no object " + std::string(objectName) + " for " +
                     std::string(method));
        return false;
    }
    return root->ReceiveMessage(method, msg);
}

// ---- Queries ----

bool DontDestroy::VideoOrShare() {
    const int counter =
        DataMgr::Instance != nullptr ? DataMgr::Instance->GetDailyVideoOrShareIndex() : 0;
    // A table value of 1 is not enough: if the platform has no video ready, the result is false
    // and the offer becomes a share.
    return onlineConfig().GetValue(counter) == 1 && MyPlatformUtils::IsVideoOK();
}

void DontDestroy::GetRankAwardInfo() {
    // Level 19 returns here without a request, and level 20 goes on to ask.
    if (DataMgr::Instance == nullptr || DataMgr::Instance->GetLevel() < kRankAwardMinLevel) return;
    MyHttp* http = MyHttp::Instance();
    if (http == nullptr) {
        MyLog::Error("====> GetRankAwardInfo: no MyHttp");
        return;
    }
    // The callback captures nothing and writes to statics, so an answer does not need this
    // component to be alive.
    http->GetRankAward(
        [](bool success, std::optional<RankAwardVO> day, std::optional<RankAwardVO> week) {
            if (!success) return;
            // Day and week are judged separately. A missing award, or one with another value,
            // leaves the one kept earlier in place.
            if (day && day->value == 1) PendingRankAward::sDayAwardVO = *day;
            if (week && week->value == 1) PendingRankAward::sWeekAwardVO = *week;
        });
}

}  // namespace hex
