/*
 * Sends the game's requests to its server and turns the answers into callbacks. InitPlatform fills
 * in the addresses when the component wakes. Request methods build a JSON body, hand it to Post
 * and read the answer with the functions of the server namespace. A successful login stores
 * mSessionToken, without which PassMainGame and UploadGameData send nothing. Running transfers are
 * listed in mInFlight so that OnDestroy can cancel them.
 */
#include "services/server/MyHttp.h"

#include <nlohmann/json.hpp>

#include <random>
#include <utility>

#include "board/GameError.h"
#include "engine/http/HttpClient.h"
#include "engine/log/MyLog.h"
#include "engine/render/Texture.h"
#include "services/components/MyComponentExt.h"
#include "services/data/DataMgr.h"
#include "services/data/PlayerInfo.h"
#include "services/data/TempLocalData.h"
#include "services/platform/MyAndroid.h"
#include "services/server/ServerAnswers.h"

namespace hex {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* kRankFailed = "解析排行榜数据失败!";
constexpr const char* kRankFailedWithMsg = "解析排行榜数据失败! msg:";

}  // namespace

// ---- Creation ----

void MyHttp::Awake() {
    InitPlatform();
}

void MyHttp::OnDestroy() {
    // Callbacks of requests still in flight would reach a component that is gone.
    if (mClient != nullptr && HttpClient::Current() == mClient) {
        // The ids are cancelled only on the client that gave them out; to another client they
        // could name a different request or none.
        for (const std::uint64_t id : mInFlight) mClient->Cancel(id);
    }
    mInFlight.clear();
    mClient = nullptr;
}

// Chooses the path names by platform and joins them with the server settings. BaseServerUrl and
// m_OnlineParamPath end up as full addresses, while the other fields stay bare names that are
// joined to BaseServerUrl at each request.
void MyHttp::InitPlatform() {
    // The tables below fill this by position, so a field added or moved here must be added or
    // moved in both of them.
    struct Paths {
        const char* stage;
        const char* login;
        const char* pass;
        const char* upload;
        const char* rank;
        const char* rankHistory;
        const char* rankAward;
        const char* user;
        const char* share;
        const char* friends;
        const char* onlineParam;
    };
    static constexpr Paths kMgA{"release",
                                "UnLogin",
                                "UnPass",
                                "UnUpload",
                                "UnRank",
                                "UnRankHistory",
                                "UnRankAward",
                                "Unmguser",
                                "appShare",
                                "appShareFriends",
                                "/MGA/xxlbx_mga.json"};
    static constexpr Paths kMgB{"test",    "mgcode",          "mgpass",        "mgupload",
                                "mgrank",  "rankHistory",     "rankAward",     "mguser",
                                "mgshare", "getShareFriends", "/MGA/ncds.json"};

    // Cleared before any early return, so a run that ends without settings leaves no address of an
    // earlier one behind.
    for (std::string* field :
         {&BaseServerUrl, &m_LoginPath, &m_PassPath, &m_UploadPath, &m_RankPath, &m_RankHistoryPath,
          &m_RankAwardPath, &m_UserPath, &m_SharePath, &m_FriendsPath, &m_OnlineParamPath})
        field->clear();

    const Paths* paths = nullptr;
    switch (sPlatform) {
        case MyPlatform::MgA_Kelo:
            paths = &kMgA;
            break;
        case MyPlatform::MgB_Kelo:
            paths = &kMgB;
            break;
        case MyPlatform::Vd_Android_Kelo:
            return;  // no server on this platform: everything stays unset
        // A platform without a table is a set-up error and stops here, unlike missing settings,
        // which are only logged.
        default: {
            const std::string message = "====>等待实现!";
            MyLog::Error(message);
            throw GameError(message);
        }
    }

    // Settings placed in sServerSettings win; the resource is read only when there are none.
    std::optional<ServerSettings> settings = sServerSettings;
    if (!settings) settings = ServerSettings::LoadResource();
    if (!settings) {
        MyLog::Error("no game server address is set for platform " + PlatformKey() + " (\"" +
                     std::string(ServerSettings::kResourcePath) + "\")");
        return;
    }
    BaseServerUrl = JoinUrl(settings->apiGateway, paths->stage);
    m_LoginPath = paths->login;
    m_PassPath = paths->pass;
    m_UploadPath = paths->upload;
    m_RankPath = paths->rank;
    m_RankHistoryPath = paths->rankHistory;
    m_RankAwardPath = paths->rankAward;
    m_UserPath = paths->user;
    m_SharePath = paths->share;
    m_FriendsPath = paths->friends;
    // This one is joined to the object storage address and not to the API gateway.
    m_OnlineParamPath = JoinUrl(settings->objectStorage, paths->onlineParam);
}

