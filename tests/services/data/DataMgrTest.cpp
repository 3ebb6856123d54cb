// The player data manager on a real preference store: first start, the day check, loading and
// saving, corrupted stored data, the server sync, data-ready and the record operations.

#include "services/data/DataMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/GameError.h"
#include "engine/assets/AssetLoader.h"
#include "engine/audio/SilentAudio.h"
#include "level/GameArchieveData.h"
#include "services/data/PrefsKeyValueStore.h"
#include "services/data/TempLocalData.h"
#include "services/events/EventMgr.h"
#include "services/sound/SoundMgr.h"
#include "tests/services/data/DataTestSupport.h"

namespace hex {
namespace {

using test::LocalMs;

class DataMgrTest : public test::DataFixture {};

// A level in progress as the level controller stores it.
const char* kArchive =
    R"({"levelData":{"target":{"score":90,"frozen":0,"board":0},)"
    R"("grounds":[{"x":0,"y":0,"type":1,"value":1},{"x":0,"y":1,"type":1,"value":1}],)"
    R"("inits":[{"x":0,"y":0,"propType":1,"values":[1,2]}],"begins":[[],[3,3],[6]]},)"
    R"("level":7,"selectorAppearedCount":4,"curScore":12,"curFrozen":0,"curBoard":0})";

void ExpectGameError(const std::function<void()>& call, const std::string& message,
                     const std::vector<std::string>& errors) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), message);
}

