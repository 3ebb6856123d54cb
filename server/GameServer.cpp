/*
 * Answers the game client's POST requests over HTTP and a health check. The constructor configures
 * the HTTP server and registers the same eight requests for two platforms; Bind must succeed
 * before Run listens. Each game request goes through Handle, which limits the rate, decodes the
 * body, finishes past award periods and calls one request method. That method parses the body
 * strictly, checks platform and player, uses the Storage and returns a Reply, which Handle writes
 * out. Requests run on pool threads at the same time and share the storage, the limiters and the
 * atomic day mark.
 */
#include "server/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "server/Secrets.h"
#include "server/StrictJson.h"

namespace hexserver {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxDepth = 4;           // request bodies are flat objects
constexpr int kMaxGameDataDepth = 8;   // a player record holds arrays
constexpr std::size_t kIdDigits = 32;  // 128-bit open IDs and tokens, in hex
constexpr std::int64_t kMaxLevel = 1'000'000;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxUrlBytes = 512;
constexpr std::size_t kMaxCodeBytes = 128;

// Printable, no line breaks or control characters: a nickname goes into every board.
bool IsCleanText(const std::string& text) {
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 name are negative and would fail the test
        // below as control characters; the cast keeps them at 0x80 and above, so a Chinese
        // nickname passes.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// The scheme must be in lower case, and each byte must lie in 0x21 to 0x7E, so spaces and
// non-ASCII characters have to arrive percent-encoded.
bool IsAvatarUrl(const std::string& url) {
    if (!(url.starts_with("https://") || url.starts_with("http://"))) return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) return false;
    }
    return true;
}

bool IsLoginCode(const std::string& code) {
    // The loop below would accept an empty code, so it is refused here. The length is already
    // limited where Login reads the member.
    if (code.empty()) return false;
    for (const char c : code) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) return false;
    }
    return true;
}

}  // namespace

// The platforms that talk to a server: the stage segment their address carries, the platform
// key their requests carry and their path names.
struct GameServer::Paths {
    const char* stage;
    const char* platformKey;
    const char* login;
    const char* pass;
    const char* upload;
    const char* rank;
    const char* rankHistory;
    const char* rankAward;
    const char* user;
    const char* share;
};

// One answer, with the HTTP status apart from the JSON body. The ordered JSON type keeps members
// in insertion order, so "code" comes first.
struct GameServer::Reply {
    int status = 200;
    Json body;

    static Reply Ok(Json body = Json::object()) {
        Json out;
        out["code"] = kSuccess;
        // The members are copied in after "code", so a body must not have a member of that name:
        // it would replace the success code. Ok({"counted": true}) gives {"code": 100, "counted":
        // true} with HTTP status 200.
        for (auto& [key, value] : body.items()) out[key] = value;
        return {200, std::move(out)};
    }
    // The status goes out twice: Error(404, "unknown player") gives HTTP 404 with {"code": 404,
    // "msg": "unknown player"}.
    static Reply Error(int status, const std::string& message) {
        Json out;
        out["code"] = status;
        out["msg"] = message;
        return {status, std::move(out)};
    }
};

