/*
 * Stores the game's players, sessions, boards, awards and shares in one SQLite file in WAL mode,
 * with the same sql:: statements as PgStorage. Reads borrow a Connection through a Lease and run
 * on the caller's thread. Writes go through Pool::Write, which queues a job and blocks until
 * WriterLoop has run it and ended the batch's transaction; an exception is thrown again in the
 * caller. The checkpoint thread has a connection of its own. The constructor commits the schema
 * before either thread starts, and the pool's destructor stops the writer before the checkpointer.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "server/StorageSql.h"

namespace hexserver {

namespace {

// $1 → ?1: SQLite binds ?NNN by its number, as PostgreSQL binds $NNN.
std::string ToSqlite(const char* text) {
    // Every dollar sign is replaced, even one inside a string literal, so the shared statements
    // may use it only for parameters.
    std::string out(text);
    for (char& c : out)
        if (c == '$') c = '?';
    return out;
}

using Value = std::variant<std::int64_t, std::string>;

}  // namespace

class SqliteStorage::Connection {
public:
    explicit Connection(const std::string& path) {
        // NOMUTEX leaves out SQLite's own locking, so one thread at a time may use a Connection:
        // the holder of its Lease, the writer or the checkpointer.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &mDb, flags, nullptr) != SQLITE_OK) {
            // SQLite usually gives a handle even when opening fails; it carries the message and
            // must still be closed.
            const std::string error = mDb ? sqlite3_errmsg(mDb) : "out of memory";
            sqlite3_close(mDb);
            mDb = nullptr;
            throw StorageError("cannot open the database " + path + ": " + error);
        }
        // A statement that meets another connection's lock retries for up to ten seconds before it
        // fails as busy.
        sqlite3_busy_timeout(mDb, 10'000);
        Exec("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL keeps every committed transaction through a crash of the process;
        // only a power loss can take the last ones back (never corrupting the file).
        Exec("PRAGMA synchronous=NORMAL");
        // This setting belongs to the connection and is not kept in the file, so each new
        // connection has to make it again.
        Exec("PRAGMA foreign_keys=ON");
        // Checkpoints run on a thread of their own (see Pool), never inside a request's commit.
        Exec("PRAGMA wal_autocheckpoint=0");
    }
    ~Connection() {
        // Statements go first: sqlite3_close refuses while one is left, and the handle would stay
        // open.
        for (auto& [sql, stmt] : mStatements) sqlite3_finalize(stmt);
        sqlite3_close(mDb);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(mDb, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string error = message ? message : sqlite3_errmsg(mDb);
            sqlite3_free(message);
            throw StorageError("SQLite: " + error);
        }
    }

    // Runs one statement; each row goes to `row` (columns read through Column*).
    template <typename RowFn>
    int Run(const char* sql, std::initializer_list<Value> params, RowFn&& row) {
        sqlite3_stmt* stmt = Prepare(sql);
        // Parameters are numbered from 1, so the second value in params binds to the one written
        // $2 in the shared SQL.
        int index = 1;
        for (const Value& v : params) {
            if (const auto* n = std::get_if<std::int64_t>(&v)) {
                sqlite3_bind_int64(stmt, index, *n);
            } else {
                const auto& s = std::get<std::string>(v);
                sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()),
                                  SQLITE_TRANSIENT);
            }
            ++index;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
        // The statement stays cached, so it is reset for its next use, which also ends its read,
        // and the bindings are cleared so that no old value carries over.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(mDb));
        // Rows changed by the latest INSERT, UPDATE or DELETE on this connection. After a SELECT
        // this is still the count of an earlier write, so callers that read go by the row callback
        // instead.
        return sqlite3_changes(mDb);
    }
    int Run(const char* sql, std::initializer_list<Value> params) {
        return Run(sql, params, [](sqlite3_stmt*) {});
    }

    static std::int64_t Int(sqlite3_stmt* s, int i) { return sqlite3_column_int64(s, i); }
    static std::string Text(sqlite3_stmt* s, int i) {
        // The text is fetched before its size, so sqlite3_column_bytes gives the length of the
        // UTF-8 form. A NULL column becomes an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                    : std::string();
    }

    // A transaction: BEGIN IMMEDIATE for the schema, a plain BEGIN (a read snapshot) for
    // readers; rolled back unless committed. Requests write through the pool's writer.
    class Transaction {
    public:
        Transaction(Connection& c, bool write) : mC(c) {
            mC.Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
        }
        ~Transaction() {
            // Calls sqlite3_exec directly because Exec throws on an error, which a destructor must
            // not do.
            if (!mDone) sqlite3_exec(mC.mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void Commit() {
            mC.Exec("COMMIT");
            // Set only once COMMIT has succeeded; if it throws, the destructor rolls back.
            mDone = true;
        }

    private:
        Connection& mC;
        bool mDone = false;
    };

    // The result is ignored: WriterLoop also comes here when BEGIN itself failed and there is
    // nothing to roll back.
    void Rollback() { sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr); }

    // A passive checkpoint copies what it can without waiting. Pages it has to leave because a
    // reader still needs the older ones are taken in a later round, so the result is not looked
    // at.
    void Checkpoint() {
        sqlite3_wal_checkpoint_v2(mDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

private:
    sqlite3_stmt* Prepare(const char* sql) {
        // Finds the statement by pointer, so callers pass the constants from sql::. Each is
        // translated and compiled once per connection.
        auto it = mStatements.find(sql);
        if (it != mStatements.end()) return it->second;
        const std::string text = ToSqlite(sql);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(mDb, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(mDb) + " in " + text);
        mStatements.emplace(sql, stmt);
        return stmt;
    }

    sqlite3* mDb = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> mStatements;  // keyed by the statement text
};

struct SqliteStorage::Pool {
    std::string path;
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> idle;

    // Every write goes to one writer thread, which runs all the writes waiting at that moment
    // in one transaction (each in a savepoint of its own, so one that fails leaves the others),
    // commits once and wakes their callers: no write waits for another caller's thread to get
    // the lock, get a CPU and commit, which on a busy machine is what makes a queue of writers.
    struct WriteJob {
        std::function<void(Connection*)> run;
        // Set by the job's own exception or, if it had none, by a failure of the whole batch.
        std::exception_ptr error;
        bool done = false;
        std::condition_variable cv;
    };
    std::mutex writeMutex;
    std::condition_variable writeCv;
    // Points to jobs on the callers' stacks; they stay alive because Write does not return before
    // done is set.
    std::vector<WriteJob*> writeQueue;
    bool writerStopping = false;
    std::thread writer;

    // Runs fn on the writer's thread while the caller blocks, which is why fn may capture the
    // caller's locals by reference. fn must not call Write itself: the writer would then wait for
    // a job that only it can run.
    template <typename Fn>
    auto Write(Fn&& fn) {
        using R = std::invoke_result_t<Fn&, Connection*>;
        WriteJob job;
        // An optional, so R needs no default constructor; for a void fn a bool takes its place, as
        // a variable cannot be void.
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
        job.run = [&](Connection* c) {
            if constexpr (std::is_void_v<R>) {
                fn(c);
            } else {
                result.emplace(fn(c));
            }
        };
        std::unique_lock lock(writeMutex);
        writeQueue.push_back(&job);
        writeCv.notify_one();
        job.cv.wait(lock, [&] { return job.done; });
        // Comes before the return, so a result already filled in is dropped when the batch failed
        // to commit.
        if (job.error) std::rethrow_exception(job.error);
        if constexpr (!std::is_void_v<R>) return std::move(*result);
    }

    void WriterLoop() {
        Connection c(path);
        std::vector<WriteJob*> batch;
        for (;;) {
            {
                std::unique_lock lock(writeMutex);
                // A stop request does not end the loop while jobs are queued; they are written
                // first.
                writeCv.wait(lock, [this] { return writerStopping || !writeQueue.empty(); });
                if (writeQueue.empty()) return;  // stopping, nothing left
                // The batch is empty here, so the swap takes the whole queue and leaves an empty
                // one. Jobs that arrive during the transaction form the next batch.
                batch.swap(writeQueue);
            }
            std::exception_ptr commitError;
            try {
                c.Exec("BEGIN IMMEDIATE");
                for (WriteJob* job : batch) {
                    c.Exec("SAVEPOINT job");
                    try {
                        job->run(&c);
                        c.Exec("RELEASE job");
                    } catch (...) {
                        job->error = std::current_exception();
                        // ROLLBACK TO undoes the job's changes but leaves its savepoint open;
                        // without the RELEASE the next job's savepoint would nest inside it.
                        c.Exec("ROLLBACK TO job");
                        c.Exec("RELEASE job");
                    }
                }
                c.Exec("COMMIT");
            } catch (...) {
                // Reached when BEGIN, COMMIT or a savepoint command fails, not when a job alone
                // throws.
                commitError = std::current_exception();
                c.Rollback();
            }
            // Held through the notifications: a job lives on its caller's stack, and a caller that
            // sees done after the lock is free may return and destroy the condition variable.
            std::lock_guard lock(writeMutex);
            for (WriteJob* job : batch) {
                // Say the second of three jobs threw. After a good commit only that one has an
                // error; if the commit fails, the first and third get commitError and the second
                // keeps its own.
                if (commitError && !job->error) job->error = commitError;
                job->done = true;
                job->cv.notify_one();
            }
            batch.clear();
        }
    }

    // Copies the log into the database file every half second, without blocking readers or
    // the writer (a passive checkpoint), so no request ever pays for one.
    std::thread checkpointer;
    std::mutex stopMutex;
    std::condition_variable stopCv;
    bool stopping = false;

    void StartCheckpoints() {
        checkpointer = std::thread([this] {
            Connection c(path);
            std::unique_lock lock(stopMutex);
            // wait_for returns the predicate's value: false after half a second without a stop,
            // which runs a checkpoint, and true once stopping is set, which ends the loop without
            // sitting out the rest of the wait.
            while (
                !stopCv.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping; }))
                c.Checkpoint();
            c.Checkpoint();
        });
    }
    // The writer is joined first, after emptying its queue, so the checkpointer's last round comes
    // after the final commit. Both threads must end before the members they use are destroyed.
    // They are not joinable if the storage's constructor threw before starting them.
    ~Pool() {
        {
            std::lock_guard lock(writeMutex);
            // Set under the mutex, so the writer cannot miss the wake-up between testing its
            // condition and going to sleep.
            writerStopping = true;
        }
        writeCv.notify_all();
        if (writer.joinable()) writer.join();
        {
            std::lock_guard lock(stopMutex);
            stopping = true;
        }
        stopCv.notify_all();
        if (checkpointer.joinable()) checkpointer.join();
    }

    // A connection for the length of one call, back to the pool after it.
    class Lease {
    public:
        explicit Lease(Pool& pool) : mPool(pool) {
            {
                std::lock_guard lock(pool.mutex);
                if (!pool.idle.empty()) {
                    mConnection = std::move(pool.idle.back());
                    pool.idle.pop_back();
                }
            }
            // Opened outside the lock, so other callers can take and return connections meanwhile.
            if (!mConnection) mConnection = std::make_unique<Connection>(pool.path);
        }
        ~Lease() {
            std::lock_guard lock(mPool.mutex);
            mPool.idle.push_back(std::move(mConnection));
        }
        Connection* operator->() { return mConnection.get(); }
        Connection& operator*() { return *mConnection; }

    private:
        Pool& mPool;
        std::unique_ptr<Connection> mConnection;
    };
};

SqliteStorage::SqliteStorage(std::string path) : mPool(std::make_unique<Pool>()) {
    mPool->path = std::move(path);
    {
        // Declared before the transaction and so destroyed after it: a rollback is finished before
        // the connection goes back to the pool.
        Pool::Lease c(*mPool);
        Connection::Transaction t(*c, true);
        for (const char* statement : sql::kSchema) c->Exec(statement);
        t.Commit();
    }
    // The threads start only now, when the path is set and the tables exist for the first job.
    mPool->StartCheckpoints();
    mPool->writer = std::thread([pool = mPool.get()] { pool->WriterLoop(); });
}

SqliteStorage::~SqliteStorage() = default;

namespace {

// The column numbers follow the select lists of kPlayerByCode and kPlayerById, and have to change
// with them.
PlayerRecord ReadRecordRow(sqlite3_stmt* s) {
    using C = SqliteStorage::Connection;
    PlayerRecord p;
    p.openId = C::Text(s, 0);
    p.nickName = C::Text(s, 1);
    p.avatarUrl = C::Text(s, 2);
    p.isAuth = C::Int(s, 3) != 0;
    p.dataVersion = C::Int(s, 4);
    p.gameData = C::Text(s, 5);
    return p;
}

}  // namespace

PlayerRecord SqliteStorage::LoginPlayer(const std::string& codeHash, const std::string& newOpenId,
                                        const std::string& defaultNickName, std::int64_t nowMs) {
    return mPool->Write([&](Connection* c) {
        // Insert and lookup are one job, so if the lookup finds nothing, the throw below also
        // undoes the insert.
        c->Run(sql::kInsertPlayer, {newOpenId, codeHash, defaultNickName, nowMs});
        std::optional<PlayerRecord> player;
        c->Run(sql::kPlayerByCode, {codeHash}, [&](sqlite3_stmt* s) { player = ReadRecordRow(s); });
        if (!player) throw StorageError("a player made at login is not there");
        return *player;
    });
}

void SqliteStorage::AddSession(const std::string& tokenHash, const std::string& openId,
                               std::int64_t expiresMs, int maxSessions) {
    return mPool->Write([&](Connection* c) {
        c->Run(sql::kInsertSession, {tokenHash, openId, expiresMs});
        c->Run(sql::kTrimSessions, {openId, std::int64_t{maxSessions}});
    });
}

std::optional<std::string> SqliteStorage::SessionPlayer(const std::string& tokenHash,
                                                        std::int64_t nowMs) {
    Pool::Lease c(*mPool);
    std::optional<std::string> openId;
    // One SELECT sees a single state of the database by itself, so it needs no Transaction, and as
    // a read it does not queue behind the writer.
    c->Run(sql::kSessionPlayer, {tokenHash, nowMs},
           [&](sqlite3_stmt* s) { openId = Connection::Text(s, 0); });
    return openId;
}

bool SqliteStorage::PlayerExists(const std::string& openId) {
    Pool::Lease c(*mPool);
    bool found = false;
    c->Run(sql::kPlayerExists, {openId}, [&](sqlite3_stmt*) { found = true; });
    return found;
}

std::optional<PlayerRecord> SqliteStorage::ReadPlayer(const std::string& openId) {
    Pool::Lease c(*mPool);
    std::optional<PlayerRecord> player;
    c->Run(sql::kPlayerById, {openId}, [&](sqlite3_stmt* s) { player = ReadRecordRow(s); });
    return player;
}

bool SqliteStorage::SetProfile(const std::string& openId, const std::string& nickName,
                               const std::optional<std::string>& avatarUrl) {
    return mPool->Write([&](Connection* c) {
        const int changed = avatarUrl
                                ? c->Run(sql::kSetProfileAvatar, {openId, nickName, *avatarUrl})
                                : c->Run(sql::kSetProfile, {openId, nickName});
        // SQLite counts a matched row as changed even when the new values equal the old, so saving
        // the same profile again still gives true.
        return changed > 0;
    });
}

bool SqliteStorage::RecordPass(const std::string& openId, int level, int dayKey, int weekKey,
                               std::int64_t nowMs) {
    return mPool->Write([&](Connection* c) -> bool {
        // Returns before the counters, so a pass that inserted no row leaves the wins and the
        // world level alone.
        if (c->Run(sql::kInsertPass, {openId, std::int64_t{level}, nowMs}) == 0) return false;
        // Board number 0 goes with the day key and 1 with the week key; one pass counts on both.
        c->Run(sql::kCountWin, {std::int64_t{0}, std::int64_t{dayKey}, openId, nowMs});
        c->Run(sql::kCountWin, {std::int64_t{1}, std::int64_t{weekKey}, openId, nowMs});
        // Passing level 7 raises to 8. The sum is made in 64 bits, so the largest int does not
        // overflow.
        c->Run(sql::kRaiseWorld, {openId, std::int64_t{level} + 1, nowMs});
        return true;
    });
}

UploadResult SqliteStorage::UploadRecord(const std::string& openId, std::int64_t dataVersion,
                                         const std::string& gameData, int level,
                                         std::int64_t nowMs) {
    return mPool->Write([&](Connection* c) -> UploadResult {
        if (c->Run(sql::kUploadRecord, {openId, dataVersion, gameData}) == 0) {
            bool found = false;
            c->Run(sql::kPlayerExists, {openId}, [&](sqlite3_stmt*) { found = true; });
            return found ? UploadResult::Stale : UploadResult::UnknownPlayer;
        }
        // The uploaded level is used as it stands, without the + 1 of RecordPass; zero or less
        // raises nothing.
        if (level > 0) c->Run(sql::kRaiseWorld, {openId, std::int64_t{level}, nowMs});
        return UploadResult::Stored;
    });
}

Board SqliteStorage::ReadBoard(BoardKind kind, int period, const std::string& openId, int limit) {
    Pool::Lease c(*mPool);
    // Keeps the queries below on one snapshot, so a write committed between them cannot make the
    // rank disagree with the rows.
    Connection::Transaction t(*c, false);
    const std::int64_t k = static_cast<int>(kind);
    Board board;
    c->Run(sql::kBoardTop, {k, std::int64_t{period}, std::int64_t{limit}}, [&](sqlite3_stmt* s) {
        board.rows.push_back(
            {Connection::Text(s, 0), Connection::Text(s, 1), Connection::Int(s, 2)});
    });
    std::optional<std::pair<std::int64_t, std::int64_t>> own;
    c->Run(sql::kOwnScore, {k, std::int64_t{period}, openId}, [&](sqlite3_stmt* s) {
        own = {Connection::Int(s, 0), Connection::Int(s, 1)};
    });
    // A player with no score on this board leaves selfScore and selfRank at Board's defaults.
    if (own) {
        board.selfScore = own->first;
        c->Run(
            sql::kAhead, {k, std::int64_t{period}, own->first, own->second, openId},
            [&](sqlite3_stmt* s) { board.selfRank = static_cast<int>(Connection::Int(s, 0)) + 1; });
    }
    t.Commit();
    return board;
}

void SqliteStorage::FinishPeriod(BoardKind kind, int period) {
    Pool::Lease c(*mPool);
    const std::int64_t k = static_cast<int>(kind);
    bool finished = false;
    // Checked on a pooled connection first, so calls for a period already finished return without
    // queueing a write.
    c->Run(sql::kPeriodFinished, {k, std::int64_t{period}},
           [&](sqlite3_stmt*) { finished = true; });
    if (finished) return;
    return mPool->Write([&](Connection* c) {
        // Both statements share the job's savepoint: if the mark fails, the awards are undone with
        // it.
        c->Run(sql::kGiveAwards, {k, std::int64_t{period}});
        c->Run(sql::kMarkFinished, {k, std::int64_t{period}});
    });
}

std::optional<Award> SqliteStorage::TakeAward(const std::string& openId, BoardKind kind) {
    Pool::Lease c(*mPool);
    const std::int64_t k = static_cast<int>(kind);
    // Most asks find nothing: they read without queueing a write.
    bool waiting = false;
    c->Run(sql::kLatestAward, {openId, k}, [&](sqlite3_stmt*) { waiting = true; });
    if (!waiting) return std::nullopt;
    return mPool->Write([&](Connection* c) -> std::optional<Award> {
        // Looked up again inside the job, because another caller's job may have claimed the award
        // since the read above.
        std::optional<Award> award;
        c->Run(sql::kLatestAward, {openId, k}, [&](sqlite3_stmt* s) {
            award = Award{static_cast<int>(Connection::Int(s, 0)),
                          static_cast<int>(Connection::Int(s, 1))};
        });
        if (!award) return std::nullopt;
        // The claim names the period just read, and the award is returned only if the update
        // changed a row.
        if (c->Run(sql::kClaimAwards, {openId, k, std::int64_t{award->period}}) == 0)
            return std::nullopt;
        return award;
    });
}

ShareResult SqliteStorage::RegisterSharer(const std::string& openId,
                                          const std::string& sharerOpenId, std::int64_t nowMs) {
    return mPool->Write([&](Connection* c) -> ShareResult {
        bool self = false, sharer = false;
        c->Run(sql::kPlayerExists, {openId}, [&](sqlite3_stmt*) { self = true; });
        c->Run(sql::kPlayerExists, {sharerOpenId}, [&](sqlite3_stmt*) { sharer = true; });
        // The player's own ID is judged before the sharer's, so two unknown IDs give
        // UnknownPlayer.
        if (!self) return ShareResult::UnknownPlayer;
        if (!sharer) return ShareResult::UnknownSharer;
        const int added = c->Run(sql::kInsertShare, {openId, sharerOpenId, nowMs});
        // An insert that adds no row means a sharer is already on record for this player.
        return added > 0 ? ShareResult::Stored : ShareResult::AlreadyRegistered;
    });
}

}  // namespace hexserver
