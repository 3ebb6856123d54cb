#include "engine/prefs/PrefStore.h"

#include "engine/log/MyLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hex {
namespace {

// A writer process is killed with SIGKILL in the middle of a burst of writes; the store must
// then open cleanly, pass SQLite's integrity check, hold only complete values, and hold every
// write the writer had seen return.

constexpr int kKeys = 12;  // key r holds kind r % 3: int, float, string

std::string Key(std::int64_t seq) {
    return std::string("key").append(std::to_string(seq % kKeys));
}
int KindOf(std::int64_t seq) {
    return static_cast<int>(seq % kKeys % 3);
}

// A string value that names its sequence number and can be checked for completeness. Lengths
// vary up to several database pages so that one value spans overflow pages.
std::string Payload(std::int64_t seq) {
    std::string s = std::string("seq:").append(std::to_string(seq)) + "|";
    const std::size_t length = 1 + static_cast<std::size_t>(seq * 7919 % 20000);
    for (std::size_t i = 0; i < length; ++i)
        s += static_cast<char>('a' + (seq + static_cast<std::int64_t>(i)) % 26);
    return s + "|end";
}

// The sequence number of a stored string when it is a complete payload, else -1.
std::int64_t ParsePayload(const std::string& s) {
    if (!s.starts_with("seq:")) return -1;
    const std::size_t bar = s.find('|');
    if (bar == std::string::npos) return -1;
    const std::int64_t seq = std::stoll(s.substr(4, bar - 4));
    return Payload(seq) == s ? seq : -1;
}

[[noreturn]] void RunWriter(const std::filesystem::path& db, std::int64_t firstSeq, int reportFd) {
    MyLog::SetStderrEnabled(false);
    PrefStore store(db);
    for (std::int64_t seq = firstSeq; seq < firstSeq + 1'000'000; ++seq) {
        switch (KindOf(seq)) {
            case 0:
                store.SetInt(Key(seq), static_cast<std::int32_t>(seq));
                break;
            case 1:
                store.SetFloat(Key(seq), static_cast<float>(seq));
                break;
            default:
                store.SetString(Key(seq), Payload(seq));
                break;
        }
        // Reported only after the write returned: from here on it must survive.
        if (write(reportFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) _exit(3);
    }
    _exit(0);
}

// The sequence number held by key r (of kind r % 3), or -1 when absent or incomplete.
std::int64_t StoredSeq(const PrefStore& store, int r) {
    const std::string key = std::string("key").append(std::to_string(r));
    if (!store.HasKey(key)) return -2;
    switch (r % 3) {
        case 0:
            return store.GetInt(key, -1);
        case 1: {
            const float f = store.GetFloat(key, -1.0f);
            return f == static_cast<float>(static_cast<std::int64_t>(f))
                       ? static_cast<std::int64_t>(f)
                       : -1;
        }
        default:
            return ParsePayload(store.GetString(key));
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

TEST(PrefStoreCrash, KillDuringWriteBurstLosesNoReturnedWriteAndCorruptsNothing) {
    testing::TempDir dir;
    const std::filesystem::path db = dir.Path() / "prefs.db";
    std::vector<std::string> errors;
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });

    // Each round continues on the store the previous kill left behind, with a later range of
    // sequence numbers, and kills after a different number of returned writes.
    const int killAfter[] = {1, 4, 17, 40, 90};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(std::string("round ").append(std::to_string(round)));
        const std::int64_t firstSeq = (round + 1) * 1'000'000LL;  // floats stay exact
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(db, firstSeq, fds[1]);
        }
        close(fds[1]);

        std::int64_t last = -1;
        int reports = 0;
        std::int64_t seq = 0;
        while (reports < killAfter[round] && read(fds[0], &seq, sizeof seq) == sizeof seq) {
            last = seq;
            ++reports;
        }
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early";
        while (read(fds[0], &seq, sizeof seq) == sizeof seq) last = seq;  // reports in the pipe
        close(fds[0]);
        ASSERT_GE(last, firstSeq);

        errors.clear();
        EXPECT_EQ(IntegrityCheck(db), "ok");
        PrefStore store(db);
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.MovedAsidePath().has_value());
        EXPECT_TRUE(errors.empty()) << errors.front();

        for (int r = 0; r < kKeys; ++r) {
            SCOPED_TRACE(std::string("key").append(std::to_string(r)));
            const std::int64_t stored = StoredSeq(store, r);
            // The newest returned write of this key, and the one write that may have committed
            // without being reported.
            std::int64_t expected = last - ((last % kKeys - r) % kKeys + kKeys) % kKeys;
            const std::int64_t inFlight = (last + 1) % kKeys == r ? last + 1 : -3;
            if (expected < firstSeq) {
                // Not written in this round: whatever an earlier round left, complete.
                if (stored != -2 && stored != inFlight) {
                    EXPECT_GE(stored, 0) << "incomplete value";
                    EXPECT_LT(stored, firstSeq);
                }
                continue;
            }
            EXPECT_TRUE(stored == expected || stored == inFlight)
                << "stored " << stored << ", expected " << expected << " (last " << last << ")";
        }
    }
}

}  // namespace
}  // namespace hex
