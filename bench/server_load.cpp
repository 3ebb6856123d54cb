// server_load: drives the game server over loopback with the client's mix of requests and
// reports throughput and latency.
//
//   server_load --server build/server/hexserver --db sqlite:/tmp/load.db [--servers 2]
//               [--rate 2000] [--seconds 60] [--connections 128] [--players 1000]
//   server_load --url http://127.0.0.1:8650 [--url ...] [same options]
//
// With --server it starts the server processes itself (each on a free port, the same --db,
// stopped at the end); with --url it drives servers that run already. Each connection is a
// kept-alive HTTP/1.1 connection from an address of its own (127.0.0.2, 127.0.0.3, ...), as
// players on different machines, so the server's per-address limits apply as they would.
// The load is an open loop: every connection sends on a fixed schedule, and a request's
// latency counts from the moment it was due, so a server that falls behind shows it.
//
// The mix: 60 % leaderboard queries (today, this week, the world, yesterday, last week), 15 %
// won levels, 15 % record uploads, 8 % award queries, 2 % logins. At the end every player's
// record is read back through a login and compared with the last upload the server accepted
// ("lost" counts those that differ), and with several servers the boards are asked of each and
// compared. Bounded: at most 600 s, 20 000 requests a second, 512 connections, 100 000 players.
// Prints one JSON object; exits 1 when any request failed or an upload was lost.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// Goes out as the platform field of every request body built below, logins included.
constexpr const char* kKey = "KeloMgA";

// Percent-encodes the whole JSON text, which Post sends as the entire form body with no field
// name. Letters, digits and - _ . ~ pass through; any other byte becomes % and two hex digits, so
// { (0x7B) becomes %7B.
std::string FormEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        // Unsigned, because a plain char may be negative for bytes above 0x7F and would then index
        // kHex out of range. Byte 0xC3 gives indices 12 and 3, so %C3.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

// One kept-alive HTTP/1.1 connection from a chosen loopback address.
class Connection {
public:
    Connection(std::string source, int port) : mSource(std::move(source)), mPort(port) {}
    ~Connection() { Close(); }

    // The status and body of one POST; status 0 when the connection failed.
    int Post(const std::string& path, const std::string& json, std::string& body) {
        // Two attempts at most. The second is for a kept-alive connection that the server dropped
        // between requests, which shows only when the next send or read fails.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (mFd < 0 && !Open()) return 0;
            const std::string payload = FormEncode(json);
            std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                  "Content-Type: application/x-www-form-urlencoded\r\n" +
                                  "Content-Length: " + std::to_string(payload.size()) + "\r\n\r\n" +
                                  payload;
            if (!SendAll(request)) {
                Close();
                continue;  // the server closed an idle connection: once more on a new one
            }
            const int status = ReadAnswer(body);
            if (status > 0) return status;
            Close();
            // mFresh is still set when no answer has yet arrived on this connection. It cannot
            // have gone stale from idling, so the failure is reported at once; a connection that
            // has answered before gets one retry on a new socket.
            if (attempt == 0 && mFresh) return 0;
        }
        return 0;
    }

