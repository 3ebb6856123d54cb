#pragma once

#include <memory>
#include <string>

#include "server/Storage.h"

namespace hexserver {

// PostgreSQL, for several server processes behind a load balancer on one database. Each
// thread that calls in borrows a connection of its own from a pool (a broken one is dropped and
// the call tried once more on a new one). Every write is a single transaction whose statements
// are safe under READ COMMITTED when other processes write at once: upserts, conditional
// updates and inserts that do nothing on a conflict.
class PgStorage final : public Storage {
public:
    explicit PgStorage(std::string url);
    ~PgStorage() override;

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

private:
    struct Pool;
    std::unique_ptr<Pool> mPool;
};

}  // namespace hexserver
