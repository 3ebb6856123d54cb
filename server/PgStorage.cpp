/*
 * Stores players, sessions, passes, boards, awards and shares in PostgreSQL through libpqxx. Each
 * public method hands a lambda to Pool::Run, which borrows a connection, opens a transaction, runs
 * the lambda, commits and returns its result. Inside the lambda, PgConnection::Name prepares an
 * SQL constant on its first use with that connection and gives the name to execute. Calling
 * threads share only the pool, whose mutex covers just the list of idle connections. The
 * constructor sets up the schema before any other method can run.
 */
#include "server/PgStorage.h"

#include <pqxx/pqxx>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "server/StorageSql.h"

namespace hexserver {

namespace {

// One connection with the statements it has prepared, by statement text.
struct PgConnection {
    explicit PgConnection(const std::string& url) : connection(url) {
        connection.set_client_encoding("UTF8");
    }

    // Looks up by pointer, not by characters, so callers pass the constants from sql:: and not a
    // string built on the spot. Names count up from the map's size: the first statement becomes
    // q0, the second q1, and as no entry is ever removed, no name comes twice. The map sits beside
    // the connection because a prepared statement exists only on the connection that prepared it.
    const std::string& Name(const char* sql) {
        auto it = names.find(sql);
        if (it != names.end()) return it->second;
        std::string name = "q" + std::to_string(names.size());
        connection.prepare(name, sql);
        // Stored only after prepare has succeeded, so a statement that failed is not taken for a
        // ready one.
        return names.emplace(sql, std::move(name)).first->second;
    }

    pqxx::connection connection;
    std::unordered_map<const char*, std::string> names;
};

// Reads columns by position, so the select lists of kPlayerByCode and kPlayerById must keep this
// order.
PlayerRecord ReadRecordRow(const pqxx::row& r) {
    PlayerRecord p;
    p.openId = r[0].as<std::string>();
    p.nickName = r[1].as<std::string>();
    p.avatarUrl = r[2].as<std::string>();
    p.isAuth = r[3].as<int>() != 0;
    p.dataVersion = r[4].as<std::int64_t>();
    p.gameData = r[5].as<std::string>();
    return p;
}

}  // namespace

struct PgStorage::Pool {
    std::string url;
    std::mutex mutex;
    // Holds only connections that no call is using; one in use is owned by its Run.
    std::vector<std::unique_ptr<PgConnection>> idle;

    std::unique_ptr<PgConnection> Take() {
        {
            std::lock_guard lock(mutex);
            if (!idle.empty()) {
                auto c = std::move(idle.back());
                idle.pop_back();
                return c;
            }
        }
        // The lock is released by now, so a slow connect holds up no other caller.
        try {
            return std::make_unique<PgConnection>(url);
        } catch (const std::exception& e) {
            throw StorageError(std::string("PostgreSQL: cannot connect: ") + e.what());
        }
    }
    void Give(std::unique_ptr<PgConnection> c) {
        std::lock_guard lock(mutex);
        idle.push_back(std::move(c));
    }

