// The server protocol against a small server on 127.0.0.1: what each request sends, how each
// answer is read (strictly), the login retries on the virtual clock, and the platform without a
// server.

#include "services/server/MyHttp.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "board/GameError.h"
#include "engine/http/HttpClient.h"
#include "engine/assets/TextResources.h"
#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Texture.h"
#include "services/data/DataMgr.h"
#include "services/data/TempLocalData.h"
#include "services/utils/MyTimeUtils.h"
#include "tests/engine/http/TestHttpServer.h"
#include "tests/support/Harness.h"

namespace hex::testing {
namespace {

// Runs MyHttp against a real local server that answers from a script: a test queues replies for a
// path, makes a call and steps frames until the callback has run. The server handles requests on
// its own threads, so the queued replies and the recorded requests are shared under `mutex`, and
// tests reach them through Script and Requests. Platform and server addresses are static members
// of MyHttp, so they have to be set before Create() adds the component, and TearDown puts them
// back. Login results are read from the player data and from local values kept in a temporary
// preference store.
struct Reply {
    int status = 200;
    std::string body;
};

// A request as the handler received it, recorded even if no reply is scripted for its path.
struct Seen {
    std::string path;
    std::string body;  // form-decoded
    std::string contentType;
};

// Local-clock milliseconds of a fixed day, so the player record's day check reads no clock.
constexpr std::int64_t kTestNowMs = 1'710'400'000'000;

class MyHttpTest : public ::testing::Test {
protected:
    MyHttpTest() : mStore(std::make_unique<PrefStore>(mDir.Path() / "prefs.db")) {}

    // The server starts before the settings are written, since the addresses are built from its
    // base address.
    void SetUp() override {
        MyLog::SetStderrEnabled(false);
        mPreviousStore = PrefStore::Install(mStore.get());
        MyTimeUtils::SetClock([] { return kTestNowMs; });
        held = &server.NewGate();
        server.Server().Post(
            R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
                // The wait comes before the lock. A handler blocked here while holding the mutex
                // would also block Script() and Requests() in the test.
                if (req.path == "/held") held->Wait();
                std::lock_guard lock(mutex);
                // The `false` leaves plus signs as they are instead of turning them into spaces,
                // so the comparison sees the JSON text that was sent.
                seen.push_back({req.path, httplib::detail::decode_url(req.body, false),
                                req.get_header_value("Content-Type")});
                // Indexing creates an empty queue for an unknown path, so an unscripted path and a
                // used-up script both end in the 404 below.
                auto& queue = replies[req.path];
                if (queue.empty()) {
                    res.status = 404;
                    return;
                }
                res.status = queue.front().status;
                res.set_content(queue.front().body, "application/json");
                // Each reply serves one request, so a retry gets the next one in the queue.
                queue.pop_front();
            });
        // The picture has its own handler, which neither takes from the script nor adds to `seen`.
        server.Server().Get("/avatar.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("PICTURE", "image/png");
        });
        server.Start();
        previousClient = HttpClient::Install(&client);
        client.AttachTo(harness.Loop());
        data = DataMgr::Init();
        MyHttp::sPlatform = MyPlatform::MgA_Kelo;
        // One address ends in a slash and the other does not, so the path checks also cover how
        // the parts are joined.
        MyHttp::sServerSettings = ServerSettings{server.Base() + "/gw/", server.Base() + "/oss"};
    }

    void TearDown() override {
        // The node is null when a test has destroyed it itself.
        if (node) harness.GetScene().Destroy(node);
        harness.StepFrames(1);
        data.reset();
        MyHttp::sPlatform = kActivePlatform;
        MyHttp::sServerSettings.reset();
        // A test's decoder captures that test's local variables, so it must not outlive the test
        // in the static member.
        MyHttp::sImageDecoder = {};
        client.Detach();
        // `client` is a member of the fixture, so the earlier client is installed again before
        // this one is destroyed.
        HttpClient::Install(previousClient);
        server.Stop();
        MyTimeUtils::SetClock({});
        PrefStore::Install(mPreviousStore);
        MyLog::SetStderrEnabled(true);
    }

    // The paths are already worked out when AddComponent returns, so a later change to the static
    // platform or settings needs a call to InitPlatform.
    MyHttp& Create() {
        node = harness.GetScene().CreateNode("DontDestroy");
        return *node->AddComponent<MyHttp>();
    }

    // Replaces what is left in the queue instead of adding to it, so replies that one table row
    // did not use cannot reach the next.
    void Script(const std::string& path, std::vector<Reply> queue) {
        std::lock_guard lock(mutex);
        replies[path] = std::deque<Reply>(queue.begin(), queue.end());
    }
    // Returns a copy, so the caller can walk through it without holding the lock while the server
    // records more.
    std::vector<Seen> Requests() {
        std::lock_guard lock(mutex);
        return seen;
    }
    template <class Done>
    void Pump(Done done) {
        // A failed ASSERT leaves just this helper. The calling test carries on with its next line.
        ASSERT_TRUE(PumpUntil(harness, client, done));
    }

