#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "server/RateLimiter.h"
#include "server/Storage.h"
#include "server/TimeZone.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace hexserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8650;  // 0: any free port (see GameServer::Port)
    TimeZone zone = TimeZone::Utc();
    int threads = 256;                           // a kept-alive connection holds one while it waits
    double ratePerSecond = 50, rateBurst = 100;  // every request, per client address (0: none)
    double loginPerSecond = 2, loginBurst = 40;  // logins, per client address, on top
    std::size_t maxBodyBytes = 64 * 1024;        // larger bodies are refused unread (413)
    std::size_t maxGameDataBytes = 32 * 1024;
    // The header a reverse proxy in front puts the client's address in (its last entry is
    // taken); empty: the address of the connection. Set only behind a proxy that sets it.
    std::string clientAddressHeader;
    int boardRows = 100;
    std::int64_t sessionLifetimeMs = std::int64_t{30} * 86'400'000;
    int sessionsPerPlayer = 8;
    bool accessLog = false;  // one line per request (method, path, status, time; nothing secret)
    // Milliseconds since 1970 UTC; tests move it to cross days and weeks.
    std::function<std::int64_t()> clock;
    std::function<void(const std::string&)> log;  // default: standard error
};

// The game server: the client's requests on the paths of the platforms that talk to a server,
// over HTTP (cpp-httplib, a pool of threads), storing through a Storage. TLS is a reverse
// proxy's job. Every body is size-limited and read strictly; errors answer with their HTTP
// status and the same number as "code" (400 unreadable, 401 no valid session, 403 another
// player's record, 404 unknown player, 409 an older record, 413 too large, 415 wrong content
// type, 429 too many requests, 500 storage failure); success is HTTP 200 with code 100.
class GameServer {
public:
    GameServer(Storage& storage, ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the address; false (with a log line) when it cannot. Then Run blocks until Stop,
    // or Start runs the server on a thread of its own.
    bool Bind();
    void Run();
    bool Start();
    void Stop();
    int Port() const { return mPort; }

    // Hands out the awards of every finished day and week of the last weeks that has none yet;
    // requests call it as the day changes, tests may too.
    void FinishPeriods(std::int64_t nowMs);

    static constexpr int kSuccess = 100;

private:
    struct Reply;
    struct Paths;

    void Route(const Paths& paths);
    void Handle(
        const httplib::Request& req, httplib::Response& res,
        const std::function<Reply(const std::string& body, const std::string& address)>& fn);
    std::string ClientAddress(const httplib::Request& req) const;
    std::int64_t Now() const;
    void Log(const std::string& line) const;

    // The refusal for an upload whose session token is missing, not valid or another player's;
    // nothing when `token` is a live session of `openId`.
    std::optional<Reply> RefuseSession(const std::optional<std::string>& token,
                                       const std::string& openId, std::int64_t now);
    Reply Login(const std::string& body, const std::string& address, const Paths& paths);
    Reply Pass(const std::string& body, const Paths& paths);
    Reply Upload(const std::string& body, const Paths& paths);
    Reply Rank(const std::string& body, const Paths& paths, bool history);
    Reply RankAward(const std::string& body, const Paths& paths);
    Reply User(const std::string& body, const Paths& paths);
    Reply Share(const std::string& body, const Paths& paths);

    Storage& mStorage;
    ServerOptions mOptions;
    std::unique_ptr<httplib::Server> mHttp;
    RateLimiter mLimiter;
    RateLimiter mLoginLimiter;
    std::thread mThread;
    int mPort = 0;
    std::atomic<int> mFinishedThroughDay{0};
};

}  // namespace hexserver
