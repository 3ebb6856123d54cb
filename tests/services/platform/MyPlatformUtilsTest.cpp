/*
 * Checks the platform facade against a bridge that writes down calls as text, and its preference
 * helpers against a real store in a temporary folder. A facade call is compared with the exact
 * lines it should leave, then the test plays the Java side by sending a code back through the
 * recorded proxy and counts which callbacks ran. Error log lines are captured too, since several
 * failures are logged rather than thrown. Hooks, bridge and store are global state, so the
 * fixtures clear or restore what they set.
 */
#include "services/platform/MyPlatformUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "services/platform/AndroidBridge.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/ShareTags.h"
#include "services/platform/VideoTags.h"
#include "tests/support/TempDir.h"
#include "tests/services/platform/RecordingAndroidBridge.h"

namespace hex {
namespace {

const std::string kMsg = MyAndroid::kGameAndroidMsg;
// Start of the line recorded when a proxy is registered; the bridge adds "#" and the reference
// number.
const std::string kProxy =
    std::string("proxy ") + "com.ardenvale.tilemoor.vendor.ads.BroadcastReceiverInterface";

// Every test runs against a fresh recording bridge, with the player hooks cleared and the log
// captured.
class MyPlatformUtilsTest : public ::testing::Test {
protected:
    testing::RecordingAndroidBridge bridge;
    std::vector<std::string> errors;
    // Declared after errors, which it writes to, so the list exists before the sink and outlives
    // it. Lines below error level are dropped.
    ScopedLogSink sink{[this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    }};

    // The hooks are static and would otherwise carry over from one test to the next, with captures
    // of locals that no longer exist.
    void SetUp() override { MyPlatformUtils::SetPlayerHooks({}); }
    void TearDown() override { MyPlatformUtils::SetPlayerHooks({}); }