// Strips every slash at the seam and puts in exactly one: "a//" and "/b" give "a/b". Slashes
// elsewhere are kept, and an empty path leaves "a/".
std::string MyHttp::JoinUrl(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string url(base);
    url.push_back('/');
    url.append(path);
    return url;
}

std::string MyHttp::PlatformKey() const {
    return MyPlatformExt::GetPlatformKey(sPlatform);
}

// Null as long as there is no DataMgr, so callers check the result before writing to it.
PlayerInfo* MyHttp::Player() {
    return DataMgr::Instance ? &DataMgr::Instance->Player() : nullptr;
}

// Gives an empty string without a player record, so a request still carries its "openid" member.
std::string MyHttp::PlayerOpenId() {
    const PlayerInfo* p = Player();
    return p ? p->GetOpenId() : std::string();
}

std::string MyHttp::PlayerNickName() {
    const PlayerInfo* p = Player();
    return p ? p->GetNickName() : std::string();
}

std::string MyHttp::PlayerAvatarUrl() {
    const PlayerInfo* p = Player();
    return p ? p->GetAvastarUrl() : std::string();
}

// The transfers below take their client from here and not from HttpClient::Current directly; that
// keeps mInFlight limited to the ids of one client.
HttpClient* MyHttp::Client() {
    HttpClient* client = HttpClient::Current();
    if (client != mClient) {
        // A new client (tests install one each): the old ids mean nothing to it.
        mInFlight.clear();
        mClient = client;
    }
    return client;
}

// Puts a failure off by a frame, so a caller does not get its callback while it is still inside
// the call that made the request.
void MyHttp::FailNextFrame(std::function<void()> fail) {
    MyComponentExt::DelayOneFrameRun(*this, std::move(fail));
}

// ---- Transport ----

void MyHttp::Post(const std::string& url, const std::string& jsonData, PostCallback callback,
                  double timeOutSeconds) {
    HttpClient* client = Client();
    if (!client) {
        MyLog::Info("no HTTP client: " + url);
        FailNextFrame([cb = std::move(callback)] {
            if (cb) cb(false, "");
        });
        return;
    }
    // The callback must know the request's id, but the id exists only once the client has returned
    // it. The shared box is captured first and filled by the assignment.
    auto id = std::make_shared<HttpRequestId>(0);
    *id = client->Post(url, jsonData, HttpBodyType::FormUrlEncoded, timeOutSeconds,
                       [this, id, cb = std::move(callback)](const HttpResult& result) {
                           // Taken out before the caller's callback runs, so that code finds the
                           // set without this finished request.
                           mInFlight.erase(*id);
                           if (result.ok) {
                               if (cb) cb(true, result.body);
                               return;
                           }
                           MyLog::Info(result.error);
                           // The caller learns only that the post failed; the reason goes to the
                           // log and the text is empty.
                           if (cb) cb(false, "");
                       });
    // The callback holds a plain pointer to this component, so the request has to be listed here
    // for OnDestroy to cancel it.
    mInFlight.insert(*id);
}