// Members are initialised in the order the class declares them. mOptions must stay declared before
// the two limiters, which read their rates from it; the options parameter has been moved from by
// then.
GameServer::GameServer(Storage& storage, ServerOptions options)
    : mStorage(storage),
      mOptions(std::move(options)),
      mHttp(std::make_unique<httplib::Server>()),
      mLimiter(mOptions.ratePerSecond, mOptions.rateBurst),
      mLoginLimiter(mOptions.loginPerSecond, mOptions.loginBurst) {
    const int threads = mOptions.threads > 0 ? mOptions.threads : 8;
    // The library takes ownership of the pool this returns. The thread count is captured by value
    // because the lambda runs later, when the server starts to listen.
    mHttp->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    mHttp->set_payload_max_length(mOptions.maxBodyBytes);
    mHttp->set_read_timeout(5, 0);
    mHttp->set_write_timeout(5, 0);
    // A waiting kept-alive connection occupies a pool thread, so an idle one is dropped after 5
    // seconds to give the thread back.
    mHttp->set_keep_alive_timeout(5);
    mHttp->set_keep_alive_max_count(1000);
    mHttp->set_tcp_nodelay(true);
    // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, with which a second server
    // started on a taken port would silently share its connections instead of failing.
    mHttp->set_socket_options([](int sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    // The library also calls this for error statuses set by Handle. Those replies already have
    // their JSON body and are left alone; only errors raised by the library itself, such as 413
    // for a body over maxBodyBytes, get one here.
    mHttp->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* message = res.status == 413   ? "the body is too large"
                              : res.status == 404 ? "no such request"
                                                  : "bad request";
        res.set_content(Reply::Error(res.status, message).body.dump(), "application/json");
    });
    if (mOptions.accessLog) {
        mHttp->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            Log(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
    // This bypasses Handle, so it uses neither the rate limiter nor the storage and still answers
    // when the database fails.
    mHttp->Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Reply::Ok().body.dump(), "application/json");
    });

    // Static storage is needed here: the handlers registered by Route keep a pointer to these
    // tables and use it long after the constructor has returned.
    static constexpr Paths kMgA{"release", "KeloMgA",       "UnLogin",     "UnPass",   "UnUpload",
                                "UnRank",  "UnRankHistory", "UnRankAward", "Unmguser", "appShare"};
    static constexpr Paths kMgB{"test",   "mgb_kelo",    "mgcode",    "mgpass", "mgupload",
                                "mgrank", "rankHistory", "rankAward", "mguser", "mgshare"};
    Route(kMgA);
    Route(kMgB);
}

GameServer::~GameServer() {
    // The server thread uses the members, so it has to end before they are destroyed; destroying a
    // std::thread that is still joinable would also terminate the process.
    Stop();
}

