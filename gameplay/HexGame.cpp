/*
 * Runs one level from loading to the win screen or its removal. StartGame is a coroutine that
 * loads skin and templates, builds the in-game display, loads the level, adds the input, plays the
 * opening, and then opens play and starts a tutorial if one is due. Beyond that the class mostly
 * relays: the level reaches the display, texts, stored values, random numbers and templates
 * through it, and it reports wins and failures to the app. Level, display and input are held by
 * handles that can turn empty while a coroutine waits, so they are looked up and tested rather
 * than kept as raw pointers for long.
 */
#include "gameplay/HexGame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "board/GameError.h"
#include "engine/assets/TextResources.h"
#include "engine/log/MyLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/HexGameInput.h"
#include "gameplay/HexInfoLayer.h"
#include "gameplay/IVideoCellRewards.h"
#include "gameplay/OpeningPanel.h"
#include "gameplay/TutorialDemo.h"
#include "gameplay/Tutorials.h"
#include "level/HexLevelModel.h"
#include "level/KeyValueStore.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"
#include "level/ValueConfig.h"
#include "runtime/BossComing.h"
#include "runtime/DangerBreathe.h"
#include "runtime/HexLevel.h"
#include "runtime/RuntimeArt.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/data/PrefsKeyValueStore.h"
#include "services/data/TempLocalData.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SSReport.h"
#include "services/res/AAItemList.h"
#include "services/res/ManualCache.h"
#include "services/res/ResCache.h"

namespace hex {
namespace {

// The app's data folder as the level rules read it.
class AppTextResources final : public ITextResources {
public:
    std::optional<std::string> LoadText(std::string_view path) override {
        const TextResources* texts = TextResources::Current();
        // Without loaded text resources the answer is the same as for no text, so the caller has
        // one case to handle.
        if (texts == nullptr) return std::nullopt;
        return texts->Load(path);
    }
};

// The app's shared random source as the level rules draw from it.
class SharedRandom final : public IUniformRandom {
public:
    int Range(int minInclusive, int maxExclusive) override {
        // An empty or reversed range gives its lower end and draws nothing from the shared source:
        // Range(3, 3) returns 3.
        if (maxExclusive <= minInclusive) return minInclusive;
        return Random::Shared().Range(minInclusive, maxExclusive);
    }
};

AppTextResources& Texts() {
    // This helper and the two below build their object on first use and keep it until the program
    // ends, so the references handed to the level stay valid after a controller is destroyed.
    static AppTextResources texts;
    return texts;
}

SharedRandom& Rand() {
    static SharedRandom random;
    return random;
}

PrefsKeyValueStore& Store() {
    static PrefsKeyValueStore store;
    return store;
}

[[noreturn]] void Raise(const std::string& message) {
    // Logged before the throw, so the message is on record even if a caller catches the error.
    MyLog::Error(message);
    throw GameError(message);
}

double LoopSeconds() {
    // Unscaled time, so slowing or pausing game time does not stretch the loading measure. Without
    // a loop both readings in StartGame are 0 and the full minimum loading time is waited.
    FrameLoop* loop = FrameLoop::Main();
    return loop != nullptr ? loop->Time().unscaledTime : 0.0;
}

// The aliases StartGame loads before it builds anything, in load order.
const std::vector<std::string>& GameList() {
    // The panels in this list are fetched later with SyncGetRes, which has no wait of its own at
    // those places. A panel that StartGame or ReadyUseProp opens therefore belongs here.
    static const std::vector<std::string> list = {
        "base_black",   "base_blue",  "base_green",  "base_purple", "base_red",
        "base_skyblue", "base_white", "base_yellow", "infoLayer",   "OpeningPanel",
        "HammerUse",    "MoverUse",   "BossComing"};
    return list;
}

}  // namespace

// 1.5707964 radians is a quarter turn about the x axis: a quad built in the xy plane comes to lie
// flat in the xz plane.
const glm::quat HexGame::kQuadRotation = glm::angleAxis(1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f));

HexGame::HexGame() : mRewards(std::make_unique<PlatformVideoCellRewards>()) {}

// Defined here because deleting through a unique_ptr needs the complete type, which this file
// includes.
HexGame::~HexGame() = default;

// ---- Level state -------------------------------------------------------------------------------

LevelProgress& HexGame::Progress() {
    HexLevel* level = mLevel.Get();
    // The counters and flags live in the level's model, not here. The accessors below hand out
    // references into it, so writing through them changes the rules' state, and calling one
    // without a level throws GameError.
    if (level == nullptr) Raise("====> HexGame: no level controller");
    return level->Model().Progress();
}

int& HexGame::curFinishedScore() {
    return Progress().curFinishedScore;
}
int& HexGame::curFinishedFrozen() {
    return Progress().curFinishedFrozen;
}
int& HexGame::curFinishedBrick() {
    return Progress().curFinishedBrick;
}
bool HexGame::gameWin() const {
    // Progress() is not const because it hands out a writable reference; this method only reads
    // through it.
    return const_cast<HexGame*>(this)->Progress().gameWin;
}
bool& HexGame::gameFailed() {
    return Progress().gameFailed;
}
bool& HexGame::reviving() {
    return Progress().reviving;
}

bool HexGame::moving() const {
    const HexLevel* level = mLevel.Get();
    // Unlike the accessors above, a missing level is no error here: nothing is moving.
    return level != nullptr && level->Model().IsMoving();
}

// ---- Lifecycle
// -----------------------------------------------------------------------------------

void HexGame::Awake() {
    if (App* app = App::Instance()) app->SetHexGame(this);
}