    // Runs frames one by one until `done()`, noting the virtual time of every request the client
    // started and of every moment the client went idle (an answer delivered). Between frames it
    // waits on the sockets only while a request is in flight, so delayed calls are reached by
    // stepping alone.
    template <class Done>
    void Trace(Done done, std::vector<double>& sends, std::vector<double>& answers) {
        // Requests started before this point are not noted, which is why callers enter the first
        // send themselves.
        std::uint64_t started = client.StartedCount();
        bool busy = client.InFlight() > 0;
        // The frame limit turns a callback that does not come into a failed test instead of an
        // endless loop.
        for (int i = 0; i < 20000 && !done(); ++i) {
            harness.StepFrames(1);
            for (; started < client.StartedCount(); ++started) sends.push_back(harness.Now());
            const bool nowBusy = client.InFlight() > 0;
            // An answer is seen as the step from busy to idle. This works for the login because a
            // retry waits a second, so the client is idle in between; a request sent in the same
            // frame as an answer would hide that step.
            if (busy && !nowBusy) answers.push_back(harness.Now());
            busy = nowBusy;
            // Real time passes here for the sockets while the virtual clock stands still, so
            // network delay does not distort the measured times.
            if (busy && !done()) client.WaitForActivity(10);
        }
        ASSERT_TRUE(done());
    }

    const std::string kLoginPath = "/gw/release/UnLogin";

    // `gameData` goes in as a string, so the player record travels as JSON text inside JSON, with
    // its quotes escaped by dump().
    std::string LoginOk(int dataVersion, const std::string& gameData) {
        nlohmann::ordered_json j;
        j["code"] = 100;
        j["dbData"] = {{"openid", "oid-42"},
                       {"dataVersion", dataVersion},
                       {"gameData", gameData},
                       {"nickName", "Server Name"},
                       {"avatarUrl", "https://cdn.example/a.png"},
                       {"isAuth", 1}};
        return j.dump();
    }

    testing::Harness harness;
    TestHttpServer server;
    // Keeps a proxy set on the machine from getting between the client and the local server.
    HttpClient client{HttpClient::Options{.useSystemProxy = false}};
    HttpClient* previousClient = nullptr;

    struct TempDir {
        TempDir() {
            std::string t = (std::filesystem::temp_directory_path() / "hexhttp-XXXXXX").string();
            // mkdtemp overwrites the six X characters in place, so the path is taken from `t`
            // after the call.
            if (mkdtemp(t.data()) == nullptr) std::abort();
            path = t;
        }
        ~TempDir() {
            // The overload with an error code does not throw when removal fails, as a destructor
            // must not.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        const std::filesystem::path& Path() const { return path; }
        std::filesystem::path path;
    } mDir;
    // Members are initialised in the order of declaration, and the store's path comes from `mDir`,
    // so it has to stand after it. In reverse order, the store is then destroyed before the folder
    // is removed.
    std::unique_ptr<PrefStore> mStore;
    PrefStore* mPreviousStore = nullptr;
    std::unique_ptr<DataMgr> data;
    Node* node = nullptr;

    Gate* held = nullptr;  // "/held" answers once the test opens it
    std::mutex mutex;
    std::map<std::string, std::deque<Reply>> replies;
    std::vector<Seen> seen;
};

TEST_F(MyHttpTest, EachPlatformConfiguresItsPathsFromTheSettings) {
    struct Case {
        MyPlatform platform;
        const char* base;
        const char* login;
        const char* rank;
        const char* rankHistory;
        const char* rankAward;
        const char* user;
        const char* share;
        const char* friends;
        const char* onlineParam;
    };
    const Case cases[] = {
        {MyPlatform::MgA_Kelo, "/gw/release", "UnLogin", "UnRank", "UnRankHistory", "UnRankAward",
         "Unmguser", "appShare", "appShareFriends", "/oss/MGA/xxlbx_mga.json"},
        {MyPlatform::MgB_Kelo, "/gw/test", "mgcode", "mgrank", "rankHistory", "rankAward", "mguser",
         "mgshare", "getShareFriends", "/oss/MGA/ncds.json"},
    };
    // One component serves all rows: each changes the static platform and has InitPlatform work
    // out the paths again, so a value left over from the row before would show.
    MyHttp& http = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        MyHttp::sPlatform = c.platform;
        http.InitPlatform();
        EXPECT_EQ(http.BaseServerUrl, server.Base() + c.base);
        EXPECT_EQ(http.m_LoginPath, c.login);
        EXPECT_EQ(http.m_RankPath, c.rank);
        EXPECT_EQ(http.m_RankHistoryPath, c.rankHistory);
        EXPECT_EQ(http.m_RankAwardPath, c.rankAward);
        EXPECT_EQ(http.m_UserPath, c.user);
        EXPECT_EQ(http.m_SharePath, c.share);
        EXPECT_EQ(http.m_FriendsPath, c.friends);
        EXPECT_EQ(http.m_OnlineParamPath, server.Base() + c.onlineParam);
    }
    // Both parts bring a slash at the seam, and the result has one.
    EXPECT_EQ(MyHttp::JoinUrl("https://gw.example/", "/UnRank"), "https://gw.example/UnRank");