private:
    // Leaves mFd either connected or back at -1, so Post can tell from mFd alone whether it must
    // open again.
    bool Open() {
        mFd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (mFd < 0) return false;
        // With Nagle's algorithm off, a small request leaves at once instead of waiting for an
        // acknowledgement, which would show up as server latency.
        const int one = 1;
        ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The port stays zero, so the kernel picks a free one at bind; only the source address is
        // fixed.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, mSource.c_str(), &local.sin_addr);
        if (::bind(mFd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            Close();
            return false;
        }
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<std::uint16_t>(mPort));
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        if (::connect(mFd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            Close();
            return false;
        }
        // Bytes left over from an earlier connection must not be read as the start of this one's
        // first answer.
        mBuffer.clear();
        mFresh = true;
        return true;
    }
    // May be called repeatedly: once mFd is -1 nothing is closed. ReadAnswer relies on that, since
    // it can close the socket before Post or the destructor does.
    void Close() {
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
    }
    bool SendAll(const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed peer into an error return; without it SIGPIPE would end the whole process.
            const ssize_t n = ::send(mFd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Blocks until some bytes arrive and appends them to mBuffer. False means that the peer closed
    // the connection or that the read failed; callers treat both alike.
    bool Fill() {
        char chunk[16384];
        const ssize_t n = ::recv(mFd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        mBuffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // Reads one answer framed by Content-Length and returns its status, or 0 when the connection
    // ends early or the first line is not HTTP/1.1. body is written only on success.
    int ReadAnswer(std::string& body) {
        std::size_t end;
        while ((end = mBuffer.find("\r\n\r\n")) == std::string::npos)
            if (!Fill()) return 0;
        const std::string head = mBuffer.substr(0, end);
        int status = 0;
        if (std::sscanf(head.c_str(), "HTTP/1.1 %d", &status) != 1) return 0;
        std::size_t length = 0;
        // Starts at the first line break, so the status line is skipped. Header names are compared
        // without regard to case, and 15 is the length of the name with its colon. With no such
        // header, length stays 0 and the body is empty.
        for (std::size_t pos = 0; (pos = head.find("\r\n", pos)) != std::string::npos;) {
            pos += 2;
            if (strncasecmp(head.c_str() + pos, "Content-Length:", 15) == 0)
                length = std::strtoul(head.c_str() + pos + 15, nullptr, 10);
        }
        // The 4 is the blank line that ends the head: a 100-byte head with a 20-byte body needs
        // 124 bytes in the buffer.
        while (mBuffer.size() < end + 4 + length)
            if (!Fill()) return 0;
        body = mBuffer.substr(end + 4, length);
        // Drops just this answer, so that the next one starts at the front of the buffer.
        mBuffer.erase(0, end + 4 + length);
        // Closing here makes the next Post open a new connection instead of failing first on this
        // one.
        if (head.find("Connection: close") != std::string::npos) Close();
        mFresh = false;
        return status;
    }

    std::string mSource;
    int mPort;
    int mFd = -1;
    bool mFresh = false;
    std::string mBuffer;
};

// One simulated player. Player i belongs to connection i % connections in every phase, so a single
// thread works on it at a time. openId is set by the first login and stays unchanged during the
// run, which is why it is read there without the mutex.
struct Player {
    std::string code;
    std::string openId;
    std::string token;
    int level = 1;
    int version = 0;  // the last version sent
    // The highest version answered with status 200; 0 means none yet, as the first upload sent is
    // version 1. acceptedRecord is the exact text that went with it.
    int acceptedVersion = 0;
    std::string acceptedRecord;
    std::mutex mutex;
};

struct Options {
    std::vector<int> ports;
    std::string serverBinary;
    std::string db;
    int servers = 1;
    // Requests a second over all connections together, not for each.
    double rate = 2000;
    double seconds = 60;
    int connections = 128;
    int players = 1000;
};

// A record like the game's, of about its size.
std::string Record(int level, int coin) {
    // ordered_json keeps insertion order, so equal inputs give identical text. The record travels
    // as a string inside the request, and the final check compares that string.
    Json r;
    r["coin"] = coin;
    r["level"] = level;
    r["lastLaunchTimeMs"] = 1767225600000;
    r["watchedVideoCount"] = 3;
    for (const char* s :
         {"setting_music", "setting_soundEffset", "setting_shake", "setting_hexagonNum"})
        r[s] = true;
    r["pp_hammer"] = 2;
    r["pp_mover"] = 1;
    r["pp_refresher"] = 0;
    r["bgSkinArr"] = {1, 0, 0, 1, 0, 0, 0};
    r["hexSkinArr"] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    r["skinBgIndex"] = 0;
    r["skinHexIndex"] = 1;
    r["dailyVideoOrShareIndex"] = 2;
    r["claimedDailyLoginAward"] = true;
    r["claimedDailyYXQAward"] = false;
    r["subscribeState"] = 0;
    r["claimedInviteFriend1"] = false;
    r["claimedInviteFriend3"] = false;
    r["claimedInviteFriend5"] = false;
    return r.dump();
}

std::optional<Json> ParseBody(const std::string& body) {
    // The false turns exceptions off: a malformed or empty body yields a discarded value, returned
    // here as nullopt.
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Logs in by code and stores the openid and token that later requests carry. Success needs both
// HTTP status 200 and code 100 in the body; otherwise the player is left as it was.
bool LoginPlayer(Connection& c, Player& p) {
    std::string body;
    const int status =
        c.Post("/release/UnLogin",
               Json{{"code", p.code}, {"openid", ""}, {"platform", kKey}}.dump(), body);
    const auto j = ParseBody(body);
    if (status != 200 || !j || (*j)["code"] != 100) {
        std::fprintf(stderr, "server_load: a login answered %d %s\n", status,
                     body.substr(0, 120).c_str());
        return false;
    }
    std::lock_guard lock(p.mutex);
    p.openId = (*j)["dbData"]["openid"];
    p.token = (*j)["token"];
    return true;
}

// Filled by SpawnServer before any thread starts and read when the servers are stopped; empty when
// only --url is used.
std::vector<pid_t> sChildren;

// Starts one server process on a free port; its port from the line it prints.
std::optional<int> SpawnServer(const Options& o) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(o.serverBinary.c_str(), o.serverBinary.c_str(), "--db", o.db.c_str(), "--port", "0",
                "--time-zone", "UTC", static_cast<char*>(nullptr));
        // Reached only when execl fails. _Exit skips the exit handlers and stdio buffers copied
        // from the parent.
        std::_Exit(127);
    }
    ::close(out[1]);
    // The parent's write end is closed by now; while it stayed open, a child that died without
    // printing would leave the read below waiting forever.
    sChildren.push_back(pid);
    std::string line;
    char ch;
    while (::read(out[0], &ch, 1) == 1 && ch != '\n') line.push_back(ch);
    ::close(out[0]);
    // The port is what follows the last colon, so a line ending in :43127 gives 43127. A child
    // that failed to start leaves an empty line and ends here.
    const auto colon = line.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    return std::atoi(line.c_str() + colon + 1);
}

double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Expects ascending order. Ten samples at p = 0.5 give index 5, the sixth smallest; the cap
    // keeps p = 1 on the last sample.
    const std::size_t i = std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()));
    return sorted[i];
}

}  // namespace

