/*
 * Opens the screens, dialogs and levels of the main scene. Start sends a new player straight into
 * level 1 and everyone else to the home screen, followed by a delayed check for one pop-up. Nearly
 * every screen goes through LoadUnder, which asks for a prefab by alias and, when it arrives,
 * checks that this component and the parent still live before instantiating it and running the
 * caller's set-up step. Levels are handed to a launcher installed from outside, and the revive
 * screen runs as a coroutine with checks of its own. Since loads finish later, callbacks hold
 * handles, Refs and copies, not raw pointers.
 */
#include "services/app/App.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "engine/log/MyLog.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMaterial.h"
#include "level/LevelData.h"
#include "services/app/AppDialogViews.h"
#include "services/app/DontDestroy.h"
#include "services/app/GlobalLoading.h"
#include "services/app/ILevelLauncher.h"
#include "services/app/PendingRankAward.h"
#include "services/components/MyComponentExt.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SSReport.h"
#include "services/res/AAItem.h"
#include "services/res/ResCache.h"
#include "services/res/SpriteRes.h"
#include "services/sound/SoundMgr.h"

namespace hex {

namespace {
// Not owned, and shared by the whole process rather than kept per App; null until SetLevelLauncher
// is called.
ILevelLauncher* sLevelLauncher = nullptr;
}

App::App() : m_matUIGray(UiMaterial::UIGray()) {}

void App::SetHexGame(Component* game) {
    // Kept as a handle, so hexGame() looks the controller up afresh on each call; null stores an
    // empty handle.
    mHexGame = game != nullptr ? game->Handle() : ComponentHandle{};
}

void App::SetInGameDisplay(Node* display) {
    mInGameDisplay = display != nullptr ? display->Handle() : NodeHandle{};
}

// ---- The first frame of the main scene ----

void App::Start() {
    // Step a. Loading is over.
    MyPlatformUtils::EvReport1("begin_app");
    SSReport::FinishLoading();

    // Step b. The overlay shows as a still image until a level starts its scroll.
    if (GlobalLoading* loading = m_GlobalLoading.Get()) loading->GetNode().SetActive(true);

    // Step c.
    if (DataMgr::Instance != nullptr && DataMgr::Instance->IsMusicEnable()) {
        if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBGM();
    }

    // Step d.
    MyPlatformUtils::FixTouchEvent();
    MyPlatformUtils::DoOptimize();

    // Steps e and f. A new player goes straight into level 1 and its tutorial.
    if (DontDestroy::sPlayerInfo.isNewUser) {
        MyPlatformUtils::UploadScore();
        LoadLevel(1);
        // Returning here skips the pop-up check as well, so PopLogicRan() stays false for a new
        // player's first session.
        return;
    }
    LoadHome();
    // The delay counts from the request for the home screen, not from its arrival, since LoadHome
    // only starts the load.
    MyComponentExt::DelayRun(*this, kPopLogicDelaySeconds, [this] { ExecutePopLogic(); });
}

// At most one pop-up, once per app start, only after the first home screen.
void App::ExecutePopLogic() {
    // Set before any of the exits below, so it means the check was made, not that a dialog opened.
    mPopLogicRan = true;

    // Step 1. A waiting leaderboard award wins over everything else.
    if (PendingRankAward::ShouldOpenRankAward()) {
        // Copied before Clear and carried by value into the callback, which needs them only once
        // the dialog's prefab has arrived.
        const std::optional<RankAwardVO> day = PendingRankAward::sDayAwardVO;
        const std::optional<RankAwardVO> week = PendingRankAward::sWeekAwardVO;
        PendingRankAward::Clear();
        LoadUnder("rk_Award", mRTDialogParent, [day, week](Node& dialog) {
            if (auto* view = dialog.GetComponentInChildren<IRankAwardView>(true)) {
                view->InitRandAward(day, week);
            }
        });
        return;
    }

    DataMgr* data = DataMgr::Instance;
    // Without player data neither the claim nor the level and coins can be checked, so no dialog
    // opens.
    if (data == nullptr) return;

    // Step 2.
    if (data->HasClaimedDailyLoginAward()) return;

    // Step 3. With the default tuning: from level 6 on, while the player holds at most 999 coins.
    DontDestroy* root = DontDestroy::Instance();
    // A named local, so that the reference below has something that outlives it when there is no
    // DontDestroy.
    const OnlineConfig fallback = OnlineConfig::Default();
    const OnlineConfig& config = root != nullptr ? root->onlineConfig() : fallback;
    // Both comparisons are strict: with a dailyLoginLevel of 5, a player on level 5 gets no dialog
    // and one on level 6 may.
    if (data->GetLevel() > config.dailyLoginLevel && data->GetCoin() < config.dailyLoginMaxCoins)
        LoadUnder("LoginAwardDialog", mRTDialogParent);
}

// ---- Levels ----

void App::LoadLevel(int virtualLevel, bool resetGame) {
    // Level numbers stay in the range every part of the game is built for.
    if (virtualLevel < 1 || virtualLevel > kMaxVirtualLevel) {
        MyLog::Error("====> App.LoadLevel: level " + std::to_string(virtualLevel) +
                     " is outside 1.." + std::to_string(kMaxVirtualLevel));
        // An out-of-range request is logged but still starts a level: 0 becomes 1, and anything
        // above the maximum becomes kMaxVirtualLevel.
        virtualLevel = std::clamp(virtualLevel, 1, kMaxVirtualLevel);
    }
    // Replaying the current level skips the write.
    if (DataMgr* data = DataMgr::Instance; data != nullptr && data->GetLevel() != virtualLevel)
        data->SetLevel(virtualLevel);
    // Comes before the launcher check, so the level music starts even when no launcher is
    // installed.
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayMusicFor(MusicScene::Level);
    if (sLevelLauncher == nullptr) {
        MyLog::Info("====> App.LoadLevel: no level launcher, level " +
                    std::to_string(virtualLevel) + (resetGame ? " (reset)" : ""));
        return;
    }
    sLevelLauncher->LaunchLevel(*this, virtualLevel, resetGame);
}

// The way back when a launch fails. The overlay is not hidden here: LoadHome does that once the
// home panel has been created.
void App::OnLevelCannotStart(int virtualLevel, const std::string& error) {
    MyLog::Error("====> level " + std::to_string(virtualLevel) + " cannot start: " + error);
    if (Camera* camera = mGameCamera.Get()) camera->GetNode().SetActive(true);
    if (ToastUtils* toast = ToastUtils::Instance()) toast->Tips(kLevelCannotStartTips);
    LoadHome();
}

void App::SetLevelLauncher(ILevelLauncher* launcher) {
    // The launcher must stay alive while installed; pass null before destroying it, and LoadLevel
    // then only logs.
    sLevelLauncher = launcher;
}

ILevelLauncher* App::LevelLauncher() {
    return sLevelLauncher;
}

int App::CalculateLoadedLevel(int virtualLevel, int repeatStartLevel) {
    // The leading :: picks the free function. Without it the name would find this member first and
    // call itself without end.
    return ::hex::CalculateLoadedLevel(virtualLevel, repeatStartLevel);
}

// ---- Screens and dialogs ----

void App::LoadUnder(const std::string& alias, NodeHandle parent, std::function<void(Node&)> after) {
    ResCache* res = ResCache::Instance();
    if (res == nullptr) {
        MyLog::Error("====> App: no ResCache to open " + alias);
        return;
    }
    // The prefab may arrive after this component is gone, so the callback holds a Ref and opens
    // nothing in that case.
    Ref<App> self(this);
    res->AsyncLoadPrefab(alias, [self, alias, parent,
                                 after = std::move(after)](std::shared_ptr<const Template> tmpl) {
        if (self.Get() == nullptr) return;
        if (tmpl == nullptr) {
            MyLog::Error("====> App: " + alias + " is not a template");
            return;
        }
        // Looked up on arrival, not at the request, since the parent can vanish during the load. A
        // node already marked for destruction counts as gone, or the new screen would be destroyed
        // along with it.
        Node* under = parent.Get();
        if (under == nullptr || under->IsDestroyRequested()) {
            MyLog::Error("====> App: no parent to open " + alias + " under");
            return;
        }
        Node& node = Instantiate(*tmpl, under);
        // Runs after Instantiate, so the set-up step can find the view component on the new node.
        if (after) after(node);
    });
}

void App::LoadHome() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayMusicFor(MusicScene::Home);
    Ref<App> self(this);
    // The overlay is hidden in the set-up step, so it covers the scene until the panel exists.
    LoadUnder("HomePanel", mRTPanelParent, [self](Node&) {
        App* app = self.Get();
        if (app == nullptr) return;
        if (GlobalLoading* loading = app->m_GlobalLoading.Get())
            loading->GetNode().SetActive(false);
    });
}