    // A value that InitPlatform does not handle: it throws, and the same text is logged.
    MyHttp::sPlatform = static_cast<MyPlatform>(7);
    try {
        http.InitPlatform();
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "====>等待实现!");
    }
    EXPECT_TRUE(harness.LogContains("====>等待实现!"));
}

TEST_F(MyHttpTest, LoginRetriesOneSecondAfterEachFailureAndThenSucceeds) {
    // The two error statuses each lead to a retry, and the third reply completes the login.
    Script(kLoginPath, {{500, ""}, {502, ""}, {200, LoginOk(3, "{}")}});
    MyHttp& http = Create();
    std::optional<bool> result;
    http.LoginWithCode("c0de", [&](bool ok) { result = ok; });
    std::vector<double> sends, answers;
    sends.push_back(harness.Now());  // the first request went out inside the call
    Trace([&] { return result.has_value(); }, sends, answers);

    EXPECT_TRUE(*result);
    ASSERT_EQ(sends.size(), 3u);
    // The client goes idle after each of the three attempts, so every send has an answer to
    // measure from.
    ASSERT_EQ(answers.size(), 3u);
    const double step = harness.Clock().Step();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Resent on the first frame at which a full second of real time has passed.
        EXPECT_GE(sends[i + 1] - answers[i], 1.0 - 1e-9);
        // Delayed calls run on frames, so the resend may be late by less than one step. The small
        // allowance in the lower bound absorbs rounding in the summed frame times.
        EXPECT_LT(sends[i + 1] - answers[i], 1.0 + step);
    }
    // Counts retries and not attempts: three requests make two.
    EXPECT_EQ(http.LoginRetryCount(), 2);

    const std::vector<Seen> got = Requests();
    ASSERT_EQ(got.size(), 3u);
    for (const Seen& s : got) {
        EXPECT_EQ(s.path, kLoginPath);
        // The attempts send the same body. The open ID is empty because no login has succeeded
        // yet.
        EXPECT_EQ(s.body, R"({"code":"c0de","openid":"","platform":"KeloMgA"})");
        // The JSON goes out under the form content type, which is why the handler decodes the body
        // before recording it.
        EXPECT_EQ(s.contentType, "application/x-www-form-urlencoded");
    }
}

TEST_F(MyHttpTest, ThreeTransportFailuresReportFalseASecondAfterTheThird) {
    // The fourth reply would succeed, so a fourth attempt would turn the result into true. The
    // request count confirms that it stays unused.
    Script(kLoginPath, {{500, ""}, {500, ""}, {500, ""}, {200, LoginOk(3, "{}")}});
    MyHttp& http = Create();
    std::optional<bool> result;
    double resultAt = 0.0;
    http.LoginWithCode("c", [&](bool ok) {
        result = ok;
        // Taken inside the callback, so the time belongs to the report itself and not to the end
        // of the loop.
        resultAt = harness.Now();
    });
    std::vector<double> sends{harness.Now()}, answers;
    Trace([&] { return result.has_value(); }, sends, answers);
    EXPECT_FALSE(*result);
    EXPECT_EQ(Requests().size(), 3u);
    ASSERT_EQ(answers.size(), 3u);
    // The wait applies after the last failure too: false arrives a second after the third answer,
    // not together with it.
    EXPECT_GE(resultAt - answers[2], 1.0 - 1e-9);
    EXPECT_LT(resultAt - answers[2], 1.0 + harness.Clock().Step());
    EXPECT_TRUE(harness.LogContains("HTTP 500"));  // the transport error, at info level
    EXPECT_EQ(harness.ErrorLines().size(), 0u);
}

TEST_F(MyHttpTest, LoginSyncsTheServerRecordOnlyWhenItIsNewer) {
    struct Case {
        int localVersion;
        int serverVersion;
        int coinAfter;
        int versionAfter;
    };
    // The server's record replaces the local one and the save adds one to its version.
    const Case cases[] = {{5, 7, 77, 8}, {7, 7, 10, 7}, {9, 7, 10, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localVersion);
        TempLocalData::LocalDataVersion(c.localVersion);
        // An earlier row may have brought in the server's coins, so the local amount is set again.
        data->mGameData.coin = 10;
        Script(kLoginPath, {{200, LoginOk(c.serverVersion, R"({"coin":77,"level":12})")}});
        if (!node) Create();
        std::optional<bool> result;
        MyHttp::Instance()->LoginWithCode("c", [&](bool ok) { result = ok; });
        Pump([&] { return result.has_value(); });
        EXPECT_TRUE(*result);
        EXPECT_EQ(data->GetCoin(), c.coinAfter);
        EXPECT_EQ(TempLocalData::LocalDataVersion(), c.versionAfter);
    }
    EXPECT_EQ(TempLocalData::LocalOpenId(), "oid-42");
    EXPECT_EQ(data->Player().GetOpenId(), "oid-42");
    EXPECT_EQ(data->Player().GetNickName(), "Server Name");
    EXPECT_EQ(data->Player().GetAvastarUrl(), "https://cdn.example/a.png");
    EXPECT_TRUE(data->Player().isAuth);
}

