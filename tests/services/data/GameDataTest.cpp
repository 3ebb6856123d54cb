// The player record's stored form: member names and order, strict reading, the skin check and
// the subscription queries.

#include "services/data/GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "services/data/DataAnalytics.h"

namespace hex {
namespace {

// Pins down the JSON form of the player record and what reading it back does with damaged text.
// ToJson and ToJsonString write the record, Parse reads text into a record the caller owns, and
// CheckSkinData afterwards brings the two skin arrays to full length. Damage is expected to act on
// two levels: text that is not one JSON object makes Parse return false and change nothing, while
// one unreadable member costs only that member and adds a line to the problem list. The
// subscription test is the one that touches shared state, the DataAnalytics hook.
const char* kFreshRecord =
    R"({"coin":0,"level":1,"lastLaunchTimeMs":0,"watchedVideoCount":0,"setting_music":true,)"
    R"("setting_soundEffset":true,"setting_shake":true,"setting_hexagonNum":true,"pp_hammer":0,)"
    R"("pp_mover":0,"pp_refresher":0,"bgSkinArr":[1,0,0,0,0,0,0],"hexSkinArr":[1,0,0,0,0,0,0,0,0],)"
    R"("skinBgIndex":0,"skinHexIndex":0,"dailyVideoOrShareIndex":0,"claimedDailyLoginAward":false,)"
    R"("claimedDailyYXQAward":false,"subscribeState":0,"claimedInviteFriend1":false,)"
    R"("claimedInviteFriend3":false,"claimedInviteFriend5":false})";

TEST(GameData, WritesEveryMemberByNameInOrder) {
    GameData data;
    // A new record holds no skin arrays at all, so this call has to come before the comparison: it
    // puts in the leading 1 and the zeros that the expected text shows.
    data.CheckSkinData();
    EXPECT_EQ(data.ToJsonString(), kFreshRecord);

    // Every field travels: a record with no default left reads back equal.
    GameData full;
    full.coin = -20;
    full.level = 181;
    // Larger than a 32-bit int can hold (2147483647), so a reader that narrowed the time would not
    // give this value back.
    full.lastLaunchTimeMs = 1'710'000'000'123;
    full.watchedVideoCount = 7;
    full.setting_music = false;
    full.setting_soundEffset = false;
    full.setting_shake = false;
    full.setting_hexagonNum = false;
    full.pp_hammer = 1;
    full.pp_mover = 2;
    full.pp_refresher = -3;
    // Ten entries against the seven of a fresh record: writing and parsing must carry the extra
    // three, because a cut array would lose the 1 at position 7.
    full.bgSkinArr = std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 0, 0};
    full.hexSkinArr = std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0};
    full.skinBgIndex = 6;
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
    // ASSERT stops the test here, since comparing a record that was never filled would only hide
    // the parse error printed with it.
    ASSERT_TRUE(GameData::Parse(full.ToJsonString(), back, error)) << error;
    EXPECT_EQ(back, full);
}

TEST(GameData, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    GameData data;
    std::string error;
    // The unknown member holds a nested object with an array, so ignoring it means skipping a
    // whole value, with setting_shake after it still being read.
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
    // An array that is present is padded with zeros only, so entry 0 stays 0 here. The leading 1
    // of the fresh form is given only when there is no array.
    EXPECT_EQ(*data.hexSkinArr, (std::vector<int>(9, 0)));  // present but empty: only grown
}

TEST(GameData, TextThatIsNotOneObjectLeavesTheRecordUntouched) {
    struct Case {
        const char* name;
        std::string text;
        const char* errorPart;
    };
    // 1e400 is beyond the largest double (about 1.8e308), which the JSON library treats as a parse
    // failure, so the good coin beside it is lost with the whole text. The nested case opens
    // 100000 arrays: a reader that recursed once per bracket could run out of stack, and the
    // message must name the kind of value instead of quoting it.
    const Case cases[] = {
        {"not json", "coin=5", "is not valid JSON"},
        {"truncated", R"({"coin":5,"level":)", "is not valid JSON"},
        {"empty object text", "", "is not valid JSON"},
        {"number past a double", R"({"coin":5,"lastLaunchTimeMs":1e400})", "is not valid JSON"},
        {"array root", "[1,2]", "not a JSON object but an array"},
        {"null root", "null", "not a JSON object but null"},
        {"plain number", "5000", "not a JSON object but 5000"},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']'),
         "not a JSON object but an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData data;
        // 77 is neither the default 0 nor the 5 in some of the texts, so both a reset record and a
        // half-read one would show.
        data.coin = 77;
        std::string error;
        EXPECT_FALSE(GameData::Parse(c.text, data, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u);
        EXPECT_EQ(data.coin, 77);
    }
}

