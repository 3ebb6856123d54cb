// The game server over loopback, every request of the client's protocol, against each storage
// backend: SQLite (a fresh file) and PostgreSQL (a fresh database on the run's throwaway
// cluster). The server's clock is the test's, so days and weeks change on demand.

#include "server/GameServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/Secrets.h"
#include "tests/server/ServerFixture.h"

namespace hexserver::testing {
namespace {

using OJson = nlohmann::ordered_json;

// Wednesday 2026-03-04 10:00 in the server's zone (+08:00).
constexpr std::int64_t kWednesdayMorning = 1772589600000;
// Milliseconds, the unit of the server's clock and of the award times the tests compare.
constexpr std::int64_t kHourMs = 3'600'000;
// A day can be a flat 24 hours because the tests' zone is a fixed offset with no clock changes.
constexpr std::int64_t kDayMs = 24 * kHourMs;
// Goes out as the platform of each valid request; a request that names another platform is
// answered with 400.
constexpr const char* kKey = "KeloMgA";

// What later requests need from a login, plus its whole answer so that a test can look into
// dbData. The strings stay empty when the login failed.
struct Login {
    std::string openId;
    std::string token;
    nlohmann::json body;
};

// The parameter names the storage backend. Each test gets its own database, storage, server and
// client, built in that order, and talks to the server mostly through the short helpers below.
class ServerProtocol : public ::testing::TestWithParam<std::string> {
protected:
    // A skip here keeps the test body from running, but TearDown still runs and then finds null
    // pointers, which reset() accepts.
    void SetUp() override {
        mDatabase = std::make_unique<TestDatabase>(GetParam());
        std::string why;
        mStorage = mDatabase->Open(why);
        if (!mStorage) GTEST_SKIP() << why;
        StartServer();
    }

    // Also called from inside a test to swap the server for one with a rate limit. The storage is
    // kept, so players made before the swap would still be there. A rate of 0 means no limit.
    void StartServer(double ratePerSecond = 0, double burst = 0) {
        mServer.reset();
        ServerOptions options;
        // Port 0 lets the system pick a free port, so runs side by side do not collide.
        options.port = 0;
        std::string error;
        // Must stay the offset that kWednesdayMorning is worked out for, or the day and week ends
        // in the tests move.
        options.zone = *TimeZone::Parse("+08:00", error);
        options.ratePerSecond = ratePerSecond;
        options.rateBurst = burst;
        // Logins have a limit of their own; it is off so that a test can log in as often as it
        // likes.
        options.loginPerSecond = 0;
        options.threads = 4;
        // Reads mNow at each call, so a test moves the server's time by changing mNow, with no
        // restart.
        options.clock = [this] { return mNow.load(); };
        options.log = [this](const std::string& line) { mLog += line + "\n"; };
        mServer = std::make_unique<GameServer>(*mStorage, options);
        ASSERT_TRUE(mServer->Start());
        // Comes after Start because the port the system picked is known only then.
        mClient = std::make_unique<TestClient>(mServer->Port());
    }

    // Takes things down in the reverse of the order they were built, so nothing loses what it
    // still uses. The explicit reset matters for the log too: mLog is declared last and so
    // destroyed first, and a server alive at that point would append to a dead string.
    void TearDown() override {
        mClient.reset();
        mServer.reset();
        mStorage.reset();
        mDatabase.reset();
    }

    Answer Post(const std::string& name, const OJson& body) {
        return mClient->Post("/release/" + name, body);
    }

    // Logs in with an empty open ID, so the code alone decides the player. A code seen before
    // gives the same player, which is how tests read back what is stored.
    Login LoginWith(const std::string& code) {
        const Answer a = Post("UnLogin", {{"code", code}, {"openid", ""}, {"platform", kKey}});
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.Code(), 100);
        Login login;
        // EXPECT does not end the function, and reading a missing member of a const JSON value is
        // undefined, so a failed login returns before the reads below.
        if (a.Code() != 100) return login;
        login.openId = a.body["dbData"]["openid"].get<std::string>();
        login.token = a.body["token"].get<std::string>();
        login.body = a.body;
        return login;
    }

    // Reports a won level. The answer's "counted" is false when this player's win of that level
    // was already recorded.
    Answer Pass(const Login& who, int level) {
        return Post(
            "UnPass",
            {{"openid", who.openId}, {"token", who.token}, {"level", level}, {"platform", kKey}});
    }