// Runs in strict phases: start servers, log every player in, apply the load, read uploads back,
// compare boards, stop servers, report. Each threaded phase is joined before the next begins, so
// later ones read the results without locks.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // True when a value follows; an option given last without one falls through to the error
        // branch.
        const bool v = i + 1 < argc;
        if (a == "--url" && v) {
            const std::string url = argv[++i];
            const auto colon = url.rfind(':');
            o.ports.push_back(colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1));
        } else if (a == "--server" && v) {
            o.serverBinary = argv[++i];
        } else if (a == "--db" && v) {
            o.db = argv[++i];
        } else if (a == "--servers" && v) {
            // Out-of-range numbers are pulled to the nearest limit, not refused; text that is no
            // number reads as 0 and becomes 1.
            o.servers = std::clamp(std::atoi(argv[++i]), 1, 8);
        } else if (a == "--rate" && v) {
            o.rate = std::clamp(std::atof(argv[++i]), 1.0, 20000.0);
        } else if (a == "--seconds" && v) {
            o.seconds = std::clamp(std::atof(argv[++i]), 0.5, 600.0);
        } else if (a == "--connections" && v) {
            o.connections = std::clamp(std::atoi(argv[++i]), 1, 512);
        } else if (a == "--players" && v) {
            o.players = std::clamp(std::atoi(argv[++i]), 1, 100000);
        } else {
            std::fprintf(stderr,
                         "server_load: bad argument %s (see the comment at the top of "
                         "bench/server_load.cpp)\n",
                         a.c_str());
            return 2;
        }
    }
    if (!o.serverBinary.empty()) {
        if (o.db.empty()) {
            std::fprintf(stderr, "server_load: --server needs --db\n");
            return 2;
        }
        for (int s = 0; s < o.servers; ++s) {
            const auto port = SpawnServer(o);
            if (!port || *port <= 0) {
                std::fprintf(stderr, "server_load: the server did not start\n");
                for (const pid_t pid : sChildren) ::kill(pid, SIGTERM);
                return 1;
            }
            o.ports.push_back(*port);
        }
    }
    if (o.ports.empty()) {
        std::fprintf(stderr, "server_load: give --url or --server\n");
        return 2;
    }
    // Signals every child before waiting for the first, so that they shut down side by side.
    const auto stopChildren = [] {
        for (const pid_t pid : sChildren) ::kill(pid, SIGTERM);
        for (const pid_t pid : sChildren) ::waitpid(pid, nullptr, 0);
    };

    const auto sourceOf = [](int k, int block) {
        return "127." + std::to_string(block) + "." + std::to_string(k / 250) + "." +
               std::to_string(2 + k % 250);
    };
    // Part of every login code, so that another run on the same database is very unlikely to meet
    // this run's players.
    const int runTag = static_cast<int>(std::random_device{}() & 0xFFFFFF);
    // Held by pointer because a Player contains a mutex and cannot be moved when the vector grows.
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < o.players; ++i) {
        auto p = std::make_unique<Player>();
        p->code = "load-" + std::to_string(runTag) + "-" + std::to_string(i);
        players.push_back(std::move(p));
    }

    // Every player logs in once, from the address of the connection that will play it.
    std::atomic<int> setupFailures{0};
    {
        std::vector<std::thread> threads;
        for (int c = 0; c < o.connections; ++c) {
            threads.emplace_back([&, c] {
                Connection conn(sourceOf(c, 0), o.ports[c % o.ports.size()]);
                // Deals players out in strides: with 1000 players and 128 connections, connection
                // 0 gets 0, 128, ... 896.
                for (int i = c; i < o.players; i += o.connections)
                    if (!LoginPlayer(conn, *players[i])) ++setupFailures;
            });
        }
        for (auto& t : threads) t.join();
    }
    if (setupFailures > 0) {
        std::fprintf(stderr, "server_load: %d logins failed before the run\n",
                     setupFailures.load());
        stopChildren();
        return 1;
    }

    // Each thread writes only its own entry, so the hot loop takes no lock for it; the entries are
    // merged after the join.
    struct Stats {
        std::vector<double> latencyMs;
        std::map<int, long> byStatus;
        std::map<std::string, long> byKind;
        long late = 0;
    };
    std::vector<Stats> stats(static_cast<std::size_t>(o.connections));
    const double perConnection = o.rate / o.connections;
    // The 100 ms lead lets the threads come up before the first request is due.
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    const auto stop = start + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(o.seconds));
    {
        std::vector<std::thread> threads;
        for (int c = 0; c < o.connections; ++c) {
            threads.emplace_back([&, c] {
                Connection conn(sourceOf(c, 0), o.ports[c % o.ports.size()]);
                Stats& s = stats[static_cast<std::size_t>(c)];
                // Room for the whole schedule, so that the vector does not regrow while latencies
                // are measured.
                s.latencyMs.reserve(static_cast<std::size_t>(perConnection * o.seconds) + 16);
                // Seeded from the connection number alone: the same options repeat the same picks
                // in each run.
                std::mt19937 random(static_cast<unsigned>(c * 7919 + 1));
                std::vector<Player*> mine;
                for (int i = c; i < o.players; i += o.connections) mine.push_back(players[i].get());
                // Connections start spread over the first interval, not all at once.
                auto due = start + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(c / o.rate));
                // At 2000 requests a second over 128 connections each sends 15.625 a second, so
                // step is 64 ms, and the starts lie 0.5 ms apart.
                const auto step = std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(1.0 / perConnection));
                long n = 0;
                while (due < stop) {
                    // Returns at once when due has passed, so a connection that is behind sends
                    // back to back until it catches up; no scheduled request is dropped.
                    std::this_thread::sleep_until(due);
                    Player& p = *mine[static_cast<std::size_t>(random() % mine.size())];
                    // Runs from 0 to 99 against cumulative limits, so raising one limit takes its
                    // share from the next kind.
                    const int pick = static_cast<int>(random() % 100);
                    std::string path, body, kind;
                    int version = 0;
                    std::string record;
                    if (pick < 60) {
                        static constexpr const char* kBoards[] = {"today", "week", "score", "today",
                                                                  "week"};
                        // The order of kBoards matters: indices 0 to 2 go to the current boards, 3
                        // and 4 to the history path with the same names.
                        const int b = static_cast<int>(random() % 5);
                        path = b < 3 ? "/release/UnRank" : "/release/UnRankHistory";
                        kind = b < 3 ? "rank" : "history";
                        body = Json{{"openid", p.openId}, {"rank", kBoards[b]}, {"platform", kKey}}
                                   .dump();
                    } else if (pick < 75) {
                        path = "/release/UnPass";
                        kind = "pass";
                        std::lock_guard lock(p.mutex);
                        body = Json{
                            {"openid", p.openId},
                            {"token", p.token},
                            {"level", p.level++},
                            {"platform",
                             kKey}}.dump();
                    } else if (pick < 90) {
                        path = "/release/UnUpload";
                        kind = "upload";
                        std::lock_guard lock(p.mutex);
                        // The version rises with each send, whatever the answer. The lock ends
                        // with this branch and is not held during the Post.
                        version = ++p.version;
                        record = Record(p.level, static_cast<int>(n % 5000));
                        body = Json{
                            {"openid", p.openId},
                            {"token", p.token},
                            {"dataVersion", version},
                            {"gameData", record},
                            {"platform",
                             kKey}}.dump();
                    } else if (pick < 98) {
                        path = "/release/UnRankAward";
                        kind = "award";
                        body = Json{{"openid", p.openId}, {"platform", kKey}}.dump();
                    } else {
                        path = "/release/UnLogin";
                        kind = "login";
                        body = Json{{"code", p.code}, {"openid", ""}, {"platform", kKey}}.dump();
                    }
                    std::string answer;
                    const int status = conn.Post(path, body, answer);
                    const auto done = Clock::now();
                    // Suppose a request due at 0 takes 200 ms. The next, due at 64, goes out at
                    // 200 and, answered at 205, counts 141 ms.
                    s.latencyMs.push_back(
                        std::chrono::duration<double, std::milli>(done - due).count());
                    ++s.byStatus[status];
                    ++s.byKind[kind];
                    if (kind == "upload" && status == 200) {
                        std::lock_guard lock(p.mutex);
                        if (version > p.acceptedVersion) {
                            p.acceptedVersion = version;
                            p.acceptedRecord = record;
                        }
                    }
                    if (kind == "login" && status == 200) {
                        const auto j = ParseBody(answer);
                        if (j) {
                            std::lock_guard lock(p.mutex);
                            // Later level and upload requests of this player carry the newest
                            // token.
                            p.token = (*j)["token"];
                        }
                    }
                    ++n;
                    due += step;
                    // due already names the next request here, so this counts the times the
                    // connection is over 100 ms behind it.
                    if (Clock::now() > due + std::chrono::milliseconds(100)) ++s.late;
                }
            });
        }
        for (auto& t : threads) t.join();
    }
    // Includes any overrun past stop. As every scheduled request is still sent, a slow server
    // shows as a longer time: 120,000 requests in 80 s report 1500 a second, not 2000.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    Stats all;
    for (Stats& s : stats) {
        all.latencyMs.insert(all.latencyMs.end(), s.latencyMs.begin(), s.latencyMs.end());
        for (const auto& [k, v] : s.byStatus) all.byStatus[k] += v;
        for (const auto& [k, v] : s.byKind) all.byKind[k] += v;
        all.late += s.late;
    }
    std::sort(all.latencyMs.begin(), all.latencyMs.end());
    // Anything but 200 is an error, including status 0 for a failed connection.
    long errors = 0;
    for (const auto& [status, count] : all.byStatus)
        if (status != 200) errors += count;

    // Every accepted upload is what a login now gives back (from fresh addresses).
    std::atomic<long> lost{0};
    std::atomic<long> checked{0};
    {
        std::vector<std::thread> threads;
        for (int c = 0; c < o.connections; ++c) {
            threads.emplace_back([&, c] {
                // Asks the server after the one that took the uploads: with two, what went through
                // the first is read from the second, so the data must have reached the shared
                // database.
                Connection conn(sourceOf(c, 1), o.ports[(c + 1) % o.ports.size()]);
                for (int i = c; i < o.players; i += o.connections) {
                    Player& p = *players[static_cast<std::size_t>(i)];
                    // Nothing was accepted for this player, so there is nothing to compare.
                    if (p.acceptedVersion == 0) continue;
                    std::string body;
                    const int status = conn.Post(
                        "/release/UnLogin",
                        Json{{"code", p.code}, {"openid", ""}, {"platform", kKey}}.dump(), body);
                    const auto j = ParseBody(body);
                    ++checked;
                    // A failed or unreadable login counts as lost too; otherwise both the version
                    // and the record text must match exactly.
                    if (status != 200 || !j || (*j)["dbData"]["dataVersion"] != p.acceptedVersion ||
                        (*j)["dbData"]["gameData"] != p.acceptedRecord)
                        ++lost;
                }
            });
        }
        for (auto& t : threads) t.join();
    }

    // With several servers: the same question gets the same boards from each.
    bool consistent = true;
    if (o.ports.size() > 1) {
        for (const char* board : {"today", "week", "score"}) {
            std::string first;
            for (std::size_t s = 0; s < o.ports.size(); ++s) {
                Connection conn(sourceOf(static_cast<int>(s), 2), o.ports[s]);
                std::string body;
                conn.Post("/release/UnRank",
                          Json{{"openid", players[0]->openId}, {"rank", board}, {"platform", kKey}}
                              .dump(),
                          body);
                if (s == 0) first = body;
                // Bodies are compared byte for byte with the first server's. An empty one fails as
                // well, or servers that all gave no answer would pass as equal.
                consistent = consistent && body == first && !body.empty();
            }
        }
    }
    stopChildren();

    Json report;
    report["servers"] = o.ports.size();
    // Keeps just the part before the colon, sqlite from sqlite:/tmp/load.db, so the rest of the
    // database string stays out of the report.
    report["db"] = o.db.empty() ? std::string("(external)") : o.db.substr(0, o.db.find(':'));
    report["targetRate"] = o.rate;
    report["seconds"] = std::round(elapsed * 10) / 10;
    report["connections"] = o.connections;
    report["players"] = o.players;
    report["requests"] = all.latencyMs.size();
    report["throughput"] = std::round(all.latencyMs.size() / elapsed);
    // Rounds to two decimals: 12.3456 becomes 12.35.
    report["p50Ms"] = std::round(Percentile(all.latencyMs, 0.50) * 100) / 100;
    report["p99Ms"] = std::round(Percentile(all.latencyMs, 0.99) * 100) / 100;
    report["maxMs"] = all.latencyMs.empty() ? 0.0 : std::round(all.latencyMs.back() * 100) / 100;
    report["errors"] = errors;
    Json statuses;
    for (const auto& [status, count] : all.byStatus) statuses[std::to_string(status)] = count;
    report["statuses"] = statuses;
    Json kinds;
    for (const auto& [kind, count] : all.byKind) kinds[kind] = count;
    report["mix"] = kinds;
    report["uploadsChecked"] = checked.load();
    report["uploadsLost"] = lost.load();
    if (o.ports.size() > 1) report["boardsConsistent"] = consistent;
    std::printf("%s\n", report.dump(2).c_str());
    // With a single server consistent stays true, so only errors and lost uploads decide the exit
    // code.
    return errors == 0 && lost == 0 && consistent ? 0 : 1;
}