void HexGame::OnEnable() {
    // The hub is remembered so that OnDisable can tell whether the connections still belong to the
    // current one.
    mEvents = EventMgr::Instance;
    if (mEvents != nullptr) {
        mHexSkinConnection = Subscribe(mEvents->HexSkinChangedEvent, [this] { OnUpdateHexSkin(); });
        mBgSkinConnection = Subscribe(mEvents->BgSkinChangedEvent, [this] { OnUpdateBgSkin(); });
    }
}

void HexGame::OnDisable() {
    // At the end of a run the hub may have gone before this controller.
    if (EventMgr::Instance == mEvents) {
        mHexSkinConnection.Reset();
        mBgSkinConnection.Reset();
    } else {
        // The hub that gave these connections is no longer the current one, so they are dropped
        // with Forget instead of being ended through Reset.
        mHexSkinConnection.Forget();
        mBgSkinConnection.Forget();
    }
}

void HexGame::OnDestroy() {
    App* app = App::Instance();
    // Clears the registration only if it is still this controller's. Another controller may have
    // registered itself in Awake before this one is destroyed, and its entry must stay.
    if (app != nullptr && App::hexGame() == this) {
        app->SetHexGame(nullptr);
        app->SetInGameDisplay(nullptr);
    }
}

// ---- The start sequence
// --------------------------------------------------------------------------