// In each row the transport works and the content does not. The login then reports false with one
// error line and does not retry, unlike the failed statuses above.
TEST_F(MyHttpTest, LoginAnswersThatFailAndWhatTheyLog) {
    struct Case {
        const char* name;
        std::string answer;
        const char* logged;
    };
    // The number past a double's range fails the parse as a whole, so it gives the same message as
    // the HTML text although its `code` is 100. A `code` of "100" in quotes is refused and not
    // converted.
    const Case cases[] = {
        {"other code", R"({"code":5})", "===> 2  Login Failed! code:5"},
        {"code as a string", R"({"code":"100","dbData":{}})",
         "member \"code\" is not an integer (\"100\")"},
        {"not json", "<html>", "answer is not a JSON object"},
        {"number past a double", R"({"code":100,"dbData":{"dataVersion":1e400}})",
         "answer is not a JSON object"},
        {"no dbData", R"({"code":100})", "login: member \"dbData\" is missing"},
        {"dbData of another type", R"({"code":100,"dbData":[[[[]]]]})",
         "login: member \"dbData\" is not an object (an array)"},
    };
    MyHttp& http = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row expects exactly one error line, so those of the row before have to go.
        harness.ClearLog();
        Script(kLoginPath, {{200, c.answer}});
        std::optional<bool> result;
        http.LoginWithCode("c", [&](bool ok) { result = ok; });
        Pump([&] { return result.has_value(); });
        EXPECT_FALSE(*result);
        ASSERT_EQ(harness.ErrorLines().size(), 1u);
        EXPECT_EQ(harness.ErrorLines()[0], c.logged);
    }
    EXPECT_EQ(http.LoginRetryCount(), 0);  // readable transport, no retry
    // Several rows carry code 100, yet none of them leaves an open ID behind.
    EXPECT_EQ(TempLocalData::LocalOpenId(), "");
}

TEST_F(MyHttpTest, ALoginMemberThatDoesNotReadTakesItsDefaultAndTheLoginGoesOn) {
    MyHttp& http = Create();
    harness.ClearLog();
    // Two members have the wrong type: `isAuth` is a boolean where LoginOk sends a number, and
    // `gameData` is an object where text is expected. Version 3 is newer than the local 0, so a
    // readable record would have been taken and saved as version 4.
    Script(kLoginPath,
           {{200, R"({"code":100,"dbData":{"openid":"o-7","dataVersion":3,"gameData":{"coin":5},)"
                  R"("nickName":"n","avatarUrl":"a","isAuth":true}})"}});
    std::optional<bool> result;
    http.LoginWithCode("c", [&](bool ok) { result = ok; });
    Pump([&] { return result.has_value(); });
    EXPECT_TRUE(*result);
    EXPECT_EQ(TempLocalData::LocalOpenId(), "o-7");
    EXPECT_EQ(data->Player().GetNickName(), "n");
    EXPECT_FALSE(data->Player().isAuth);
    // A record that is not text asks for no sync: the local record and its version stay.
    EXPECT_EQ(TempLocalData::LocalDataVersion(), 0);
    // `isAuth` is reported before `gameData` although it stands after it in the answer, so the
    // lines follow the order of reading.
    ASSERT_EQ(harness.ErrorLines().size(), 2u);
    EXPECT_NE(harness.ErrorLines()[0].find("\"isAuth\""), std::string::npos)
        << harness.ErrorLines()[0];
    EXPECT_NE(harness.ErrorLines()[1].find("\"gameData\""), std::string::npos)
        << harness.ErrorLines()[1];
}

// Past and current boards share their kind and differ in the path: yesterday's query sends "today"
// to UnRankHistory, and last week's sends "week" there.
TEST_F(MyHttpTest, LeaderboardQueriesSendTheirKindToTheirPath) {
    struct Case {
        void (MyHttp::*op)(MyHttp::RankCallback);
        const char* path;
        const char* kind;
    };
    const Case cases[] = {
        {&MyHttp::GetDailyRankData, "/gw/release/UnRank", "today"},
        {&MyHttp::GetYesterdayDailyRankData, "/gw/release/UnRankHistory", "today"},
        {&MyHttp::GetWeeklyRankData, "/gw/release/UnRank", "week"},
        {&MyHttp::GetLastWeeklyRankData, "/gw/release/UnRankHistory", "week"},
        {&MyHttp::GetWorldRankData, "/gw/release/UnRank", "score"},
        {&MyHttp::GetProvinceRankData, "/gw/release/UnRank", "province"},
        {&MyHttp::GetMedalRankData, "/gw/release/UnRank", "medal"},
        {&MyHttp::GetWinStreakRankData, "/gw/release/UnRank", "winningStreakMax"},
    };
    data->Player().SetOpenId("me-1");
    MyHttp& http = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // An empty `rank` still delivers data, but without an own row. An answer that has rows and
        // no `selfRank` does get one, with rank -1, as a later test shows.
        Script(c.path, {{200, R"({"code":100,"rank":[]})"}});
        std::optional<bool> result;
        (http.*c.op)([&](bool ok, std::optional<RankData> d) {
            result = ok && d && !d->myRankItemData && d->rankList.empty();
        });
        Pump([&] { return result.has_value(); });
        EXPECT_TRUE(*result);
        // Copied, because Requests() returns a temporary and a reference to its last element would
        // dangle. The last entry is the one that counts, since requests pile up over the loop.
        const Seen last = Requests().back();
        EXPECT_EQ(last.path, c.path);
        EXPECT_EQ(last.body, std::string(R"({"openid":"me-1","rank":")") + c.kind +
                                 R"(","platform":"KeloMgA"})");
    }
}