    // The record travels as a JSON text inside a string member, not as a nested object. The
    // version must be above the stored one, or the server answers 409.
    Answer Upload(const Login& who, int version, const std::string& gameData) {
        return Post("UnUpload", {{"openid", who.openId},
                                 {"token", who.token},
                                 {"dataVersion", version},
                                 {"gameData", gameData},
                                 {"platform", kKey}});
    }

    // Asks for the running period, or with history for the one before it. No token is sent: the
    // open ID is enough to read a board.
    Answer Rank(const std::string& openId, const char* kind, bool history = false) {
        return Post(history ? "UnRankHistory" : "UnRank",
                    {{"openid", openId}, {"rank", kind}, {"platform", kKey}});
    }

    // Asking also takes the award: a second call gets value 0. Each call in a test therefore
    // changes what the next one sees.
    Answer Award(const std::string& openId) {
        return Post("UnRankAward", {{"openid", openId}, {"platform", kKey}});
    }

    // Returns void because ASSERT_EQ can only be used in such a function. A failure ends this
    // helper, not the test that called it.
    void Name(const Login& who, const std::string& name) {
        ASSERT_EQ(Post("Unmguser", {{"openid", who.openId}, {"nickName", name}, {"platform", kKey}})
                      .Code(),
                  100);
    }