    // Runs `fn(connection, transaction)` in one transaction; a connection that broke is
    // dropped and the call tried once more on a new one. Database errors become StorageError.
    template <typename Fn>
    auto Run(Fn&& fn) {
        // The function may run twice, so it must keep its effects inside the transaction. If it
        // throws, the connection is destroyed with the local pointer and does not go back to the
        // pool.
        for (int attempt = 0;; ++attempt) {
            std::unique_ptr<PgConnection> c = Take();
            try {
                pqxx::work w(c->connection);
                auto result = fn(*c, w);
                w.commit();
                Give(std::move(c));
                return result;
            } catch (const pqxx::broken_connection& e) {
                // Caught before pqxx::failure, its base class, which would end the call without
                // the retry. Attempt 0 goes round the loop again; attempt 1 gives up.
                if (attempt >= 1) throw StorageError(std::string("PostgreSQL: ") + e.what());
            } catch (const pqxx::sql_error& e) {
                throw StorageError(std::string("PostgreSQL: ") + e.what());
            } catch (const pqxx::failure& e) {
                // A commit whose outcome is unknown (pqxx::in_doubt_error) ends here without a
                // retry, as its work may already be stored.
                throw StorageError(std::string("PostgreSQL: ") + e.what());
            }
        }
    }
};

// Connects at once, so an unreachable database throws StorageError here and not at the first
// request. The schema runs at every start, and the advisory lock lasts until its transaction ends.
PgStorage::PgStorage(std::string url) : mPool(std::make_unique<Pool>()) {
    mPool->url = std::move(url);
    mPool->Run([](PgConnection&, pqxx::work& w) {
        // Two processes starting at once must not both create the tables.
        w.exec("SELECT pg_advisory_xact_lock(7201)");
        for (const char* statement : sql::kSchema) w.exec(statement);
        // Run keeps the result in a variable, so a lambda with nothing to report still returns a
        // value.
        return 0;
    });
}

PgStorage::~PgStorage() = default;

PlayerRecord PgStorage::LoginPlayer(const std::string& codeHash, const std::string& newOpenId,
                                    const std::string& defaultNickName, std::int64_t nowMs) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) {
        w.exec_prepared(c.Name(sql::kInsertPlayer), newOpenId, codeHash, defaultNickName, nowMs);
        // Reads the row back by code hash instead of building it from the arguments, so the caller
        // gets what is stored under the code, whatever its open ID.
        const pqxx::result r = w.exec_prepared(c.Name(sql::kPlayerByCode), codeHash);
        if (r.empty()) throw StorageError("a player made at login is not there");
        return ReadRecordRow(r[0]);
    });
}

void PgStorage::AddSession(const std::string& tokenHash, const std::string& openId,
                           std::int64_t expiresMs, int maxSessions) {
    mPool->Run([&](PgConnection& c, pqxx::work& w) {
        w.exec_prepared(c.Name(sql::kInsertSession), tokenHash, openId, expiresMs);
        // Runs after the insert, in the same transaction, so the trim sees the new session too.
        w.exec_prepared(c.Name(sql::kTrimSessions), openId, maxSessions);
        return 0;
    });
}

std::optional<std::string> PgStorage::SessionPlayer(const std::string& tokenHash,
                                                    std::int64_t nowMs) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) -> std::optional<std::string> {
        const pqxx::result r = w.exec_prepared(c.Name(sql::kSessionPlayer), tokenHash, nowMs);
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    });
}

bool PgStorage::PlayerExists(const std::string& openId) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) {
        return !w.exec_prepared(c.Name(sql::kPlayerExists), openId).empty();
    });
}

std::optional<PlayerRecord> PgStorage::ReadPlayer(const std::string& openId) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) -> std::optional<PlayerRecord> {
        const pqxx::result r = w.exec_prepared(c.Name(sql::kPlayerById), openId);
        if (r.empty()) return std::nullopt;
        return ReadRecordRow(r[0]);
    });
}

bool PgStorage::SetProfile(const std::string& openId, const std::string& nickName,
                           const std::optional<std::string>& avatarUrl) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) {
        // A missing avatarUrl picks the statement without an avatar parameter; an empty string is
        // still a value and is passed on.
        const pqxx::result r =
            avatarUrl
                ? w.exec_prepared(c.Name(sql::kSetProfileAvatar), openId, nickName, *avatarUrl)
                : w.exec_prepared(c.Name(sql::kSetProfile), openId, nickName);
        return r.affected_rows() > 0;
    });
}

bool PgStorage::RecordPass(const std::string& openId, int level, int dayKey, int weekKey,
                           std::int64_t nowMs) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) {
        // No inserted row means there is nothing new to count, so a repeated pass adds no second
        // win.
        if (w.exec_prepared(c.Name(sql::kInsertPass), openId, level, nowMs).affected_rows() == 0)
            return false;
        w.exec_prepared(c.Name(sql::kCountWin), 0, dayKey, openId, nowMs);
        w.exec_prepared(c.Name(sql::kCountWin), 1, weekKey, openId, nowMs);
        w.exec_prepared(c.Name(sql::kRaiseWorld), openId, std::int64_t{level} + 1, nowMs);
        return true;
    });
}

