// The app from its first frame: start-up screen, persistent root, login, the main scene, the
// first level of a new player or the home screen and its one pop-up of a returning player, and
// the app leaving the foreground or being closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "level/LevelData.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/app/GlobalLoading.h"
#include "services/app/LoadingUI.h"
#include "services/app/PendingRankAward.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/data/GameData.h"
#include "services/data/TempLocalData.h"
#include "services/events/EventMgr.h"
#include "services/events/Signal.h"
#include "tests/services/app/AppTestBed.h"
#include "tests/services/platform/RecordingAndroidBridge.h"

namespace hex::testing {
namespace {

class AppBoot : public AppFixture {
protected:
    bool Launched() const { return !mLauncher.launches.empty(); }

    void RemovePrefs() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            std::filesystem::remove(mPrefsFile.string() + suffix, ec);
        }
    }

    void CountEnterBackground() {
        auto counter = std::make_shared<int>(0);
        mBackgroundCount = counter;
        EventMgr::Instance->GameEnterBackgroundEvent.Add([counter] { ++*counter; });
    }
    int BackgroundEvents() const { return mBackgroundCount ? *mBackgroundCount : 0; }

    std::shared_ptr<int> mBackgroundCount;
};

TEST_F(AppBoot, FirstLaunchGoesFromTheStartUpScreenStraightIntoLevelOne) {
    Launch();
    ASSERT_NE(H().Find("Loading"), nullptr);  // the start-up screen is up from the first frame

    ASSERT_TRUE(StepUntil([&] { return Launched(); }));
    // The persistent root is made only after two seconds of the start-up screen.
    EXPECT_GE(H().Now(), LoadingUI::kRootDelaySeconds);
    ASSERT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_EQ(mLauncher.launches[0].level, 1);
    EXPECT_FALSE(mLauncher.launches[0].resetGame);

    EXPECT_EQ(Session().Prefs().GetInt(TempLocalData::kLocalDataVersion), 1);
    EXPECT_TRUE(DontDestroy::sPlayerInfo.localIsNewUser);
    EXPECT_TRUE(DontDestroy::sPlayerInfo.isNewUser);
    EXPECT_EQ(H().Find("Loading"), nullptr);  // the first scene went with the switch
    ASSERT_NE(H().Find(DontDestroy::kObjectName), nullptr);

    // No home screen and no pop-up, not even later.
    H().StepSeconds(2.0);
    EXPECT_EQ(PanelChild("HomePanel"), nullptr);
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_FALSE(App::Instance()->PopLogicRan());
    EXPECT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
}

TEST_F(AppBoot, ClosingTheWindowMidLevelSavesThePlayerAndTheLevel) {
    Launch();
    ASSERT_TRUE(StepUntil([&] { return Launched(); }));
    CountEnterBackground();  // the level controller saves the level in progress on this event
    DataMgr::Instance->AddCoin(30);

    Session().Quit();
    EXPECT_TRUE(H().Loop().QuitRequested());
    EXPECT_EQ(BackgroundEvents(), 1);
    EXPECT_EQ(Session().Prefs().GetInt(TempLocalData::kLocalDataVersion), 2);
    GameData stored;
    std::string error;
    ASSERT_TRUE(GameData::Parse(Session().Prefs().GetString("gamedata"), stored, error)) << error;
    EXPECT_EQ(stored.coin, 30);

    // Tearing the run down afterwards saves nothing more.
    Shutdown();
    EXPECT_EQ(BackgroundEvents(), 1);
    EXPECT_EQ(PrefStore(mPrefsFile).GetInt(TempLocalData::kLocalDataVersion), 2);

    // The next launch is no longer the device's first.
    Launch();
    ASSERT_TRUE(StepUntil([&] { return DontDestroy::Instance() != nullptr; }));
    EXPECT_FALSE(DontDestroy::sPlayerInfo.localIsNewUser);
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 30);
    EXPECT_EQ(Session().Prefs().GetInt(TempLocalData::kLocalDataVersion), 2);
}

