#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/gfx/GfxTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "services/platform/MyPlatform.h"
#include "services/server/RankAwardVO.h"
#include "services/server/RankData.h"
#include "services/server/ServerSettings.h"

namespace hex {

class HttpClient;
class PlayerInfo;
class Texture;

// The client of the game server: login with a platform code, the profile upload, the
// leaderboard and rank-award queries, the sharer registration and avatar downloads. Requests are
// POSTs of small JSON objects (members in a fixed order) through the engine's HTTP client;
// answers are JSON objects with an integer "code", 100 meaning success, read strictly (a member
// missing or of another JSON type makes the answer unreadable).
//
// The identity (open ID, nickname, avatar) is the player data manager's record; the login
// writes the local copies and syncs the player record through the same manager.
//
// A single component on the persistent root (static Instance), created once for the run. Every
// result reaches its caller on the main thread on a later frame, except LoginWithOpenId, which
// answers at once. On a platform without a server (the vendor Android build) every server call
// answers false on the next frame without sending anything. Requests still in flight when the
// component goes are dropped without calling back.
class MyHttp : public Component, public SingleInstance<MyHttp> {
public:
    static constexpr int kSuccess = 100;
    static constexpr double kLoginTimeOutSeconds = 11.0;
    static constexpr int kMaxLoginAttempts = 3;
    static constexpr double kLoginRetryDelaySeconds = 1.0;  // real time

    using PostCallback = std::function<void(bool success, const std::string& text)>;
    using LoginCallback = std::function<void(bool success)>;
    using RankCallback = std::function<void(bool success, std::optional<RankData> rankData)>;
    using RankAwardCallback = std::function<void(bool success, std::optional<RankAwardVO> day,
                                                 std::optional<RankAwardVO> week)>;
    using AvatarCallback = std::function<void(std::shared_ptr<Texture> texture)>;
    // Turns downloaded picture bytes (PNG, JPEG) into an image; false when they are not one.
    using ImageDecoder = std::function<bool(std::span<const std::uint8_t> bytes, Bitmap& out)>;

    // The platform the build targets; read once, when the client is created.
    static inline MyPlatform sPlatform = kActivePlatform;
    // The server addresses. Unset, the client reads the text resource "cfgs/server" when the
    // platform has a server at all. The app shell or a test sets them before creation.
    static inline std::optional<ServerSettings> sServerSettings;
    // The picture decoder of the platform layer, for GetAvatar (the app shell sets it).
    static inline ImageDecoder sImageDecoder;

    // ---- Configuration (set by InitPlatform) ----
    std::string BaseServerUrl;
    std::string m_LoginPath, m_PassPath, m_UploadPath, m_RankPath, m_RankHistoryPath,
        m_RankAwardPath, m_UserPath, m_SharePath, m_FriendsPath;
    std::string m_OnlineParamPath;  // full address of the remote tuning file
    // Sets the fields above for sPlatform; runs once on creation. A platform outside the
    // enumeration fails with "====>等待实现!".
    void InitPlatform();
    int LoginRetryCount() const { return _loginRetryCount; }
    bool HasServer() const { return !BaseServerUrl.empty(); }

    // ---- Transport ----
    // POST of `jsonData` form-encoded; `timeOutSeconds` 0 = no limit. callback(true, body) on a
    // complete answer without HTTP error; otherwise the error text is logged (info) and
    // callback(false, "").
    void Post(const std::string& url, const std::string& jsonData, PostCallback callback,
              double timeOutSeconds = 0.0);
    // GET; on failure logs the error text (error level) and callback(false, "").
    void Get(const std::string& url, PostCallback callback);
    // Downloads a picture as a texture; callback(texture) on success, otherwise logs and does
    // not call back.
    void GetAvatar(const std::string& url, AvatarCallback callback);

    // ---- Login ----
    void LoginWithCode(const std::string& code, LoginCallback callback);
    void InternelLogin(const std::string& url, const std::string& reqStr, LoginCallback callback);
    void LoginWithOpenId(const std::string& openId, LoginCallback callback);  // true at once
    void GameLogin(LoginCallback callback);  // the platform's own login
    // Development only: succeeds when the test open ID begins with "testopenid_"; otherwise logs
    // and never calls back.
    void EditorLogin(const std::string& testOpenId, LoginCallback callback);

    // ---- Profile and sharing ----
    void UploadNameAndAvatartUrl(const std::string& nickName, const std::string& avatarUrl);
    void UploadUserInfo(const std::string& jsonstr, std::function<void()> successCallback = {});
    void UploadSharerOpenId(const std::string& selfOpenId, const std::string& sharerOpenId);

    // ---- Leaderboards ----
    void GetDailyRankData(RankCallback callback);
    void GetYesterdayDailyRankData(RankCallback callback);
    void GetWeeklyRankData(RankCallback callback);
    void GetLastWeeklyRankData(RankCallback callback);
    void GetWorldRankData(RankCallback callback);
    void GetProvinceRankData(RankCallback callback);
    void GetMedalRankData(RankCallback callback);
    void GetWinStreakRankData(RankCallback callback);
    void GetRankAward(RankAwardCallback callback);

    // ---- Uploads of our own server ----
    // With a server and the session of a login: the level just won, and the player record with
    // its save counter, each posted with the session token to m_PassPath and m_UploadPath (a
    // record the server holds a newer version of is refused there and nothing changes). Without
    // either they send nothing.
    void PassMainGame(int level);
    void UploadGameData();
    bool HasSession() const { return !mSessionToken.empty(); }

    // The login of a platform with a server: LoginWithCode with this player's login code, made
    // (128 random bits) and kept at the first call.
    void ServerLogin(LoginCallback callback);
    static std::string ServerLoginCode();

    // ---- Without effect: they send nothing; GetInviteInfo never calls back ----
    void UploadUserLocation(const std::string& /*province*/) {}
    void GetOnlineConfig() {}
    void GetProvince() {}
    void GetInviteInfo(std::function<void(bool)> /*callback*/) {}

    // Joins a base address and a path name with exactly one "/" between them.
    static std::string JoinUrl(std::string_view base, std::string_view path);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // What one leaderboard query sends and reads.
    struct RankQuery {
        const std::string* path;
        const char* kind;       // the "rank" member sent
        const char* scoreName;  // the score member read
        bool scoreMinusOne;     // world and province scores are shown one less, at least 0
        bool logWithMessage;    // the failure line carries the reader's message
    };

    void PostRank(const RankQuery& query, RankCallback callback);
    void OnLoginAnswer(const std::string& text, LoginCallback& callback);
    void FailNextFrame(std::function<void()> fail);
    std::string PlatformKey() const;
    // The identity record the requests read and the login fills: the player data manager's.
    static PlayerInfo* Player();
    static std::string PlayerOpenId();
    static std::string PlayerNickName();
    static std::string PlayerAvatarUrl();
    HttpClient* Client();

    int _loginRetryCount = 0;
    std::string mSessionToken;      // of the last login; never logged
    HttpClient* mClient = nullptr;  // the client the requests in flight were made on
    std::unordered_set<std::uint64_t> mInFlight;
};

}  // namespace hex