TEST_F(DataMgrTest, FirstStartGivesTheFreshRecordAndWritesVersionOne) {
    DataMgr& data = Boot();
    EXPECT_EQ(DataMgr::Instance, &data);
    EXPECT_EQ(data.GetLevel(), 1);
    EXPECT_EQ(data.GetCoin(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(data.GetSettingValue(i)) << i;
    EXPECT_EQ(*DataMgr::GameData().bgSkinArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(*DataMgr::GameData().hexSkinArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DataMgr::GameData().lastLaunchTimeMs, nowMs);
    EXPECT_TRUE(events.empty());

    EXPECT_TRUE(data.InitLocalDataVersion());
    EXPECT_TRUE(player.localIsNewUser);
    EXPECT_EQ(Store().GetInt("LocalDataVersion"), 1);

    // The second launch is not a new local user and keeps the counter.
    player = PlayerInfo{};
    EXPECT_FALSE(Boot().InitLocalDataVersion());
    EXPECT_FALSE(player.localIsNewUser);
    EXPECT_EQ(Store().GetInt("LocalDataVersion"), 1);
}

TEST_F(DataMgrTest, ASecondInitIsAnError) {
    Boot();
    ExpectGameError([] { (void)DataMgr::Init(); }, "====> already Init", errors);
    EXPECT_EQ(DataMgr::Instance, mgr.get());
    mgr.reset();
    EXPECT_EQ(DataMgr::Instance, nullptr);
}

TEST_F(DataMgrTest, SaveCountsVersionsAndTheRecordSurvivesARestart) {
    DataMgr& data = Boot();
    data.InitLocalDataVersion();
    data.AddCoin(120);
    data.SetLevel(9);
    data.AddProp(PropType::Mover, 2);
    data.UnlockSkinHex(4);
    data.ApplySkinHex(4);
    data.SetShake(false);
    data.Save();
    EXPECT_EQ(Store().GetInt("LocalDataVersion"), 2);
    EXPECT_EQ(Store().GetString("gamedata"), data.GetGameDataString());
    data.Save();
    EXPECT_EQ(Store().GetInt("LocalDataVersion"), 3);

    DataMgr& again = Boot();
    EXPECT_EQ(again.GetCoin(), 120);
    EXPECT_EQ(again.GetLevel(), 9);
    EXPECT_EQ(again.GetPropCount(PropType::Mover), 2);
    EXPECT_EQ(again.GetSkinHexIndex(), 4);
    EXPECT_FALSE(again.IsVibrateEnable());
    EXPECT_TRUE(again.IsSkinHexUnlocked(4));
}

TEST_F(DataMgrTest, ANewDayResetsTheDailyFlagsAndTheSameDayKeepsThem) {
    SetNow(LocalMs(2024, 3, 13, 23, 50));
    DataMgr& yesterday = Boot();
    yesterday.SetClaimedDailyLoginAward(true);
    yesterday.SetDailyYQXAwardClaimed(true);
    for (int i = 0; i < 4; ++i) yesterday.UpdateDailyVideoOrShareIndex();
    TempLocalData::DailyClaimedFreeCoinCount(3);
    yesterday.Save();

    // Still the same day ten minutes later: nothing resets.
    SetNow(LocalMs(2024, 3, 13, 23, 59));
    DataMgr& sameDay = Boot();
    EXPECT_TRUE(sameDay.HasClaimedDailyLoginAward());
    EXPECT_TRUE(sameDay.IsDailyYQXAwardClaimed());
    EXPECT_EQ(sameDay.GetDailyVideoOrShareIndex(), 4);
    EXPECT_EQ(TempLocalData::DailyClaimedFreeCoinCount(), 3);
    EXPECT_EQ(DataMgr::GameData().lastLaunchTimeMs, LocalMs(2024, 3, 13, 23, 50));

    // Past midnight the offers start again and the day's first start is remembered.
    SetNow(LocalMs(2024, 3, 14, 0, 5));
    DataMgr& today = Boot();
    EXPECT_FALSE(today.HasClaimedDailyLoginAward());
    EXPECT_FALSE(today.IsDailyYQXAwardClaimed());
    EXPECT_EQ(today.GetDailyVideoOrShareIndex(), 0);
    EXPECT_EQ(TempLocalData::DailyClaimedFreeCoinCount(), 0);
    EXPECT_EQ(DataMgr::GameData().lastLaunchTimeMs, nowMs);

    // Claims made today and saved survive a restart on the same day.
    today.SetClaimedDailyLoginAward(true);
    today.UpdateDailyVideoOrShareIndex();
    today.Save();
    SetNow(LocalMs(2024, 3, 14, 18, 0));
    DataMgr& later = Boot();
    EXPECT_TRUE(later.HasClaimedDailyLoginAward());
    EXPECT_EQ(later.GetDailyVideoOrShareIndex(), 1);
}

TEST_F(DataMgrTest, UnreadableRecordIsLoggedKeptAsideReportedAndReplacedByTheFreshOne) {
    const std::string broken = R"({"coin":5000,"level":)";
    Store().SetString("gamedata", broken);
    DataMgr& data = Boot();
    EXPECT_EQ(data.GetCoin(), 0);
    EXPECT_EQ(data.GetLevel(), 1);
    EXPECT_EQ(*DataMgr::GameData().bgSkinArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"load_gamedata_error"}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("is not valid JSON"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "====> gamedata kept aside under gamedata.unreadable");
    EXPECT_EQ(Store().GetString("gamedata.unreadable"), broken);
    // The first save replaces the record; the damaged text stays where it was put.
    data.Save();
    EXPECT_EQ(Store().GetString("gamedata.unreadable"), broken);

    // Failing again on the next start keeps it once; another damaged text goes beside it.
    events.clear();
    Store().SetString("gamedata", broken);
    Boot();
    Store().SetString("gamedata", "[[[[");
    Boot();
    EXPECT_EQ(Store().GetString("gamedata.unreadable"), broken);
    EXPECT_EQ(Store().GetString("gamedata.unreadable.2"), "[[[[");

    // A record stored as a number, not as text, is no first start: it is logged and kept too.
    events.clear();
    errors.clear();
    Store().SetInt("gamedata", 5000);
    EXPECT_EQ(Boot().GetCoin(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"load_gamedata_error"}));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("stored as the number 5000"), std::string::npos) << errors[0];
    EXPECT_EQ(Store().GetString("gamedata.unreadable.3"), "5000");
}

// A record damaged inside a store that still opens (a value cut short on a failing disk) is kept
// aside as any unreadable record, and then taken from the store's last good copy, which each
// save writes, instead of starting the player afresh.
TEST_F(DataMgrTest, ADamagedRecordIsTakenFromTheLastGoodCopyOfTheStore) {
    {
        DataMgr& data = Boot();
        data.AddCoin(700);
        data.SetLevel(41);
        data.AddProp(PropType::Hammer, 3);
        data.Save();
    }
    ASSERT_TRUE(std::filesystem::exists(Store().LastGoodCopyPath()));
    const std::string damaged = R"({"coin":700,"level":4)";
    Store().SetString("gamedata", damaged);
    errors.clear();
    DataMgr& data = Boot();
    EXPECT_EQ(data.GetCoin(), 700);
    EXPECT_EQ(data.GetLevel(), 41);
    EXPECT_EQ(data.GetPropCount(PropType::Hammer), 3);
    EXPECT_EQ(Store().GetString("gamedata.unreadable"), damaged);  // kept for recovery by hand
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "====> gamedata taken from the last good copy of the store");
}