    static SSParam Revive() { return SSParam{VideoTags::kRevive, 12, 1}; }
};

TEST_F(MyPlatformUtilsTest, ClipboardPassesTheLabelFirstThenTheText) {
    MyPlatformUtils::SetClipboard("abc");
    // The recorded form is class, "#" and reference number, method, arguments. The object is
    // created by the first call that needs it and gets number 1.
    const std::vector<std::string> expected = {
        "new " + kMsg + "()",
        kMsg + "#1.CopyToClipboard(\"label\", \"abc\")",
    };
    EXPECT_EQ(bridge.Calls(), expected);
}

TEST_F(MyPlatformUtilsTest, BridgeObjectIsMadeOnceAndKeptForTheRun) {
    MyPlatformUtils::Init();
    MyPlatformUtils::SetClipboard("x");
    MyAndroid::ShowBannerView();
    // A single "new" line covers three calls, and both MyPlatformUtils and MyAndroid use the same
    // object #1.
    const std::vector<std::string> expected = {
        "new " + kMsg + "()",
        kMsg + "#1.InitAndroid()",
        kMsg + "#1.CopyToClipboard(\"label\", \"x\")",
        kMsg + "#1.ShowBannerView()",
    };
    EXPECT_EQ(bridge.Calls(), expected);
}

TEST_F(MyPlatformUtilsTest, RewardedVideoHandsAFreshProxyAndNotItsParameters) {
    MyPlatformUtils::PlayVideo(Revive(), [] {});
    MyPlatformUtils::PlayVideo(Revive(), [] {});
    // References are numbered in order of creation: #1 is the message object, #2 and #3 the two
    // proxies. A proxy of its own per video keeps a late answer to one from deciding the other.
    // The SSParam appears nowhere in the calls.
    const std::vector<std::string> expected = {
        "new " + kMsg + "()",
        kProxy + "#2",
        kMsg + "#1.OpenRewardAd(obj#2)",
        kProxy + "#3",
        kMsg + "#1.OpenRewardAd(obj#3)",
    };
    EXPECT_EQ(bridge.Calls(), expected);
}

// What a video's broadcast carries decides whether the reward callback runs.
struct CodeCase {
    const char* name;
    const char* extra;  // nullptr: an intent without extras
    // Not used when extra is nullptr.
    std::int32_t code;
    int expectedRuns;
};

TEST_F(MyPlatformUtilsTest, RewardIsGrantedOnlyOnCodeZero) {
    // The last two rows carry code 0 and still expect no reward: a missing extra must not be read
    // as zero, and a zero under another name does not count.
    const CodeCase cases[] = {
        {"earned", MyAndroid::kRewardAdCode, 0, 1},
        {"closed early", MyAndroid::kRewardAdCode, 1, 0},
        {"failed", MyAndroid::kRewardAdCode, -1, 0},
        {"another failure", MyAndroid::kRewardAdCode, 2, 0},
        {"missing extra", nullptr, 0, 0},
        {"only the share extra", MyAndroid::kShareCode, 0, 0},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        MyPlatformUtils::PlayVideo(Revive(), [&runs] { ++runs; });
        JavaIntent intent;
        // Skipping the extra leaves the intent empty, which is the "missing extra" row.
        if (c.extra) intent.PutIntExtra(c.extra, c.code);
        bridge.Broadcast("OpenRewardAd", intent);
        EXPECT_EQ(runs, c.expectedRuns);
    }
}

TEST_F(MyPlatformUtilsTest, ARepeatedBroadcastGrantsNothingTwice) {
    int runs = 0;
    MyPlatformUtils::PlayVideo(Revive(), [&runs] { ++runs; });
    // Both broadcasts reach the same proxy, which acts on the first answer and ignores what
    // follows.
    bridge.BroadcastCode("OpenRewardAd", MyAndroid::kRewardAdCode, 0);
    bridge.BroadcastCode("OpenRewardAd", MyAndroid::kRewardAdCode, 0);
    EXPECT_EQ(runs, 1);

    // The first answer decides: a failure followed by a success is still a failure.
    runs = 0;
    // A new request brings a new proxy, so the answer already used up above does not block this
    // one.
    MyPlatformUtils::PlayVideo(Revive(), [&runs] { ++runs; });
    bridge.BroadcastCode("OpenRewardAd", MyAndroid::kRewardAdCode, 1);
    bridge.BroadcastCode("OpenRewardAd", MyAndroid::kRewardAdCode, 0);
    EXPECT_EQ(runs, 0);
}

TEST_F(MyPlatformUtilsTest, RewardedVideoWithoutCallbackIsFine) {
    MyPlatformUtils::PlayVideo(Revive(), nullptr);
    // Code 0 is the one that leads to the callback, so the empty function has to be checked for
    // there; calling it would throw std::bad_function_call.
    EXPECT_NO_THROW(bridge.BroadcastCode("OpenRewardAd", MyAndroid::kRewardAdCode, 0));
}

TEST_F(MyPlatformUtilsTest, ShareRunsItsCallbackOnlyOnCodeZero) {
    const CodeCase cases[] = {
        {"shared", MyAndroid::kShareCode, 0, 1},
        {"cancelled", MyAndroid::kShareCode, 1, 0},
        {"failed", MyAndroid::kShareCode, -1, 0},
        {"missing extra", nullptr, 0, 0},
        {"only the reward extra", MyAndroid::kRewardAdCode, 0, 0},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        bridge.ClearCalls();
        MyPlatformUtils::Share(ShareTags::kWin, [&runs] { ++runs; });
        // The class name is followed by "#1.", three characters, so the method name must start at
        // size + 3. The proxy's number is left open because it grows with each round.
        EXPECT_EQ(bridge.Calls().back().find("OpenVendorShare(obj#"), kMsg.size() + 3);
        EXPECT_EQ(bridge.Calls().back().find("kWin"), std::string::npos);  // tag not passed on
        JavaIntent intent;
        if (c.extra) intent.PutIntExtra(c.extra, c.code);
        bridge.Broadcast("OpenVendorShare", intent);
        EXPECT_EQ(runs, c.expectedRuns);
    }
}

TEST_F(MyPlatformUtilsTest, InterstitialHidesTheBannerWhileItIsUp) {
    struct Case {
        std::int32_t code;
        const char* expectedCall;  // nullptr: nothing
    };
    const Case cases[] = {
        {1, "HideBannerView"}, {0, "ShowBannerView"},
        {2, nullptr},  // load failed: no callback given
        {5, nullptr},  // unknown code
        {-1, nullptr},
    };
    // Opened once for the whole table. Unlike the video proxy, this one keeps answering, because a
    // normal run delivers two codes: loaded, then closed.
    MyAndroid::OpenInterAdViewHidingBanner();
    EXPECT_EQ(bridge.Calls().back(), kMsg + "#1.OpenInterAd(obj#2)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        bridge.ClearCalls();
        // Interstitial codes arrive as a plain int, not as an extra in an intent.
        bridge.ReceiveInt("OpenInterAd", c.code);
        if (c.expectedCall) {
            // Exactly one call also means that the existing message object was used, since a new
            // one would add a "new" line.
            ASSERT_EQ(bridge.Calls().size(), 1u);
            EXPECT_EQ(bridge.Calls()[0], kMsg + "#1." + c.expectedCall + "()");
        } else {
            EXPECT_TRUE(bridge.Calls().empty());
        }
    }
}

TEST_F(MyPlatformUtilsTest, InterstitialCodesPickTheirOwnCallback) {
    std::vector<std::string> seen;
    AdOptionClass options;
    options.onClose = [&] { seen.push_back("close"); };
    options.onLoadComplete = [&] { seen.push_back("loaded"); };
    options.onLoadFail = [&] { seen.push_back("failed"); };
    MyAndroid::OpenInterAdView(options);
    // Sends loaded (1), closed (0), failed (2) and an unknown 3. The first three each reach their
    // own callback in that order, and 3 adds nothing.
    for (std::int32_t code : {1, 0, 2, 3}) bridge.ReceiveInt("OpenInterAd", code);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "close", "failed"}));
}