    // UTC milliseconds. Atomic because the server's threads can read the time while the test
    // changes it.
    std::atomic<std::int64_t> mNow{kWednesdayMorning};
    std::unique_ptr<TestDatabase> mDatabase;
    std::unique_ptr<Storage> mStorage;
    std::unique_ptr<GameServer> mServer;
    std::unique_ptr<TestClient> mClient;
    std::string mLog;
};

TEST_P(ServerProtocol, LoginMakesOnePlayerPerCodeWithRandomIdsAndFreshTokens) {
    const Login first = LoginWith("device-code-one");
    const Login again = LoginWith("device-code-one");
    const Login other = LoginWith("device-code-two");

    // 16 random bytes written as 32 lower-case hex digits.
    EXPECT_TRUE(IsHexId(first.openId, 32)) << first.openId;
    EXPECT_TRUE(IsHexId(first.token, 32));
    EXPECT_EQ(again.openId, first.openId);
    // A login adds a session and does not hand out the earlier token again.
    EXPECT_NE(again.token, first.token);
    EXPECT_NE(other.openId, first.openId);

    const nlohmann::json& db = first.body["dbData"];
    // A player who never uploaded starts at version 0 with an empty record.
    EXPECT_EQ(db["dataVersion"], 0);
    EXPECT_EQ(db["gameData"], "");
    EXPECT_EQ(db["isAuth"], 0);
    // Only the start of the made-up name is fixed, so only that is compared.
    EXPECT_TRUE(db["nickName"].get<std::string>().starts_with("玩家"));
    EXPECT_EQ(db["avatarUrl"], "");
    // Both sessions of the player stay valid (two devices).
    EXPECT_EQ(Pass(first, 1).Code(), 100);
    // The second win uses another level, so both requests are real wins and not a replay.
    EXPECT_EQ(Pass(again, 2).Code(), 100);
    // Nothing secret in the log.
    EXPECT_EQ(mLog.find(first.token), std::string::npos);
    EXPECT_EQ(mLog.find("device-code-one"), std::string::npos);
}

TEST_P(ServerProtocol, ProfileUploadShowsInTheNextLoginAndOnTheBoards) {
    const Login p = LoginWith("profile");
    const Answer a = Post("Unmguser", {{"openid", p.openId},
                                       {"nickName", "小明"},
                                       {"platform", kKey},
                                       {"avatarUrl", "https://pics.example/a.png"}});
    ASSERT_EQ(a.Code(), 100);
    // A win is needed first: a player without a score has no row on the board.
    ASSERT_EQ(Pass(p, 1).Code(), 100);

    // A second login with the same code reads the profile back from storage. isAuth was 0 for a
    // new player and is 1 once a profile was sent.
    const nlohmann::json db = LoginWith("profile").body["dbData"];
    EXPECT_EQ(db["nickName"], "小明");
    EXPECT_EQ(db["avatarUrl"], "https://pics.example/a.png");
    EXPECT_EQ(db["isAuth"], 1);
    const Answer board = Rank(p.openId, "today");
    EXPECT_EQ(board.body["rank"][0]["nickName"], "小明");
    EXPECT_EQ(board.body["rank"][0]["avatarUrl"], "https://pics.example/a.png");

    // A name without the avatar keeps the avatar; a bad avatar address changes nothing.
    ASSERT_EQ(
        Post("Unmguser", {{"openid", p.openId}, {"nickName", "小红"}, {"platform", kKey}}).Code(),
        100);
    // The refused request also carries a new name. That 小红 is still there afterwards shows that
    // the request is dropped as a whole, not just its avatar.
    EXPECT_EQ(Post("Unmguser", {{"openid", p.openId},
                                {"nickName", "坏"},
                                {"platform", kKey},
                                {"avatarUrl", "file:///etc/passwd"}})
                  .status,
              400);
    const nlohmann::json after = LoginWith("profile").body["dbData"];
    EXPECT_EQ(after["nickName"], "小红");
    EXPECT_EQ(after["avatarUrl"], "https://pics.example/a.png");
}

TEST_P(ServerProtocol, BoardsRankTodayWeekAndWorldInTheDatabase) {
    const Login a = LoginWith("a"), b = LoginWith("b"), c = LoginWith("c"),
                idle = LoginWith("idle");
    Name(a, "A");
    Name(b, "B");
    Name(c, "C");
    // a wins 3 levels, b 2, c 2 but after b (b got there first); c is furthest on the map.
    for (int level : {1, 2, 3}) ASSERT_EQ(Pass(a, level).Code(), 100);
    for (int level : {1, 2}) ASSERT_EQ(Pass(b, level).Code(), 100);
    // Wins are stamped with the server's clock. Without this second b and c would reach 2 at the
    // same time and their order would not be settled.
    mNow += 1000;
    for (int level : {7, 8}) ASSERT_EQ(Pass(c, level).Code(), 100);
    // A level won twice (a retried request) counts once.
    const Answer replay = Pass(a, 3);
    // The replay is answered as a success, so a client that retries after a lost answer sees no
    // error.
    EXPECT_EQ(replay.Code(), 100);
    EXPECT_EQ(replay.body["counted"], false);

    const Answer today = Rank(c.openId, "today");
    ASSERT_EQ(today.Code(), 100);
    ASSERT_EQ(today.body["rank"].size(), 3u);
    EXPECT_EQ(today.body["rank"][0]["nickName"], "A");
    EXPECT_EQ(today.body["rank"][0]["todayScore"], 3);
    EXPECT_EQ(today.body["rank"][1]["nickName"], "B");
    EXPECT_EQ(today.body["rank"][2]["nickName"], "C");
    // Ranks count from 1. c ties with b at 2 wins and stands behind because c got there later.
    EXPECT_EQ(today.body["selfRank"], 3);
    EXPECT_EQ(today.body["selfData"]["todayScore"], 2);
    // No open ID of anyone in a board.
    EXPECT_EQ(today.body.dump().find(a.openId), std::string::npos);

    const Answer week = Rank(b.openId, "week");
    // All wins so far fall on one day, so the week's scores equal the day's.
    EXPECT_EQ(week.body["rank"][0]["weekScore"], 3);
    EXPECT_EQ(week.body["selfRank"], 2);
    EXPECT_EQ(week.body["selfData"]["weekScore"], 2);

    // The world board: the next level to play (the client shows it one less).
    const Answer world = Rank(a.openId, "score");
    EXPECT_EQ(world.body["rank"][0]["nickName"], "C");
    // c's furthest win is level 8, so the score is 9, though c has fewer wins than a.
    EXPECT_EQ(world.body["rank"][0]["score"], 9);
    EXPECT_EQ(world.body["selfRank"], 2);
    // a won up to level 3, giving 4, and b up to level 2, giving 3, so a is second behind c.
    EXPECT_EQ(world.body["selfData"]["score"], 4);

    // A player with no score is not on the board; boards the game keeps no scores for are empty.
    const Answer none = Rank(idle.openId, "today");
    // -1 stands for "not on this board"; the player's own score is still sent, as 0.
    EXPECT_EQ(none.body["selfRank"], -1);
    EXPECT_EQ(none.body["selfData"]["todayScore"], 0);
    for (const char* kind : {"province", "medal", "winningStreakMax"}) {
        const Answer empty = Rank(a.openId, kind);
        EXPECT_EQ(empty.Code(), 100) << kind;
        EXPECT_TRUE(empty.body["rank"].empty()) << kind;
    }
    // An unknown board name is an error, unlike the known but empty boards above.
    EXPECT_EQ(Rank(a.openId, "yesterday").status, 400);
}

TEST_P(ServerProtocol, DayAndWeekEndsGiveTheAwardsOfTheFinalBoardsOnce) {
    const Login a = LoginWith("a"), b = LoginWith("b");
    // Wednesday ends with a at 2 wins and b at 1, so a is first and b second on its final board.
    for (int level : {1, 2}) ASSERT_EQ(Pass(a, level).Code(), 100);
    ASSERT_EQ(Pass(b, 1).Code(), 100);
    // Before the day ends nothing waits.
    const Answer early = Award(b.openId);
    ASSERT_EQ(early.Code(), 100);
    // Value 0 means that no award is waiting.
    EXPECT_EQ(early.body["award"]["day"]["value"], 0);
    EXPECT_EQ(early.body["award"]["week"]["value"], 0);

    // Thursday: Wednesday's board is yesterday's, its awards wait.
    mNow += 14 * kHourMs;               // Thursday 00:00 +08:00
    ASSERT_EQ(Pass(b, 2).Code(), 100);  // a win of the new day does not touch yesterday's
    const Answer yesterday = Rank(b.openId, "today", true);
    ASSERT_EQ(yesterday.Code(), 100);
    ASSERT_EQ(yesterday.body["rank"].size(), 2u);
    // a's two wins of Wednesday. b's second win belongs to Thursday, so b stays second on
    // yesterday's board and is first, alone, on today's.
    EXPECT_EQ(yesterday.body["rank"][0]["todayScore"], 2);
    EXPECT_EQ(yesterday.body["selfRank"], 2);
    EXPECT_EQ(Rank(b.openId, "today").body["selfRank"], 1);

    const Answer award = Award(b.openId);
    ASSERT_EQ(award.Code(), 100);
    EXPECT_EQ(award.body["award"]["day"]["value"], 1);
    EXPECT_EQ(award.body["award"]["day"]["rank"], 2);
    // Noon of Wednesday in the server's zone: that date wherever the client is.
    EXPECT_EQ(award.body["award"]["day"]["time"], kWednesdayMorning + 2 * kHourMs);
    // The week runs to the end of Sunday, so on Thursday its award is not due yet.
    EXPECT_EQ(award.body["award"]["week"]["value"], 0);
    EXPECT_EQ(Award(b.openId).body["award"]["day"]["value"], 0);  // once
    // b taking an award leaves a's own untouched.
    EXPECT_EQ(Award(a.openId).body["award"]["day"]["rank"], 1);

    // Next Monday: last week's board (a: 2, b: 2 but later) gives the week awards.
    mNow = kWednesdayMorning + 5 * kDayMs;  // Monday 10:00
    // Monday 2026-03-09 opens a new week, so the history board is now the week that began on
    // 2026-03-02.
    const Answer lastWeek = Rank(a.openId, "week", true);
    ASSERT_EQ(lastWeek.body["rank"].size(), 2u);
    EXPECT_EQ(lastWeek.body["selfRank"], 1);
    const Answer week = Award(b.openId);
    EXPECT_EQ(week.body["award"]["week"]["value"], 1);
    EXPECT_EQ(week.body["award"]["week"]["rank"], 2);
    // Monday 2026-03-02 12:00 +08:00.
    EXPECT_EQ(week.body["award"]["week"]["time"], kWednesdayMorning - 2 * kDayMs + 2 * kHourMs);
    // b's Thursday award waits too (the latest day b was on a board).
    EXPECT_EQ(week.body["award"]["day"]["value"], 1);
    // b was alone on Thursday's board, hence first. Wednesday's award was already taken and does
    // not come back.
    EXPECT_EQ(week.body["award"]["day"]["rank"], 1);
    EXPECT_EQ(Award(b.openId).body["award"]["week"]["value"], 0);
}

TEST_P(ServerProtocol, AnotherMachineGetsTheNewerRecordAndAnOlderOneNeverOverwrites) {
    const Login home = LoginWith("carried-code");
    const std::string record = R"({"coin":120,"level":14})";
    // The first upload may carry any version above 0; versions need not start at 1 or be
    // consecutive.
    ASSERT_EQ(Upload(home, 9, record).Code(), 100);

    const Login laptop = LoginWith("carried-code");
    EXPECT_EQ(laptop.openId, home.openId);
    EXPECT_EQ(laptop.body["dbData"]["dataVersion"], 9);
    EXPECT_EQ(laptop.body["dbData"]["gameData"], record);
    // The record's level is taken as the score as it stands: 14 gives 14. A reported win gives the
    // level after it instead, so winning 8 gives 9.
    EXPECT_EQ(Rank(home.openId, "score").body["selfData"]["score"], 14);

    // Older and equal versions are refused and change nothing.
    for (int version : {3, 9}) {
        // The level in the stale record is lower too, so an overwrite would show in the record as
        // well as in the version.
        const Answer stale = Upload(laptop, version, R"({"coin":0,"level":2})");
        EXPECT_EQ(stale.status, 409) << version;
        EXPECT_EQ(stale.Code(), 409) << version;
    }
    const Login check = LoginWith("carried-code");
    EXPECT_EQ(check.body["dbData"]["dataVersion"], 9);
    EXPECT_EQ(check.body["dbData"]["gameData"], record);

    // Either session may write, as long as its version is higher.
    ASSERT_EQ(Upload(laptop, 10, R"({"coin":5,"level":15})").Code(), 100);
    EXPECT_EQ(LoginWith("carried-code").body["dbData"]["dataVersion"], 10);
}

TEST_P(ServerProtocol, BadRequestsAreRefusedAndChangeNothing) {
    // "other" is the target. The cases below try to write version 50 or level 9 to it, values that
    // would stand out at the end if one got through.
    const Login me = LoginWith("me"), other = LoginWith("other");
    ASSERT_EQ(Upload(other, 5, R"({"level":3})").Code(), 100);
    ASSERT_EQ(Pass(other, 1).Code(), 100);

    // Has the shape of a real token but was never handed out, so it tests the lookup and not the
    // format check.
    const std::string forged = RandomHex(16);
    struct Case {
        const char* what;
        std::string path;
        std::string body;  // already form-encoded, or raw where the case is about the encoding
        int status;
    };
    const auto form = [](const OJson& j) { return FormEncode(j.dump()); };
    // 400 is for a request that is malformed or breaks a rule, 401 for a missing or unknown token,
    // 403 for a valid token of another player, 404 for an unknown player and 413 for a body that
    // is too large, here 71680 bytes.
    const Case cases[] = {
        {"not JSON", "UnPass", FormEncode("{openid:"), 400},
        {"an array", "UnPass", FormEncode("[1,2]"), 400},
        {"a stray %", "UnPass", "%7B%2", 400},
        {"a member twice", "UnPass",
         FormEncode(R"({"openid":")" + other.openId + R"(","openid":"x","token":")" + other.token +
                    R"(","level":9,"platform":"KeloMgA"})"),
         400},
        {"an unknown member", "UnUpload",
         form({{"openid", other.openId},
               {"token", other.token},
               {"dataVersion", 50},
               {"gameData", "{}"},
               {"platform", kKey},
               {"admin", true}}),
         400},
        {"a level as text", "UnPass",
         form({{"openid", other.openId},
               {"token", other.token},
               {"level", "9"},
               {"platform", kKey}}),
         400},
        {"a level out of range", "UnPass",
         form({{"openid", other.openId}, {"token", other.token}, {"level", 0}, {"platform", kKey}}),
         400},
        {"a record that is not JSON", "UnUpload",
         form({{"openid", other.openId},
               {"token", other.token},
               {"dataVersion", 50},
               {"gameData", "{\"level\":"},
               {"platform", kKey}}),
         400},
        {"the wrong platform", "UnPass",
         form({{"openid", other.openId},
               {"token", other.token},
               {"level", 9},
               {"platform", "mgb_kelo"}}),
         400},
        {"no token", "UnUpload",
         form({{"openid", other.openId},
               {"dataVersion", 50},
               {"gameData", "{}"},
               {"platform", kKey}}),
         401},
        {"a forged token", "UnUpload",
         form({{"openid", other.openId},
               {"token", forged},
               {"dataVersion", 50},
               {"gameData", "{}"},
               {"platform", kKey}}),
         401},
        {"a token that is not one of ours", "UnPass",
         form({{"openid", other.openId},
               {"token", "' OR 1=1 --"},
               {"level", 9},
               {"platform", kKey}}),
         401},
        {"my token on another player's record", "UnUpload",
         form({{"openid", other.openId},
               {"token", me.token},
               {"dataVersion", 50},
               {"gameData", "{}"},
               {"platform", kKey}}),
         403},
        {"my token on another player's win", "UnPass",
         form({{"openid", other.openId}, {"token", me.token}, {"level", 9}, {"platform", kKey}}),
         403},
        {"an oversize body", "UnUpload", std::string(70 * 1024, 'a'), 413},
        {"an unknown open ID", "UnRank",
         form({{"openid", RandomHex(16)}, {"rank", "today"}, {"platform", kKey}}), 404},
        {"a login code with a line break", "UnLogin",
         form({{"code", "a\nb"}, {"openid", ""}, {"platform", kKey}}), 400},
    };
    for (const Case& c : cases) {
        // Sent raw because the bodies are already encoded, or broken on purpose; Post would encode
        // them again.
        const Answer a = mClient->PostRaw("/release/" + c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.what;
        // In a refusal the code in the JSON repeats the HTTP status; 100 is the code of a success.
        EXPECT_EQ(a.Code(), c.status) << c.what;
        EXPECT_TRUE(a.body.contains("msg")) << c.what;
    }
    EXPECT_EQ(mClient->PostRaw("/release/UnPass", "{}", "text/plain").status, 415);

    // Nothing changed: the record, the version and the boards are as before.
    const nlohmann::json db = LoginWith("other").body["dbData"];
    EXPECT_EQ(db["dataVersion"], 5);
    EXPECT_EQ(db["gameData"], R"({"level":3})");
    const Answer today = Rank(other.openId, "today");
    EXPECT_EQ(today.body["selfData"]["todayScore"], 1);
    EXPECT_EQ(today.body["rank"].size(), 1u);
    // The uploaded level 3 stands: winning level 1 would give 2, and a win does not lower the
    // score.
    EXPECT_EQ(Rank(other.openId, "score").body["selfData"]["score"], 3);
}