TEST_F(DataMgrTest, AMemberOfTheWrongTypeKeepsEveryOtherMemberOfTheRecord) {
    Store().SetString("gamedata", R"({"coin":"5000","level":37,"pp_hammer":1e400})");
    // 1e400 is past a double: the text is not JSON, so the whole record is set aside.
    EXPECT_EQ(Boot().GetLevel(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"load_gamedata_error"}));

    events.clear();
    errors.clear();
    Store().SetString("gamedata", R"({"coin":"5000","level":37,"pp_hammer":1e30,"pp_mover":2})");
    DataMgr& data = Boot();
    EXPECT_EQ(data.GetCoin(), 0);
    EXPECT_EQ(data.GetLevel(), 37);
    EXPECT_EQ(data.GetPropCount(PropType::Hammer), 0);
    EXPECT_EQ(data.GetPropCount(PropType::Mover), 2);
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"coin\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"pp_hammer\""), std::string::npos) << errors[1];

    // A stored record of a short skin array loads grown, with its unlocked entries kept.
    errors.clear();
    Store().SetString("gamedata", R"({"coin":30,"bgSkinArr":[1,1,0,0,0]})");
    DataMgr& grown = Boot();
    EXPECT_EQ(*DataMgr::GameData().bgSkinArr, (std::vector<int>{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(grown.UseCoin(50), -20);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataMgrTest, DataReadyDecidesNewUserAndHandlesAnAppUpdate) {
    TempLocalData::LocalGameVersion("1.0.0");
    TempLocalData::GameArchiveData(kArchive);
    player.version = "1.0.0";
    DataMgr& data = Boot();
    data.OnGameDataReady();
    EXPECT_TRUE(gameDataReady);
    EXPECT_TRUE(player.isNewUser);                          // level 1, first tutorial not finished
    EXPECT_EQ(TempLocalData::GameArchiveData(), kArchive);  // same version: the level waits
    ASSERT_TRUE(difficulty.has_value());
    EXPECT_EQ(difficulty->level, 0);

    // An update: the log line, the new version stored, the unfinished level gone.
    player = PlayerInfo{};
    player.version = "1.1.0";
    TempLocalData::HasFinishTutorialLevel_1(true);
    Boot().OnGameDataReady();
    EXPECT_FALSE(player.isNewUser);
    EXPECT_TRUE(Logged(infos, "更新到版本:1.1.0"));
    EXPECT_EQ(TempLocalData::LocalGameVersion(), "1.1.0");
    EXPECT_EQ(TempLocalData::GameArchiveData(), "");
    PrefsKeyValueStore store;
    EXPECT_FALSE(LoadGameArchieveData(store, 7).has_value());  // the level restarts from its file

    // A player past level 1 is never new, tutorial or not.
    player = PlayerInfo{};
    player.version = "1.1.0";
    TempLocalData::HasFinishTutorialLevel_1(false);
    DataMgr& moved = Boot();
    moved.SetLevel(2);
    moved.OnGameDataReady();
    EXPECT_FALSE(player.isNewUser);
}

TEST_F(DataMgrTest, DifficultyRecordSurvivesRestartsThroughSave) {
    DataMgr& data = Boot();
    // A sync during login saves before the data is ready: nothing to write back yet.
    data.Save();
    EXPECT_FALSE(Store().HasKey("LocalDifficuleInfo"));

    data.OnGameDataReady();
    ASSERT_TRUE(difficulty.has_value());
    data.SetLevel(12);
    difficulty->CalculateDiffcultValue(data.GetLevel(), DifficultyTuning{});
    difficulty->TrackUserWatchVideo();
    difficulty->TrackUserRetry();
    data.Save();

    difficulty.reset();
    Boot().OnGameDataReady();
    ASSERT_TRUE(difficulty.has_value());
    EXPECT_EQ(difficulty->level, 12);
    EXPECT_EQ(difficulty->watchVideoCount, 1);
    EXPECT_EQ(difficulty->reviveCount, 1);
    EXPECT_EQ(difficulty->watchAdDict.at("12"), 1);
    EXPECT_EQ(difficulty->watchAdDict.size(), 10u);
}

TEST_F(DataMgrTest, CorruptedDifficultyRecordAndLevelSaveFallBackAndPlayGoesOn) {
    Store().SetString("LocalDifficuleInfo", "{\"level\":3,");
    Store().SetString("GameArchiveData", "{\"levelData\":");
    player.version = "1.0.0";
    TempLocalData::LocalGameVersion("1.0.0");
    DataMgr& data = Boot();
    data.OnGameDataReady();
    ASSERT_TRUE(difficulty.has_value());
    EXPECT_EQ(difficulty->level, 0);
    EXPECT_TRUE(Logged(errors, "解析 DifficuleInfo Failed!  difficuleInfo:{\"level\":3,"));

    // The level in progress is read when its level starts: logged, deleted, the file is used.
    PrefsKeyValueStore store;
    EXPECT_FALSE(LoadGameArchieveData(store, 1).has_value());
    EXPECT_TRUE(Logged(errors, "===> 解析游戏存档数据失败!"));
    EXPECT_EQ(TempLocalData::GameArchiveData(), "");

    // The next save replaces the unreadable difficulty text with a readable record.
    data.Save();
    DifficuleInfo back;
    std::string error;
    EXPECT_TRUE(DifficuleInfo::Parse(Store().GetString("LocalDifficuleInfo"), back, error))
        << error;
}

TEST_F(DataMgrTest, ServerSyncReplacesTheRecordOrKeepsItAndRunsTheDayCheck) {
    SetNow(LocalMs(2024, 3, 14, 10, 0));
    DataMgr& data = Boot();
    data.AddCoin(10);

    // A server record from yesterday: taken over, then its daily flags reset.
    data.SyncServerData(R"({"coin":900,"level":40,"lastLaunchTimeMs":)" +
                        std::to_string(LocalMs(2024, 3, 13)) +
                        R"(,"claimedDailyLoginAward":true,"dailyVideoOrShareIndex":3,)"
                        R"("hexSkinArr":[1,1]})");
    EXPECT_EQ(data.GetCoin(), 900);
    EXPECT_EQ(data.GetLevel(), 40);
    EXPECT_FALSE(data.HasClaimedDailyLoginAward());
    EXPECT_EQ(data.GetDailyVideoOrShareIndex(), 0);
    EXPECT_EQ(*DataMgr::GameData().hexSkinArr, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(*DataMgr::GameData().bgSkinArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(events.empty());

    // Unreadable: logged, reported, the record stays.
    data.SyncServerData("<html>502</html>");
    EXPECT_EQ(data.GetCoin(), 900);
    EXPECT_EQ(events, (std::vector<std::string>{"sync_serverdata_error"}));
    EXPECT_FALSE(errors.empty());
}

TEST_F(DataMgrTest, CoinsLevelAndPropsCarryNoBoundsButInvalidPropsFail) {
    DataMgr& data = Boot();
    EXPECT_EQ(data.AddCoin(30), 30);
    EXPECT_EQ(data.UseCoin(50), -20);
    EXPECT_EQ(data.GetCoin(), -20);
    data.SetLevel(1);
    EXPECT_EQ(data.GetLevel(), 1);

    data.AddProp(PropType::Hammer, 3);
    data.MinusProp(PropType::Hammer);
    data.MinusProp(PropType::Refresher, 2);
    EXPECT_EQ(data.GetPropCount(PropType::Hammer), 2);
    EXPECT_EQ(data.GetPropCount(PropType::Mover), 0);
    EXPECT_EQ(data.GetPropCount(PropType::Refresher), -2);  // no lower bound

    const auto bad = static_cast<PropType>(7);
    ExpectGameError([&] { data.AddProp(bad, 1); }, "====> error propType:7", errors);
    ExpectGameError([&] { (void)data.GetPropCount(bad); }, "====> error propType:7", errors);

    // Counters stop at the ends of their range instead of wrapping.
    data.AddCoin(std::numeric_limits<int>::max());
    data.AddCoin(std::numeric_limits<int>::max());
    EXPECT_EQ(data.GetCoin(), std::numeric_limits<int>::max());
}

TEST_F(DataMgrTest, SkinsUnlockApplyAndFailOnLockedOrUnknownKinds) {
    EventMgr hub;
    int bgChanged = 0;
    int hexChanged = 0;
    auto c1 = Subscribe(hub.BgSkinChangedEvent, [&] { ++bgChanged; });
    auto c2 = Subscribe(hub.HexSkinChangedEvent, [&] { ++hexChanged; });
    DataMgr& data = Boot();

    ExpectGameError([&] { data.ApplySkinHex(2); }, "===> Hex index:2 还未解锁", errors);
    ExpectGameError([&] { data.ApplySkinBg(5); }, "===> 皮肤index:5 还未解锁", errors);
    ExpectGameError([&] { data.ApplySkinBg(7); }, "===> 皮肤index:7 还未解锁", errors);
    EXPECT_EQ(data.GetSkinHexIndex(), 0);
    EXPECT_EQ(data.GetSkinBgIndex(), 0);
    EXPECT_EQ(bgChanged + hexChanged, 0);

    SkinItemConfig hexSkin;
    hexSkin.tabtype = SkinItemConfig::TabType::Hexagon;
    hexSkin.index = DataMgr::kExpressSkinIndex;
    EXPECT_FALSE(data.IsSkinUnlock(hexSkin));
    data.UnlockSkin(hexSkin);
    EXPECT_TRUE(data.IsSkinUnlock(hexSkin));
    EXPECT_TRUE(data.CanShowHexNum());
    data.ApplySkin(hexSkin);
    EXPECT_TRUE(data.IsExpressionSkin());
    EXPECT_FALSE(data.CanShowHexNum());
    EXPECT_EQ(hexChanged, 1);

    SkinItemConfig bgSkin;
    bgSkin.index = 6;
    data.UnlockSkin(bgSkin);
    data.ApplySkin(bgSkin);
    EXPECT_EQ(data.GetSkinBgIndex(), 6);
    EXPECT_TRUE(data.IsSkinBgUnlocked(6));
    EXPECT_FALSE(data.IsSkinBgUnlocked(7));
    EXPECT_FALSE(data.IsSkinHexUnlocked(-1));
    EXPECT_EQ(bgChanged, 1);
    ExpectGameError([&] { data.UnlockSkinBg(7); }, "===>[UnlockSkinBg] skin index out of range:7",
                    errors);

    SkinItemConfig odd;
    odd.tabtype = static_cast<SkinItemConfig::TabType>(5);
    odd.unlocktype = SkinItemConfig::UnlockType::Coin;
    ExpectGameError([&] { data.UnlockSkin(odd); },
                    "===>[UnlockSkin] unknow skinConfig.unlocktype:Coin", errors);
    ExpectGameError([&] { data.ApplySkin(odd); },
                    "===>[ApplySkin] unknow skinConfig.unlocktype:Coin", errors);
    odd.unlocktype = static_cast<SkinItemConfig::UnlockType>(9);
    ExpectGameError([&] { (void)data.IsSkinUnlock(odd); }, "===> unknow skinConfig.unlocktype:9",
                    errors);
}

TEST_F(DataMgrTest, SettingsByIndexAndTheMusicSwitch) {
    SilentAudioDevice device;
    AssetLoader loader;
    struct Host final : SoundMgrHost {
        bool IsSoundEnable() override { return true; }
        void Vibrate() override {}
        void GetRes(const std::string&, std::function<void(const LoadedAsset&)>) override {}
        void DelayRun(double, std::function<void()>) override {}
    } host;
    SoundMgr sound(device, loader, host, SoundRefs{});
    DataMgr& data = Boot();

    data.SetMusic(false);
    EXPECT_FALSE(sound.WillPlay());
    data.SettSoundEffset(false);
    data.SetHexagonNum(false);
    const bool expected[] = {false, false, true, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data.GetSettingValue(i), expected[i]) << i;
    EXPECT_FALSE(data.GetSettingValue(4));
    EXPECT_FALSE(data.GetSettingValue(-1));
    data.SetMusic(true);
    EXPECT_TRUE(sound.WillPlay());
    EXPECT_TRUE(data.IsMusicEnable());

    data.AddWatchVideoAdCount(3);
    data.AddWatchVideoAdCount(-1);
    EXPECT_EQ(data.GetWatchedVideoAdCount(), 2);
}

}  // namespace
}  // namespace hex
