#pragma once

#include <memory>
#include <string>

#include "server/Storage.h"

namespace hexserver {

// The embedded default: one SQLite file in WAL mode, so readers never wait for the writer and
// a crash of the process loses no committed write. Each thread that reads borrows a connection
// of its own from a pool; every write is handed to one writer thread that commits the writes
// waiting together (group commit), each in a savepoint of its own.
class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(std::string path);
    ~SqliteStorage() override;

    PlayerRecord LoginPlayer(const std::string& codeHash, const std::string& newOpenId,
                             const std::string& defaultNickName, std::int64_t nowMs) override;
    void AddSession(const std::string& tokenHash, const std::string& openId, std::int64_t expiresMs,
                    int maxSessions) override;
    std::optional<std::string> SessionPlayer(const std::string& tokenHash,
                                             std::int64_t nowMs) override;
    bool PlayerExists(const std::string& openId) override;
    std::optional<PlayerRecord> ReadPlayer(const std::string& openId) override;
    bool SetProfile(const std::string& openId, const std::string& nickName,
                    const std::optional<std::string>& avatarUrl) override;
    bool RecordPass(const std::string& openId, int level, int dayKey, int weekKey,
                    std::int64_t nowMs) override;
    UploadResult UploadRecord(const std::string& openId, std::int64_t dataVersion,
                              const std::string& gameData, int level, std::int64_t nowMs) override;
    Board ReadBoard(BoardKind kind, int period, const std::string& openId, int limit) override;
    void FinishPeriod(BoardKind kind, int period) override;
    std::optional<Award> TakeAward(const std::string& openId, BoardKind kind) override;
    ShareResult RegisterSharer(const std::string& openId, const std::string& sharerOpenId,
                               std::int64_t nowMs) override;

    class Connection;

private:
    struct Pool;
    std::unique_ptr<Pool> mPool;
};

}  // namespace hexserver