TEST_F(MyPlatformUtilsTest, ForcedVideoWrapsItsProxyInAReceiverCarryingTheSign) {
    int runs = 0;
    MyAndroid::RewardAdAction2([&runs] { ++runs; }, 1);
    const std::string receiver = "com.ardenvale.tilemoor.vendor.ads.UBroadcastReceiver";
    // The receiver (#3) is built around the proxy (#2) and gets its sign before the request. The
    // request passes only #3, so both must be in place by then.
    const std::vector<std::string> expected = {
        "new " + kMsg + "()",
        kProxy + "#2",
        "new " + receiver + "(obj#2)",
        receiver + "#3.sign = 1",
        kMsg + "#1.RewardAdAction2(obj#3)",
    };
    EXPECT_EQ(bridge.Calls(), expected);
    EXPECT_EQ(bridge.IntFieldOf("RewardAdAction2", "sign"), 1);

    bridge.BroadcastCode("RewardAdAction2", MyAndroid::kRewardAdCode, 1);
    EXPECT_EQ(runs, 0);

    // Without a second argument the sign is 0. It is still written to the receiver, where
    // IntFieldOf finds it.
    MyAndroid::RewardAdAction2([&runs] { ++runs; });
    EXPECT_EQ(bridge.IntFieldOf("RewardAdAction2", "sign"), 0);
    bridge.BroadcastCode("RewardAdAction2", MyAndroid::kRewardAdCode, 0);
    EXPECT_EQ(runs, 1);
}

TEST_F(MyPlatformUtilsTest, ForcedVideoSwallowsAFailingCallbackButLogsIt) {
    MyAndroid::RewardAdAction2([] { throw std::runtime_error("boom"); }, 1);
    // The exception is caught on the way back to the bridge and its message goes to the error log.
    EXPECT_NO_THROW(bridge.BroadcastCode("RewardAdAction2", MyAndroid::kRewardAdCode, 0));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);

    // The rewarded video does not swallow: a failing reward is a bug to surface.
    MyPlatformUtils::PlayVideo(Revive(), [] { throw std::runtime_error("reward"); });
    EXPECT_THROW(bridge.BroadcastCode("OpenRewardAd", MyAndroid::kRewardAdCode, 0),
                 std::runtime_error);
}

TEST_F(MyPlatformUtilsTest, AFailingCompanionCallReachesTheCaller) {
    bridge.FailOn("OpenRewardAd");
    bool ran = false;
    // The failing call throws through PlayVideo, so the caller learns that no video started, and
    // the reward callback stays untouched.
    EXPECT_THROW(MyPlatformUtils::PlayVideo(Revive(), [&ran] { ran = true; }),
                 AndroidJavaException);
    EXPECT_FALSE(ran);
}

