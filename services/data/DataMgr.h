#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "level/DifficuleInfo.h"
#include "services/data/GameData.h"
#include "services/data/PlayerInfo.h"
#include "services/data/PropType.h"
#include "services/data/SkinItemConfig.h"

namespace hex {

// The manager of the player record. Created once at start-up by Init (the first thing the
// persistent root does), which loads the record from the preference store; the root owns the
// returned object for the rest of the run, and Instance points at it while it lives. The record
// is written back only by Save (end of a won level, entering the background once the data is
// ready, after a server sync); changes in between live in memory. Main thread only.
//
// Bad stored or synced JSON never stops the game: it is logged, reported as an analytics event
// and replaced by defaults (or, for a sync, the current record is kept). Invalid prop types,
// unknown skin kinds and applying a locked skin are programming errors: logged, then thrown as
// GameError with the same text.
class DataMgr {
public:
    static constexpr int kExpressSkinIndex = 3;  // the tile skin with expression textures
    static constexpr const char* kPrefGameData = "gamedata";

    static inline DataMgr* Instance = nullptr;

    // What the manager reads and fills on the persistent root, which owns the identity and
    // difficulty records and the data-ready flag. The root sets them right after Init. A part
    // left unset is replaced by a record of the manager's own (tests, tools without a root).
    struct RootHooks {
        PlayerInfo* playerInfo = nullptr;                          // the root's sPlayerInfo
        std::function<void(DifficuleInfo info)> setDifficuleInfo;  // becomes sDifficuleInfo
        std::function<const DifficuleInfo*()> getDifficuleInfo;    // null until data is ready
        std::function<void()> setGameDataReady;                    // gameDataReady = true
    };

    // Creates the single instance and loads the record ("gamedata", then the day check).
    // A second call while an instance lives fails with "====> already Init".
    [[nodiscard]] static std::unique_ptr<DataMgr> Init();
    ~DataMgr();
    DataMgr(const DataMgr&) = delete;
    DataMgr& operator=(const DataMgr&) = delete;

    // The record in use (Instance's). Without an instance: a programming error.
    static ::hex::GameData& GameData();

    void SetRootHooks(RootHooks hooks);
    PlayerInfo& Player();  // the identity record (the root's, once hooked)

    // The first-start step of the root: when "LocalDataVersion" is still 0, marks the player as
    // a local new user and stores version 1. Returns localIsNewUser as set.
    bool InitLocalDataVersion();

    // ---- Coins: no check on the result; callers check that a spend is affordable. ----
    int AddCoin(int count);  // the new balance
    int UseCoin(int count);  // the new balance
    int GetCoin() const { return mGameData.coin; }

    // ---- Level ----
    int GetLevel() const { return mGameData.level; }
    void SetLevel(int newLevel);

    // ---- Props: any other PropType value fails with "====> error propType:{0}". ----
    int GetPropCount(PropType propType) const;
    void AddProp(PropType propType, int count);  // count may be negative; no lower bound
    void MinusProp(PropType propType, int count = 1) { AddProp(propType, -count); }

    // ---- Skins (index = position in the unlock arrays) ----
    int GetSkinBgIndex() const { return mGameData.skinBgIndex; }
    int GetSkinHexIndex() const { return mGameData.skinHexIndex; }
    bool IsExpressionSkin() const { return mGameData.skinHexIndex == kExpressSkinIndex; }
    void UnlockSkinBg(int newIndex);  // entry = 1; an index outside the array is an error
    void UnlockSkinHex(int newIndex);
    void UnlockSkin(const SkinItemConfig& skinItemConfig);  // by tabtype
    // Applying a locked skin fails ("===> 皮肤index:{0} 还未解锁", "===> Hex index:{0} 还未解锁")
    // and changes nothing; otherwise the applied index changes and the skin-changed event of
    // the hub (when one exists) is raised.
    void ApplySkinBg(int index);
    void ApplySkinHex(int index);
    void ApplySkin(const SkinItemConfig& skinItemConfig);
    bool IsSkinBgUnlocked(int index) const;  // entry > 0; false outside the array
    bool IsSkinHexUnlocked(int index) const;
    bool IsSkinUnlock(const SkinItemConfig& itemConfig) const;

