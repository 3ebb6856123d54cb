#include "tests/services/app/AppTestBed.h"

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/RectTransform.h"
#include "services/app/App.h"
#include "services/app/AppDialogViews.h"
#include "services/app/DontDestroy.h"
#include "services/app/PendingRankAward.h"
#include "services/data/GameData.h"
#include "services/data/TempLocalData.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/res/AAItem.h"
#include "services/res/ResCache.h"
#include "services/utils/MyTimeUtils.h"

namespace hex::testing {

namespace {

// The leaderboard award dialog of the tests: records what it was given.
class TestRankAward : public Component, public IRankAwardView {
public:
    // The template builds this component without access to the running fixture, so the record goes
    // to a static list.
    void InitRandAward(const std::optional<RankAwardVO>& dayVO,
                       const std::optional<RankAwardVO>& weekVO) override {
        AppFixture::sRankAwardInits.emplace_back(dayVO, weekVO);
    }
};

// The leaderboard dialog of the tests: records the tab it was opened on.
class TestRankDialog : public Component, public IRankDialogView {
public:
    void InitTab(int tabIndex) override { AppFixture::sRankDialogTabs.push_back(tabIndex); }
};

// The screens App opens by alias that these tests stand in for with empty templates.
constexpr const char* kPlainScreens[] = {
    "LoginAwardDialog",      "SkinPanel",          "SettingPanel", "YXQDialog", "SubscribeDialog",
    "SubscribeRejectDialog", "InviteFriendDialog", "PauseDialog",
};

// Used for both the catalogue entry and the template registration, which keeps the two equal:
// "SkinPanel" gives "Assets/Prefabs/SkinPanel.prefab" in each.
std::string ScreenKey(std::string_view alias) {
    return "Assets/Prefabs/" + std::string(alias) + ".prefab";
}

void EmptyTemplate(Node& root) {
    RectTransform::Of(root);
}

// copy_file does not make missing folders, so the target's parent is created first.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

// Only files and static state are prepared here; harness and session stay null until
// CreateSession, so H() and Session() must not be used before it. mDir is declared ahead of the
// two paths because they are derived from it.
AppFixture::AppFixture() : mDataDir(mDir.Path() / "data"), mPrefsFile(mDir.Path() / "prefs.db") {
    MyLog::SetStderrEnabled(false);
    const std::filesystem::path fixtures = HEX_FIXTURES_DIR;
    const std::filesystem::path source = HEX_SOURCE_DIR;
    CopyFile(fixtures / "cfgs/value.json", mDataDir / "cfgs/value.json");
    CopyFile(fixtures / "cfgs/resManual.json", mDataDir / "cfgs/resManual.json");
    CopyFile(source / "data/cfgs/skins.json", mDataDir / "cfgs/skins.json");
    CopyFile(source / "data/texts/privacy.txt", mDataDir / "texts/privacy.txt");
    CopyFile(source / "data/texts/agreement.txt", mDataDir / "texts/agreement.txt");

    // Every alias of the preload list, so that start-up loads cleanly, and the two test dialogs.
    nlohmann::ordered_json catalogue;
    // The branches must match those in RegisterTestTemplates. For example, "bg_0" becomes
    // "Assets/Materials/bg_0.mat", the very key the material is registered under there.
    for (const std::string& alias : ResCache::PreloadList(0)) {
        if (alias == "HomePanel") {
            catalogue[alias] = "Assets/Prefabs/HomePanel.prefab";
        } else if (alias.starts_with("base_")) {
            catalogue[alias] = "Assets/Prefabs/Hex/" + alias + ".prefab";
        } else if (alias.starts_with("bg_")) {
            catalogue[alias] = "Assets/Materials/" + alias + ".mat";
        } else {
            catalogue[alias] = "Assets/Prefabs/" + alias + ".prefab";
        }
    }
    for (const char* alias : kPlainScreens) catalogue[alias] = ScreenKey(alias);
    catalogue["rk_Award"] = kRankAwardKey;
    catalogue["RankDialog"] = ScreenKey("RankDialog");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a session can read it.
    std::ofstream(mDataDir / "cfgs/resQueue.json") << catalogue.dump(2);

    MyTimeUtils::SetClock([] { return LocalMs(2024, 3, 14, 9, 30); });
    ResetShell();
}

AppFixture::~AppFixture() {
    // The session goes first, so that its closing save still runs under the fixed clock, which is
    // given up last.
    Shutdown();
    ResetShell();
    MyTimeUtils::SetClock({});
}

// Called from the constructor and destructor but not from CreateSession, so dialog records from an
// earlier launch in the same test are still there after a relaunch.
void AppFixture::ResetShell() {
    TemplateRegistry::Clear();
    AAItemPool::Clear();
    BackStack::Clear();
    DontDestroy::ResetStatics();
    PendingRankAward::Clear();
    App::SetLevelLauncher(nullptr);
    MyPlatformUtils::SetPlayerHooks({});
    MyLog::SetDebugMode(false);
    sRankAwardInits.clear();
    sRankDialogTabs.clear();
}

void AppFixture::RegisterTestTemplates() {
    for (const std::string& alias : ResCache::PreloadList(0)) {
        // Backgrounds are materials, not node trees, so they get no template; bg_0 is registered
        // as an asset below.
        if (alias.starts_with("bg_")) continue;
        const std::string key = alias.starts_with("base_")
                                    ? "Assets/Prefabs/Hex/" + alias + ".prefab"
                                    : "Assets/Prefabs/" + alias + ".prefab";
        TemplateRegistry::Register(key, &EmptyTemplate);
    }
    mHarness->Assets().RegisterObject("Assets/Materials/bg_0.mat", std::make_shared<Material>());
    for (const char* alias : kPlainScreens)
        TemplateRegistry::Register(ScreenKey(alias), &EmptyTemplate);
    TemplateRegistry::Register(ScreenKey("RankDialog"), [](Node& root) {
        RectTransform::Of(root);
        root.AddComponent<TestRankDialog>();
    });
    TemplateRegistry::Register(kRankAwardKey, [](Node& root) {
        RectTransform::Of(root);
        root.AddComponent<TestRankAward>();
    });
}

void AppFixture::CreateSession(const std::function<void(GameSession::Options&)>& tweak) {
    // Ending the previous run first lets it save before the new session opens the same preference
    // file.
    Shutdown();
    mHarness = std::make_unique<Harness>();
    GameSession::Options options;
    options.dataDir = mDataDir;
    options.prefsFile = mPrefsFile;
    options.synthesiseSounds = false;
    options.language = Language::Chinese;  // whatever the machine's locale
    // Applied after the defaults, so a test can override each of them.
    if (tweak) tweak(options);
    mSession = std::make_unique<GameSession>(mHarness->Loop(), mHarness->Assets(), options);
    RegisterTestTemplates();
    // Set on each launch, because Shutdown has just cleared it.
    App::SetLevelLauncher(&mLauncher);
}

void AppFixture::Shutdown() {
    // The session was built on the harness's loop and assets, so it must be destroyed before them.
    // A second call finds both pointers empty and does no harm.
    mSession.reset();
    mHarness.reset();
    App::SetLevelLauncher(nullptr);
}

bool AppFixture::StepUntil(const std::function<bool()>& done, double maxSeconds) {
    const double until = mHarness->Now() + maxSeconds;
    // The condition is tested before the time limit, so one that already holds costs no frame and
    // one that comes true on the last frame still counts.
    while (!done()) {
        if (mHarness->Now() >= until) return false;
        mHarness->StepFrames(1);
    }
    return true;
}

bool AppFixture::StepUntilMainScene(double maxSeconds) {
    return StepUntil([] { return App::Instance() != nullptr; }, maxSeconds);
}

void AppFixture::SeedReturningPlayer(int level, int coins) {
    // Call this before Launch: the store is local and is gone on return, so the session later
    // opens the file on its own.
    PrefStore store(mPrefsFile);
    GameData data;
    data.level = level;
    data.coin = coins;
    data.CheckSkinData();
    store.SetString("gamedata", data.ToJsonString());
    store.SetInt(TempLocalData::kLocalDataVersion, 5);
    store.SetInt(TempLocalData::kFinishTutorialLevel_1, 1);
}

Node* AppFixture::PanelChild(const char* name) {
    App* app = App::Instance();
    Node* parent = app != nullptr ? app->mRTPanelParent.Get() : nullptr;
    return parent != nullptr ? parent->Find(name) : nullptr;
}

Node* AppFixture::DialogChild(const char* name) {
    App* app = App::Instance();
    Node* parent = app != nullptr ? app->mRTDialogParent.Get() : nullptr;
    return parent != nullptr ? parent->Find(name) : nullptr;
}

// Zero also means that there is no App or no dialog parent yet, so compare counts only once the
// main scene is up.
std::size_t AppFixture::DialogCount() {
    App* app = App::Instance();
    Node* parent = app != nullptr ? app->mRTDialogParent.Get() : nullptr;
    return parent != nullptr ? parent->ChildCount() : 0;
}

}  // namespace hex::testing