Task HexGame::StartGame(int virtualLevel, bool resetGame) {
    // Marks the start as over however it ends (done, given up, or cut off with the controller).
    struct EndMark {
        Ref<HexGame> game;
        // Runs when the coroutine's scope ends, so each early co_return is covered too. The Ref is
        // needed because the controller may already be gone at that moment.
        ~EndMark() {
            if (HexGame* g = game.Get()) g->mStartEnded = true;
        }
    } endMark{Ref<HexGame>(this)};
    // Levels 10, 20, 30 and so on are boss levels.
    const bool isBossLevel = virtualLevel % 10 == 0;

    mStartMs = LoopSeconds() * 1000.0;
    SSReport::StartLevel(virtualLevel);
    curLevel = virtualLevel;

    // The level art not painted yet (the first level of a launch), one texture a frame under the
    // loading overlay, within its second: a board that shows ice or boards for the first time
    // then does not stall on painting them.
    if (RuntimeArt::BakedCount() < RuntimeArt::BakeTotal()) {
        using Clock = std::chrono::steady_clock;
        Clock::duration total{}, longest{};
        for (bool more = true; more;) {
            // Only BakeNext itself is timed, so the logged total leaves out the frames waited in
            // between. There is no wait after the last texture.
            const Clock::time_point from = Clock::now();
            more = RuntimeArt::BakeNext();
            const Clock::duration took = Clock::now() - from;
            total += took;
            longest = std::max(longest, took);
            if (more) {
                NextFrame frame;
                co_await frame;
            }
        }
        auto ms = [](Clock::duration d) {
            return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
        };
        MyLog::Info("level art baked: " + std::to_string(RuntimeArt::BakeTotal()) +
                    " textures in " + ms(total) + " ms, at most " + ms(longest) + " ms a frame");
    }

    // Tile skin and the game list start loading together.
    DataMgr* data = DataMgr::Instance;
    ManualCache* manual = ManualCache::Instance();
    ResCache* res = ResCache::Instance();
    // Tested before any load starts, as the rest of the sequence uses all three services without
    // further tests.
    if (data == nullptr || manual == nullptr || res == nullptr) {
        MyLog::Error("====> HexGame.StartGame: the app services are not up");
        co_return;
    }
    AAItemPtr skinItem = manual->AsyncLoadHexSkinAAItem(data->GetSkinHexIndex());
    AAItemListPtr gameList = AAItemListPool::Create(GameList());
    // The faces are needed for an expression skin only. The order of the waits does not matter to
    // the result: the skin and the list are already loading, and everything has to finish before
    // the templates are read.
    if (data->IsExpressionSkin()) {
        AAItemPtr faces = manual->AsyncLoadExpressionTextures();
        auto facesLoaded = WaitUntil{[faces] { return faces->isOk; }};
        co_await facesLoaded;
        AAItemPool::Put(faces);
    }
    auto skinLoaded = WaitUntil{[skinItem] { return skinItem->isOk; }};
    co_await skinLoaded;
    auto listLoaded = WaitUntil{[gameList] { return gameList->IsDone(); }};
    co_await listLoaded;

    mBaseHexPrefabDict = res->GetBaseHexPrefabs();
    // Emptied first, so a result of the wrong type leaves no tiles of an earlier skin behind;
    // GetHexPrefab then raises an error on the first lookup.
    mHexPrefabDict.clear();
    if (auto dict = skinItem->res.As<HexPrefabDict>()) mHexPrefabDict = *dict;

    // The in-game display.
    App* app = App::Instance();
    auto infoTemplate = res->SyncGetRes<const Template>("infoLayer");
    if (app == nullptr || infoTemplate == nullptr) {
        MyLog::Error("====> HexGame.StartGame: no infoLayer");
        co_return;
    }
    // The display is made before the level loads because the host methods further down answer from
    // it. Without it they return zero positions.
    Node& infoNode = Instantiate(*infoTemplate, app->mRTPanelParent.Get());
    mObjInfoLayer = infoNode.Handle();
    mInfoLayer = infoNode.GetComponent<HexInfoLayer>();
    app->SetInGameDisplay(&infoNode);

    HexLevel* level = mLevel.Get();
    std::string error;
    // With no level controller the second test is skipped and error stays empty, which is why the
    // toast text below is chosen separately for that case.
    if (level == nullptr || !level->LoadLevel(virtualLevel, resetGame, error)) {
        // The player is not left on an empty board: the level goes, a toast says why and the
        // home screen opens.
        DestroyAll();
        app->OnLevelCannotStart(virtualLevel, level == nullptr ? "no level controller" : error);
        co_return;
    }
    // Awaited, so the background step is over before the target display is filled and the level is
    // set up.
    co_await level->AsyncInitBg();

    if (HexInfoLayer* info = mInfoLayer.Get()) {
        info->InitInfoLayer(isBossLevel);
        info->UpdateTargetInfo();
    }
    NextFrame nextFrame;
    co_await nextFrame;
    // The level may have been destroyed while the task waited, so the pointer is fetched again
    // before it is used.
    if ((level = mLevel.Get()) == nullptr) co_return;
    level->DoInit();
    // The input is added after DoInit, so it is bound to a level that is already set up.
    Node* inputNode = GetScene().CreateNode("GameInput", &GetNode());
    HexGameInput* input = inputNode->AddComponent<HexGameInput>();
    input->Init(*level, *this, *mRewards);
    mInput = input;

    // The loading overlay shows for at least a second.
    const double elapsedMs = LoopSeconds() * 1000.0 - mStartMs;
    // With a minimum of one second, a start that took 400 ms waits another (1000 - 400) / 1000 =
    // 0.6 seconds; one that took longer does not wait.
    if (elapsedMs < kMinLoadingSeconds * 1000.0) {
        WaitSeconds rest{(kMinLoadingSeconds * 1000.0 - elapsedMs) / 1000.0};
        co_await rest;
    }
    app->HideLoadingLayer();

    if (isBossLevel) {
        auto bossTemplate = res->SyncGetRes<const Template>("BossComing");
        Node* under = mObjInfoLayer.Get();
        if (bossTemplate != nullptr && under != nullptr) {
            Node& boss = Instantiate(*bossTemplate, under);
            if (BossComing* banner = boss.GetComponent<BossComing>()) {
                // The banner is awaited, so the opening panel appears only after it has finished.
                Task anim = banner->AsyncPlayAnim();
                co_await anim;
            }
        }
    }

    if (auto openingTemplate = res->SyncGetRes<const Template>("OpeningPanel")) {
        Node& opening = Instantiate(*openingTemplate, app->mRTPanelParent.Get());
        if (OpeningPanel* panel = opening.GetComponent<OpeningPanel>()) {
            const TargetInfo& target = level->GetTargetInfo();
            // The panel shows the level's own targets, so this has to come after LoadLevel.
            panel->SetLayoutInfo(target.score, target.board, target.frozen);
            panel->PlayAniOnce();
        }
    }
    // PlayAniOnce is not awaited; this fixed hold gives it time before the selectors arrive. The
    // hold also runs when no panel could be made.
    WaitSeconds openingHold{kOpeningPanelSeconds};
    co_await openingHold;
    if ((level = mLevel.Get()) == nullptr) co_return;

    // The selectors are set up before the first query of the board, which opens play.
    level->InitSelectors();
    level->QueryAll();

    // The difficulty verdict for the rest of the level.
    if (DontDestroy::sDifficuleInfo.has_value()) {
        DontDestroy* root = DontDestroy::Instance();
        // Without the app root the default configuration supplies the thresholds, so a verdict can
        // still be worked out.
        const OnlineConfig config =
            root != nullptr ? root->onlineConfig() : OnlineConfig::Default();
        const DifficultyTuning tuning{config.reduceDiffStartLevel, config.reduceDiffRetryCount,
                                      config.reduceDiffVideoCount, config.increaseDiffStartLevel};
        difficuleValue = DontDestroy::sDifficuleInfo->CalculateDiffcultValue(virtualLevel, tuning);
        // The model gets the same tuning the verdict was made with, so both judge by the same
        // thresholds.
        level->Model().SetDifficulty(difficuleValue, *DontDestroy::sDifficuleInfo, tuning);
        if (difficuleValue == DifficultValue::Increase)
            MyPlatformUtils::EvReport1("add_level_diff");
        if (difficuleValue == DifficultValue::Decrease)
            MyPlatformUtils::EvReport1("reduce_level_diff");
        if (DontDestroy::sDebug) DontDestroy::sDifficuleInfo->DebugShowInfo();
    }

    if (DontDestroy::sNeedShowInterstitialAd) {
        // Cleared before the call, so one request leads to one ad.
        DontDestroy::sNeedShowInterstitialAd = false;
        MyPlatformUtils::ShowInterstitialAd();
    }

    // mHexPrefabDict is a copy of the loaded dictionary, so the items can go back to their pools
    // while the templates stay in use.
    AAItemPool::Put(skinItem);
    AAItemListPool::Put(gameList);
    // CanUseProps refuses every prop until this flag is set.
    mStarted = true;
    MyLog::Info("====> HexGame: level " + std::to_string(curLevel) + " started");

    // The tutorial of this level, if it has one that is due. The tutorials themselves come with
    // their own components; the table is kept here so that they only need to fill it in.
    const char* tutorial = nullptr;
    // Levels 1, 3, 6 and 8 offer their tutorial until it is stored as finished; levels 58 and 61
    // offer theirs at each start.
    switch (virtualLevel) {
        case 1:
            if (!TempLocalData::HasFinishTutorialLevel_1()) tutorial = "AsyncShowTutorialLevel_1";
            break;
        case 3:
            if (!TempLocalData::HasFinishTutorialHammer()) tutorial = "AsyncShowTutorialHammer";
            break;
        case 6:
            if (!TempLocalData::HasFinishTutorialMover()) tutorial = "AsyncShowTutorialMover";
            break;
        case 8:
            if (!TempLocalData::HasFinishTutorialRefresher())
                tutorial = "AsyncShowTutorialRefresher";
            break;
        case 58:
            tutorial = "AsyncShowTutorialBrick";
            break;
        case 61:
            tutorial = "AsyncShowTutorialFrozen";
            break;
        default:
            break;
    }
    if (tutorial == nullptr) co_return;
    if (DontDestroy::sDebug) MyLog::Info(std::string("====> HexGame: tutorial due: ") + tutorial);
    // This switch starts what the one above selected, so the TutorialLevels constants have to name
    // the same levels. If only one side changed, a tutorial could be logged as due and not start.
    // Each runs as its own task, and StartGame ends without waiting for it.
    switch (virtualLevel) {
        case TutorialLevels::kBeginer:
            StartTask(AsyncShowTutorialLevel_1());
            break;
        case TutorialLevels::kHammer:
            StartTask(AsyncShowTutorialHammer());
            break;
        case TutorialLevels::kMover:
            StartTask(AsyncShowTutorialMover());
            break;
        case TutorialLevels::kRefresher:
            StartTask(AsyncShowTutorialRefresher());
            break;
        case TutorialLevels::kBrick:
            StartTask(AsyncShowTutorialBrick());
            break;
        case TutorialLevels::kFrozen:
            StartTask(AsyncShowTutorialFrozen());
            break;
        default:
            break;
    }
}