// Follows the same steps as Post, but sets no time limit of its own and logs failures as errors.
void MyHttp::Get(const std::string& url, PostCallback callback) {
    HttpClient* client = Client();
    if (!client) {
        MyLog::Error("no HTTP client: " + url);
        FailNextFrame([cb = std::move(callback)] {
            if (cb) cb(false, "");
        });
        return;
    }
    auto id = std::make_shared<HttpRequestId>(0);
    *id = client->Get(url, [this, id, cb = std::move(callback)](const HttpResult& result) {
        mInFlight.erase(*id);
        if (result.ok) {
            if (cb) cb(true, result.body);
            return;
        }
        MyLog::Error(result.error);
        if (cb) cb(false, "");
    });
    mInFlight.insert(*id);
}

// Calls back only with a finished texture. A missing client, a failed download or bytes that are
// no picture are logged, and the caller hears nothing, so it must be able to keep what it shows.
void MyHttp::GetAvatar(const std::string& url, AvatarCallback callback) {
    HttpClient* client = Client();
    if (!client) {
        MyLog::Error("no HTTP client: " + url);
        return;
    }
    auto id = std::make_shared<HttpRequestId>(0);
    *id = client->DownloadImage(
        url, [this, id, url, cb = std::move(callback)](const HttpResult& result) {
            mInFlight.erase(*id);
            if (!result.ok) {
                MyLog::Error(result.error);
                return;
            }
            // The decoder is supplied from outside and may not be set; the download is then given
            // up here.
            if (!sImageDecoder) {
                MyLog::Error("no image decoder for the avatar " + url);
                return;
            }
            Bitmap image;
            // A decoder that reports success but yields an empty bitmap is refused as well.
            if (!sImageDecoder(result.Bytes(), image) || image.Empty()) {
                MyLog::Error("avatar is not a picture: " + url);
                return;
            }
            if (cb) cb(std::make_shared<Texture>(std::move(image)));
        });
    mInFlight.insert(*id);
}

// ---- Login ----

void MyHttp::LoginWithCode(const std::string& code, LoginCallback callback) {
    if (!HasServer()) {
        FailNextFrame([cb = std::move(callback)] {
            if (cb) cb(false);
        });
        return;
    }
    // The ordered JSON type writes the members in the order in which they are set.
    OrderedJson req;
    req["code"] = code;
    req["openid"] = "";
    req["platform"] = PlatformKey();
    // The body is made once as text, so each retry sends exactly the same request.
    InternelLogin(JoinUrl(BaseServerUrl, m_LoginPath), req.dump(), std::move(callback));
}

// Repeats a login whose post failed. Each failure raises _loginRetryCount and waits; then the
// login is either given up or sent again by a call to this same method. With a limit of 3 and a
// count starting at 0, three posts are made and the third failure ends in callback(false). An
// answer that did arrive is not retried, whatever it says.
void MyHttp::InternelLogin(const std::string& url, const std::string& reqStr,
                           LoginCallback callback) {
    // The lambda is mutable so that the callback can be handed on, by reference to OnLoginAnswer
    // or by move into the delayed run.
    Post(
        url, reqStr,
        [this, url, reqStr, callback = std::move(callback)](bool ok,
                                                            const std::string& text) mutable {
            if (ok) {
                OnLoginAnswer(text, callback);
                return;
            }
            ++_loginRetryCount;
            MyComponentExt::DelayRun(*this, kLoginRetryDelaySeconds,
                                     [this, url, reqStr, callback = std::move(callback)] {
                                         // Tested after the delay, so the final failure is also
                                         // reported one delay late.
                                         if (_loginRetryCount >= kMaxLoginAttempts) {
                                             if (callback) callback(false);
                                             return;
                                         }
                                         InternelLogin(url, reqStr, callback);
                                     });
        },
        kLoginTimeOutSeconds);
}

