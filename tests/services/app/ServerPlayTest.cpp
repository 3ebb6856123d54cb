// The game against our own server over loopback: with a server address and the platform that
// talks to one, start-up logs in with the player's code, the record goes up as the app goes to
// the background, a won level is posted with the session, and another machine with the same
// code gets the newer record at its login.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "engine/http/HttpClient.h"
#include "server/GameServer.h"
#include "server/Secrets.h"
#include "server/Storage.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/app/PendingRankAward.h"
#include "services/data/DataMgr.h"
#include "services/data/PlayerInfo.h"
#include "services/data/TempLocalData.h"
#include "services/res/ResCache.h"
#include "services/server/MyHttp.h"
#include "tests/services/app/AppTestBed.h"

namespace hex::testing {
namespace {

class ServerPlay : public AppFixture {
protected:
    void SetUp() override {
        mStorage = hexserver::OpenStorage("sqlite:" + (mDir.Path() / "server.db").string());
        hexserver::ServerOptions options;
        options.port = 0;
        options.loginPerSecond = 0;
        options.ratePerSecond = 0;
        options.threads = 4;
        options.clock = [this] { return mServerNowMs.load(); };
        mServer = std::make_unique<hexserver::GameServer>(*mStorage, options);
        ASSERT_TRUE(mServer->Start());
        mUrl = "http://127.0.0.1:" + std::to_string(mServer->Port());
    }

    void TearDown() override {
        Shutdown();
        mServer.reset();
        mStorage.reset();
    }

    // A run of the game on `prefs` against the server, logged in with `code`.
    void LaunchAgainstServer(const std::filesystem::path& prefs, const std::string& code) {
        Launch([&](GameSession::Options& o) {
            o.prefsFile = prefs;
            o.serverUrl = mUrl;
            o.loginCode = code;
        });
    }

    // Frames until `done`, waiting for the network between them (at most 10 s of real time).
    bool StepWithNetwork(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            H().StepFrames(1);
            if (HttpClient* client = HttpClient::Current(); client && client->InFlight() > 0)
                client->WaitForActivity(5);
        }
        return true;
    }

    bool StepUntilLoggedIn() {
        return StepWithNetwork([] {
            const DontDestroy* root = DontDestroy::Instance();
            return root != nullptr && root->gameDataReady && App::Instance() != nullptr;
        });
    }

    bool StepUntilSent() {
        return StepWithNetwork([] {
            HttpClient* client = HttpClient::Current();
            return client != nullptr && client->InFlight() == 0;
        });
    }

    // The server's clock: Wednesday 2026-03-04 10:00 UTC, moved by the tests to cross a day.
    std::atomic<std::int64_t> mServerNowMs{1772618400000};
    std::unique_ptr<hexserver::Storage> mStorage;
    std::unique_ptr<hexserver::GameServer> mServer;
    std::string mUrl;
};

TEST_F(ServerPlay, LogsInUploadsTheRecordAndTheWinWithItsSession) {
    LaunchAgainstServer(mPrefsFile, "home-machine-code");
    ASSERT_TRUE(StepUntilLoggedIn());
    ASSERT_EQ(MyHttp::sPlatform, MyPlatform::MgA_Kelo);
    const std::string openId = DataMgr::Instance->Player().GetOpenId();
    EXPECT_TRUE(hexserver::IsHexId(openId, 32)) << openId;
    EXPECT_EQ(TempLocalData::LocalOpenId(), openId);
    ASSERT_TRUE(MyHttp::Instance()->HasSession());

    MyHttp::Instance()->PassMainGame(1);
    DataMgr::Instance->SetLevel(7);
    Session().EnterBackground();  // saves, then uploads the record
    ASSERT_TRUE(StepUntilSent());

    const auto stored = mStorage->ReadPlayer(openId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dataVersion, TempLocalData::LocalDataVersion());
    EXPECT_NE(stored->gameData.find("\"level\":7"), std::string::npos) << stored->gameData;
    const hexserver::Board world = mStorage->ReadBoard(hexserver::BoardKind::World, 0, openId, 10);
    EXPECT_EQ(world.selfRank, 1);
    EXPECT_EQ(world.selfScore, 7);
    EXPECT_FALSE(H().LogContains("did not take")) << "the win was refused";
}

TEST_F(ServerPlay, AnotherMachineWithTheSameCodeGetsTheNewerRecord) {
    LaunchAgainstServer(mPrefsFile, "carried-code");
    ASSERT_TRUE(StepUntilLoggedIn());
    const std::string openId = DataMgr::Instance->Player().GetOpenId();
    DataMgr::Instance->SetLevel(12);
    DataMgr::Instance->AddCoin(345);
    Session().EnterBackground();
    ASSERT_TRUE(StepUntilSent());
    Shutdown();

    const std::filesystem::path laptop = mDir.Path() / "laptop.db";
    LaunchAgainstServer(laptop, "carried-code");
    ASSERT_TRUE(StepUntilLoggedIn());
    EXPECT_EQ(DataMgr::Instance->Player().GetOpenId(), openId);
    EXPECT_EQ(DataMgr::Instance->GetLevel(), 12);
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 345);
    // The laptop plays on and goes to the background: its record is now the newer one.
    DataMgr::Instance->SetLevel(13);
    Session().EnterBackground();
    ASSERT_TRUE(StepUntilSent());
    Shutdown();

    // Back home, the older local record gives way to the laptop's.
    LaunchAgainstServer(mPrefsFile, "");
    ASSERT_TRUE(StepUntilLoggedIn());
    EXPECT_EQ(DataMgr::Instance->GetLevel(), 13);
}

TEST_F(ServerPlay, YesterdaysBoardBringsItsAwardAtTheNextStart) {
    LaunchAgainstServer(mPrefsFile, "award-code");
    ASSERT_TRUE(StepUntilLoggedIn());
    DataMgr::Instance->SetLevel(25);  // awards are asked for from level 20 on
    MyHttp::Instance()->PassMainGame(24);
    Session().EnterBackground();
    ASSERT_TRUE(StepUntilSent());
    Shutdown();

    mServerNowMs += 24 * 3'600'000;  // the next day on the server
    PendingRankAward::Clear();
    LaunchAgainstServer(mPrefsFile, "");
    ASSERT_TRUE(StepUntilLoggedIn());
    // The award dialog opens on the home screen with the day's first place.
    sRankAwardInits.clear();
    ASSERT_TRUE(StepWithNetwork([] { return !sRankAwardInits.empty(); }));
    const std::optional<RankAwardVO> day = sRankAwardInits.back().first;
    ASSERT_TRUE(day);
    EXPECT_EQ(day->rank, 1);
    EXPECT_EQ(day->value, 1);
    EXPECT_FALSE(sRankAwardInits.back().second);  // the week has not ended
}

TEST_F(ServerPlay, WithoutASessionNothingIsPosted) {
    // The vendor Android platform has no server: the uploads send nothing at all.
    Launch([&](GameSession::Options& o) {
        o.serverUrl = mUrl;
        o.platform = MyPlatform::Vd_Android_Kelo;
    });
    ASSERT_TRUE(StepUntilMainScene());
    HttpClient* client = HttpClient::Current();
    ASSERT_NE(client, nullptr);
    MyHttp::Instance()->PassMainGame(3);
    MyHttp::Instance()->UploadGameData();
    EXPECT_EQ(client->StartedCount(), 0u);
}

}  // namespace
}  // namespace hex::testing