TEST(GameData, AMemberThatDoesNotReadTakesItsDefaultAndEveryOtherIsKept) {
    struct Case {
        const char* name;
        const char* member;
        // Raw JSON text for the member's value. A null pointer selects the deeply nested value,
        // which is built in the loop below.
        const char* value;
    };
    // Several values are sound JSON and fail only on range: 3000000000 is past the int limit of
    // 2147483647, skinHexIndex 9 is one past the last of nine skins (0 to 8), and level 2147483647
    // fits an int but not the bound on levels. 1e30 still fits a double, so unlike 1e400 above it
    // costs one member and not the whole text.
    const Case cases[] = {
        {"int as string", "coin", R"("5000")"},
        {"int with fraction", "level", "2.5"},
        {"int out of range", "coin", "3000000000"},
        {"float past an int", "pp_hammer", "1e30"},
        {"level below 1", "level", "0"},
        {"level past the bound", "level", "2147483647"},
        {"bool as int", "setting_music", "1"},
        {"null int", "pp_mover", "null"},
        {"long as string", "lastLaunchTimeMs", R"("17")"},
        {"array of strings", "hexSkinArr", R"([1,"0"])"},
        {"array as object", "bgSkinArr", R"({"0":1})"},
        {"skin past the skins", "skinHexIndex", "9"},
        {"unknown subscription", "subscribeState", "5"},
        {"long text of another script", "coin",
         R"("x五千金币五千金币五千金币五千金币五千金币五千金币五千金币五千金币")"},
        {"nested deep", "coin", nullptr},
    };
    // Every member away from its default, so that a lost member shows.
    GameData full;
    full.coin = 5000;
    full.level = 42;
    full.lastLaunchTimeMs = 1'710'000'000'123;
    full.setting_music = false;
    full.pp_hammer = 3;
    full.pp_mover = 4;
    full.bgSkinArr = std::vector<int>{1, 1, 0, 0, 0, 0, 0};
    full.hexSkinArr = std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0};
    full.skinHexIndex = 2;
    full.subscribeState = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the full record means the member already exists, so the assignment below
        // replaces its value and leaves the others in place.
        nlohmann::ordered_json j = full.ToJson();
        std::string text;
        if (c.value != nullptr) {
            j[c.member] = nlohmann::json::parse(c.value);
            text = j.dump();
        } else {
            // The 0 is a marker: the dump then contains "coin":0, eight characters, which the
            // replace swaps for the nested text. With the record's own 5000 left in, the search
            // would find nothing and replace would throw.
            j[c.member] = 0;
            text = j.dump();
            text.replace(text.find("\"coin\":0"), 8,
                         "\"coin\":" + std::string(100000, '[') + std::string(100000, ']'));
        }
        GameData data;
        std::string error;
        std::vector<std::string> problems;
        // A bad member is not a failed parse: the result is still true, and the complaint goes to
        // the problem list.
        ASSERT_TRUE(GameData::Parse(text, data, error, &problems)) << error;
        GameData expected = full;
        const GameData defaults;
        // Only the damaged member falls back. For the level case, 42 becomes 1 while coin stays
        // 5000. A new case for a member without a line below would keep the full value in the
        // expectation and fail, so add its line too.
        const std::string m = c.member;
        if (m == "coin") expected.coin = defaults.coin;
        if (m == "level") expected.level = defaults.level;
        if (m == "pp_hammer") expected.pp_hammer = defaults.pp_hammer;
        if (m == "pp_mover") expected.pp_mover = defaults.pp_mover;
        if (m == "setting_music") expected.setting_music = defaults.setting_music;
        if (m == "lastLaunchTimeMs") expected.lastLaunchTimeMs = defaults.lastLaunchTimeMs;
        if (m == "hexSkinArr") expected.hexSkinArr = defaults.hexSkinArr;
        if (m == "bgSkinArr") expected.bgSkinArr = defaults.bgSkinArr;
        if (m == "skinHexIndex") expected.skinHexIndex = defaults.skinHexIndex;
        if (m == "subscribeState") expected.subscribeState = defaults.subscribeState;
        EXPECT_EQ(data, expected);
        // One problem for each damaged member, even for an array: [1,"0"] gives a single line and
        // drops the array whole, without keeping its good first entry.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("\"" + m + "\""), std::string::npos) << problems[0];
        // The nested value alone is 200000 characters, so the limit proves that the message does
        // not quote a value in full.
        EXPECT_LT(problems[0].size(), 200u);
    }
}

TEST(GameData, SkinCheckGrowsShortArraysAndKeepsLongOnes) {
    struct Case {
        const char* name;
        // No value means the array is missing, which is a different case from an array that is
        // present but short.
        std::optional<std::vector<int>> in;
        std::vector<int> bgOut;
    };
    // Five entries {1,1,0,0,0} gain two zeros to reach seven, and ten stay ten. Six entries
    // starting with 0 keep that 0, since existing entries are not corrected.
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
        // The hexagon array is left missing in every pass, so each case also shows that the two
        // arrays are handled independently.
        data.bgSkinArr = c.in;
        data.CheckSkinData();
        EXPECT_EQ(*data.bgSkinArr, c.bgOut);
        EXPECT_EQ(*data.hexSkinArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    GameData data;
    // Eight entries, one short of nine, with a 1 at position 3 that must stay where it is.
    data.hexSkinArr = std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0};
    data.CheckSkinData();
    EXPECT_EQ(*data.hexSkinArr, (std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST(GameData, SubscriptionQueriesReportTheirEvents) {
    std::vector<std::string> events;
    // The hook is shared by the whole process and refers to a local vector, so it has to be
    // cleared before this test returns.
    DataAnalytics::SetHook([&](std::string_view key) { events.emplace_back(key); });
    GameData data;
    EXPECT_FALSE(data.HasSubscribed());
    EXPECT_FALSE(data.IsRejectSubscribeState());
    data.SubscribeFail();
    EXPECT_TRUE(data.IsRejectSubscribeState());
    // Success replaces the earlier refusal: the rejected query is true before this call and false
    // after it.
    data.SubscribeSuccess();
    EXPECT_TRUE(data.HasSubscribed());
    EXPECT_FALSE(data.IsRejectSubscribeState());
    DataAnalytics::SetHook({});
    // Compared in order, so a missing, extra or moved event fails. Seven calls on the record give
    // four events, so some calls report nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"subs_failed", "subs_failed", "subs_success",
                                                "subs_failed"}));
}

}  // namespace
}  // namespace hex
