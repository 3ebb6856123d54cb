#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hex {

// The small values the game keeps under keys of their own, beside the player record: version
// counters, local copies of the identity, tutorial flags, the level in progress and the
// difficulty record. Each accessor is a read/write pair on one key (the getter without
// arguments, the setter with the value), going straight to the preference store through the
// platform facade. Booleans are stored as int 1/0. Static; main thread only.
class TempLocalData {
public:
    static constexpr const char* kLocalDataVersion = "LocalDataVersion";
    static constexpr const char* kLocalGameVersion = "LocalGameVersion";
    static constexpr const char* kLocalOpenId = "LocalOpenId2";
    static constexpr const char* kGameArchiveData = "GameArchiveData";
    static constexpr const char* kFinishTutorialLevel_1 = "FinishTutorialLevel_1";
    static constexpr const char* kHasFinishTutorialHammer = "HasFinishTutorialHammer";
    static constexpr const char* kHasFinishTutorialMover = "HasFinishTutorialMover";
    static constexpr const char* kHasFinishTutorialRefresher = "HasFinishTutorialRefresher";
    static constexpr const char* kHasSeenVideoCellHint = "HasSeenVideoCellHint";
    static constexpr const char* kDailyClaimedFreeCoinCount = "DailyClaimedFreeCoinCount";
    static constexpr const char* kLocalNickName = "LocalNickName";
    static constexpr const char* kLocalAvatarUrl = "LocalAvatarUrl";
    static constexpr const char* kLocalIsAuth = "LocalIsAuth";
    static constexpr const char* kLocalDifficuleInfo = "LocalDifficuleInfo";
    static constexpr const char* kServerLoginCode = "ServerLoginCode";
    static constexpr const char* kServerAddress = "ServerAddress";
    static constexpr const char* kServerPlatform = "ServerPlatform";

    // Save counter: 0 only before the first start, +1 with every save of the player record.
    static std::int32_t LocalDataVersion();
    static void LocalDataVersion(std::int32_t value);
    // The app version seen when the player data was last ready.
    static std::string LocalGameVersion();
    static void LocalGameVersion(std::string_view value);
    // The open ID of the last server login.
    static std::string LocalOpenId();
    static void LocalOpenId(std::string_view value);
    // The level in progress as JSON text; empty when there is none.
    static std::string GameArchiveData();
    static void GameArchiveData(std::string_view value);

    static bool HasFinishTutorialLevel_1();
    static void HasFinishTutorialLevel_1(bool value);
    static bool HasFinishTutorialHammer();
    static void HasFinishTutorialHammer(bool value);
    static bool HasFinishTutorialMover();
    static void HasFinishTutorialMover(bool value);
    static bool HasFinishTutorialRefresher();
    static void HasFinishTutorialRefresher(bool value);
    // The video cell's hint has been shown (it shows once per player).
    static bool HasSeenVideoCellHint();
    static void HasSeenVideoCellHint(bool value);

    // Free-coin claims today; the day check sets it back to 0.
    static std::int32_t DailyClaimedFreeCoinCount();
    static void DailyClaimedFreeCoinCount(std::int32_t value);

    // Local copies of the profile, read when a login fails.
    static std::string LocalNickName();
    static void LocalNickName(std::string_view value);
    static std::string LocalAvatarUrl();
    static void LocalAvatarUrl(std::string_view value);
    static bool LocalIsAuth();
    static void LocalIsAuth(bool value);

    // The difficulty record as JSON text; empty when none was stored.
    static std::string LocalDifficuleInfo();
    static void LocalDifficuleInfo(std::string_view value);

    // The game server. The login code is this player's key to their record on the server (made
    // at the first server login; the same code on another machine logs in the same player).
    // The address and the platform name ("MgA_Kelo") are settings; empty: not set.
    static std::string ServerLoginCode();
    static void ServerLoginCode(std::string_view value);
    static std::string ServerAddress();
    static void ServerAddress(std::string_view value);
    static std::string ServerPlatform();
    static void ServerPlatform(std::string_view value);
};

}  // namespace hex