// Applies a login answer in order: session token, open id, player record, then the saved game if
// the server's is newer. The callback comes last and finds all of it in place.
void MyHttp::OnLoginAnswer(const std::string& text, LoginCallback& callback) {
    const server::LoginAnswer answer = server::ReadLoginAnswer(text);
    // Problems are logged for any kind of answer and do not by themselves make the login fail.
    for (const std::string& line : answer.problems) MyLog::Error(line);
    if (answer.kind == server::AnswerKind::Unreadable) {
        MyLog::Error(answer.error);
        if (callback) callback(false);
        return;
    }
    if (answer.kind == server::AnswerKind::OtherCode) {
        MyLog::Error("===> 2  Login Failed! code:" + std::to_string(answer.code));
        if (callback) callback(false);
        return;
    }
    const server::LoginDbData& db = answer.dbData;
    mSessionToken = answer.token;
    TempLocalData::LocalOpenId(db.openid);
    if (PlayerInfo* player = Player()) {
        player->SetOpenId(db.openid);
        player->SetNickName(db.nickName);
        player->SetAvastarUrl(db.avatarUrl);
        player->isAuth = db.isAuth > 0;
    }
    // Only a strictly newer server record replaces the local one: local 4 against server 5 takes
    // the server's data and records version 5, while 5 against 5 keeps the local data. Save comes
    // last, after both the data and the version have been set.
    if (TempLocalData::LocalDataVersion() < db.dataVersion) {
        DataMgr* data = DataMgr::Instance;
        if (data) data->SyncServerData(db.gameData);
        TempLocalData::LocalDataVersion(db.dataVersion);
        if (data) data->Save();
    }
    if (callback) callback(true);
}

// Logs in with a code kept on the device, so the player enters nothing and later logins present
// the same code.
void MyHttp::ServerLogin(LoginCallback callback) {
    LoginWithCode(ServerLoginCode(), std::move(callback));
}

// Returns the stored code, or makes one on first use: 8 random words of 8 hex digits each, 64
// characters in all.
std::string MyHttp::ServerLoginCode() {
    std::string code = TempLocalData::ServerLoginCode();
    if (!code.empty()) return code;
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;  // the kernel's random source
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t word = device();
        // Goes from the highest four bits to the lowest and keeps leading zeros, so the word 1
        // becomes "00000001" and the length never varies.
        for (int shift = 28; shift >= 0; shift -= 4) code.push_back(kHex[(word >> shift) & 15]);
    }
    // Stored before it is used, as a code that was lost would make the next login present a
    // different one.
    TempLocalData::ServerLoginCode(code);
    return code;
}

// Needs a server and a session token, so a win before a successful login is not sent. A failure is
// logged and not tried again here.
void MyHttp::PassMainGame(int level) {
    if (!HasServer() || mSessionToken.empty()) return;
    OrderedJson req;
    req["openid"] = PlayerOpenId();
    req["token"] = mSessionToken;
    req["level"] = level;
    req["platform"] = PlatformKey();
    Post(JoinUrl(BaseServerUrl, m_PassPath), req.dump(), [level](bool ok, const std::string& text) {
        // The post must have gone through and the answer must carry the success code; either one
        // missing counts as not taken.
        if (ok && server::ReadCodeAnswer(text).kind == server::AnswerKind::Success) return;
        MyLog::Info("====> the server did not take the win of level " + std::to_string(level));
    });
}

// Sends the whole game record with its version, under the same two conditions as PassMainGame.
void MyHttp::UploadGameData() {
    if (!HasServer() || mSessionToken.empty()) return;
    DataMgr* data = DataMgr::Instance;
    if (data == nullptr) return;
    // Read once, so the log line names the version that was sent even if the local one has moved
    // on by the time the answer arrives.
    const std::int32_t version = TempLocalData::LocalDataVersion();
    OrderedJson req;
    req["openid"] = PlayerOpenId();
    req["token"] = mSessionToken;
    req["dataVersion"] = version;
    req["gameData"] = data->GetGameDataString();
    req["platform"] = PlatformKey();
    Post(
        JoinUrl(BaseServerUrl, m_UploadPath), req.dump(),
        [version](bool ok, const std::string& text) {
            if (ok && server::ReadCodeAnswer(text).kind == server::AnswerKind::Success) return;
            // An HTTP error status (a newer record on the server answers 409) arrives as a
            // failed post.
            MyLog::Info("====> the server kept its record, not version " + std::to_string(version));
        });
}