TEST_P(ServerProtocol, SharerRegistersOnce) {
    const Login newcomer = LoginWith("newcomer"), sharer = LoginWith("sharer");
    // The first ID is the player who registers, the second the one who shared.
    const auto share = [&](const std::string& self, const std::string& by) {
        return Post("appShare", {{"openid", self}, {"shareOpenid", by}, {"platform", kKey}});
    };
    EXPECT_EQ(share(newcomer.openId, sharer.openId).Code(), 100);
    // Refused even though it names the same sharer again.
    EXPECT_EQ(share(newcomer.openId, sharer.openId).status, 409);
    // sharer has not registered anyone yet, so this 400 and the 404 below come from the second ID
    // and not from an earlier registration.
    EXPECT_EQ(share(sharer.openId, sharer.openId).status, 400);
    EXPECT_EQ(share(sharer.openId, RandomHex(16)).status, 404);
}

TEST_P(ServerProtocol, OneAddressIsHeldToItsRate) {
    // One request a second with a burst of 5. The test's clock stands still during the loop, so
    // nothing is refilled: of 8 requests 5 pass and 3 are held back.
    StartServer(1, 5);
    int ok = 0, limited = 0;
    for (int i = 0; i < 8; ++i) {
        const Answer a = Post("UnLogin", {{"code", "x"}, {"openid", ""}, {"platform", kKey}});
        (a.status == 200 ? ok : limited) += 1;
        if (a.status == 429) {
            EXPECT_EQ(a.Code(), 429);
        }
    }
    EXPECT_EQ(ok, 5);
    EXPECT_EQ(limited, 3);
    mNow += 2000;  // two more seconds, two more requests
    EXPECT_EQ(Post("UnLogin", {{"code", "x"}, {"openid", ""}, {"platform", kKey}}).status, 200);
}