// ---- Judgement and the win ---------------------------------------------------------------------

void HexGame::CheckGame() {
    if (HexLevel* level = mLevel.Get()) level->Model().CheckGame();
}

void HexGame::GameWin() {
    // The debug strip wins directly; the rules' judgement has set the flag already.
    LevelProgress& p = Progress();
    if (!p.gameWin) {
        // A level that has failed or is waiting for a revive cannot be turned into a win from
        // here. With the win flag already set, the call goes straight on to the animation.
        if (p.gameFailed || p.reviving) return;
        p.gameWin = true;
    }
    if (HexInfoLayer* info = mInfoLayer.Get()) info->PlayParticle_1();
    StartTask(AsyncPlayWinAnim());
}

// The win animation breaks every heap, so it waits for a run in the air to land.
Task HexGame::AsyncPlayWinAnim() {
    const Ref<HexGame> self(this);
    auto landed = WaitWhile{[self] {
        HexGame* game = self.Get();
        HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
        // A missing controller or level makes the condition false, so the wait ends instead of
        // hanging; the null test below then leaves the task.
        return level != nullptr && (level->IsPresentingStep() || level->Model().IsMoving());
    }};
    co_await landed;
    HexLevel* level = mLevel.Get();
    if (level == nullptr) co_return;
    // The callback may run long after this task has ended, so it holds a Ref and does nothing if
    // the controller is gone.
    level->PlayWinAnim([self] {
        if (HexGame* g = self.Get()) g->OpenWinScreen();
    });
}

void HexGame::OpenWinScreen() {
    App* app = App::Instance();
    if (app == nullptr) return;
    DataMgr* data = DataMgr::Instance;
    for (const SkinItemConfig& skin : app->GetSkinTypeByLevel()) {
        // Looks for a skin that is still locked and whose count equals this level. On level 12, a
        // locked skin with count 12 opens its award dialog in place of the win screen, and the
        // first match ends the search. Without DataMgr a skin counts as locked.
        if (data != nullptr && data->IsSkinUnlock(skin)) continue;
        if (skin.count != curLevel) continue;
        app->LoadSkinAwardDialog(skin);
        return;
    }
    app->LoadGameWinLayer();
}

void HexGame::OnGameFailed() {
    // Started on the app, so the task belongs to the app and not to this controller.
    if (App* app = App::Instance()) app->StartTask(app->AsyncLoadReviveLayer());
}

void HexGame::DestroyAll() {
    // The display hangs under the app's panel parent and not under this node, so it has to be
    // destroyed on its own.
    if (Node* info = mObjInfoLayer.Get()) info->Destroy();
    mObjInfoLayer = {};
    if (Node* input = mInput.Get() != nullptr ? &mInput->GetNode() : nullptr) input->Destroy();
    GetNode().Destroy();
    // The app forgets the controller at once, without waiting for OnDestroy, whose own test then
    // finds nothing left to clear.
    if (App* app = App::Instance(); app != nullptr && App::hexGame() == this) {
        app->SetHexGame(nullptr);
        app->SetInGameDisplay(nullptr);
    }
}

// ---- Templates ---------------------------------------------------------------------------------

const Template& HexGame::GetBaseHexPrefab(int value) {
    auto it = mBaseHexPrefabDict.find(value);
    // An unknown value and an empty entry are treated alike: both raise an error, so the caller
    // gets a usable template or an exception.
    if (it == mBaseHexPrefabDict.end() || it->second == nullptr)
        Raise("value:" + std::to_string(value) + " is error!");
    return *it->second;
}

const Template& HexGame::GetHexPrefab(int value) {
    // The result refers to an entry of the current skin's dictionary. It should not be kept across
    // a skin change, because AsyncUpdateHexSkin replaces that dictionary.
    auto it = mHexPrefabDict.find(value);
    if (it == mHexPrefabDict.end() || it->second == nullptr)
        Raise("value:" + std::to_string(value) + " is error!");
    return *it->second;
}