void MyHttp::LoginWithOpenId(const std::string& /*openId*/, LoginCallback callback) {
    if (callback) callback(true);
}

void MyHttp::GameLogin(LoginCallback callback) {
    MyAndroid::AndroidLogin(std::move(callback));
}

// Contacts no server. An id with the expected prefix succeeds inside the call; another id is
// logged and the callback does not run.
void MyHttp::EditorLogin(const std::string& testOpenId, LoginCallback callback) {
    if (!testOpenId.starts_with("testopenid_")) {
        MyLog::Error("测试openid请以 testopenid_ 开头");
        return;
    }
    if (callback) callback(true);
}

// ---- Profile and sharing ----

void MyHttp::UploadNameAndAvatartUrl(const std::string& nickName, const std::string& avatarUrl) {
    // The local record takes the new name and picture first, whether or not the upload below goes
    // out.
    if (PlayerInfo* player = Player()) {
        player->SetNickName(nickName);
        player->SetAvastarUrl(avatarUrl);
    }
    OrderedJson req;
    req["openid"] = PlayerOpenId();
    req["nickName"] = nickName;
    req["platform"] = PlatformKey();
    // With no picture address the member is left out instead of being sent empty.
    if (!avatarUrl.empty()) req["avatarUrl"] = avatarUrl;
    UploadUserInfo(req.dump());
}

// The callback runs only when the server reports success. No server, a failed post and any other
// answer all end silently, so callers must not wait for it.
void MyHttp::UploadUserInfo(const std::string& jsonstr, std::function<void()> successCallback) {
    if (!HasServer()) return;
    Post(JoinUrl(BaseServerUrl, m_UserPath), jsonstr,
         [cb = std::move(successCallback)](bool ok, const std::string& text) {
             if (!ok) return;
             if (server::ReadCodeAnswer(text).kind == server::AnswerKind::Success && cb) cb();
         });
}

void MyHttp::UploadSharerOpenId(const std::string& selfOpenId, const std::string& sharerOpenId) {
    if (!HasServer()) return;
    OrderedJson req;
    req["openid"] = selfOpenId;
    req["shareOpenid"] = sharerOpenId;
    req["platform"] = PlatformKey();
    Post(JoinUrl(BaseServerUrl, m_SharePath), req.dump(), [](bool ok, const std::string& text) {
        // No caller waits for the outcome, so the answer is read and its result dropped.
        if (ok) (void)server::ReadCodeAnswer(text);
    });
}

// ---- Leaderboards ----

void MyHttp::PostRank(const RankQuery& query, RankCallback callback) {
    // Shared by all the leaderboard getters, which differ only in the query they pass. Every path
    // through here ends in one call of the callback, with data on success and with nullopt
    // otherwise.
    if (!HasServer()) {
        FailNextFrame([cb = std::move(callback)] {
            if (cb) cb(false, std::nullopt);
        });
        return;
    }
    OrderedJson req;
    req["openid"] = PlayerOpenId();
    req["rank"] = query.kind;
    req["platform"] = PlatformKey();
    // The query is captured by value because the getters pass a temporary that is gone before the
    // answer arrives.
    Post(JoinUrl(BaseServerUrl, *query.path), req.dump(),
         [query, cb = std::move(callback)](bool ok, const std::string& text) {
             if (!ok) {
                 if (cb) cb(false, std::nullopt);
                 return;
             }
             // Name and avatar of the player's own entry come from the identity record, as it
             // stands when the answer arrives.
             const std::string ownName = PlayerNickName();
             const std::string ownAvatar = PlayerAvatarUrl();
             server::RankAnswer answer = server::ReadRankAnswer(
                 text, {query.scoreName, query.scoreMinusOne, ownName, ownAvatar});
             // Faults in single parts of the answer are logged first; the kind alone decides
             // whether the board is delivered.
             for (const std::string& line : answer.problems) MyLog::Error(line);
             switch (answer.kind) {
                 case server::AnswerKind::Success:
                     if (cb) cb(true, std::move(answer.data));
                     return;
                 // Another code from the server fails without a log line of its own; only an
                 // unreadable answer is reported below.
                 case server::AnswerKind::OtherCode:
                     if (cb) cb(false, std::nullopt);
                     return;
                 case server::AnswerKind::Unreadable:
                     // The query decides whether the reader's error text is appended or only the
                     // fixed message is logged.
                     MyLog::Error(query.logWithMessage ? kRankFailedWithMsg + answer.error
                                                       : std::string(kRankFailed));
                     if (cb) cb(false, std::nullopt);
                     return;
             }
         });
}