TEST_P(ServerProtocol, TwoServersOnOneDatabaseServeTheSameBoards) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "several server processes share PostgreSQL";
    std::unique_ptr<Storage> secondStorage = mDatabase->OpenAgain();
    ServerOptions options;
    options.port = 0;
    options.ratePerSecond = 0;
    std::string error;
    options.zone = *TimeZone::Parse("+08:00", error);
    // Both servers read the same clock, so they agree on which day and week it is.
    options.clock = [this] { return mNow.load(); };
    // Declared after its storage, so it is destroyed first and never outlives it.
    GameServer second(*secondStorage, options);
    ASSERT_TRUE(second.Start());
    TestClient other(second.Port());

    const Login a = LoginWith("a");
    const Answer viaSecond =
        other.Post("/release/UnLogin", {{"code", "b"}, {"openid", ""}, {"platform", kKey}});
    // Built by hand from the second server's answer; b never logs in on the first one.
    Login b{viaSecond.body["dbData"]["openid"], viaSecond.body["token"], viaSecond.body};
    ASSERT_EQ(Pass(a, 1).Code(), 100);
    // b's session, made by the second server, is good on the first.
    ASSERT_EQ(Pass(b, 1).Code(), 100);
    ASSERT_EQ(Pass(b, 2).Code(), 100);
    const OJson ask{{"openid", a.openId}, {"rank", "today"}, {"platform", kKey}};
    // Compares the whole answers, so any difference in rows, ranks or own data shows.
    EXPECT_EQ(Post("UnRank", ask).body, other.Post("/release/UnRank", ask).body);
    // b has two wins and a has one.
    EXPECT_EQ(Post("UnRank", ask).body["selfRank"], 2);
}

