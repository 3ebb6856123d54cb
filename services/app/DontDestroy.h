#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "level/DifficuleInfo.h"
#include "services/data/PlayerInfo.h"
#include "services/platform/OnlineConfig.h"

namespace hex {

class AudioDevice;
class DataMgr;
class EventMgr;
class SoundMgr;

// The component of the persistent root object "DontDestroy", which survives every scene switch
// and lives for the whole run. It holds the app-wide records (identity, difficulty record,
// remote tuning), owns the player data manager, the event hub and the sound manager, starts the
// services of the root in their order, handles the app going to the background and back, and
// takes the messages the companion layer sends to the object "DontDestroy".
//
// Start-up: on creation the root survives scene switches, the event hub and the player data
// manager are made and the first start is recorded; on its first frame the device facts are
// read and the resource catalogue (which logs in and then loads the main scene), the tile-skin
// catalogue, the sprite cache and the sound manager start, in that order. The statics outlive
// the component; tests reset them with ResetStatics.
class DontDestroy : public Component, public SingleInstance<DontDestroy> {
public:
    static constexpr const char* kObjectName = "DontDestroy";
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kRankAwardMinLevel = 20;  // leaderboard awards start at this level

    static inline bool sDebug = false;                   // debug mode, from the platform
    static inline PlayerInfo sPlayerInfo;                // the identity record of this run
    static inline bool sNeedShowInterstitialAd = false;  // set by level ends, used at next start
    static inline std::optional<DifficuleInfo> sDifficuleInfo;  // set once the data is ready
    static void ResetStatics();

    DontDestroy();
    ~DontDestroy() override;

    // The remote tuning; the defaults, made on first read and kept.
    OnlineConfig& onlineConfig();
    bool gameDataReady = false;  // the player data is loaded (or the companion allows saving)

    // ---- The app leaves or returns to the foreground ----
    void OnApplicationPause(bool paused);  // the platform's pause (true) and resume (false)
    // Saves the player data once it is ready and, while the root is active, uploads it and
    // raises GameEnterBackgroundEvent (the level in progress saves itself on it); then tells the
    // companion layer in every case.
    void OnEnterBackround();
    void OnEnterForceground();  // tells the companion layer
    // The app is about to end (the window closed): the same as going to the background, done
    // once, while everything still lives. Deactivating the root afterwards does not repeat it.
    void OnQuit();
    bool QuitHandled() const { return mQuitHandled; }

    // ---- Messages of the companion layer ----
    // The player's profile as JSON ("nickName", "avatarUrl"): uploads it and marks the player
    // authorised, or reports "host_userinfo_fail" when the nickname is missing; then raises
    // OnAuthEvent. Text that is not a JSON object is logged and changes nothing.
    void OnUserInfo(std::string_view msg);
    // The companion allows saving (the text is not read): data ready, then OnEnterBackround.
    void AndroidSaveCallback(std::string_view msg);
    // Dispatches a message by method name ("OnUserInfo", "AndroidSaveCallback",
    // "GetRankAwardInfo"); false, logged, for any other name.
    bool ReceiveMessage(std::string_view method, std::string_view msg);
    // Delivers a message to the root object named `objectName` of the main scene, the way the
    // companion layer addresses it; false when no such object (with a DontDestroy) exists.
    static bool SendMessage(std::string_view objectName, std::string_view method,
                            std::string_view msg);

    // ---- Queries ----
    // The current reward offer is a rewarded video (true) or a share (false), from the day's
    // offer count and the tuning's share table.
    bool VideoOrShare();
    // From level 20 on, asks the server for the day and week leaderboard awards; those waiting
    // (value 1) are kept for the pop-up of the next home screen.
    void GetRankAwardInfo();

    DataMgr* Data() const { return mDataMgr.get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    class SoundHost;

    std::unique_ptr<EventMgr> mEventMgr;
    std::unique_ptr<DataMgr> mDataMgr;
    std::unique_ptr<AudioDevice> mOwnAudio;
    std::unique_ptr<SoundHost> mSoundHost;
    std::unique_ptr<SoundMgr> mSoundMgr;
    std::optional<OnlineConfig> mOnlineConfig;
    bool mQuitHandled = false;
};

}  // namespace hex