void App::LoadSkinLayer(Node* tParent) {
    LoadUnder("SkinPanel", tParent != nullptr ? tParent->Handle() : NodeHandle{});
}

void App::LoadSettingLayer() {
    LoadUnder("SettingPanel", mRTDialogParent);
}

void App::LoadRankDialog(int tabIndex) {
    LoadUnder("RankDialog", mRTDialogParent, [tabIndex](Node& dialog) {
        if (auto* view = dialog.GetComponentInChildren<IRankDialogView>(true))
            view->InitTab(tabIndex);
    });
}

void App::LoadYXQDialog() {
    LoadUnder("YXQDialog", mRTDialogParent);
}

void App::LoadSubscribeDialog() {
    const bool refused =
        DataMgr::Instance != nullptr && DataMgr::GameData().IsRejectSubscribeState();
    LoadUnder(refused ? "SubscribeRejectDialog" : "SubscribeDialog", mRTDialogParent);
}

void App::LoadInviteDialog() {
    LoadUnder("InviteFriendDialog", mRTDialogParent);
}

void App::LoadPauseDialog() {
    // The handle is copied at the call. If the level ends during the load, the dialog does not
    // move to the next level's display.
    LoadUnder("PauseDialog", mInGameDisplay);
}

// ---- Level ends ----