TEST_F(MyHttpTest, LeaderboardAnswersAreReadIntoRows) {
    data->Player().SetNickName("Local Me");
    data->Player().SetAvastarUrl("local.png");
    MyHttp& http = Create();

    // Daily: the player's own row shows the local nickname whatever the server sent.
    Script("/gw/release/UnRank",
           {{200, R"({"code":100,"selfRank":2,"selfData":{"todayScore":40},"rank":[)"
                  R"({"todayScore":50,"avatarUrl":"a1","nickName":"First"},)"
                  R"({"todayScore":40,"avatarUrl":"a2","nickName":"Server Me"}]})"},
            {200, R"({"code":100,"selfRank":-1,"selfData":{"score":0},"rank":[)"
                  R"({"score":12,"avatarUrl":"w1","nickName":"A"},)"
                  R"({"score":0,"avatarUrl":"w2","nickName":"B"}]})"}});
    std::optional<RankData> daily, world;
    http.GetDailyRankData([&](bool ok, std::optional<RankData> d) {
        EXPECT_TRUE(ok);
        daily = std::move(d);
    });
    Pump([&] { return daily.has_value(); });
    ASSERT_TRUE(daily->myRankItemData);
    // The own row takes the local avatar and name with the rank and score of the answer. Its last
    // member stays 0.
    EXPECT_EQ(*daily->myRankItemData, (RankItemData{"local.png", "Local Me", 2, 40, 0}));
    ASSERT_EQ(daily->rankList.size(), 2u);
    EXPECT_EQ(daily->rankList[0], (RankItemData{"a1", "First", 1, 50, 0}));
    // Position 2 equals `selfRank`, so this row gets the local name and a last member of 1 but
    // keeps the avatar the server sent. Daily scores are shown as they come.
    EXPECT_EQ(daily->rankList[1], (RankItemData{"a2", "Local Me", 2, 40, 1}));

    // World: scores are shown one less, never below 0.
    http.GetWorldRankData([&](bool ok, std::optional<RankData> d) {
        EXPECT_TRUE(ok);
        world = std::move(d);
    });
    Pump([&] { return world.has_value(); });
    ASSERT_EQ(world->rankList.size(), 2u);
    // 12 is shown as 11, while the second row's 0 stays 0 instead of becoming -1.
    EXPECT_EQ(world->rankList[0].score, 11);
    EXPECT_EQ(world->rankList[1].score, 0);
    EXPECT_EQ(world->myRankItemData->score, 0);
    EXPECT_EQ(world->myRankItemData->rank, -1);
    // With `selfRank` at -1 no position matches, so the names stay as the server sent them.
    EXPECT_EQ(world->rankList[1].name, "B");
}

// A failed status or another code is an ordinary refusal and leaves no error line. A `code` of the
// wrong type makes the answer unreadable, and that is logged.
TEST_F(MyHttpTest, LeaderboardFailuresGiveFalseAndLogOnlyUnreadableAnswers) {
    struct Case {
        const char* name;
        void (MyHttp::*op)(MyHttp::RankCallback);
        Reply reply;
        const char* logged;  // nullptr: nothing logged at error level
    };
    const Case cases[] = {
        {"transport", &MyHttp::GetDailyRankData, {503, ""}, nullptr},
        {"other code", &MyHttp::GetDailyRankData, {200, R"({"code":101,"rank":[]})"}, nullptr},
        {"code as a string",
         &MyHttp::GetDailyRankData,
         {200, R"({"code":"100","rank":[]})"},
         "解析排行榜数据失败!"},
    };
    MyHttp& http = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.ClearLog();
        Script("/gw/release/UnRank", {c.reply});
        std::optional<bool> result;
        // Starts as true, so the false below has to come from the callback.
        bool hadData = true;
        (http.*c.op)([&](bool ok, std::optional<RankData> d) {
            result = ok;
            hadData = d.has_value();
        });
        Pump([&] { return result.has_value(); });
        EXPECT_FALSE(*result);
        EXPECT_FALSE(hadData);
        if (c.logged) {
            ASSERT_EQ(harness.ErrorLines().size(), 1u);
            EXPECT_EQ(harness.ErrorLines()[0], c.logged);
        } else {
            EXPECT_TRUE(harness.ErrorLines().empty());
        }
    }
}