std::int64_t GameServer::Now() const {
    // Requests read the clock from several pool threads, so a clock supplied in the options must
    // tolerate concurrent calls.
    if (mOptions.clock) return mOptions.clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void GameServer::Log(const std::string& line) const {
    // Pool threads call this concurrently, so a log function supplied in the options must do its
    // own locking if it needs any.
    if (mOptions.log) {
        mOptions.log(line);
        return;
    }
    std::fprintf(stderr, "hexserver: %s\n", line.c_str());
}

std::string GameServer::ClientAddress(const httplib::Request& req) const {
    if (!mOptions.clientAddressHeader.empty() &&
        req.has_header(mOptions.clientAddressHeader.c_str())) {
        std::string value = req.get_header_value(mOptions.clientAddressHeader.c_str());
        // A proxy appends the address it saw to the end of the list, so the last entry is used and
        // not what the client may have sent before it. For "a, b" the comma is at 1, the rest is "
        // b", and dropping the space gives "b". An entry of spaces alone gives an empty string, so
        // such requests share one limiter key.
        const auto comma = value.rfind(',');
        if (comma != std::string::npos) value = value.substr(comma + 1);
        const auto first = value.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : value.substr(first);
    }
    return req.remote_addr;
}

bool GameServer::Bind() {
    // With port 0 the system chooses the port, and Port() reports it afterwards. Both branches
    // leave -1 in mPort on failure, so one test below covers them.
    if (mOptions.port == 0) {
        mPort = mHttp->bind_to_any_port(mOptions.host.c_str());
    } else {
        mPort = mHttp->bind_to_port(mOptions.host.c_str(), mOptions.port) ? mOptions.port : -1;
    }
    if (mPort <= 0) {
        Log("cannot listen on " + mOptions.host + ":" + std::to_string(mOptions.port));
        return false;
    }
    return true;
}

void GameServer::Run() {
    // Needs a successful Bind before it, and blocks the calling thread until Stop.
    mHttp->listen_after_bind();
}

bool GameServer::Start() {
    if (!Bind()) return false;
    mThread = std::thread([this] { Run(); });
    // Waits for the new thread to begin serving, so that a caller can normally connect once Start
    // returns. The wait ends after 5000 sleeps of at least 1 ms, about five seconds or more; the
    // return value reports the binding only.
    for (int i = 0; i < 5000 && !mHttp->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void GameServer::Stop() {
    if (mHttp) mHttp->stop();
    // Only Start creates this thread. After the join it is no longer joinable, so a second Stop,
    // such as the destructor's, skips this step.
    if (mThread.joinable()) mThread.join();
}

// Registers the eight requests of one platform under its stage. With the second table the login
// path becomes "/test/mgcode", with the first "/release/UnLogin".
void GameServer::Route(const Paths& paths) {
    const std::string base = std::string("/") + paths.stage + "/";
    // The handlers outlive this call, so they copy a pointer to the table and not the reference;
    // the table must live as long as the server.
    const Paths* p = &paths;
    const auto route = [&](const char* name, auto method) {
        mHttp->Post(
            base + name, [this, p, method](const httplib::Request& req, httplib::Response& res) {
                Handle(req, res,
                       [this, p, method](const std::string& body, const std::string& address) {
                           return method(this, body, address, *p);
                       });
            });
    };
    route(paths.login, [](GameServer* s, const std::string& b, const std::string& a,
                          const Paths& ps) { return s->Login(b, a, ps); });
    route(paths.pass, [](GameServer* s, const std::string& b, const std::string&, const Paths& ps) {
        return s->Pass(b, ps);
    });
    route(paths.upload, [](GameServer* s, const std::string& b, const std::string&,
                           const Paths& ps) { return s->Upload(b, ps); });
    route(paths.rank, [](GameServer* s, const std::string& b, const std::string&, const Paths& ps) {
        return s->Rank(b, ps, false);
    });
    route(paths.rankHistory, [](GameServer* s, const std::string& b, const std::string&,
                                const Paths& ps) { return s->Rank(b, ps, true); });
    route(paths.rankAward, [](GameServer* s, const std::string& b, const std::string&,
                              const Paths& ps) { return s->RankAward(b, ps); });
    route(paths.user, [](GameServer* s, const std::string& b, const std::string&, const Paths& ps) {
        return s->User(b, ps);
    });
    route(paths.share, [](GameServer* s, const std::string& b, const std::string&,
                          const Paths& ps) { return s->Share(b, ps); });
}

void GameServer::Handle(
    const httplib::Request& req, httplib::Response& res,
    const std::function<Reply(const std::string& body, const std::string& address)>& fn) {
    Reply reply;
    // Limited here rather than before routing: by now the body has been read, so a refused
    // request leaves nothing unread on a kept-alive connection.
    if (!mLimiter.Allow(ClientAddress(req), Now())) {
        reply = Reply::Error(429, "too many requests");
        res.status = reply.status;
        res.set_header("Retry-After", "1");
        res.set_content(reply.body.dump(), "application/json");
        return;
    }
    const std::string type = req.get_header_value("Content-Type");
    std::optional<std::string> body;
    // A prefix test, so a parameter after the type, such as a charset, is accepted. A missing
    // Content-Type reads as an empty string and ends in 415.
    if (type.starts_with("application/x-www-form-urlencoded")) {
        body = strict::DecodeFormBody(req.body);
    } else if (type.starts_with("application/json")) {
        body = req.body;
    } else {
        reply = Reply::Error(415, "the body must be a form or JSON");
    }
    // After a 415 the body is empty too; testing the status first keeps that answer from being
    // replaced by 400.
    if (reply.status == 200 && !body) reply = Reply::Error(400, "the body is not a form body");
    if (reply.status == 200) {
        try {
            // Runs before the request so that awards of a day that has just ended can be handed
            // out first, and inside the try so that a storage failure here also becomes a 500
            // reply.
            FinishPeriods(Now());
            reply = fn(*body, ClientAddress(req));
        } catch (const StorageError& e) {
            // The first line only: a database message never carries the request's values, and
            // one line keeps the log readable.
            std::string what = e.what();
            // Without a line break find returns npos, the largest value, so the minimum is 300;
            // with a break at 40 the first 40 characters are kept.
            what = what.substr(0, std::min<std::size_t>(what.find('\n'), 300));
            Log("storage error on " + req.path + ": " + what);
            reply = Reply::Error(500, "the server could not store or read that");
        }
    }
    res.status = reply.status;
    res.set_content(reply.body.dump(), "application/json");
}

void GameServer::FinishPeriods(std::int64_t nowMs) {
    const int today = mOptions.zone.DayKey(nowMs);
    int done = mFinishedThroughDay.load();
    // The usual path: once today is marked, a request costs one atomic load. The comparison relies
    // on day keys growing with the date.
    if (done >= today) return;
    // One thread finishes; the others go on (their requests do not need the awards yet).
    if (!mFinishedThroughDay.compare_exchange_strong(done, today)) return;
    try {
        // Goes back over the seven days before today, and below over the two weeks before the
        // current one, so periods that ended while the server was down or idle are still finished
        // within that span.
        for (int d = 1; d <= 7; ++d)
            mStorage.FinishPeriod(BoardKind::Day, TimeZone::DaysBefore(today, d));
        const int week = mOptions.zone.WeekKey(nowMs);
        for (int w = 1; w <= 2; ++w)
            mStorage.FinishPeriod(BoardKind::Week, TimeZone::DaysBefore(week, 7 * w));
    } catch (...) {
        mFinishedThroughDay.store(done);  // tried again by the next request
        throw;
    }
}

// ---- Requests ----

GameServer::Reply GameServer::Login(const std::string& body, const std::string& address,
                                    const Paths& paths) {
    std::string error;
    const auto root = strict::ParseObject(body, kMaxDepth, error);
    if (!root) return Reply::Error(400, error);
    strict::Members m(*root);
    const std::string code = m.String("code", kMaxCodeBytes);
    (void)m.String("openid", kIdDigits);  // sent empty by the client; the code decides
    const std::string platform = m.String("platform", 32);
    // Failed reads are reported only here, so no member may be used before this test. The other
    // request methods follow the same order.
    if (!m.Ok()) return Reply::Error(400, m.Error());
    if (platform != paths.platformKey) return Reply::Error(400, "wrong platform");
    if (!IsLoginCode(code)) return Reply::Error(400, "\"code\" is not a login code");
    // Comes after the checks above, so malformed logins do not count against this tighter limit;
    // they have already counted against the general one.
    if (!mLoginLimiter.Allow(address, Now())) return Reply::Error(429, "too many logins");

    const std::int64_t now = Now();
    // Made before it is known whether the player exists. The reply and the session below use
    // player.openId, since the storage decides which ID the player has.
    const std::string newOpenId = RandomHex(16);
    const std::string defaultName = "玩家" + newOpenId.substr(0, 6);
    // The storage receives a hash of the code and not the code itself. The "login:" prefix makes a
    // code hash differently from a session token with the same text.
    const PlayerRecord player =
        mStorage.LoginPlayer(Sha256Hex(std::string("login:") + code), newOpenId, defaultName, now);
    const std::string token = RandomHex(16);
    // Only the token's hash is stored; the plain token leaves in this reply, and RefuseSession
    // hashes what the client sends back to find it. The default lifetime of 30 days is
    // 2,592,000,000 ms, more than 32 bits hold, so the sum must stay 64-bit.
    mStorage.AddSession(Sha256Hex(token), player.openId, now + mOptions.sessionLifetimeMs,
                        mOptions.sessionsPerPlayer);

    Json db;
    db["openid"] = player.openId;
    db["dataVersion"] = player.dataVersion;
    db["gameData"] = player.gameData;
    db["nickName"] = player.nickName;
    db["avatarUrl"] = player.avatarUrl;
    db["isAuth"] = player.isAuth ? 1 : 0;
    Json out;
    out["dbData"] = std::move(db);
    out["token"] = token;
    return Reply::Ok(std::move(out));
}

// An empty result means go on, so callers return whenever it holds a value. A token of the wrong
// form is refused without a storage lookup. Because openId must equal the session's owner, Pass
// and Upload need no separate check of its form.
std::optional<GameServer::Reply> GameServer::RefuseSession(const std::optional<std::string>& token,
                                                           const std::string& openId,
                                                           std::int64_t now) {
    if (!token) return Reply::Error(401, "no session token");
    const auto owner =
        IsHexId(*token, kIdDigits) ? mStorage.SessionPlayer(Sha256Hex(*token), now) : std::nullopt;
    if (!owner) return Reply::Error(401, "the session token is not valid");
    if (*owner != openId) return Reply::Error(403, "that is another player's record");
    return std::nullopt;
}

GameServer::Reply GameServer::Pass(const std::string& body, const Paths& paths) {
    std::string error;
    const auto root = strict::ParseObject(body, kMaxDepth, error);
    if (!root) return Reply::Error(400, error);
    strict::Members m(*root);
    const std::string openId = m.String("openid", kIdDigits);
    // Read as optional so that a missing token is answered by RefuseSession with 401 and not as an
    // unreadable body with 400.
    const std::optional<std::string> token = m.OptionalString("token", kIdDigits);
    const std::int64_t level = m.Integer("level", 1, kMaxLevel);
    const std::string platform = m.String("platform", 32);
    if (!m.Ok()) return Reply::Error(400, m.Error());
    if (platform != paths.platformKey) return Reply::Error(400, "wrong platform");
    // One clock reading serves the session check, the day and the week, so a pass at midnight
    // cannot be booked to a day and a week that do not belong together.
    const std::int64_t now = Now();
    if (auto refused = RefuseSession(token, openId, now)) return std::move(*refused);
    const bool counted =
        mStorage.RecordPass(openId, static_cast<int>(level), mOptions.zone.DayKey(now),
                            mOptions.zone.WeekKey(now), now);
    Json out;
    // A pass that was not counted is still a success with code 100; the client learns of it only
    // from this flag.
    out["counted"] = counted;
    return Reply::Ok(std::move(out));
}

GameServer::Reply GameServer::Upload(const std::string& body, const Paths& paths) {
    std::string error;
    const auto root = strict::ParseObject(body, kMaxDepth, error);
    if (!root) return Reply::Error(400, error);
    strict::Members m(*root);
    const std::string openId = m.String("openid", kIdDigits);
    const std::optional<std::string> token = m.OptionalString("token", kIdDigits);
    const std::int64_t dataVersion = m.Integer("dataVersion", 1, 0x7FFFFFFF);
    const std::string gameData = m.String("gameData", mOptions.maxGameDataBytes);
    const std::string platform = m.String("platform", 32);
    if (!m.Ok()) return Reply::Error(400, m.Error());
    if (platform != paths.platformKey) return Reply::Error(400, "wrong platform");
    const std::int64_t now = Now();
    if (auto refused = RefuseSession(token, openId, now)) return std::move(*refused);

    std::string recordError;
    // gameData is JSON text inside a JSON string, so it needs a parse of its own, with a deeper
    // limit for its arrays. The parse only checks it and finds the level; the text is stored as it
    // was sent.
    const auto record = strict::ParseObject(gameData, kMaxGameDataDepth, recordError);
    if (!record) return Reply::Error(400, "\"gameData\": " + recordError);
    // A missing, non-integer or out-of-range level does not refuse the upload but counts as 0. So
    // 1,000,001 gives 0, and so does 18446744073709551615, which turns into -1 when read as a
    // signed 64-bit number.
    int level = 0;
    if (const auto it = record->find("level"); it != record->end() && it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= 1 && value <= kMaxLevel) level = static_cast<int>(value);
    }
    // There is no default case, so compilers that check switches can warn when UploadResult gains
    // a value.
    switch (mStorage.UploadRecord(openId, dataVersion, gameData, level, now)) {
        case UploadResult::Stored:
            return Reply::Ok();
        case UploadResult::Stale:
            return Reply::Error(409, "the stored record is newer");
        case UploadResult::UnknownPlayer:
            break;
    }
    return Reply::Error(404, "unknown player");
}

// Serves both the current and the history path. With history set, only "today" and "week" are
// known, and they mean the period before the current one.
GameServer::Reply GameServer::Rank(const std::string& body, const Paths& paths, bool history) {
    std::string error;
    const auto root = strict::ParseObject(body, kMaxDepth, error);
    if (!root) return Reply::Error(400, error);
    strict::Members m(*root);
    const std::string openId = m.String("openid", kIdDigits);
    const std::string kind = m.String("rank", 32);
    const std::string platform = m.String("platform", 32);
    if (!m.Ok()) return Reply::Error(400, m.Error());
    if (platform != paths.platformKey) return Reply::Error(400, "wrong platform");
    if (!IsHexId(openId, kIdDigits) || !mStorage.PlayerExists(openId))
        return Reply::Error(404, "unknown player");

    const std::int64_t now = Now();
    std::optional<BoardKind> board;
    int period = 0;
    const char* scoreName = nullptr;
    if (kind == "today") {
        board = BoardKind::Day;
        period = mOptions.zone.DayKey(now);
        // The score keeps its name for a past period: yesterday's rows still carry "todayScore",
        // and last week's "weekScore".
        if (history) period = TimeZone::DaysBefore(period, 1);
        scoreName = "todayScore";
    } else if (kind == "week") {
        board = BoardKind::Week;
        period = mOptions.zone.WeekKey(now);
        if (history) period = TimeZone::DaysBefore(period, 7);
        scoreName = "weekScore";
    } else if (!history && kind == "score") {
        // This board has no period, so `period` stays 0.
        board = BoardKind::World;
        scoreName = "score";
    } else if (!history && (kind == "province" || kind == "medal" || kind == "winningStreakMax")) {
        // Boards this game keeps no scores for: empty, as the client expects of an empty board.
        Json out;
        // This reply has neither "selfRank" nor "selfData".
        out["rank"] = Json::array();
        return Reply::Ok(std::move(out));
    } else {
        return Reply::Error(400, "unknown board");
    }

    // Both `board` and `scoreName` are set here, because the branches that leave them empty have
    // returned. A new board must set both.
    const Board result = mStorage.ReadBoard(*board, period, openId, mOptions.boardRows);
    Json rows = Json::array();
    for (const BoardRow& row : result.rows) {
        Json item;
        item["nickName"] = row.nickName;
        item["avatarUrl"] = row.avatarUrl;
        item[scoreName] = row.score;
        rows.push_back(std::move(item));
    }
    Json self;
    self[scoreName] = result.selfScore;
    Json out;
    out["rank"] = std::move(rows);
    out["selfRank"] = result.selfRank;
    out["selfData"] = std::move(self);
    return Reply::Ok(std::move(out));
}

GameServer::Reply GameServer::RankAward(const std::string& body, const Paths& paths) {
    std::string error;
    const auto root = strict::ParseObject(body, kMaxDepth, error);
    if (!root) return Reply::Error(400, error);
    strict::Members m(*root);
    const std::string openId = m.String("openid", kIdDigits);
    const std::string platform = m.String("platform", 32);
    if (!m.Ok()) return Reply::Error(400, m.Error());
    if (platform != paths.platformKey) return Reply::Error(400, "wrong platform");
    if (!IsHexId(openId, kIdDigits) || !mStorage.PlayerExists(openId))
        return Reply::Error(404, "unknown player");

    // Gives the same three members with or without an award, with zeros when there is none. The
    // time is noon of the period's key day, which falls on the same date for any clock less than
    // 12 hours away.
    const auto entry = [&](BoardKind kind) {
        Json vo;
        const std::optional<Award> award = mStorage.TakeAward(openId, kind);
        vo["value"] = award ? 1 : 0;
        vo["rank"] = award ? award->rank : 0;
        vo["time"] = award ? mOptions.zone.NoonMs(award->period) : std::int64_t{0};
        return vo;
    };
    Json awards;
    awards["day"] = entry(BoardKind::Day);
    awards["week"] = entry(BoardKind::Week);
    Json out;
    out["award"] = std::move(awards);
    return Reply::Ok(std::move(out));
}

GameServer::Reply GameServer::User(const std::string& body, const Paths& paths) {
    std::string error;
    const auto root = strict::ParseObject(body, kMaxDepth, error);
    if (!root) return Reply::Error(400, error);
    strict::Members m(*root);
    const std::string openId = m.String("openid", kIdDigits);
    const std::string nickName = m.String("nickName", kMaxNameBytes);
    const std::string platform = m.String("platform", 32);
    // When it is absent, the empty optional goes on to SetProfile, which differs from an address
    // that was sent; only the latter is checked below.
    const std::optional<std::string> avatarUrl = m.OptionalString("avatarUrl", kMaxUrlBytes);
    if (!m.Ok()) return Reply::Error(400, m.Error());
    if (platform != paths.platformKey) return Reply::Error(400, "wrong platform");
    // IsCleanText accepts an empty string, so emptiness is tested on its own.
    if (nickName.empty() || !IsCleanText(nickName))
        return Reply::Error(400, "\"nickName\" is not a name");
    if (avatarUrl && !IsAvatarUrl(*avatarUrl))
        return Reply::Error(400, "\"avatarUrl\" is not an http(s) address");
    // SetProfile itself reports an unknown player, so PlayerExists is not asked first. The form
    // check comes first and keeps malformed IDs from the storage.
    if (!IsHexId(openId, kIdDigits) || !mStorage.SetProfile(openId, nickName, avatarUrl))
        return Reply::Error(404, "unknown player");
    return Reply::Ok();
}

GameServer::Reply GameServer::Share(const std::string& body, const Paths& paths) {
    std::string error;
    const auto root = strict::ParseObject(body, kMaxDepth, error);
    if (!root) return Reply::Error(400, error);
    strict::Members m(*root);
    const std::string openId = m.String("openid", kIdDigits);
    const std::string sharer = m.String("shareOpenid", kIdDigits);
    const std::string platform = m.String("platform", 32);
    if (!m.Ok()) return Reply::Error(400, m.Error());
    if (platform != paths.platformKey) return Reply::Error(400, "wrong platform");
    if (!IsHexId(openId, kIdDigits) || !IsHexId(sharer, kIdDigits))
        return Reply::Error(404, "unknown player");
    if (openId == sharer) return Reply::Error(400, "a player cannot invite themself");
    // An existing registration is answered with 409. An unknown player and an unknown sharer both
    // leave the switch and share the 404 below.
    switch (mStorage.RegisterSharer(openId, sharer, Now())) {
        case ShareResult::Stored:
            return Reply::Ok();
        case ShareResult::AlreadyRegistered:
            return Reply::Error(409, "the sharer is registered already");
        case ShareResult::UnknownSharer:
        case ShareResult::UnknownPlayer:
            break;
    }
    return Reply::Error(404, "unknown player");
}

}  // namespace hexserver