void App::LoadGameWinLayer() {
    LoadUnder("WinLayer", mRTPanelParent);
}

void App::LoadGameFailLayer() {
    LoadUnder("FailLayer", mRTPanelParent);
}

Task App::AsyncLoadReviveLayer() {
    ResCache* res = ResCache::Instance();
    if (res == nullptr) {
        MyLog::Error("====> App: no ResCache to open ReviveLayer");
        co_return;
    }
    // The screen belongs to the level whose board filled up; one started meanwhile gets none.
    const NodeHandle forDisplay = mInGameDisplay;
    // From here on every path to the end reaches the Put below, which returns the item to its
    // pool.
    AAItemPtr item = res->AsyncLoadAAItem("ReviveLayer");
    // Awaitables holding a lambda are built in their own statement (g++ 12).
    auto loaded = WaitUntil{[item] { return item->isOk; }};
    co_await loaded;
    // Starts after the load has finished, so the total wait is the load time plus
    // kReviveDelaySeconds.
    WaitSeconds delay{kReviveDelaySeconds};
    co_await delay;
    std::shared_ptr<Template> tmpl = item->res.As<Template>();
    Node* display = mInGameDisplay.Get();
    if (tmpl == nullptr) {
        MyLog::Error("====> App: ReviveLayer is not a template");
    } else if (display == nullptr || display->IsDestroyRequested() ||
               mInGameDisplay != forDisplay) {
        // The level ended while the screen loaded (home, a replay): nothing to revive.
        MyLog::Info("====> App: no in-game display for ReviveLayer");
    } else {
        Instantiate(*tmpl, display);
    }
    AAItemPool::Put(std::move(item));
}

void App::LoadReviveLayer() {
    StartTask(AsyncLoadReviveLayer());
}

void App::LoadSkinAwardDialog(const SkinItemConfig& skinItemConfig) {
    // Captured by value, because the caller's config may be gone by the time the prefab arrives.
    LoadUnder("SkinAwardDialog", mRTDialogParent, [skinItemConfig](Node& dialog) {
        if (auto* view = dialog.GetComponentInChildren<ISkinAwardView>(true))
            view->InitSkinAwardDialog(skinItemConfig);
    });
}

// ---- Skins ----

const std::vector<SkinItemConfig>& App::GetSkinTypeByLevel() {
    // The optional tells "not collected yet" from "collected, but empty", so even an empty list is
    // built once. Later changes to the two arrays do not show.
    if (!_skinTypeIsLevelList) {
        std::vector<SkinItemConfig> list;
        for (const auto* arr : {&m_SOBgSkinArr, &m_SOHexSkinArr}) {
            for (const SkinItemConfig& config : *arr) {
                if (config.unlocktype == SkinItemConfig::UnlockType::Level) list.push_back(config);
            }
        }
        // Stable, so ties keep array order: a background at 10 and tiles at 5 and 10 come out as
        // tile 5, background 10, tile 10.
        std::stable_sort(
            list.begin(), list.end(),
            [](const SkinItemConfig& a, const SkinItemConfig& b) { return a.count < b.count; });
        _skinTypeIsLevelList = std::move(list);
    }
    return *_skinTypeIsLevelList;
}

void App::SetSprite(Image* image, const std::string& assetReference) {
    SpriteRes* sprites = SpriteRes::Instance();
    if (image == nullptr || sprites == nullptr) return;
    Ref<Image> target(image);
    sprites->GetSprite(assetReference, [target](std::shared_ptr<Sprite> sprite) {
        Image* img = target.Get();
        // An image that is inactive when the sprite arrives keeps its old one; ask again after
        // activating it.
        if (img == nullptr || !img->GetNode().ActiveInHierarchy()) return;
        img->SetSprite(std::move(sprite));
    });
}

// ---- The loading overlay ----

void App::ShowLoadingLayer() {
    // Does nothing when the overlay no longer exists, as does HideLoadingLayer.
    if (GlobalLoading* loading = m_GlobalLoading.Get()) loading->PlayAnim();
}

void App::HideLoadingLayer() {
    if (GlobalLoading* loading = m_GlobalLoading.Get()) loading->FadeOut();
}

}  // namespace hex