TEST_F(MyHttpTest, LeaderboardMembersThatDoNotReadTakeTheirDefaultsAndTheRestShows) {
    data->Player().SetNickName("me");
    struct Case {
        const char* name;
        void (MyHttp::*op)(MyHttp::RankCallback);
        const char* answer;
        int ownRank, ownScore;
        std::vector<std::pair<std::string, int>> rows;  // name and shown score
        std::vector<std::string> logged;                // parts of the lines, in order
    };
    // In row one the world board takes one off: 3 becomes 2, 9 becomes 8, and a missing score
    // stays 0 without a log line. Row two has a score in quotes, which is logged and read as 0,
    // while the weekly 4 is shown unchanged. In row three a number stands in place of a row: it
    // becomes an empty row and keeps its position, so z is still second. 1e30 does not fit an int
    // and gives 0, and the missing `selfRank` gives -1.
    const Case cases[] = {
        {"row without its score",
         &MyHttp::GetWorldRankData,
         R"({"code":100,"selfRank":2,"selfData":{"score":3},"rank":[{"avatarUrl":"","nickName":"x"},{"score":9}]})",
         2,
         2,
         {{"x", 0}, {"me", 8}},
         {}},
        {"own score as a string",
         &MyHttp::GetWeeklyRankData,
         R"({"code":100,"selfRank":1,"selfData":{"weekScore":"3"},"rank":[{"weekScore":4,"nickName":"y"}]})",
         1,
         0,
         {{"me", 4}},
         {"\"weekScore\""}},
        {"rows that are not objects",
         &MyHttp::GetWinStreakRankData,
         R"({"code":100,"rank":[1,{"winningStreakMax":1e30,"nickName":"z"}]})",
         -1,
         0,
         {{"", 0}, {"z", 0}},
         {"selfData", "rank[0] is not an object", "\"winningStreakMax\""}},
    };
    MyHttp& http = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.ClearLog();
        Script("/gw/release/UnRank", {{200, c.answer}});
        std::optional<bool> result;
        std::optional<RankData> got;
        (http.*c.op)([&](bool ok, std::optional<RankData> d) {
            result = ok;
            got = std::move(d);
        });
        Pump([&] { return result.has_value(); });
        ASSERT_TRUE(*result);
        ASSERT_TRUE(got && got->myRankItemData);
        EXPECT_EQ(got->myRankItemData->rank, c.ownRank);
        EXPECT_EQ(got->myRankItemData->score, c.ownScore);
        ASSERT_EQ(got->rankList.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(got->rankList[i].name, c.rows[i].first) << i;
            EXPECT_EQ(got->rankList[i].score, c.rows[i].second) << i;
            // The rank comes from the position in the list, counted from 1, and not from the
            // answer.
            EXPECT_EQ(got->rankList[i].rank, static_cast<int>(i) + 1);
        }
        // The number of lines is checked first, so an extra complaint fails the row and the
        // indexing below stays in range.
        ASSERT_EQ(harness.ErrorLines().size(), c.logged.size());
        for (std::size_t i = 0; i < c.logged.size(); ++i)
            EXPECT_NE(harness.ErrorLines()[i].find(c.logged[i]), std::string::npos)
                << harness.ErrorLines()[i];
    }
}

TEST_F(MyHttpTest, RankAwardReadsDayAndWeek) {
    data->Player().SetOpenId("me-2");
    // One reply for each of the three calls: complete, damaged in its members, and refused by its
    // code.
    Script("/gw/release/UnRankAward",
           {{200, R"({"code":100,"award":{"day":{"value":1,"rank":3,"time":1710300000000},)"
                  R"("week":{"value":0,"rank":0,"time":0}}})"},
            {200, R"({"code":100,"award":{"day":{"value":1,"rank":3,"time":1.5}}})"},
            {200, R"({"code":7})"}});
    MyHttp& http = Create();
    struct Got {
        bool ok;
        std::optional<RankAwardVO> day, week;
    };
    std::vector<Got> got;
    auto cb = [&](bool ok, std::optional<RankAwardVO> day, std::optional<RankAwardVO> week) {
        got.push_back({ok, day, week});
    };
    for (int i = 0; i < 3; ++i) {
        http.GetRankAward(cb);
        // Waits for this call's result before the next call is made, so `got` has the order of the
        // replies.
        Pump([&] { return got.size() == static_cast<std::size_t>(i + 1); });
    }
    ASSERT_TRUE(got[0].ok);
    // The members stand in the order time, value, rank, unlike the JSON. The time is in
    // milliseconds and needs more than 32 bits.
    EXPECT_EQ(*got[0].day, (RankAwardVO{1710300000000, 1, 3}));
    EXPECT_EQ(*got[0].week, (RankAwardVO{0, 0, 0}));
    // A time that does not read and a missing week: the day's award still shows.
    ASSERT_TRUE(got[1].ok);
    // 1.5 is not an integer, so the time becomes 0 while value and rank are kept.
    EXPECT_EQ(*got[1].day, (RankAwardVO{0, 1, 3}));
    // The missing week arrives as an award with default values and not as an empty optional, so
    // the callback can read it when `ok` is true.
    EXPECT_EQ(*got[1].week, (RankAwardVO{}));
    EXPECT_FALSE(got[2].ok);
    // Both lines belong to the second answer. The refusal with code 7 adds none.
    ASSERT_EQ(harness.ErrorLines().size(), 2u);
    EXPECT_NE(harness.ErrorLines()[0].find("award.day: member \"time\""), std::string::npos);
    EXPECT_EQ(harness.ErrorLines()[1], "award: member \"week\" is missing");
    EXPECT_EQ(Requests()[0].body, R"({"openid":"me-2","platform":"KeloMgA"})");
}

