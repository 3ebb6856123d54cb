// The player record's stored form: member names and order, strict reading, the skin check and
// the subscription queries.

#include "services/data/GameData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/data/DataAnalytics.h"

namespace hex {
namespace {

const char* kFreshRecord =
    R"({"coin":0,"level":1,"lastLaunchTimeMs":0,"watchedVideoCount":0,"setting_music":true,)"
    R"("setting_soundEffset":true,"setting_shake":true,"setting_hexagonNum":true,"pp_hammer":0,)"
    R"("pp_mover":0,"pp_refresher":0,"bgSkinArr":[1,0,0,0,0,0,0],"hexSkinArr":[1,0,0,0,0,0,0,0,0],)"
    R"("skinBgIndex":0,"skinHexIndex":0,"dailyVideoOrShareIndex":0,"claimedDailyLoginAward":false,)"
    R"("claimedDailyYXQAward":false,"subscribeState":0,"claimedInviteFriend1":false,)"
    R"("claimedInviteFriend3":false,"claimedInviteFriend5":false})";

TEST(GameData, WritesEveryMemberByNameInOrder) {
    GameData data;
    data.CheckSkinData();
    EXPECT_EQ(data.ToJsonString(), kFreshRecord);

    // Every field travels: a record with no default left reads back equal.
    GameData full;
    full.coin = -20;
    full.level = 181;
    full.lastLaunchTimeMs = 1'710'000'000'123;
    full.watchedVideoCount = 7;
    full.setting_music = false;
    full.setting_soundEffset = false;
    full.setting_shake = false;
    full.setting_hexagonNum = false;
    full.pp_hammer = 1;
    full.pp_mover = 2;
    full.pp_refresher = -3;
    full.bgSkinArr = std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 0, 0};
    full.hexSkinArr = std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0};
    full.skinBgIndex = 7;
    full.skinHexIndex = 3;
    full.dailyVideoOrShareIndex = 4;
    full.claimedDailyLoginAward = true;
    full.claimedDailyYXQAward = true;
    full.subscribeState = 2;
    full.claimedInviteFriend1 = true;
    full.claimedInviteFriend3 = true;
    full.claimedInviteFriend5 = true;
    GameData back;
    std::string error;
    ASSERT_TRUE(GameData::Parse(full.ToJsonString(), back, error)) << error;
    EXPECT_EQ(back, full);
}

TEST(GameData, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    GameData data;
    std::string error;
    ASSERT_TRUE(
        GameData::Parse(R"({"coin":35,"future":{"x":[1,2]},"setting_shake":false})", data, error))
        << error;
    EXPECT_EQ(data.coin, 35);
    EXPECT_FALSE(data.setting_shake);
    EXPECT_EQ(data.level, 1);
    EXPECT_TRUE(data.setting_music);
    EXPECT_FALSE(data.bgSkinArr.has_value());

    // A null skin array is no array: the skin check gives it the fresh form.
    ASSERT_TRUE(GameData::Parse(R"({"bgSkinArr":null,"hexSkinArr":[]})", data, error)) << error;
    data.CheckSkinData();
    EXPECT_EQ(*data.bgSkinArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(*data.hexSkinArr, (std::vector<int>(9, 0)));  // present but empty: only grown
}

TEST(GameData, UnreadableTextLeavesTheRecordUntouched) {
    struct Case {
        const char* name;
        const char* text;
        const char* errorPart;
    };
    const Case cases[] = {
        {"not json", "coin=5", "parse error"},
        {"truncated", R"({"coin":5,"level":)", "parse error"},
        {"empty object text", "", "parse error"},
        {"array root", "[1,2]", "not a JSON object"},
        {"null root", "null", "not a JSON object"},
        {"int as string", R"({"coin":"5"})", "\"coin\" is not an int"},
        {"int with fraction", R"({"level":2.5})", "\"level\" is not an int"},
        {"int out of range", R"({"coin":3000000000})", "\"coin\" is not an int"},
        {"bool as int", R"({"setting_music":1})", "\"setting_music\" is not a bool"},
        {"null int", R"({"pp_mover":null})", "\"pp_mover\" is not an int"},
        {"long as string", R"({"lastLaunchTimeMs":"17"})", "\"lastLaunchTimeMs\" is not a long"},
        {"array of strings", R"({"hexSkinArr":[1,"0"]})", "\"hexSkinArr\" is not an int array"},
        {"array as object", R"({"bgSkinArr":{"0":1}})", "\"bgSkinArr\" is not an int array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData data;
        data.coin = 77;
        std::string error;
        EXPECT_FALSE(GameData::Parse(c.text, data, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(data.coin, 77);
    }
}

TEST(GameData, SkinCheckGrowsShortArraysAndKeepsLongOnes) {
    struct Case {
        const char* name;
        std::optional<std::vector<int>> in;
        std::vector<int> bgOut;
    };
    const Case cases[] = {
        {"missing", std::nullopt, {1, 0, 0, 0, 0, 0, 0}},
        {"five entries", std::vector<int>{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}},
        {"six entries", std::vector<int>{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1, 0}},
        {"exactly seven", std::vector<int>{1, 0, 1, 0, 1, 0, 1}, {1, 0, 1, 0, 1, 0, 1}},
        {"ten entries",
         std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData data;
        data.bgSkinArr = c.in;
        data.CheckSkinData();
        EXPECT_EQ(*data.bgSkinArr, c.bgOut);
        EXPECT_EQ(*data.hexSkinArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    GameData data;
    data.hexSkinArr = std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0};
    data.CheckSkinData();
    EXPECT_EQ(*data.hexSkinArr, (std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST(GameData, SubscriptionQueriesReportTheirEvents) {
    std::vector<std::string> events;
    DataAnalytics::SetHook([&](std::string_view key) { events.emplace_back(key); });
    GameData data;
    EXPECT_FALSE(data.HasSubscribed());
    EXPECT_FALSE(data.IsRejectSubscribeState());
    data.SubscribeFail();
    EXPECT_TRUE(data.IsRejectSubscribeState());
    data.SubscribeSuccess();
    EXPECT_TRUE(data.HasSubscribed());
    EXPECT_FALSE(data.IsRejectSubscribeState());
    DataAnalytics::SetHook({});
    EXPECT_EQ(events, (std::vector<std::string>{"subs_failed", "subs_failed", "subs_success",
                                                "subs_failed"}));
}

}  // namespace
}  // namespace hex
