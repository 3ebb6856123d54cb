// A game process killed with SIGKILL at any moment of its saves must leave a store that opens
// as it is and records that all read: the player record, the difficulty record and the level in
// progress, each a whole value from one save, with no returned save lost.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "level/DifficuleInfo.h"
#include "level/GameArchieveData.h"
#include "services/data/DataAnalytics.h"
#include "services/data/DataMgr.h"
#include "services/data/TempLocalData.h"
#include "services/utils/MyTimeUtils.h"
#include "tests/services/data/DataTestSupport.h"

namespace hex {
namespace {

const char* kCrashArchive =
    R"({"levelData":{"target":{"score":90,"frozen":0,"board":0},)"
    R"("grounds":[{"x":0,"y":0,"type":1,"value":1},{"x":0,"y":1,"type":1,"value":1}],)"
    R"("inits":[{"x":0,"y":0,"propType":1,"values":[1,2]}],"begins":[[],[3,3],[6]]},)"
    R"("level":7,"selectorAppearedCount":4,"curScore":0,"curFrozen":0,"curBoard":0})";

// The game side of the child: starts the app on the store (a restart every few saves) and
// saves as entering the background does: the player record (with the difficulty record), then
// the level in progress. Every value written by save n names n, the version that save gives
// "LocalDataVersion"; n is reported once all writes of the save have returned.
[[noreturn]] void RunGame(const std::filesystem::path& db, int reportFd) {
    MyLog::SetStderrEnabled(false);
    MyTimeUtils::SetClock([] { return test::LocalMs(2024, 3, 14); });
    PrefStore store(db);
    PrefStore::Install(&store);
    GameArchieveData archive;
    std::string error;
    if (!GameArchieveData::Parse(kCrashArchive, archive, error)) _exit(4);
    // Level files and saves may carry long boards; pad the archive over several pages.
    for (int i = 0; i < 300; ++i) archive.levelData.grounds.push_back(archive.levelData.grounds[0]);
    for (;;) {
        std::unique_ptr<DataMgr> mgr = DataMgr::Init();
        mgr->InitLocalDataVersion();
        mgr->OnGameDataReady();
        for (int i = 0; i < 3; ++i) {
            const int n = TempLocalData::LocalDataVersion() + 1;
            mgr->mGameData.coin = n;
            mgr->SetLevel(n % 180 + 1);
            DifficuleInfo difficulty;
            difficulty.reviveCount = n;
            mgr->SetRootHooks({nullptr, nullptr, [&difficulty] { return &difficulty; }, nullptr});
            mgr->Save();
            archive.curScore = n;
            TempLocalData::GameArchiveData(archive.ToJson().dump());
            if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
        }
    }
}

std::string IntegrityCheck(const std::filesystem::path& db) {
    sqlite3* h = nullptr;
    std::string result = "open failed";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(h);
    return result;
}

TEST(DataCrash, KilledSavesLeaveEveryRecordWholeAndKeepEveryReturnedSave) {
    testing::TempDir dir{"hexdata"};
    const std::filesystem::path db = dir.Path() / "prefs.db";
    std::mt19937 rng(20240314);
    std::vector<std::string> errors;
    std::vector<std::string> events;
    MyLog::SetStderrEnabled(false);
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    DataAnalytics::SetHook([&](std::string_view key) { events.emplace_back(key); });
    MyTimeUtils::SetClock([] { return test::LocalMs(2024, 3, 14); });

    int last = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunGame(db, fds[1]);
        }
        close(fds[1]);

        // A few whole saves, then a kill at a random point of the saves that follow.
        const int wholeSaves = std::uniform_int_distribution<int>(1, 4)(rng);
        int n = 0;
        for (int i = 0; i < wholeSaves && read(fds[0], &n, sizeof n) == sizeof n; ++i) last = n;
        usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(rng));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "game ended early";
        while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
        close(fds[0]);

        errors.clear();
        events.clear();
        ASSERT_EQ(IntegrityCheck(db), "ok");
        PrefStore store(db);
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.MovedAsidePath().has_value());

        GameData record;
        DifficuleInfo difficulty;
        GameArchieveData archive;
        std::string error;
        ASSERT_TRUE(GameData::Parse(store.GetString("gamedata"), record, error)) << error;
        ASSERT_TRUE(DifficuleInfo::Parse(store.GetString("LocalDifficuleInfo"), difficulty, error))
            << error;
        ASSERT_TRUE(GameArchieveData::Parse(store.GetString("GameArchiveData"), archive, error))
            << error;
        EXPECT_EQ(archive.levelData.grounds.size(), 302u);

        // A player-record save lands whole (version, record and difficulty record in one
        // transaction); the level in progress, written after it, may be one save behind.
        const int version = store.GetInt("LocalDataVersion");
        EXPECT_GE(archive.curScore, last) << "a returned save was lost";
        EXPECT_LE(version, last + 1);
        EXPECT_EQ(version, record.coin);
        EXPECT_EQ(record.coin, difficulty.reviveCount);
        EXPECT_LE(version - archive.curScore, 1);
        EXPECT_GE(version, archive.curScore);

        // The game starts on it as on any other day: no fallback, nothing reported.
        PrefStore* previous = PrefStore::Install(&store);
        {
            std::unique_ptr<DataMgr> mgr = DataMgr::Init();
            EXPECT_EQ(mgr->GetCoin(), record.coin);
        }
        PrefStore::Install(previous);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    EXPECT_GT(last, 30);
    DataAnalytics::SetHook({});
    MyTimeUtils::SetClock({});
    MyLog::SetStderrEnabled(true);
}

}  // namespace
}  // namespace hex