TEST_F(MyHttpTest, ProfileAndSharerUploadsSendTheirMembersInOrder) {
    data->Player().SetOpenId("me-3");
    Script("/gw/release/Unmguser", {{200, R"({"code":100})"}, {200, R"({"code":100})"}});
    // This `code` is not a number, yet no error line comes of it: the list at the end holds just
    // the avatar message.
    Script("/gw/release/appShare", {{200, R"({"code":"odd"})"}});
    MyHttp& http = Create();
    // One after the other, so the server answers them in this order.
    auto settle = [&](std::size_t requests) {
        // The server records a request before it answers, so the count alone could be reached with
        // the answer still under way. Waiting for the client to go idle as well means that the
        // answer has been handled.
        Pump([&] { return Requests().size() == requests && client.InFlight() == 0; });
    };
    http.UploadNameAndAvatartUrl("Nick", "");
    settle(1);
    http.UploadNameAndAvatartUrl("Nick2", "https://x/y.png");
    settle(2);
    http.UploadSharerOpenId("me-3", "friend-9");
    settle(3);
    bool called = false;
    // This goes to the same path as the two name uploads, whose replies are used up by now.
    http.UploadUserInfo(R"({"x":1})", [&] { called = true; });
    settle(4);

    // Grouped by path, each list keeps the order in which its requests arrived.
    std::map<std::string, std::vector<std::string>> bodies;
    for (const Seen& s : Requests()) bodies[s.path].push_back(s.body);
    const auto& user = bodies["/gw/release/Unmguser"];
    ASSERT_EQ(user.size(), 3u);
    // An empty avatar is left out of the body altogether. When there is one, it comes last, after
    // the platform.
    EXPECT_EQ(user[0], R"({"openid":"me-3","nickName":"Nick","platform":"KeloMgA"})");
    EXPECT_EQ(user[1], R"({"openid":"me-3","nickName":"Nick2","platform":"KeloMgA",)"
                       R"("avatarUrl":"https://x/y.png"})");
    EXPECT_EQ(bodies["/gw/release/appShare"].at(0),
              R"({"openid":"me-3","shareOpenid":"friend-9","platform":"KeloMgA"})");
    // The name upload also updates the local player record, so the later values are the ones found
    // here.
    EXPECT_EQ(data->Player().GetNickName(), "Nick2");
    EXPECT_EQ(data->Player().GetAvastarUrl(), "https://x/y.png");
    // The third upload's answer (404) is ignored silently; the two with code 100 were the
    // first ones, so the success callback never ran.
    EXPECT_FALSE(called);
    // The identity record refuses the empty avatar of the first upload, with its own line.
    EXPECT_EQ(harness.ErrorLines(), std::vector<std::string>{"newAvasatarUrl is null or empty!"});
}

TEST_F(MyHttpTest, AvatarIsDecodedOrDroppedWithALogLine) {
    MyHttp& http = Create();
    std::vector<std::string> decoded;
    // The hook replaces real image decoding: it records the bytes it is given and produces a 2 by
    // 1 picture for the expected ones.
    MyHttp::sImageDecoder = [&](std::span<const std::uint8_t> bytes, Bitmap& out) {
        decoded.emplace_back(bytes.begin(), bytes.end());
        if (decoded.back() != "PICTURE") return false;
        out.Resize(2, 1);
        return true;
    };
    std::shared_ptr<Texture> image;
    int calls = 0;
    auto cb = [&](std::shared_ptr<Texture> img) {
        ++calls;
        image = std::move(img);
    };
    http.GetAvatar(server.Url("/avatar.png"), cb);
    Pump([&] { return calls == 1; });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Size(), glm::ivec2(2, 1));

    http.GetAvatar(server.Url("/no-such.png"), cb);
    // A failed download makes no callback, so the test waits for the client to go idle instead.
    Pump([&] { return client.InFlight() == 0; });
    harness.StepFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(harness.LogContains("HTTP 404"));
    // Still one entry: the body of a failed download is not passed to the decoder.
    EXPECT_EQ(decoded, std::vector<std::string>{"PICTURE"});
}