// A game-world component that keeps a subscription to the event hub until it is disabled, as
// the level controller does.
class HubListener : public Component {
public:
    static inline bool sHubAliveOnDisable = false;

protected:
    void OnEnable() override {
        mConnection = Subscribe(EventMgr::Instance->GameEnterBackgroundEvent, [] {});
    }
    void OnDisable() override {
        sHubAliveOnDisable = EventMgr::Instance != nullptr;
        mConnection.Reset();
    }

private:
    ScopedConnection mConnection;
};

TEST_F(AppBoot, TheGameWorldGoesBeforeThePersistentRootItListensTo) {
    Launch();
    ASSERT_TRUE(StepUntilMainScene());
    H().GetScene().CreateNode("GameWorld")->AddComponent<HubListener>();
    H().StepFrames(1);
    HubListener::sHubAliveOnDisable = false;
    Shutdown();
    EXPECT_TRUE(HubListener::sHubAliveOnDisable);
}

TEST_F(AppBoot, ReturningPlayerSeesHomeAndAtMostOnePopUpHalfASecondLater) {
    struct Case {
        const char* name;
        int level;
        int coins;
        bool rankAward;
        const char* dialog;  // nullptr: none
    };
    const Case cases[] = {
        {"level 5, no coins", 5, 0, false, nullptr},
        {"level 6, 999 coins", 6, 999, false, "LoginAwardDialog"},
        {"level 6, 1000 coins", 6, 1000, false, nullptr},
        {"a leaderboard award wins over the login award", 6, 999, true, "rk_Award"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shutdown();
        RemovePrefs();
        SeedReturningPlayer(c.level, c.coins);
        mLauncher.launches.clear();
        sRankAwardInits.clear();
        CreateSession();
        RankAwardVO day;
        day.value = 1;
        day.rank = 3;
        if (c.rankAward) PendingRankAward::sDayAwardVO = day;
        Start();

        ASSERT_TRUE(StepUntilMainScene());
        const double opened = H().Now();
        App& app = *App::Instance();
        H().StepFrames(1);
        EXPECT_NE(PanelChild("HomePanel"), nullptr);
        EXPECT_FALSE(app.m_GlobalLoading->GetNode().ActiveSelf());  // home hides the overlay

        // Nothing before half a second.
        H().StepSeconds(0.5 - 2.0 / 60.0);
        EXPECT_FALSE(app.PopLogicRan());
        EXPECT_EQ(DialogCount(), 0u);
        H().StepFrames(3);
        EXPECT_TRUE(app.PopLogicRan());
        EXPECT_NEAR(H().Now() - opened, 0.5, 2.0 / 60.0);

        if (c.dialog == nullptr) {
            EXPECT_EQ(DialogCount(), 0u);
        } else {
            EXPECT_EQ(DialogCount(), 1u);
            EXPECT_NE(DialogChild(c.dialog), nullptr);
        }
        if (c.rankAward) {
            ASSERT_EQ(sRankAwardInits.size(), 1u);
            EXPECT_EQ(sRankAwardInits[0].first, day);
            EXPECT_FALSE(sRankAwardInits[0].second.has_value());
            EXPECT_FALSE(PendingRankAward::ShouldOpenRankAward());  // shown once, then cleared
        }

        // Going home again later (from a level) runs no pop-up logic.
        const std::size_t dialogs = DialogCount();
        app.LoadHome();
        H().StepSeconds(1.0);
        EXPECT_EQ(DialogCount(), dialogs);
        EXPECT_TRUE(mLauncher.launches.empty());
        EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
    }
}

TEST_F(AppBoot, ALevelThatCannotStartSendsTheNewPlayerHomeWithAMessage) {
    Launch();
    ASSERT_TRUE(StepUntil([&] { return Launched(); }));
    EXPECT_EQ(PanelChild("HomePanel"), nullptr);
    App::Instance()->OnLevelCannotStart(1, "heap on (5, 5) which is not a cell of the level");
    ASSERT_TRUE(StepUntil([&] { return PanelChild("HomePanel") != nullptr; }));
    ASSERT_NE(ToastUtils::Instance(), nullptr);
    EXPECT_EQ(ToastUtils::Instance()->Text(), App::kLevelCannotStartTips);
    EXPECT_TRUE(ToastUtils::Instance()->bAniming);
    EXPECT_TRUE(H().LogContains("====> level 1 cannot start: heap on (5, 5)"));
    // The level numbers every launch gets stay within the bound.
    App::Instance()->LoadLevel(2147483647);
    EXPECT_EQ(mLauncher.launches.back().level, kMaxVirtualLevel);
}

TEST_F(AppBoot, BackgroundBeforeTheLoginSavesNothingButTellsTheCompanion) {
    RecordingAndroidBridge bridge;
    ResCache::LoginCallback login;
    Launch([&](GameSession::Options& options) {
        options.bridge = &bridge;
        options.platformLogin = [&login](ResCache::LoginCallback callback) {
            login = std::move(callback);
        };
    });
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(login); }));
    CountEnterBackground();

    Session().EnterBackground();
    EXPECT_EQ(bridge.CountCalls("OnIntoGameBackground"), 1u);
    EXPECT_FALSE(Session().Prefs().HasKey("gamedata"));
    EXPECT_EQ(Session().Prefs().GetInt(TempLocalData::kLocalDataVersion), 1);  // the first start
    EXPECT_EQ(BackgroundEvents(), 0);
    Session().EnterForeground();
    EXPECT_EQ(bridge.CountCalls("OnBackGameForeground"), 1u);

    // Once the login has completed, the background saves and the level hears of it.
    login(true);
    ASSERT_TRUE(StepUntilMainScene());
    Session().EnterBackground();
    EXPECT_EQ(bridge.CountCalls("OnIntoGameBackground"), 2u);
    EXPECT_TRUE(Session().Prefs().HasKey("gamedata"));
    EXPECT_EQ(Session().Prefs().GetInt(TempLocalData::kLocalDataVersion), 2);
    EXPECT_EQ(BackgroundEvents(), 1);
    Shutdown();  // while the bridge still lives
}

