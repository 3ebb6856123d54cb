#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hexserver {

// What the server keeps, behind one interface: players (identity, profile and the player
// record with its data version), login sessions, won levels, the scores of every day, week and
// the world, the awards of finished days and weeks, and sharer registrations. Two backends
// implement it with the same schema: SQLite (one file in WAL mode, the embedded default) and
// PostgreSQL (several server processes on one database). Ranks are computed by the database.
//
// Every method is one transaction and is safe to call from any number of threads at once; a
// failure of the database throws StorageError. Secrets never reach it in the clear: login
// codes and session tokens arrive as hashes.

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class BoardKind : int {
    Day = 0,    // levels won on one day; period = the day's key
    Week = 1,   // levels won in one week; period = the key of its Monday
    World = 2,  // the highest level reached; period 0
};

struct PlayerRecord {
    std::string openId;
    std::string nickName;
    std::string avatarUrl;
    bool isAuth = false;
    std::int64_t dataVersion = 0;
    std::string gameData;  // the player record as JSON text; empty before the first upload
};

struct BoardRow {
    std::string nickName;
    std::string avatarUrl;
    std::int64_t score = 0;
};

struct Board {
    std::vector<BoardRow> rows;  // best first
    int selfRank = -1;           // the asking player's place, 1-based; -1 when not on the board
    std::int64_t selfScore = 0;
};

struct Award {
    int rank = 0;
    int period = 0;  // the day's or the Monday's key
};

enum class UploadResult { Stored, Stale, UnknownPlayer };
enum class ShareResult { Stored, AlreadyRegistered, UnknownSharer, UnknownPlayer };

class Storage {
public:
    virtual ~Storage() = default;

    // The player a login code belongs to, made (with `newOpenId`, `defaultNickName`) when the
    // code is new. Two logins with one new code at once make one player.
    virtual PlayerRecord LoginPlayer(const std::string& codeHash, const std::string& newOpenId,
                                     const std::string& defaultNickName, std::int64_t nowMs) = 0;
    // Keeps a session; a player holds at most `maxSessions` (the oldest go).
    virtual void AddSession(const std::string& tokenHash, const std::string& openId,
                            std::int64_t expiresMs, int maxSessions) = 0;
    // The player a live session belongs to.
    virtual std::optional<std::string> SessionPlayer(const std::string& tokenHash,
                                                     std::int64_t nowMs) = 0;
    virtual bool PlayerExists(const std::string& openId) = 0;
    virtual std::optional<PlayerRecord> ReadPlayer(const std::string& openId) = 0;
    virtual bool SetProfile(const std::string& openId, const std::string& nickName,
                            const std::optional<std::string>& avatarUrl) = 0;

    // A won level: counts once per player and level on the day's and the week's board, and
    // raises the world score to the next level. False when it was counted before.
    virtual bool RecordPass(const std::string& openId, int level, int dayKey, int weekKey,
                            std::int64_t nowMs) = 0;
    // Stores the record when `dataVersion` is newer than the stored one, raising the world score
    // to `level`; an older or equal version changes nothing.
    virtual UploadResult UploadRecord(const std::string& openId, std::int64_t dataVersion,
                                      const std::string& gameData, int level,
                                      std::int64_t nowMs) = 0;

    // The best `limit` rows of one board and the asking player's place on it.
    virtual Board ReadBoard(BoardKind kind, int period, const std::string& openId, int limit) = 0;

    // Gives every player on a finished day's or week's board its award (rank from the final
    // board), once per board however often it is asked, also from several processes at once.
    virtual void FinishPeriod(BoardKind kind, int period) = 0;
    // The player's latest award of that kind not yet handed out, handed out now (older ones
    // lapse with it). Nothing when none waits.
    virtual std::optional<Award> TakeAward(const std::string& openId, BoardKind kind) = 0;

    virtual ShareResult RegisterSharer(const std::string& openId, const std::string& sharerOpenId,
                                       std::int64_t nowMs) = 0;
};

// "sqlite:PATH", a plain path (SQLite), or "postgresql://..." / "postgres://..." (PostgreSQL).
std::unique_ptr<Storage> OpenStorage(const std::string& where);

}  // namespace hexserver