TEST_F(MyHttpTest, WithoutAServerEveryCallAnswersFalseOnTheNextFrame) {
    MyHttp::sPlatform = MyPlatform::Vd_Android_Kelo;
    MyHttp& http = Create();
    EXPECT_FALSE(http.HasServer());
    EXPECT_TRUE(http.m_RankPath.empty());
    EXPECT_TRUE(http.m_OnlineParamPath.empty());

    std::vector<std::string> results;
    auto rank = [&](const char* name) {
        // The returned lambda outlives this call, so `name` is captured by value. `results`
        // belongs to the test and can be captured by reference.
        return [&results, name](bool ok, std::optional<RankData> d) {
            // Either a success flag or a data object would count as true, so ":false" stands for
            // both being absent.
            results.push_back(std::string(name) + (ok || d ? ":true" : ":false"));
        };
    };
    http.LoginWithCode("c", [&](bool ok) { results.push_back(ok ? "login:true" : "login:false"); });
    http.GetDailyRankData(rank("daily"));
    http.GetWorldRankData(rank("world"));
    http.GetRankAward([&](bool ok, auto day, auto week) {
        results.push_back(ok || day || week ? "award:true" : "award:false");
    });
    http.UploadNameAndAvatartUrl("n", "a");
    http.UploadSharerOpenId("a", "b");
    // Neither this query nor the two uploads adds a result: the list stays at four entries, even
    // after three more frames.
    http.GetInviteInfo([&](bool) { results.push_back("invite"); });
    EXPECT_TRUE(results.empty());
    harness.StepFrames(1);
    // The answers come in the order of the calls, one frame later and not inside them.
    EXPECT_EQ(results, (std::vector<std::string>{"login:false", "daily:false", "world:false",
                                                 "award:false"}));
    harness.StepFrames(3);
    EXPECT_EQ(results.size(), 4u);
    // No request was even started, which says more than the server having seen none.
    EXPECT_EQ(client.StartedCount(), 0u);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(harness.ErrorLines().empty());

    // The open-ID login sends nothing and answers at once.
    bool at = false;
    http.LoginWithOpenId("x", [&](bool ok) { at = ok; });
    EXPECT_TRUE(at);
}

// The platform is one that has a server, but without addresses it acts like one that has none: the
// query is answered with false on the next frame, and nothing is sent.
TEST_F(MyHttpTest, AServerPlatformWithoutSettingsSendsNothing) {
    MyHttp::sServerSettings.reset();  // and no text resources installed
    MyHttp& http = Create();
    EXPECT_FALSE(http.HasServer());
    EXPECT_TRUE(harness.LogContains("no game server address is set for platform KeloMgA"));
    std::optional<bool> result;
    http.GetDailyRankData([&](bool ok, std::optional<RankData>) { result = ok; });
    harness.StepFrames(1);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_EQ(client.StartedCount(), 0u);
}

TEST_F(MyHttpTest, TheAddressesCanComeFromTheSettingsResource) {
    struct Case {
        const char* name;
        const char* text;
        const char* base;   // nullptr: no server
        const char* error;  // the line logged, if any
    };
    const Case cases[] = {
        {"good", R"({"apiGateway":"https://gw.example/api","objectStorage":"https://oss.example"})",
         "https://gw.example/api/release", nullptr},
        {"other protocol", R"({"apiGateway":"file:///etc","objectStorage":"https://oss.example"})",
         nullptr, "server settings: \"apiGateway\" is not an http(s) address: file:///etc"},
        {"member missing", R"({"apiGateway":"https://gw.example"})", nullptr,
         "server settings: \"objectStorage\" missing or not a string"},
    };
    // SetUp filled these in. They are cleared so that the addresses have to come from
    // cfgs/server.json.
    MyHttp::sServerSettings.reset();
    const std::filesystem::path dir = mDir.Path() / "data";
    std::filesystem::create_directories(dir / "cfgs");
    TextResources texts(dir);
    TextResources* previous = TextResources::Install(&texts);
    MyHttp& http = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before InitPlatform reads it.
        std::ofstream(dir / "cfgs/server.json") << c.text;
        harness.ClearLog();
        http.InitPlatform();
        // The good row runs first, so an empty base in the later rows also shows that InitPlatform
        // clears the addresses of an earlier success.
        EXPECT_EQ(http.BaseServerUrl, c.base ? c.base : "");
        if (c.error) {
            EXPECT_TRUE(harness.LogContains(c.error));
            EXPECT_TRUE(http.m_RankPath.empty());
        } else {
            EXPECT_EQ(http.m_OnlineParamPath, "https://oss.example/MGA/xxlbx_mga.json");
        }
    }
    // `texts` is about to go out of scope, so the static pointer must not keep it.
    TextResources::Install(previous);
}

// The gate holds the answer back until the component is gone, so the order does not depend on
// network speed.
TEST_F(MyHttpTest, RequestsInFlightAreDroppedWhenTheClientGoes) {
    Script("/held", {{200, R"({"code":100})"}});
    MyHttp& http = Create();
    bool called = false;
    http.Post(server.Url("/held"), "{}", [&](bool, const std::string&) { called = true; });
    EXPECT_EQ(client.InFlight(), 1u);
    harness.GetScene().Destroy(node);
    // Keeps TearDown from destroying the node a second time.
    node = nullptr;
    harness.StepFrames(1);
    // The request is dropped with the component while the server is still waiting at the gate.
    EXPECT_EQ(client.InFlight(), 0u);
    // Lets the handler finish. Its late answer then has two frames in which a callback could
    // wrongly run.
    held->Open();
    harness.StepFrames(2);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace hex::testing