    // ---- Settings ----
    void SetMusic(bool ison);  // also turns the music player up or down (when one exists)
    void SettSoundEffset(bool ison) { mGameData.setting_soundEffset = ison; }
    void SetShake(bool ison) { mGameData.setting_shake = ison; }
    void SetHexagonNum(bool ison) { mGameData.setting_hexagonNum = ison; }
    bool IsMusicEnable() const { return mGameData.setting_music; }
    bool IsSoundEnable() const { return mGameData.setting_soundEffset; }
    bool IsVibrateEnable() const { return mGameData.setting_shake; }
    bool IsHexagonNum() const { return mGameData.setting_hexagonNum; }
    // 0 music, 1 sound effects, 2 vibration, 3 tile counts; any other i is false.
    bool GetSettingValue(int i) const;
    // Only tile skins 0 and 1 can show tile counts.
    bool CanShowHexNum() const {
        return mGameData.skinHexIndex == 0 || mGameData.skinHexIndex == 1;
    }

    // ---- Counters and daily flags ----
    void AddWatchVideoAdCount(int count);
    int GetWatchedVideoAdCount() const { return mGameData.watchedVideoCount; }
    // Read the decision first, then advance the index, at each video-or-share offer.
    int GetDailyVideoOrShareIndex() const { return mGameData.dailyVideoOrShareIndex; }
    void UpdateDailyVideoOrShareIndex();
    bool HasClaimedDailyLoginAward() const { return mGameData.claimedDailyLoginAward; }
    void SetClaimedDailyLoginAward(bool claimed) { mGameData.claimedDailyLoginAward = claimed; }
    bool IsDailyYQXAwardClaimed() const { return mGameData.claimedDailyYXQAward; }
    void SetDailyYQXAwardClaimed(bool claimed) { mGameData.claimedDailyYXQAward = claimed; }

    // ---- Persistence ----
    // Adds 1 to "LocalDataVersion", then writes the record under "gamedata" and, once the
    // difficulty record exists, that record under "LocalDifficuleInfo" (so the adaptation
    // survives restarts). Each write is atomic and durable on its own.
    void Save();
    std::string GetGameDataString() const;  // the text Save writes
    // Makes the record parsed from `gameDataString` the one in use; text that does not read is
    // logged, reported as "sync_serverdata_error" and the current record stays. The day check
    // runs in both cases. Writes nothing: the caller saves.
    void SyncServerData(std::string_view gameDataString);
    // The login has finished: marks the data ready on the root, decides isNewUser, handles an
    // app update (clears the level in progress, uploads the score) and creates the difficulty
    // record from "LocalDifficuleInfo".
    void OnGameDataReady();

    ::hex::GameData mGameData;  // the record in use; replaced only by a server sync

private:
    DataMgr() = default;
    void LoadGameData();
    void CheckGameData();  // the day check
    // Logs why the stored record does not read, keeps its text aside and reports it.
    void SetAsideUnreadable(const std::string& error, std::string_view text);
    void TakeFromLastGoodCopy();  // after SetAsideUnreadable: the copy's record, if it reads
    std::optional<std::vector<int>>& SkinArray(bool background);
    const std::optional<std::vector<int>>& SkinArray(bool background) const;
    void UnlockSkinAt(bool background, int index, const char* who);
    void ApplySkinAt(bool background, int index);
    int& PropField(PropType propType);

    RootHooks mHooks;
    PlayerInfo mOwnPlayerInfo;
    std::optional<DifficuleInfo> mOwnDifficuleInfo;
};

}  // namespace hex
