#include "services/data/DataMgr.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "board/GameError.h"
#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "level/RecordReader.h"
#include "services/data/DataAnalytics.h"
#include "services/data/PrefsKeyValueStore.h"
#include "services/data/TempLocalData.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/sound/SoundMgr.h"
#include "services/utils/MyTimeUtils.h"

namespace hex {

namespace {

// The text form of a value stored under `key` as an int or a float; "" when it is text or absent.
std::string StoredNonText(std::string_view key) {
    if (!MyPlatformUtils::HasKey(key)) return "";
    constexpr std::string_view kProbe = "\x01";  // never a stored text: a probe for "not text"
    if (MyPlatformUtils::GetString(key, kProbe) != kProbe) return "";
    // A read of the wrong kind gives the default: two defaults that agree reveal the value.
    if (MyPlatformUtils::GetInt(key, 0) == MyPlatformUtils::GetInt(key, 1))
        return std::to_string(MyPlatformUtils::GetInt(key, 0));
    if (MyPlatformUtils::GetFloat(key, 0.0f) == MyPlatformUtils::GetFloat(key, 1.0f))
        return std::to_string(MyPlatformUtils::GetFloat(key, 0.0f));
    return "";
}

[[noreturn]] void Fail(const std::string& message) {
    MyLog::Error(message);
    throw GameError(message);
}

// Counters are plain ints; a sum past the range stops at its end instead of overflowing.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// The value of an enumeration as its name when it has one, else as its number.
std::string UnlockTypeText(SkinItemConfig::UnlockType type) {
    switch (type) {
        case SkinItemConfig::UnlockType::Level:
            return "Level";
        case SkinItemConfig::UnlockType::Video:
            return "Video";
        case SkinItemConfig::UnlockType::Share:
            return "Share";
        case SkinItemConfig::UnlockType::Coin:
            return "Coin";
    }
    return std::to_string(static_cast<int>(type));
}

bool InRange(const std::optional<std::vector<int>>& arr, int index) {
    return arr && index >= 0 && static_cast<std::size_t>(index) < arr->size();
}

}  // namespace

// ---- Creation ----

std::unique_ptr<DataMgr> DataMgr::Init() {
    if (Instance != nullptr) Fail("====> already Init");
    std::unique_ptr<DataMgr> mgr(new DataMgr());
    Instance = mgr.get();
    mgr->LoadGameData();
    return mgr;
}

DataMgr::~DataMgr() {
    if (Instance == this) Instance = nullptr;
}

GameData& DataMgr::GameData() {
    if (Instance == nullptr) Fail("====> DataMgr is not Init");
    return Instance->mGameData;
}

void DataMgr::SetRootHooks(RootHooks hooks) {
    mHooks = std::move(hooks);
}

PlayerInfo& DataMgr::Player() {
    return mHooks.playerInfo != nullptr ? *mHooks.playerInfo : mOwnPlayerInfo;
}

bool DataMgr::InitLocalDataVersion() {
    PlayerInfo& player = Player();
    player.localIsNewUser = TempLocalData::LocalDataVersion() == 0;
    if (player.localIsNewUser) TempLocalData::LocalDataVersion(1);
    return player.localIsNewUser;
}

// ---- Loading and the day check ----

void DataMgr::LoadGameData() {
    const std::string text = MyPlatformUtils::GetString(kPrefGameData, "");
    mGameData = ::hex::GameData{};
    if (text.empty()) {
        // Nothing stored is a first start; a value of another kind (a number) is a damaged
        // record and is kept aside like any other.
        if (const std::string other = StoredNonText(kPrefGameData); !other.empty()) {
            SetAsideUnreadable("gamedata: stored as the number " + other + ", not as text", other);
            TakeFromLastGoodCopy();
        }
    } else {
        std::string error;
        std::vector<std::string> problems;
        if (::hex::GameData::Parse(text, mGameData, error, &problems)) {
            for (const std::string& line : problems) MyLog::Error(line);
        } else {
            mGameData = ::hex::GameData{};
            SetAsideUnreadable(error, text);
            TakeFromLastGoodCopy();
        }
    }
    CheckGameData();
}

// A record damaged inside a store that opened (a value cut short on a failing disk) is taken
// from the store's last good copy, when that one reads, rather than starting afresh.
void DataMgr::TakeFromLastGoodCopy() {
    PrefStore* store = PrefStore::Current();
    const std::optional<std::string> copy =
        store != nullptr ? store->ReadLastGoodCopyString(kPrefGameData) : std::nullopt;
    if (!copy) return;
    ::hex::GameData data;
    std::string error;
    std::vector<std::string> problems;
    if (!::hex::GameData::Parse(*copy, data, error, &problems)) return;
    mGameData = data;
    MyLog::Error("====> gamedata taken from the last good copy of the store");
}

void DataMgr::SetAsideUnreadable(const std::string& error, std::string_view text) {
    MyLog::Error(error);
    PrefsKeyValueStore store;
    const std::string kept = record::KeepAside(store, kPrefGameData, text);
    if (!kept.empty()) MyLog::Error("====> gamedata kept aside under " + kept);
    DataAnalytics::Report("load_gamedata_error");
}

void DataMgr::CheckGameData() {
    mGameData.CheckSkinData();
    if (MyTimeUtils::IsToday(mGameData.lastLaunchTimeMs)) return;
    // A new day (or a fresh record, whose 0 is in 1970): the daily offers start again.
    mGameData.lastLaunchTimeMs = MyTimeUtils::Now();
    mGameData.dailyVideoOrShareIndex = 0;
    mGameData.claimedDailyLoginAward = false;
    mGameData.claimedDailyYXQAward = false;
    TempLocalData::DailyClaimedFreeCoinCount(0);
}

// ---- Coins, level, props ----

int DataMgr::AddCoin(int count) {
    mGameData.coin = SaturatingAdd(mGameData.coin, count);
    return mGameData.coin;
}

int DataMgr::UseCoin(int count) {
    // Negating INT_MIN would overflow; spending it is spending as much as an int can hold.
    const int spend =
        count == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : count;
    mGameData.coin = SaturatingAdd(mGameData.coin, -spend);
    return mGameData.coin;
}

void DataMgr::SetLevel(int newLevel) {
    if (mGameData.level != newLevel) mGameData.level = newLevel;
}

int& DataMgr::PropField(PropType propType) {
    switch (propType) {
        case PropType::Hammer:
            return mGameData.pp_hammer;
        case PropType::Mover:
            return mGameData.pp_mover;
        case PropType::Refresher:
            return mGameData.pp_refresher;
    }
    Fail("====> error propType:" + std::to_string(static_cast<int>(propType)));
}

int DataMgr::GetPropCount(PropType propType) const {
    return const_cast<DataMgr*>(this)->PropField(propType);
}

void DataMgr::AddProp(PropType propType, int count) {
    int& field = PropField(propType);
    field = SaturatingAdd(field, count);
}

// ---- Skins ----

std::optional<std::vector<int>>& DataMgr::SkinArray(bool background) {
    return background ? mGameData.bgSkinArr : mGameData.hexSkinArr;
}

const std::optional<std::vector<int>>& DataMgr::SkinArray(bool background) const {
    return background ? mGameData.bgSkinArr : mGameData.hexSkinArr;
}

void DataMgr::UnlockSkinAt(bool background, int index, const char* who) {
    std::optional<std::vector<int>>& arr = SkinArray(background);
    if (!InRange(arr, index))
        Fail(std::string("===>[") + who + "] skin index out of range:" + std::to_string(index));
    (*arr)[static_cast<std::size_t>(index)] = 1;
}

void DataMgr::UnlockSkinBg(int newIndex) {
    UnlockSkinAt(true, newIndex, "UnlockSkinBg");
}
void DataMgr::UnlockSkinHex(int newIndex) {
    UnlockSkinAt(false, newIndex, "UnlockSkinHex");
}

void DataMgr::UnlockSkin(const SkinItemConfig& skinItemConfig) {
    switch (skinItemConfig.tabtype) {
        case SkinItemConfig::TabType::BackGround:
            return UnlockSkinBg(skinItemConfig.index);
        case SkinItemConfig::TabType::Hexagon:
            return UnlockSkinHex(skinItemConfig.index);
    }
    Fail("===>[UnlockSkin] unknow skinConfig.unlocktype:" +
         UnlockTypeText(skinItemConfig.unlocktype));
}

void DataMgr::ApplySkinAt(bool background, int index) {
    // A skin outside the array was never unlocked either.
    if (!InRange(SkinArray(background), index) ||
        (*SkinArray(background))[static_cast<std::size_t>(index)] < 1) {
        Fail(background ? "===> 皮肤index:" + std::to_string(index) + " 还未解锁"
                        : "===> Hex index:" + std::to_string(index) + " 还未解锁");
    }
    if (background) {
        mGameData.skinBgIndex = index;
        if (EventMgr::Instance != nullptr) EventMgr::Instance->ExecuteBgSkinChangedEvent();
    } else {
        mGameData.skinHexIndex = index;
        if (EventMgr::Instance != nullptr) EventMgr::Instance->ExecuteHexSkinChangedEvent();
    }
}

void DataMgr::ApplySkinBg(int index) {
    ApplySkinAt(true, index);
}
void DataMgr::ApplySkinHex(int index) {
    ApplySkinAt(false, index);
}

void DataMgr::ApplySkin(const SkinItemConfig& skinItemConfig) {
    switch (skinItemConfig.tabtype) {
        case SkinItemConfig::TabType::BackGround:
            return ApplySkinBg(skinItemConfig.index);
        case SkinItemConfig::TabType::Hexagon:
            return ApplySkinHex(skinItemConfig.index);
    }
    Fail("===>[ApplySkin] unknow skinConfig.unlocktype:" +
         UnlockTypeText(skinItemConfig.unlocktype));
}

bool DataMgr::IsSkinBgUnlocked(int index) const {
    return InRange(mGameData.bgSkinArr, index) &&
           (*mGameData.bgSkinArr)[static_cast<std::size_t>(index)] > 0;
}

bool DataMgr::IsSkinHexUnlocked(int index) const {
    return InRange(mGameData.hexSkinArr, index) &&
           (*mGameData.hexSkinArr)[static_cast<std::size_t>(index)] > 0;
}

bool DataMgr::IsSkinUnlock(const SkinItemConfig& itemConfig) const {
    switch (itemConfig.tabtype) {
        case SkinItemConfig::TabType::BackGround:
            return IsSkinBgUnlocked(itemConfig.index);
        case SkinItemConfig::TabType::Hexagon:
            return IsSkinHexUnlocked(itemConfig.index);
    }
    Fail("===> unknow skinConfig.unlocktype:" + UnlockTypeText(itemConfig.unlocktype));
}

// ---- Settings and counters ----

void DataMgr::SetMusic(bool ison) {
    mGameData.setting_music = ison;
    if (SoundMgr::Instance != nullptr) SoundMgr::Instance->ToggleMusic(ison);
}

bool DataMgr::GetSettingValue(int i) const {
    switch (i) {
        case 0:
            return IsMusicEnable();
        case 1:
            return IsSoundEnable();
        case 2:
            return IsVibrateEnable();
        case 3:
            return IsHexagonNum();
        default:
            return false;
    }
}

void DataMgr::AddWatchVideoAdCount(int count) {
    mGameData.watchedVideoCount = SaturatingAdd(mGameData.watchedVideoCount, count);
}

void DataMgr::UpdateDailyVideoOrShareIndex() {
    mGameData.dailyVideoOrShareIndex = SaturatingAdd(mGameData.dailyVideoOrShareIndex, 1);
}

// ---- Persistence ----

void DataMgr::Save() {
    std::string record;
    {
        // The version, the record and the difficulty record land together or not at all.
        PrefStore::Batch batch(PrefStore::Current());
        TempLocalData::LocalDataVersion(SaturatingAdd(TempLocalData::LocalDataVersion(), 1));
        record = GetGameDataString();
        MyPlatformUtils::SetString(kPrefGameData, record);
        const DifficuleInfo* difficulty = mHooks.getDifficuleInfo
                                              ? mHooks.getDifficuleInfo()
                                              : (mOwnDifficuleInfo ? &*mOwnDifficuleInfo : nullptr);
        // Before the data is ready (a login sync) no record exists yet; the stored one stays.
        if (difficulty != nullptr) {
            PrefsKeyValueStore store;
            difficulty->SaveToStore(store);
        }
    }
    // The store's last good copy follows each committed save (a torn database falls back to it).
    if (PrefStore* store = PrefStore::Current()) store->KeepLastGoodCopy();
    // After the commit: what a crash from now on can no longer take back. The digest is the
    // 64-bit FNV-1a of the stored text, so a check from outside can match the record exactly.
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const char ch : record)
        digest = (digest ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    MyLog::Info("====> gamedata saved: version " +
                std::to_string(TempLocalData::LocalDataVersion()) + " level " +
                std::to_string(mGameData.level) + " coin " + std::to_string(mGameData.coin) +
                " digest " + hex);
}

std::string DataMgr::GetGameDataString() const {
    return mGameData.ToJsonString();
}

void DataMgr::SyncServerData(std::string_view gameDataString) {
    ::hex::GameData synced;
    std::string error;
    std::vector<std::string> problems;
    if (::hex::GameData::Parse(gameDataString, synced, error, &problems)) {
        for (const std::string& line : problems) MyLog::Error(line);
        mGameData = std::move(synced);
    } else {
        MyLog::Error(error);
        DataAnalytics::Report("sync_serverdata_error");
    }
    CheckGameData();
}

void DataMgr::OnGameDataReady() {
    // Step 1. From now on entering the background saves.
    if (mHooks.setGameDataReady) mHooks.setGameDataReady();

    // Step 2. A player still at the start goes straight into the first level.
    PlayerInfo& player = Player();
    if (mGameData.level == 1 && !TempLocalData::HasFinishTutorialLevel_1()) player.isNewUser = true;

    // Step 3. After an app update an unfinished level does not survive.
    if (player.version != TempLocalData::LocalGameVersion()) {
        MyLog::Info("更新到版本:" + player.version);
        TempLocalData::LocalGameVersion(player.version);
        TempLocalData::GameArchiveData("");
        MyPlatformUtils::UploadScore();
    }

    // Step 4. The difficulty record of the previous runs (a fresh one when none reads).
    PrefsKeyValueStore store;
    DifficuleInfo info = DifficuleInfo::LoadFromStore(store);
    if (mHooks.setDifficuleInfo) {
        mHooks.setDifficuleInfo(std::move(info));
    } else {
        mOwnDifficuleInfo = std::move(info);
    }
}

}  // namespace hex