TEST_P(ServerProtocol, ConcurrentWritesAllCountAndTheNewestRecordStays) {
    // Calls the storage directly, without HTTP, so that the threads meet in the storage itself.
    constexpr int kPlayers = 8, kWins = 40;
    std::vector<std::string> ids;
    for (int p = 0; p < kPlayers; ++p)
        ids.push_back(
            mStorage->LoginPlayer("code" + std::to_string(p), RandomHex(16), "P", 0).openId);
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) {
        // p is captured by value because the loop goes on changing it; ids is shared, but nothing
        // changes it once the threads run.
        threads.emplace_back([&, p] {
            for (int level = 1; level <= kWins; ++level) {
                mStorage->RecordPass(ids[p], level, 20260304, 20260302, level);
                // Two devices of player 0 upload at once; versions of both interleave.
                mStorage->UploadRecord(ids[0], p * 1000 + level,
                                       "{\"v\":" + std::to_string(p) + "}", 0, level);
            }
        });
    }
    // Wait for all writers before the first read, so the results below are final.
    for (auto& t : threads) t.join();
    const Board board = mStorage->ReadBoard(BoardKind::Day, 20260304, ids[3], 100);
    ASSERT_EQ(board.rows.size(), static_cast<std::size_t>(kPlayers));
    // A win lost between threads would leave a score below 40.
    for (const BoardRow& row : board.rows) EXPECT_EQ(row.score, kWins);
    // All eight players tie at 40, so the test asks only that player 3 is on the board, not at
    // which place.
    EXPECT_GE(board.selfRank, 1);
    const auto record = mStorage->ReadPlayer(ids[0]);
    ASSERT_TRUE(record);
    // Thread p uploads versions p * 1000 + 1 to p * 1000 + 40, so no two are equal. The highest is
    // 7040, from thread 7, whatever order the uploads arrive in.
    EXPECT_EQ(record->dataVersion, (kPlayers - 1) * 1000 + kWins);
    // The text must come from the same upload as the version; a mix of two uploads would show
    // here.
    EXPECT_EQ(record->gameData, "{\"v\":" + std::to_string(kPlayers - 1) + "}");
}

TEST_P(ServerProtocol, ASecondServerOnATakenPortFailsToStart) {
    ServerOptions options;
    // The port the fixture's server is already listening on.
    options.port = mServer->Port();
    options.log = [](const std::string&) {};
    GameServer second(*mStorage, options);
    // Bind reports the taken port through its result, without Start being called.
    EXPECT_FALSE(second.Bind());
}

// Runs each test once per backend and ends its name with the backend's, so one of them can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Storage, ServerProtocol, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace hexserver::testing