UploadResult PgStorage::UploadRecord(const std::string& openId, std::int64_t dataVersion,
                                     const std::string& gameData, int level, std::int64_t nowMs) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) {
        if (w.exec_prepared(c.Name(sql::kUploadRecord), openId, dataVersion, gameData)
                .affected_rows() == 0) {
            // The update reports zero rows for a missing player as well as for a refused version;
            // this query tells the two apart.
            return w.exec_prepared(c.Name(sql::kPlayerExists), openId).empty()
                       ? UploadResult::UnknownPlayer
                       : UploadResult::Stale;
        }
        if (level > 0) w.exec_prepared(c.Name(sql::kRaiseWorld), openId, level, nowMs);
        return UploadResult::Stored;
    });
}

Board PgStorage::ReadBoard(BoardKind kind, int period, const std::string& openId, int limit) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) {
        const int k = static_cast<int>(kind);
        Board board;
        for (const auto& row : w.exec_prepared(c.Name(sql::kBoardTop), k, period, limit))
            board.rows.push_back(
                {row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::int64_t>()});
        const pqxx::result own = w.exec_prepared(c.Name(sql::kOwnScore), k, period, openId);
        if (!own.empty()) {
            board.selfScore = own[0][0].as<std::int64_t>();
            const auto reached = own[0][1].as<std::int64_t>();
            const pqxx::result ahead =
                w.exec_prepared(c.Name(sql::kAhead), k, period, board.selfScore, reached, openId);
            // The number of players ahead plus one: nobody ahead gives rank 1, four ahead give
            // rank 5.
            board.selfRank = static_cast<int>(ahead[0][0].as<std::int64_t>()) + 1;
        }
        return board;
    });
}

void PgStorage::FinishPeriod(BoardKind kind, int period) {
    mPool->Run([&](PgConnection& c, pqxx::work& w) {
        const int k = static_cast<int>(kind);
        if (!w.exec_prepared(c.Name(sql::kPeriodFinished), k, period).empty()) return 0;
        // The awards and the mark commit together, so a failure between them leaves neither and a
        // later call does both.
        w.exec_prepared(c.Name(sql::kGiveAwards), k, period);
        w.exec_prepared(c.Name(sql::kMarkFinished), k, period);
        return 0;
    });
}

std::optional<Award> PgStorage::TakeAward(const std::string& openId, BoardKind kind) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) -> std::optional<Award> {
        const int k = static_cast<int>(kind);
        const pqxx::result r = w.exec_prepared(c.Name(sql::kLatestAward), openId, k);
        if (r.empty()) return std::nullopt;
        Award award{r[0][0].as<int>(), r[0][1].as<int>()};
        // Another process handing out the same award at once: only one update finds it.
        if (w.exec_prepared(c.Name(sql::kClaimAwards), openId, k, award.period).affected_rows() ==
            0)
            return std::nullopt;
        return award;
    });
}

ShareResult PgStorage::RegisterSharer(const std::string& openId, const std::string& sharerOpenId,
                                      std::int64_t nowMs) {
    return mPool->Run([&](PgConnection& c, pqxx::work& w) {
        // The player is checked first, so when both IDs are unknown the answer is UnknownPlayer.
        if (w.exec_prepared(c.Name(sql::kPlayerExists), openId).empty())
            return ShareResult::UnknownPlayer;
        if (w.exec_prepared(c.Name(sql::kPlayerExists), sharerOpenId).empty())
            return ShareResult::UnknownSharer;
        return w.exec_prepared(c.Name(sql::kInsertShare), openId, sharerOpenId, nowMs)
                           .affected_rows() > 0
                   ? ShareResult::Stored
                   : ShareResult::AlreadyRegistered;
    });
}

}  // namespace hexserver