// ---- Coordinates -------------------------------------------------------------------------------

glm::vec2 HexGame::ConvertGameWorldPosToInfoLayerLocalPos(const glm::vec3& gameWorldPos) const {
    App* app = App::Instance();
    const HexInfoLayer* info = mInfoLayer.Get();
    // With the app, display or camera missing the answer is (0, 0), which a caller cannot tell
    // from a real position.
    if (app == nullptr || info == nullptr || app->mGameCamera.Get() == nullptr)
        return glm::vec2(0.0f);
    const glm::vec3 screen = app->mGameCamera->WorldToScreenPoint(gameWorldPos);
    glm::vec2 local(0.0f);
    info->RT().ScreenToLocal({screen.x, screen.y}, local);
    return local;
}

glm::vec3 HexGame::ConvertInfoLayerLocalPosToGameWorldPos(const glm::vec2& localPos) const {
    App* app = App::Instance();
    const HexInfoLayer* info = mInfoLayer.Get();
    if (app == nullptr || info == nullptr || app->mGameCamera.Get() == nullptr)
        return glm::vec3(0.0f);
    // The way back from the method above: local point to screen point, then a ray from the game
    // camera to the plane y = 0, where the result lies.
    const glm::vec2 screen = info->RT().LocalToScreen(localPos);
    const Ray ray = app->mGameCamera->ScreenPointToRay(screen);
    // A ray nearly parallel to the plane has no usable crossing and would divide by almost zero,
    // so its origin is returned.
    if (std::fabs(ray.direction.y) < 1e-6f) return ray.origin;
    // The factor is the distance along the ray at which y becomes 0. From height 10 with direction
    // y -0.5 it is -10 / -0.5 = 20, and 10 + 20 * -0.5 = 0.
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

// ---- Tutorial queries
// ----------------------------------------------------------------------------

template <class Overlay>
Overlay* HexGame::FindTutorial() const {
    Node* info = const_cast<Node*>(mObjInfoLayer.Get());
    if (info == nullptr) return nullptr;
    // Only direct children of the display are searched, which is where AsyncShowOverlay puts the
    // tutorials. One that has finished but still has its node is passed over, so it no longer
    // counts as running.
    for (std::size_t i = 0; i < info->ChildCount(); ++i) {
        Overlay* overlay = info->GetChild(i)->GetComponent<Overlay>();
        if (overlay != nullptr && !overlay->Finished()) return overlay;
    }
    return nullptr;
}

TutorialOverlay* HexGame::ActiveTutorial() const {
    return FindTutorial<TutorialOverlay>();
}

TutorialHint HexGame::CurrentTutorialHint() const {
    const TutorialOverlay* overlay = ActiveTutorial();
    // Without a running tutorial the caller gets a default hint instead of a null pointer.
    return overlay != nullptr ? overlay->Hint() : TutorialHint{};
}

TutorialDemoPopup* HexGame::DemoPopup() const {
    Node* info = const_cast<Node*>(mObjInfoLayer.Get());
    if (info == nullptr) return nullptr;
    // The demo popups are a separate component from the overlays, and here there is no test for
    // being finished: a popup counts as long as its node is there.
    for (std::size_t i = 0; i < info->ChildCount(); ++i)
        if (auto* popup = info->GetChild(i)->GetComponent<TutorialDemoPopup>()) return popup;
    return nullptr;
}

bool HexGame::IsTutorialLevel1() {
    return FindTutorial<TutorialPanel_1>() != nullptr;
}

bool HexGame::IsTutorialLevel1ByStepIndex(int stepIndex) {
    const TutorialPanel_1* panel = FindTutorial<TutorialPanel_1>();
    return panel != nullptr && panel->tutorialIndex == stepIndex;
}

Vector2Int HexGame::TutorialTargetCell(int stepIndex) {
    const auto& cells = TutorialPanel_1::kTutorialVector2IntArr;
    // A step outside the table gives a default cell and no error, so callers have to pass a valid
    // step if the cell matters.
    if (stepIndex < 0 || stepIndex >= static_cast<int>(cells.size())) return {};
    return cells[static_cast<std::size_t>(stepIndex)];
}

void HexGame::InitTutorial(int stepIndex) {
    if (TutorialPanel_1* panel = FindTutorial<TutorialPanel_1>()) panel->InitTutorial(stepIndex);
}

bool HexGame::IsHammerTutorial() {
    return FindTutorial<TutorialHammer>() != nullptr;
}
bool HexGame::IsMoverTutorial() {
    return FindTutorial<TutorialMover>() != nullptr;
}

bool HexGame::IsMoverTutorialByStep(int stepIndex) {
    const TutorialMover* mover = FindTutorial<TutorialMover>();
    return mover != nullptr && mover->tutorialIndex == stepIndex;
}

bool HexGame::IsTutorialMoverByStepIndex(int stepIndex) {
    return IsMoverTutorialByStep(stepIndex);
}

// ---- Opening the tutorials

Task HexGame::AsyncShowTutorialLevel_1() {
    // -1 stands for no prop to give. AsyncShowOverlay also takes a negative value as the sign of
    // the level 1 tutorial and reports its start.
    Task show = AsyncShowOverlay("TutorialPanel_1", -1);
    co_await show;
}
Task HexGame::AsyncShowTutorialHammer() {
    // The prop type is passed along so that a player without this prop is given one to practise
    // with.
    Task show = AsyncShowOverlay("TutorialHammer", static_cast<int>(PropType::Hammer));
    co_await show;
}
Task HexGame::AsyncShowTutorialMover() {
    Task show = AsyncShowOverlay("TutorialMover", static_cast<int>(PropType::Mover));
    co_await show;
}
Task HexGame::AsyncShowTutorialRefresher() {
    Task show = AsyncShowOverlay("TutorialRefresher", static_cast<int>(PropType::Refresher));
    co_await show;
}

Task HexGame::AsyncShowOverlay(const char* alias, int givePropType) {
    WaitSeconds settle{kTutorialDelaySeconds};
    co_await settle;
    ResCache* res = ResCache::Instance();
    if (res == nullptr) co_return;
    AAItemPtr item = res->AsyncLoadAAItem(alias);
    auto loaded = WaitUntil{[item] { return item->isOk; }};
    co_await loaded;
    // The item only signals the end of the load; the template itself is taken from ResCache on the
    // next line.
    AAItemPool::Put(item);
    auto tmpl = res->SyncGetRes<const Template>(alias);
    Node* under = mObjInfoLayer.Get();
    if (tmpl == nullptr || under == nullptr) co_return;
    // Tested before the gift below, so a board that cannot show the tutorial gives no prop away.
    if (!BoardFitsTutorial(alias)) {
        MyLog::Info(std::string("HexGame: the board lacks the cells of ") + alias +
                    "; the level plays without it");
        co_return;
    }
    if (givePropType >= 0) {
        const auto type = static_cast<PropType>(givePropType);
        DataMgr* data = DataMgr::Instance;
        // One prop is added only when the player has none: a count of 0 becomes 1, a count of 2
        // stays 2.
        if (data != nullptr && data->GetPropCount(type) <= 0) {
            data->AddProp(type, 1);
            ExecutePropChangedEvent();
        }
    }
    Node& node = Instantiate(*tmpl, under);
    TutorialOverlay* overlay = node.GetComponent<TutorialOverlay>();
    if (overlay == nullptr) co_return;
    // The overlay is tied to this game before its first step is set up, so that step can already
    // use it.
    overlay->Bind(*this);
    overlay->InitTutorial(0);
    if (givePropType < 0) SSReport::StartTutorialLevel1();
}

bool HexGame::BoardFitsTutorial(const char* alias) const {
    const HexLevel* level = mLevel.Get();
    if (level == nullptr) return false;
    // A cell fits if the level has ground there; a heap is tested separately, as ground may be
    // empty.
    const auto cell = [&](Vector2Int c) { return level->GetHexGround(c) != nullptr; };
    const auto heap = [&](Vector2Int c) { return level->GetHexHeap(c.x, c.y) != nullptr; };
    const std::string name = alias;
    if (name == "TutorialPanel_1") {
        // Every cell of the table must exist and be empty; a single missing or occupied one drops
        // the tutorial.
        return std::all_of(TutorialPanel_1::kTutorialVector2IntArr.begin(),
                           TutorialPanel_1::kTutorialVector2IntArr.end(),
                           [&](Vector2Int c) { return cell(c) && !heap(c); });
    }
    if (name == "TutorialHammer") return heap(TutorialHammer::sHammerTutorialPos);
    if (name == "TutorialMover") {
        // The mover needs a heap to pick up at the start cell and an existing, empty cell to put
        // it on.
        return heap(TutorialMover::sBeginPos) && cell(TutorialMover::sEndPos) &&
               !heap(TutorialMover::sEndPos);
    }
    return true;  // the refresher's points at the row only
}

Task HexGame::AsyncShowTutorialBrick() {
    Task show = AsyncShowDemo("brick_world", "TutorialBrick", TutorialDemo::BrickLayer());
    co_await show;
}
Task HexGame::AsyncShowTutorialFrozen() {
    Task show = AsyncShowDemo("frozen_world", "TutorialFrozen", TutorialDemo::FrozenLayer());
    co_await show;
}

Task HexGame::AsyncShowDemo(const char* worldAlias, const char* popupAlias, int layer) {
    ResCache* res = ResCache::Instance();
    if (res == nullptr) co_return;
    AAItemPtr item = res->AsyncLoadAAItem(worldAlias);
    auto loaded = WaitUntil{[item] { return item->isOk; }};
    co_await loaded;
    AAItemPool::Put(item);
    auto worldTemplate = res->SyncGetRes<const Template>(worldAlias);
    if (worldTemplate == nullptr) co_return;
    // Away from the board, on its own layer, which the board's camera does not draw.
    if (App* app = App::Instance(); app != nullptr && app->mGameCamera.Get() != nullptr)
        app->mGameCamera->cullingMask &= ~Layers::MaskOf(layer);
    // One demo world exists at a time; an earlier one is removed before the new one is made.
    if (Node* old = mDemoWorld.Get()) old->Destroy();
    // The world hangs under this controller's node, while the popup made later goes under the
    // display.
    Node& world = Instantiate(*worldTemplate, &GetNode());
    world.SetPosition(kDemoWorldPosition);
    mDemoWorld = world.Handle();

    WaitSeconds before{kDemoPopupDelaySeconds};
    co_await before;
    AAItemPtr popupItem = res->AsyncLoadAAItem(popupAlias);
    auto popupLoaded = WaitUntil{[popupItem] { return popupItem->isOk; }};
    co_await popupLoaded;
    AAItemPool::Put(popupItem);
    auto popupTemplate = res->SyncGetRes<const Template>(popupAlias);
    Node* under = mObjInfoLayer.Get();
    // Read again after the waits: the world or the display may have gone meanwhile, and a popup
    // without its world is not made.
    Node* shown = mDemoWorld.Get();
    if (popupTemplate == nullptr || under == nullptr || shown == nullptr) co_return;
    Node& popupNode = Instantiate(*popupTemplate, under);
    if (TutorialDemoPopup* popup = popupNode.GetComponent<TutorialDemoPopup>())
        popup->SetWorld(*shown);
}

bool HexGame::BoardBusy() const {
    const HexLevel* level = mLevel.Get();
    if (level == nullptr) return false;
    const HexLevelModel& model = level->Model();
    // The board is at rest only when all three are false: the model is not busy, nothing moves,
    // and the level is not presenting a step.
    return model.IsBusy() || model.IsMoving() || level->IsPresentingStep();
}

bool HexGame::CanUseProps() const {
    const HexLevel* level = mLevel.Get();
    // mPropPanel turns empty once an opened prop panel destroys its node, and that is what allows
    // the next prop. Nothing else has to be reset.
    if (!mStarted || level == nullptr || mPropPanel.Get() != nullptr) return false;
    const LevelProgress& p = level->Model().Progress();
    return !p.gameWin && !p.gameFailed && !p.reviving && !BoardBusy();
}

// The refresher works at once and is paid for here. The hammer and the mover only open a panel,
// and no prop is taken in this method. False means that nothing was used or opened.
bool HexGame::ReadyUseProp(PropType propType) {
    HexLevel* level = mLevel.Get();
    const char* alias = nullptr;
    switch (propType) {
        case PropType::Refresher:
            if (level == nullptr) return false;
            // The row is renewed first; then the prop is taken and saved, the change is announced
            // and the tutorial hook is called last, so the hook sees the finished state.
            level->ReGenSelectorHeaps();
            if (DataMgr* data = DataMgr::Instance) {
                data->MinusProp(PropType::Refresher);
                data->Save();
            }
            ExecutePropChangedEvent();
            if (mPropTutorial.onPropUsed) mPropTutorial.onPropUsed(PropType::Refresher);
            return true;
        case PropType::Hammer:
            alias = "HammerUse";
            break;
        case PropType::Mover:
            alias = "MoverUse";
            break;
        default:
            // Raise throws, so alias is set whenever the code below the switch is reached.
            Raise("===> error propType:" + std::to_string(static_cast<int>(propType)));
    }
    Node* display = mObjInfoLayer.Get();
    ResCache* res = ResCache::Instance();
    if (level == nullptr || display == nullptr || res == nullptr || mPropPanel.Get() != nullptr)
        return false;
    std::shared_ptr<const Template> panel = res->SyncGetRes<const Template>(alias);
    if (panel == nullptr) {
        MyLog::Error(std::string("====> no template ") + alias);
        return false;
    }
    Node& node = Instantiate(*panel, display);
    // Stored before the display moves out and the tutorial hook runs, so CanUseProps already
    // refuses a second prop by then.
    mPropPanel = node.Handle();
    if (HexInfoLayer* info = mInfoLayer.Get()) info->MoveOutScreen();
    if (mPropTutorial.onPanelOpened) mPropTutorial.onPanelOpened(propType, node);
    return true;
}

// ---- Skins -------------------------------------------------------------------------------------

void HexGame::OnUpdateHexSkin() {
    const int index = DataMgr::Instance != nullptr ? DataMgr::Instance->GetSkinHexIndex() : 0;
    // The index is read now and passed by value, so this load keeps to the skin chosen at the time
    // of the event.
    StartTask(AsyncUpdateHexSkin(index));
}

void HexGame::OnUpdateBgSkin() {
    if (HexLevel* level = mLevel.Get()) level->UpdateBg();
}

Task HexGame::AsyncUpdateHexSkin(int hexSkinIndex) {
    ManualCache* manual = ManualCache::Instance();
    if (manual == nullptr) co_return;
    AAItemPtr item = manual->AsyncLoadHexSkinAAItem(hexSkinIndex);
    if (DataMgr::Instance != nullptr && DataMgr::Instance->IsExpressionSkin()) {
        AAItemPtr faces = manual->AsyncLoadExpressionTextures();
        auto facesLoaded = WaitUntil{[faces] { return faces->isOk; }};
        co_await facesLoaded;
        AAItemPool::Put(faces);
    }
    auto skinLoaded = WaitUntil{[item] { return item->isOk; }};
    co_await skinLoaded;
    // The old templates stay in use until the new skin has loaded, and also when the result has
    // the wrong type; StartGame, in contrast, empties the dictionary first.
    if (auto dict = item->res.As<HexPrefabDict>()) mHexPrefabDict = *dict;
    // Comes after the swap, so templates the level asks for through GetHexPrefab are those of the
    // new skin.
    if (HexLevel* level = mLevel.Get()) level->UpdateHexSkin();
    AAItemPool::Put(item);
}

// ---- ILevelHost
// ----------------------------------------------------------------------------------

bool HexGame::IsExpressionSkin() {
    return DataMgr::Instance != nullptr && DataMgr::Instance->IsExpressionSkin();
}
bool HexGame::IsHexagonNum() {
    // Without DataMgr the number settings count as switched on, here and in CanShowHexNum, while
    // the expression skin counts as off and the background index is 0.
    return DataMgr::Instance == nullptr || DataMgr::Instance->IsHexagonNum();
}
bool HexGame::CanShowHexNum() {
    return DataMgr::Instance == nullptr || DataMgr::Instance->CanShowHexNum();
}
int HexGame::GetSkinBgIndex() {
    return DataMgr::Instance != nullptr ? DataMgr::Instance->GetSkinBgIndex() : 0;
}

TutorialFlags HexGame::GetTutorialFlags() {
    // The flags are filled by position: level 1, hammer, mover, refresher. A change to the order
    // of the struct's fields has to be made here too.
    return TutorialFlags{
        TempLocalData::HasFinishTutorialLevel_1(), TempLocalData::HasFinishTutorialHammer(),
        TempLocalData::HasFinishTutorialMover(), TempLocalData::HasFinishTutorialRefresher()};
}

ITextResources& HexGame::TextResources() {
    return Texts();
}

ValueConfig& HexGame::GetValueConfig() {
    // The values are copied from ResCache on the first call and kept for this controller's
    // lifetime, so later changes in the cache do not reach a running level.
    if (!mValueConfigLoaded) {
        if (ResCache* res = ResCache::Instance()) mValueConfig = res->Values();
        mValueConfigLoaded = true;
    }
    return mValueConfig;
}

IKeyValueStore& HexGame::Prefs() {
    return Store();
}
IUniformRandom& HexGame::Random() {
    return Rand();
}

ILevelHost::RulesSlot HexGame::RulesStateSlot() {
    const auto* launcher = dynamic_cast<const GameLevelLauncher*>(App::LevelLauncher());
    // A launcher of another type, or none at all, makes the cast give null, and the level then
    // gets no slot.
    return launcher != nullptr ? launcher->RulesStateSlot() : nullptr;
}

void HexGame::AsyncLoadPrefab(const std::string& alias,
                              std::function<void(std::shared_ptr<const Template>)> done) {
    // The callback is handed on to the cache. With no cache it is not called at all, so a caller
    // must not rely on it to make progress; the same holds for AsyncLoadMat.
    if (ResCache* res = ResCache::Instance()) res->AsyncLoadPrefab(alias, std::move(done));
}

void HexGame::AsyncLoadMat(const std::string& alias,
                           std::function<void(std::shared_ptr<Material>)> done) {
    if (ResCache* res = ResCache::Instance()) res->AsyncLoadMat(alias, std::move(done));
}

void HexGame::Vibrate() {
    MyPlatformUtils::Vibrate();
}

Node* HexGame::GetGameCamera() {
    App* app = App::Instance();
    Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
    return camera != nullptr ? &camera->GetNode() : nullptr;
}

std::array<glm::vec3, 3> HexGame::GetSelectorWorldPositions() {
    std::array<glm::vec3, 3> out{};
    // The three positions are in selector order. Without a display they all stay at the origin.
    if (HexInfoLayer* info = mInfoLayer.Get())
        for (int i = 0; i < 3; ++i) out[static_cast<std::size_t>(i)] = info->GetWorldPos(i);
    return out;
}

glm::vec3 HexGame::GetSelectorFromWorldPosition() {
    HexInfoLayer* info = mInfoLayer.Get();
    return info != nullptr ? info->GetSelectorFromWorldPos() : glm::vec3(0.0f);
}

glm::vec3 HexGame::GetPackBoomWorldPosition() {
    HexInfoLayer* info = mInfoLayer.Get();
    return info != nullptr ? info->GetBoomWorldPos() : glm::vec3(0.0f);
}

bool HexGame::GetBoardFreeArea(const TargetInfo& target, BoardFreeArea& out) {
    HexInfoLayer* info = mInfoLayer.Get();
    // False also covers a missing display; out is then left untouched, so the caller may read it
    // only after true.
    return info != nullptr && info->GetBoardFreeArea(target, out);
}

void HexGame::PlaceSelectorRow(float screenY) {
    if (HexInfoLayer* info = mInfoLayer.Get()) info->PlaceSelectorRow(screenY);
}

void HexGame::UpdateTargetInfo() {
    if (HexInfoLayer* info = mInfoLayer.Get()) info->UpdateTargetInfo();
}

void HexGame::PlayEffect1(const glm::vec3& worldPosition) {
    if (HexInfoLayer* info = mInfoLayer.Get()) info->PlayEffect1(worldPosition);
}

void HexGame::PlayEffect2(const glm::vec3& worldPosition) {
    if (HexInfoLayer* info = mInfoLayer.Get()) info->PlayEffect2(worldPosition);
}

void HexGame::PlayRainbowMoveAnim(int value, const glm::vec3& worldPosition) {
    if (HexInfoLayer* info = mInfoLayer.Get()) info->PlayRainbowMoveAnim(value, worldPosition);
}

DangerBreathe* HexGame::GetDangerBreath() {
    HexInfoLayer* info = mInfoLayer.Get();
    // Null both without a display and when the display's own handle is empty, so callers have to
    // test the result.
    return info != nullptr ? info->m_DangerBreath.Get() : nullptr;
}

// ---- IBoardInputHost
// -----------------------------------------------------------------------------

int HexGame::GetLevel() {
    return curLevel;
}

void HexGame::TrackUserWatchVideo() {
    // Feeds the same record from which StartGame works out the difficulty, so a video watched now
    // can count in a later verdict. Without a record nothing is tracked.
    if (DontDestroy::sDifficuleInfo.has_value())
        DontDestroy::sDifficuleInfo->TrackUserWatchVideo(DontDestroy::sDebug);
}

void HexGame::Tips(const std::string& msg) {
    // Without the toast service the message is dropped silently.
    if (ToastUtils* toast = ToastUtils::Instance()) toast->Tips(msg);
}

}  // namespace hex