TEST_F(AppBoot, TheCompanionsSaveMessageMakesTheDataSavableBeforeTheLogin) {
    RecordingAndroidBridge bridge;
    ResCache::LoginCallback login;
    Launch([&](GameSession::Options& options) {
        options.bridge = &bridge;
        options.platformLogin = [&login](ResCache::LoginCallback callback) {
            login = std::move(callback);
        };
    });
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(login); }));
    CountEnterBackground();

    EXPECT_TRUE(DontDestroy::SendMessage("DontDestroy", "AndroidSaveCallback", "whatever"));
    EXPECT_TRUE(DontDestroy::Instance()->gameDataReady);
    EXPECT_TRUE(Session().Prefs().HasKey("gamedata"));
    EXPECT_EQ(Session().Prefs().GetInt(TempLocalData::kLocalDataVersion), 2);
    EXPECT_EQ(BackgroundEvents(), 1);
    EXPECT_EQ(bridge.CountCalls("OnIntoGameBackground"), 1u);
    Shutdown();
}

// A damaged or missing data file is named, by its file, in one error line, and the app still
// gets past the start-up screen into the game.
TEST_F(AppBoot, DamagedDataFilesAreNamedOnceAndTheAppStillStarts) {
    std::ofstream(mDataDir / "cfgs/value.json") << "{broken";
    std::ofstream(mDataDir / "cfgs/resManual.json") << "[1, 2";
    Launch();
    ASSERT_TRUE(StepUntil([&] { return Launched(); }));
    auto linesNaming = [&](const std::string& file) {
        int n = 0;
        for (const std::string& line : H().ErrorLines())
            if (line.find(file) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(linesNaming((mDataDir / "cfgs/value.json").string()), 1);
    EXPECT_EQ(linesNaming((mDataDir / "cfgs/resManual.json").string()), 1);
    EXPECT_EQ(H().ErrorLines().size(), 2u) << H().ErrorLines().back();
}

}  // namespace
}  // namespace hex::testing