TEST_F(MyPlatformUtilsTest, VibrateFollowsTheSettingButTheDirectCallDoesNot) {
    bool enabled = false;
    // The hook reads enabled through a reference each time it is asked, so the changes below need
    // no new hook.
    MyPlatformUtils::SetPlayerHooks({[&enabled] { return enabled; }, nullptr});
    MyPlatformUtils::Vibrate();
    EXPECT_EQ(bridge.CountCalls("JVibrator"), 0u);

    enabled = true;
    MyPlatformUtils::Vibrate();
    // The L marks a 64-bit argument. The desktop companion refuses a 32-bit one for this method.
    EXPECT_EQ(bridge.Calls().back(), kMsg + "#1.JVibrator(100L)");

    enabled = false;
    // The nested MyAndroid call does not ask the hook, so the count rises from 1 to 2 although the
    // setting is off.
    MyPlatformUtils::MyAndroid::Vibrate();
    EXPECT_EQ(bridge.CountCalls("JVibrator"), 2u);

    MyPlatformUtils::SetPlayerHooks({});  // not wired: the setting's default, on
    MyPlatformUtils::Vibrate();
    EXPECT_EQ(bridge.CountCalls("JVibrator"), 3u);
}

TEST_F(MyPlatformUtilsTest, LoginRecordsANonEmptyAccountIdAndAlwaysSucceeds) {
    struct Case {
        const char* name;
        JavaValue answer;
        std::vector<std::string> expectedOpenIds;
    };
    // An empty string and a Java null both mean that there is no account. Neither may reach the
    // hook, yet login still reports success.
    const Case cases[] = {
        {"signed in", std::string("vendor-42"), {"vendor-42"}},
        {"empty", std::string(), {}},
        {"null", JavaValue{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> openIds;
        MyPlatformUtils::SetPlayerHooks(
            {nullptr, [&openIds](const std::string& id) { openIds.push_back(id); }});
        bridge.SetResult("GetOpenVendorID", c.answer);
        std::vector<bool> results;
        MyPlatformUtils::Login([&results](bool ok) { results.push_back(ok); });
        // Comparing the whole list shows that the callback ran exactly once, and with true.
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_EQ(openIds, c.expectedOpenIds);
        EXPECT_EQ(bridge.Calls().back(), kMsg + "#1.GetOpenVendorID()");
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MyPlatformUtilsTest, QueriesAreStaticCallsOfTheBridgeClass) {
    bridge.SetResult("IsDebugMode", true);
    bridge.SetResult("IsVideoAdEnable", true);
    bridge.SetResult("GetGameVersion", std::string("2.3.4"));
    EXPECT_TRUE(MyPlatformUtils::IsDebug());
    EXPECT_TRUE(MyPlatformUtils::IsVideoAdEnable());
    EXPECT_EQ(MyPlatformUtils::GetVersion(), "2.3.4");
    // Static calls need no instance, so there is no "new" line and no reference number.
    const std::vector<std::string> expected = {
        "static " + kMsg + ".IsDebugMode()",
        "static " + kMsg + ".IsVideoAdEnable()",
        "static " + kMsg + ".GetGameVersion()",
    };
    EXPECT_EQ(bridge.Calls(), expected);

    // An answer of the wrong kind breaks the contract: logged and read as false.
    bridge.SetResult("IsDebugMode", std::int32_t{1});
    // The integer 1 is not converted to true: only a real boolean counts, and the mismatch is
    // logged with the method's name.
    EXPECT_FALSE(MyPlatformUtils::IsDebug());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("IsDebugMode"), std::string::npos);
}

TEST_F(MyPlatformUtilsTest, PolicyAndAgreementAreOneCallWithTheirNumber) {
    MyAndroid::OpenPrivacyPolicy();
    MyAndroid::OpenUserAgreement();
    // Index 0 holds the creation of the message object, so the two requests are at 1 and 2.
    EXPECT_EQ(bridge.Calls()[1], kMsg + "#1.OpenPrivacyPolicyOrUserAgreement(1)");
    EXPECT_EQ(bridge.Calls()[2], kMsg + "#1.OpenPrivacyPolicyOrUserAgreement(2)");
}

TEST_F(MyPlatformUtilsTest, MiniGameHostFeaturesDoNothingHere) {
    bool yxqCalled = false;
    MyPlatformUtils::FixTouchEvent();
    MyPlatformUtils::CheckShare();
    MyPlatformUtils::EvReport1("add_level_diff");
    MyPlatformUtils::EvReport2("async_loading_error", "Assets/Prefabs/Game.prefab");
    MyPlatformUtils::ContactService();
    MyPlatformUtils::UploadScore();
    MyPlatformUtils::ShowInterstitialAd();
    MyPlatformUtils::DoOptimize();
    MyPlatformUtils::ShowBannerAd();
    MyPlatformUtils::HideBanner();
    MyPlatformUtils::HideUserInfoButton();
    MyPlatformUtils::ShowUserInfoButton({0.1f, 0.1f, 0.2f, 0.1f});
    MyPlatformUtils::ShowOpenData({0.0f, 0.0f, 1.0f, 1.0f}, nullptr);
    MyPlatformUtils::HideOpenData();
    MyPlatformUtils::SSReport1("k");
    MyPlatformUtils::SSReport2("k", "v");
    MyPlatformUtils::SSReportMaxLevelAndMaxVideo(30, 4);
    MyPlatformUtils::ShowYXQ(1, 2, 3, 4, [&yxqCalled] { yxqCalled = true; });
    MyPlatformUtils::HideYXQ();
    MyPlatformUtils::RegistTouchEnd();
    MyPlatformUtils::UnRegistTouchEnd();
    MyPlatformUtils::Subcribe();
    MyPlatformUtils::GetUserInfo();
    MyPlatformUtils::MyAndroid::EvReport1("k");
    MyPlatformUtils::MyAndroid::EvReport2("k", "v");
    // None of the calls above may reach the bridge, not even to create the message object.
    EXPECT_TRUE(bridge.Calls().empty());
    // The callback passed to ShowYXQ is dropped, so a caller must not wait for it.
    EXPECT_FALSE(yxqCalled);

    // The answer is false even when asked with true.
    EXPECT_FALSE(MyPlatformUtils::NeedShowInterstitialAd(true));
    EXPECT_FALSE(MyPlatformUtils::NeedShowBannerAd(true));
    EXPECT_FALSE(MyPlatformUtils::Contains({0.0f, 0.0f, 1.0f, 1.0f}, 10, 10));
    EXPECT_TRUE(MyPlatformUtils::IsVideoOK());
    EXPECT_TRUE(MyPlatformUtils::IsAndroid());
    for (bool answer : {MyPlatformUtils::IsMgA(), MyPlatformUtils::IsEditor(),
                        MyPlatformUtils::IsMgA_Android(), MyPlatformUtils::IsMgA_IOS(),
                        MyPlatformUtils::IsMgA_PC(), MyPlatformUtils::IsMgA_Devtools()}) {
        EXPECT_FALSE(answer);
    }
}

TEST_F(MyPlatformUtilsTest, ExitButtonDistanceScalesWithTheScreen) {
    // Both results fit 66.6 * height / width: 66.6 * 1280 / 720 = 118.4 and 66.6 * 2340 / 1080 =
    // 144.3.
    EXPECT_FLOAT_EQ(MyPlatformUtils::GetExitBottomDistanceTop(720, 1280), 118.4f);
    EXPECT_FLOAT_EQ(MyPlatformUtils::GetExitBottomDistanceTop(1080, 2340), 144.3f);
    // A width of zero cannot be divided by, so the expected answer is 0 rather than infinity.
    EXPECT_FLOAT_EQ(MyPlatformUtils::GetExitBottomDistanceTop(0, 1280), 0.0f);
}

// Without a bridge (a tool, another layer's test) nothing may crash and no callback may run.
TEST(MyPlatformUtilsNoBridge, CallsAreLoggedAndAnswerNothing) {
    AndroidBridge* previous = AndroidBridge::Install(nullptr);
    // An object kept from an earlier test would belong to another bridge.
    MyAndroid::ResetBridgeObject();
    std::vector<std::string> errors;
    {
        ScopedLogSink sink([&errors](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
        bool ran = false;
        MyPlatformUtils::PlayVideo(SSParam{}, [&ran] { ran = true; });
        MyPlatformUtils::Share(ShareTags::kRevive, [&ran] { ran = true; });
        EXPECT_FALSE(MyPlatformUtils::IsDebug());
        EXPECT_EQ(MyPlatformUtils::GetVersion(), "");
        bool loggedIn = false;
        MyPlatformUtils::Login([&loggedIn](bool ok) { loggedIn = ok; });
        // Login reports success even when no account ID could be fetched, so the game can go on
        // without a companion.
        EXPECT_TRUE(loggedIn);
        EXPECT_FALSE(ran);
    }
    // One each for PlayVideo, Share, IsDebug, GetVersion and Login.
    EXPECT_EQ(errors.size(), 5u);  // one line per companion call that could not be made
    AndroidBridge::Install(previous);
}

// ---- Preferences ----

class MyPlatformPrefsTest : public ::testing::Test {
protected:
    // The folder comes first because the store's file lies in it. Members are destroyed in
    // reverse, so the store is gone before the folder object is.
    testing::TempDir dir;
    PrefStore store{dir.Path() / "prefs.db"};
    PrefStore* previous = PrefStore::Install(&store);
    std::vector<std::string> errors;
    ScopedLogSink sink{[this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    }};
    // Runs before the members are destroyed, so the global pointer no longer refers to store when
    // store goes away.
    ~MyPlatformPrefsTest() override { PrefStore::Install(previous); }
};

TEST_F(MyPlatformPrefsTest, TypedValuesUseTheirStoredForms) {
    MyPlatformUtils::SetBool("FinishTutorialLevel_1", true);
    // The default of -1 tells a stored value from a missing key; with a default of 0 the check for
    // false would pass without a write.
    EXPECT_EQ(store.GetInt("FinishTutorialLevel_1", -1), 1);
    MyPlatformUtils::SetBool("FinishTutorialLevel_1", false);
    EXPECT_EQ(store.GetInt("FinishTutorialLevel_1", -1), 0);
    store.SetInt("LocalIsAuth", 7);  // any non-zero reads as true
    EXPECT_TRUE(MyPlatformUtils::GetBool("LocalIsAuth"));
    EXPECT_TRUE(MyPlatformUtils::GetBool("missing", true));
    EXPECT_FALSE(MyPlatformUtils::GetBool("missing"));

    MyPlatformUtils::SetLong("t", 1'700'000'000'123);
    // A long is stored as decimal text. This value is far beyond the range of a 32-bit int.
    EXPECT_EQ(store.GetString("t"), "1700000000123");
    EXPECT_EQ(MyPlatformUtils::GetLong("t"), 1'700'000'000'123);
    MyPlatformUtils::SetLong("neg", -5);
    EXPECT_EQ(MyPlatformUtils::GetLong("neg"), -5);
    EXPECT_EQ(MyPlatformUtils::GetLong("missing", 42), 42);

    MyPlatformUtils::SetInt("LocalDataVersion", 3);
    EXPECT_EQ(MyPlatformUtils::GetInt("LocalDataVersion"), 3);
    EXPECT_EQ(MyPlatformUtils::GetInt("missing", 9), 9);
    MyPlatformUtils::SetFloat("f", 0.25f);
    // 0.25 is exact in binary, so plain equality works after the round trip.
    EXPECT_EQ(MyPlatformUtils::GetFloat("f"), 0.25f);
    MyPlatformUtils::SetString("LocalGameVersion", "1.0.3");
    EXPECT_EQ(MyPlatformUtils::GetString("LocalGameVersion"), "1.0.3");
    EXPECT_EQ(MyPlatformUtils::GetString("missing", "d"), "d");

    MyPlatformUtils::ClearKey("LocalGameVersion");
    EXPECT_FALSE(store.HasKey("LocalGameVersion"));
    MyPlatformUtils::ClearKey("never-there");
    // Neither reading a missing key nor clearing one counts as an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(MyPlatformPrefsTest, AStoredLongThatIsNotANumberReadsAsTheDefault) {
    // The whole text must be a number in range: the list covers nothing at all, trailing letters,
    // letters only, a value above the 64-bit maximum of 9223372036854775807, and a leading space.
    for (const char* text : {"", "12abc", "abc", "99999999999999999999", " 12"}) {
        SCOPED_TRACE(text);
        // Cleared for each text, so the count below shows one error line per bad value.
        errors.clear();
        store.SetString("lastLaunch", text);
        EXPECT_EQ(MyPlatformUtils::GetLong("lastLaunch", 77), 77);
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST(MyPlatformPrefsNoStore, ReadsGiveDefaultsAndWritesAreDroppedWithAnError) {
    PrefStore* previous = PrefStore::Install(nullptr);
    std::vector<std::string> errors;
    {
        ScopedLogSink sink([&errors](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
        MyPlatformUtils::SetInt("a", 1);
        // The default is returned although a write to the same key came just before, because that
        // write was dropped.
        EXPECT_EQ(MyPlatformUtils::GetInt("a", 4), 4);
        EXPECT_EQ(MyPlatformUtils::GetLong("a", 5), 5);
        EXPECT_EQ(MyPlatformUtils::GetString("a", "s"), "s");
    }
    // One for the write and one for each of the three reads. With a store installed, a missing key
    // logs nothing, so the errors here come from the absent store.
    EXPECT_EQ(errors.size(), 4u);
    PrefStore::Install(previous);
}

}  // namespace
}  // namespace hex
