// The keyed accessors beside the player record and the identity record: every key with its
// default and storage form, the host family's key check, and the identity setters.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "services/data/MyHostPrefs.h"
#include "services/data/PlayerInfo.h"
#include "services/data/TempLocalData.h"
#include "tests/services/data/DataTestSupport.h"

namespace hex {
namespace {

// Checks the accessors against the store from both sides: a value written through an accessor is
// read straight from the store under its literal key, then through the accessor again. The fixture
// installs a fresh temporary store as the current one, which the static accessors reach without
// being handed it, and gathers the error lines that the key check writes. Tables pair each key
// with a getter and a setter, so a new key needs one more row. The PlayerInfo test at the end
// stands apart: it uses no store and sets up its own log sink.
class PrefAccessors : public test::DataFixture {};

using T = TempLocalData;
using H = MyHostPrefs;

TEST_F(PrefAccessors, BooleanKeysDefaultFalseAndStoreOneOrZero) {
    struct Case {
        // The literal storage key, which can differ from the accessor's name:
        // HasFinishTutorialLevel_1 stores under FinishTutorialLevel_1. Changing a key would leave
        // values already saved under the old one unread.
        const char* key;
        // Getter and setter share one name and differ only in their parameter, so each is wrapped
        // in a lambda that picks the overload.
        std::function<bool()> get;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"FinishTutorialLevel_1", [] { return T::HasFinishTutorialLevel_1(); },
         [](bool v) { T::HasFinishTutorialLevel_1(v); }},
        {"HasFinishTutorialHammer", [] { return T::HasFinishTutorialHammer(); },
         [](bool v) { T::HasFinishTutorialHammer(v); }},
        {"HasFinishTutorialMover", [] { return T::HasFinishTutorialMover(); },
         [](bool v) { T::HasFinishTutorialMover(v); }},
        {"HasFinishTutorialRefresher", [] { return T::HasFinishTutorialRefresher(); },
         [](bool v) { T::HasFinishTutorialRefresher(v); }},
        {"LocalIsAuth", [] { return T::LocalIsAuth(); }, [](bool v) { T::LocalIsAuth(v); }},
        {"HasClaimedYXQ", [] { return H::HasClaimedYXQ(); }, [](bool v) { H::HasClaimedYXQ(v); }},
        {"HasClaimedInvite1", [] { return H::HasClaimedInvite1(); },
         [](bool v) { H::HasClaimedInvite1(v); }},
        {"HasClaimedInvite3", [] { return H::HasClaimedInvite3(); },
         [](bool v) { H::HasClaimedInvite3(v); }},
        {"HasClaimedInvite5", [] { return H::HasClaimedInvite5(); },
         [](bool v) { H::HasClaimedInvite5(v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Nothing has been written under this key yet, so this read shows the default.
        EXPECT_FALSE(c.get());
        c.set(true);
        EXPECT_EQ(Store().GetInt(c.key, -1), 1);
        EXPECT_TRUE(c.get());
        c.set(false);
        // False is stored as a real 0 and does not remove the key; a removed key would give the
        // fallback -1 here.
        EXPECT_EQ(Store().GetInt(c.key, -1), 0);
        EXPECT_FALSE(c.get());
        Store().SetInt(c.key, 5);  // any non-zero reads as true
        EXPECT_TRUE(c.get());
    }
}

TEST_F(PrefAccessors, IntAndStringKeysUseTheirNamesAndDefaults) {
    struct IntCase {
        const char* key;
        std::function<int()> get;
        std::function<void(int)> set;
    };
    const IntCase ints[] = {
        {"LocalDataVersion", [] { return T::LocalDataVersion(); },
         [](int v) { T::LocalDataVersion(v); }},
        {"DailyClaimedFreeCoinCount", [] { return T::DailyClaimedFreeCoinCount(); },
         [](int v) { T::DailyClaimedFreeCoinCount(v); }},
        {"Scene3VideoCount", [] { return H::Scene3VideoCount(); },
         [](int v) { H::Scene3VideoCount(v); }},
        {"Scene4VideoCount", [] { return H::Scene4VideoCount(); },
         [](int v) { H::Scene4VideoCount(v); }},
        {"Scene5VideoCount", [] { return H::Scene5VideoCount(); },
         [](int v) { H::Scene5VideoCount(v); }},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(), 0);
        // A negative count shows that the accessors pass the number through without clamping it.
        c.set(-42);
        EXPECT_EQ(Store().GetInt(c.key), -42);
        EXPECT_EQ(c.get(), -42);
    }

    struct StringCase {
        const char* key;
        std::function<std::string()> get;
        std::function<void(std::string_view)> set;
    };
    const StringCase strings[] = {
        {"LocalGameVersion", [] { return T::LocalGameVersion(); },
         [](std::string_view v) { T::LocalGameVersion(v); }},
        {"LocalOpenId2", [] { return T::LocalOpenId(); },
         [](std::string_view v) { T::LocalOpenId(v); }},
        {"GameArchiveData", [] { return T::GameArchiveData(); },
         [](std::string_view v) { T::GameArchiveData(v); }},
        {"LocalNickName", [] { return T::LocalNickName(); },
         [](std::string_view v) { T::LocalNickName(v); }},
        {"LocalAvatarUrl", [] { return T::LocalAvatarUrl(); },
         [](std::string_view v) { T::LocalAvatarUrl(v); }},
        {"LocalDifficuleInfo", [] { return T::LocalDifficuleInfo(); },
         [](std::string_view v) { T::LocalDifficuleInfo(v); }},
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(), "");
        // Quotes, a semicolon and non-ASCII characters must come back byte for byte. If the text
        // were pasted into an SQL statement, the single quote would end the literal early.
        c.set("玩家\"'; DROP TABLE prefs;--");
        EXPECT_EQ(Store().GetString(c.key), "玩家\"'; DROP TABLE prefs;--");
        EXPECT_EQ(c.get(), "玩家\"'; DROP TABLE prefs;--");
    }
}

TEST_F(PrefAccessors, HostFamilyStorageFormsAndKeyCheck) {
    // The magnitude is 2^53 + 1, the first whole number a double cannot hold; going through one
    // would give ...992. The long is kept as decimal text, which preserves every digit.
    H::SetLong("big", -9'007'199'254'740'993LL);
    EXPECT_EQ(Store().GetString("big"), "-9007199254740993");
    EXPECT_EQ(H::GetLong("big"), -9'007'199'254'740'993LL);
    EXPECT_EQ(H::GetLong("none", 12), 12);
    // 0.25 is exact in binary, so comparing floats with plain equality is sound here.
    H::SetFloat("f", 0.25f);
    EXPECT_EQ(H::GetFloat("f"), 0.25f);
    H::SetString("s", "x");
    EXPECT_EQ(H::GetString("s", "d"), "x");
    EXPECT_EQ(H::GetString("t", "d"), "d");
    H::ClearKey("s");
    // Asks for the key itself, because reading the string could not tell a removed key from one
    // holding the fallback.
    EXPECT_FALSE(Store().HasKey("s"));
    EXPECT_TRUE(errors.empty());

    // Outside debug mode an empty key goes ahead unreported; in debug mode each use is reported
    // and still goes ahead. A null value is reported whatever the mode.
    H::SetInt("", 3);
    EXPECT_TRUE(errors.empty());
    // A default string_view has a null data pointer, and that is what separates it from "". The
    // write is reported but still happens: the key exists afterwards and reads as empty, not as
    // the fallback "d".
    H::SetString("k", std::string_view{});
    EXPECT_EQ(errors, (std::vector<std::string>{"key is null or empty!"}));
    EXPECT_TRUE(Store().HasKey("k"));
    EXPECT_EQ(Store().GetString("k", "d"), "");
    H::SetString("k", "");  // an empty text is a value, not a null
    // Still the single line from the null value above, so the empty text added none.
    EXPECT_EQ(errors.size(), 1u);

    // Drops the line already checked, so that the next comparison sees only what debug mode adds.
    errors.clear();
    // The mode is shared by the whole process; the fixture's destructor switches it off again,
    // even if an expectation fails.
    MyLog::SetDebugMode(true);
    H::SetInt(std::string_view{}, 4);  // a null key is the empty one
    EXPECT_EQ(H::GetInt(""), 4);
    H::ClearKey("");
    EXPECT_EQ(errors, (std::vector<std::string>{"key is null or empty!", "key is null or empty!"}));
}

TEST(PlayerInfo, SettersIgnoreEmptyValuesAndToStringListsEveryField) {
    std::vector<std::string> errors;
    MyLog::SetStderrEnabled(false);
    // Declared after the vector it writes to, so it is destroyed first and cannot write to a
    // vector that is gone.
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    PlayerInfo info;
    EXPECT_TRUE(info.videoAdEnable);
    // Real values go in first; otherwise an ignored empty value would look the same as a stored
    // one.
    info.SetOpenId("oid_1");
    info.SetNickName("小明");
    info.SetAvastarUrl("https://a/b.png");
    info.SetOpenId("");
    info.SetNickName("");
    info.SetAvastarUrl("");
    MyLog::SetStderrEnabled(true);
    // Messages are matched letter for letter and in call order, including the spelling
    // newAvasatarUrl.
    EXPECT_EQ(errors, (std::vector<std::string>{"newOpenId is null or empty!",
                                                "newNickName is null or empty!",
                                                "newAvasatarUrl is null or empty!"}));
    EXPECT_EQ(info.GetOpenId(), "oid_1");
    EXPECT_EQ(info.GetNickName(), "小明");
    EXPECT_EQ(info.GetAvastarUrl(), "https://a/b.png");

    info.version = "1.2.0";
    info.isLiuHaiPing = true;
    // 118.4 has no exact float form, yet the text below must show 118.4 and not a longer run of
    // digits.
    info.exitBtnDistanceTop = 118.4f;
    info.isAuth = true;
    // Names and values run together with no separator between fields, and booleans are written
    // True and False. The two new-user flags were not set, so they show their default.
    EXPECT_EQ(info.ToString(),
              "openid:oid_1nickName:小明avatarUrl:https://a/b.pngversion:1.2.0isLiuHaiPing:True"
              "exitBtnDistanceTop:118.4localIsNewUser:FalsevideoAdEnable:TrueisNewUser:False"
              "isAuth:True");
    EXPECT_EQ(PlayerInfo{}.ToString(),
              "openid:nickName:avatarUrl:version:isLiuHaiPing:FalseexitBtnDistanceTop:0"
              "localIsNewUser:FalsevideoAdEnable:TrueisNewUser:FalseisAuth:False");
}

}  // namespace
}  // namespace hex
