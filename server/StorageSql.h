/*
 * Holds the tables and the SQL text that fills and reads them; running the statements in a
 * sensible order inside a transaction is left to the caller. Several work in pairs: kInsertPass
 * shows whether a win is new before kCountWin adds it, kOwnScore supplies the values kAhead
 * compares, and kLatestAward finds the period kClaimAwards closes. Inserts that skip a conflicting
 * row report it through the count of changed rows instead of an error. Boards, ranks and awards
 * share one order (score down, then reached_ms, then open_id), which must stay the same in all of
 * them or the places disagree.
 */
#pragma once

// The schema and statements both storage backends run. Parameters are written $1, $2, ...
// (PostgreSQL's form); the SQLite backend turns them into ?1, ?2, ... Only SQL that both engines
// read the same way is used here (upserts with ON CONFLICT, row values, window functions).
namespace hexserver::sql {

// Each statement does nothing when its table or index exists, so the list can run at every start.
// For the same reason a column changed here does not reach a database that already has the table.
inline constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players ("
    " open_id TEXT PRIMARY KEY,"
    " code_hash TEXT NOT NULL UNIQUE,"
    " nick_name TEXT NOT NULL DEFAULT '',"
    " avatar_url TEXT NOT NULL DEFAULT '',"
    " is_auth INTEGER NOT NULL DEFAULT 0,"
    " data_version BIGINT NOT NULL DEFAULT 0,"
    " game_data TEXT NOT NULL DEFAULT '',"
    " created_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sessions ("
    " token_hash TEXT PRIMARY KEY,"
    " open_id TEXT NOT NULL,"
    " expires_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions (open_id, expires_ms)",
    "CREATE TABLE IF NOT EXISTS passes ("
    " open_id TEXT NOT NULL,"
    " level INTEGER NOT NULL,"
    " passed_ms BIGINT NOT NULL,"
    " PRIMARY KEY (open_id, level))",
    // One row per player and board: kind 0 a day (period = its date as YYYYMMDD), 1 a week
    // (period = its Monday), 2 the world (period 0). Ties go to whoever got there first.
    "CREATE TABLE IF NOT EXISTS scores ("
    " kind INTEGER NOT NULL,"
    " period INTEGER NOT NULL,"
    " open_id TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " reached_ms BIGINT NOT NULL,"
    " PRIMARY KEY (kind, period, open_id))",
    "CREATE INDEX IF NOT EXISTS scores_board ON scores (kind, period, score DESC, reached_ms, "
    "open_id)",
    "CREATE TABLE IF NOT EXISTS finished_periods ("
    " kind INTEGER NOT NULL,"
    " period INTEGER NOT NULL,"
    " PRIMARY KEY (kind, period))",
    "CREATE TABLE IF NOT EXISTS awards ("
    " open_id TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " period INTEGER NOT NULL,"
    " place INTEGER NOT NULL,"
    " claimed INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (open_id, kind, period))",
    "CREATE TABLE IF NOT EXISTS shares ("
    " open_id TEXT PRIMARY KEY,"
    " sharer_open_id TEXT NOT NULL,"
    " shared_ms BIGINT NOT NULL)",
};

// The conflict clause names no column, so it covers both open_id and code_hash. When another login
// has already used the code, no row changes and kPlayerByCode finds the player made first.
inline constexpr const char* kInsertPlayer =
    "INSERT INTO players (open_id, code_hash, nick_name, created_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT DO NOTHING";
inline constexpr const char* kPlayerByCode =
    "SELECT open_id, nick_name, avatar_url, is_auth, data_version, game_data FROM players "
    "WHERE code_hash = $1";
inline constexpr const char* kPlayerById =
    "SELECT open_id, nick_name, avatar_url, is_auth, data_version, game_data FROM players "
    "WHERE open_id = $1";
inline constexpr const char* kPlayerExists = "SELECT 1 FROM players WHERE open_id = $1";

inline constexpr const char* kInsertSession =
    "INSERT INTO sessions (token_hash, open_id, expires_ms) VALUES ($1, $2, $3)";
// Keeps the player's newest sessions (one per device, a few devices).
inline constexpr const char* kTrimSessions =
    "DELETE FROM sessions WHERE open_id = $1 AND token_hash NOT IN "
    "(SELECT token_hash FROM sessions WHERE open_id = $1 ORDER BY expires_ms DESC LIMIT $2)";
// The comparison is strict: a session whose expires_ms equals the given moment is already over.
inline constexpr const char* kSessionPlayer =
    "SELECT open_id FROM sessions WHERE token_hash = $1 AND expires_ms > $2";

inline constexpr const char* kSetProfile =
    "UPDATE players SET nick_name = $2, is_auth = 1 WHERE open_id = $1";
inline constexpr const char* kSetProfileAvatar =
    "UPDATE players SET nick_name = $2, avatar_url = $3, is_auth = 1 WHERE open_id = $1";

// The key of passes holds no date, so a level counts once for good, not once a day. A repeat
// changes no row.
inline constexpr const char* kInsertPass =
    "INSERT INTO passes (open_id, level, passed_ms) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING";
// The first win inserts a score of 1; later ones add 1 and move reached_ms to the newest win. Of
// two players with 5 wins, whose fifth came at 1000 and 2000, the first leads.
inline constexpr const char* kCountWin =
    "INSERT INTO scores (kind, period, open_id, score, reached_ms) VALUES ($1, $2, $3, 1, $4) "
    "ON CONFLICT (kind, period, open_id) DO UPDATE SET score = scores.score + 1, "
    "reached_ms = excluded.reached_ms";
// An equal or lower level changes nothing, reached_ms included, so replaying cannot cost a player
// the place in a tie. With 12 stored, 12 is ignored and 13 replaces both values.
inline constexpr const char* kRaiseWorld =
    "INSERT INTO scores (kind, period, open_id, score, reached_ms) VALUES (2, 0, $1, $2, $3) "
    "ON CONFLICT (kind, period, open_id) DO UPDATE SET score = excluded.score, "
    "reached_ms = excluded.reached_ms WHERE excluded.score > scores.score";

// Comparing and writing in one statement leaves no gap for another upload. No changed row means a
// stale version or an unknown player, which kPlayerExists can tell apart. Versions start at 0, so
// a first upload needs at least 1.
inline constexpr const char* kUploadRecord =
    "UPDATE players SET data_version = $2, game_data = $3 WHERE open_id = $1 "
    "AND data_version < $2";

// The top of a board, placed by the database; the index serves the order and the limit.
inline constexpr const char* kBoardTop =
    "SELECT p.nick_name, p.avatar_url, t.score FROM "
    "(SELECT open_id, score, ROW_NUMBER() OVER (ORDER BY score DESC, reached_ms, open_id) AS place "
    " FROM (SELECT open_id, score, reached_ms FROM scores WHERE kind = $1 AND period = $2 "
    "       ORDER BY score DESC, reached_ms, open_id LIMIT $3) AS top) AS t "
    "JOIN players p ON p.open_id = t.open_id ORDER BY t.place";
// No row means the player is not on the board. The two values become $3 and $4 of kAhead, whose
// count plus one is the place: behind scores 9 and an earlier 7, a 7 has 1 + 1 ahead and is third.
inline constexpr const char* kOwnScore =
    "SELECT score, reached_ms FROM scores WHERE kind = $1 AND period = $2 AND open_id = $3";
// Everyone ahead of a score: higher, or equal and earlier (two index ranges).
inline constexpr const char* kAhead =
    "SELECT (SELECT COUNT(*) FROM scores WHERE kind = $1 AND period = $2 AND score > $3) + "
    "(SELECT COUNT(*) FROM scores WHERE kind = $1 AND period = $2 AND score = $3 "
    " AND (reached_ms, open_id) < ($4, $5))";

inline constexpr const char* kPeriodFinished =
    "SELECT 1 FROM finished_periods WHERE kind = $1 AND period = $2";
// The numbering gives tied players separate places. SQLite needs the WHERE before ON CONFLICT
// here, or it would read ON as part of a join.
inline constexpr const char* kGiveAwards =
    "INSERT INTO awards (open_id, kind, period, place) "
    "SELECT open_id, kind, period, ROW_NUMBER() OVER (ORDER BY score DESC, reached_ms, open_id) "
    "FROM scores WHERE kind = $1 AND period = $2 ON CONFLICT DO NOTHING";
inline constexpr const char* kMarkFinished =
    "INSERT INTO finished_periods (kind, period) VALUES ($1, $2) ON CONFLICT DO NOTHING";
// Keys of the form YYYYMMDD sort as dates, so the highest period is the latest.
inline constexpr const char* kLatestAward =
    "SELECT place, period FROM awards WHERE open_id = $1 AND kind = $2 AND claimed = 0 "
    "ORDER BY period DESC LIMIT 1";
// With $3 set to the period just read, older awards are closed along with it, while a newer one
// added in between keeps waiting.
inline constexpr const char* kClaimAwards =
    "UPDATE awards SET claimed = 1 WHERE open_id = $1 AND kind = $2 AND claimed = 0 "
    "AND period <= $3";

// The key is open_id alone: the first sharer stays, and a later registration changes no row.
inline constexpr const char* kInsertShare =
    "INSERT INTO shares (open_id, sharer_open_id, shared_ms) VALUES ($1, $2, $3) "
    "ON CONFLICT DO NOTHING";

}  // namespace hexserver::sql