void MyHttp::GetDailyRankData(RankCallback callback) {
    PostRank({&m_RankPath, "today", "todayScore", false, false}, std::move(callback));
}

// The same query as the daily board sent to the history path; the path alone selects the earlier
// day.
void MyHttp::GetYesterdayDailyRankData(RankCallback callback) {
    PostRank({&m_RankHistoryPath, "today", "todayScore", false, false}, std::move(callback));
}

void MyHttp::GetWeeklyRankData(RankCallback callback) {
    PostRank({&m_RankPath, "week", "weekScore", false, true}, std::move(callback));
}

// Uses the weekly names with the history path to reach the week before.
void MyHttp::GetLastWeeklyRankData(RankCallback callback) {
    PostRank({&m_RankHistoryPath, "week", "weekScore", false, false}, std::move(callback));
}

void MyHttp::GetWorldRankData(RankCallback callback) {
    PostRank({&m_RankPath, "score", "score", true, false}, std::move(callback));
}

// Differs from the world board only in the kind that is sent; the score member has the same name.
void MyHttp::GetProvinceRankData(RankCallback callback) {
    PostRank({&m_RankPath, "province", "score", true, false}, std::move(callback));
}

void MyHttp::GetMedalRankData(RankCallback callback) {
    PostRank({&m_RankPath, "medal", "medal", false, true}, std::move(callback));
}

void MyHttp::GetWinStreakRankData(RankCallback callback) {
    PostRank({&m_RankPath, "winningStreakMax", "winningStreakMax", false, true},
             std::move(callback));
}

// Asks for the day's and the week's award in one request. The callback gets them as two separate
// optionals, both empty on failure.
void MyHttp::GetRankAward(RankAwardCallback callback) {
    if (!HasServer()) {
        FailNextFrame([cb = std::move(callback)] {
            if (cb) cb(false, std::nullopt, std::nullopt);
        });
        return;
    }
    OrderedJson req;
    req["openid"] = PlayerOpenId();
    req["platform"] = PlatformKey();
    Post(JoinUrl(BaseServerUrl, m_RankAwardPath), req.dump(),
         [cb = std::move(callback)](bool ok, const std::string& text) {
             if (!ok) {
                 if (cb) cb(false, std::nullopt, std::nullopt);
                 return;
             }
             const server::RankAwardAnswer answer = server::ReadRankAwardAnswer(text);
             for (const std::string& line : answer.problems) MyLog::Error(line);
             // Both optionals are passed on as the reader returned them, so the caller checks each
             // one before using it.
             if (answer.kind == server::AnswerKind::Success) {
                 if (cb) cb(true, answer.day, answer.week);
                 return;
             }
             // An unreadable answer is logged, while another server code is not; the caller sees
             // the same failure in both cases.
             if (answer.kind == server::AnswerKind::Unreadable) MyLog::Error(kRankFailed);
             if (cb) cb(false, std::nullopt, std::nullopt);
         });
}

}  // namespace hex
