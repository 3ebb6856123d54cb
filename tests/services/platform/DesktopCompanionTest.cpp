#include "services/platform/DesktopCompanion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "services/platform/BroadcastProxy.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/ShareTags.h"
#include "services/platform/VideoTags.h"
#include "tests/support/TempDir.h"
#include "tests/services/platform/FakeCompanionPresenter.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

using BreakKind = CompanionPresenter::BreakKind;

// One answer a proxy received, with the frame it arrived in.
struct Answer {
    std::string what;  // "REWARD_AD_CODE=0", "SHARE_CODE=1", "int 1"
    std::uint64_t frame;
    // Lets whole vectors of answers be compared in one expectation, frame included.
    friend bool operator==(const Answer&, const Answer&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Answer.
// A failed comparison then prints "REWARD_AD_CODE=0@50" instead of raw bytes.
void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.what << "@" << a.frame;
}

// The desktop companion on the headless harness (0.1 s frames, so times are exact), installed as
// the bridge, with a fresh preference store and a fake presenter.
class DesktopCompanionTest : public ::testing::Test {
protected:
    // Member order is setup order here. The store needs dir, Make needs h and presenter, and the
    // bridge can be installed only once companion exists.
    testing::Harness h{0.1};
    testing::TempDir dir;
    std::unique_ptr<PrefStore> store = std::make_unique<PrefStore>(dir.Path() / "prefs.db");
    // Install returns the store that was active before, which the destructor puts back.
    PrefStore* previousStore = PrefStore::Install(store.get());
    testing::FakeCompanionPresenter presenter;
    std::unique_ptr<DesktopCompanion> companion = Make();
    AndroidBridge* previousBridge = AndroidBridge::Install(companion.get());
    std::vector<Answer> answers;

    // MyAndroid keeps its bridge object between calls. Dropping it makes the next call create one
    // on this companion rather than reuse a reference from another bridge.
    DesktopCompanionTest() { MyAndroid::ResetBridgeObject(); }
    ~DesktopCompanionTest() override {
        // The hooks capture locals of the test bodies, so they must not stay set once a test is
        // over.
        MyPlatformUtils::SetPlayerHooks({});
        AndroidBridge::Install(previousBridge);
        MyAndroid::ResetBridgeObject();
        // The companion goes after it has been uninstalled as the bridge and before the store is
        // replaced, so no global is left pointing at a destroyed object.
        companion.reset();
        PrefStore::Install(previousStore);
    }

    std::unique_ptr<DesktopCompanion> Make() {
        // Starts from the data folder of the source tree, then fixes the version and the debug
        // flag so that tests can expect exact answers.
        DesktopCompanion::Options options =
            DesktopCompanion::BuildOptions(std::filesystem::path(HEX_SOURCE_DIR) / "data");
        options.gameVersion = "1.4.2";
        options.debugMode = true;
        return std::make_unique<DesktopCompanion>(presenter, h.Scheduler(), options);
    }

    // A request straight at the bridge with a proxy that records what it receives.
    JavaRef CapturingProxy() {
        auto proxy = std::make_shared<BroadcastProxy>();
        proxy->onReceiveDelegate = [this](JavaRef, const JavaIntent& intent) {
            // Records one answer per extra, so an intent with two extras would show up as two
            // entries with the same frame.
            for (const auto& [name, code] : intent.Extras()) {
                answers.push_back({name + "=" + std::to_string(code), h.Frame()});
            }
        };
        proxy->onReceiveIntParam = [this](std::int32_t code) {
            answers.push_back({"int " + std::to_string(code), h.Frame()});
        };
        return companion->RegisterProxy(proxy);
    }
    // Bypasses the facades, which turn codes into callbacks, so that a test can see the raw code
    // and the frame it arrived in.
    void Request(std::string_view method) {
        const JavaRef object = companion->NewObject(MyAndroid::kGameAndroidMsg, {});
        companion->Call(object, method, {CapturingProxy()});
    }
    // The forced video takes a receiver that wraps the proxy, not the proxy itself. The sign is a
    // field of that receiver and is set before the call that hands it over.
    void RequestForced(std::int32_t sign) {
        const JavaRef object = companion->NewObject(MyAndroid::kGameAndroidMsg, {});
        const JavaRef receiver =
            companion->NewObject(MyAndroid::kUBroadcastReceiver, {CapturingProxy()});
        companion->SetIntField(receiver, "sign", sign);
        companion->Call(object, "RewardAdAction2", {receiver});
    }
    static SSParam Coins() { return SSParam{VideoTags::kFreeDalayCoin, 7, 1}; }
};

TEST_F(DesktopCompanionTest, RewardedVideoPaysOnlyWhenTheBreakRunsToTheEnd) {
    int granted = 0;
    MyPlatformUtils::PlayVideo(Coins(), [&granted] { ++granted; });
    // The fake formats seconds with std::to_string, which writes six decimals, hence 5.000000.
    ASSERT_EQ(presenter.events, std::vector<std::string>{"break rewarded 5.000000"});
    EXPECT_TRUE(companion->BreakShowing());

    // 4.9 s is 49 frames of 0.1 s, one short of the end of the 5 s break.
    h.StepSeconds(4.9);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(presenter.breakShowing);
    h.StepFrames(1);  // 5.0 s
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(presenter.breakShowing);
    EXPECT_FALSE(companion->BreakShowing());
    // Runs on well past the end to show that the reward is not granted a second time.
    h.StepSeconds(2.0);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(companion->LiveObjects(), 1u);  // only the bridge object: the proxy is dropped
}

TEST_F(DesktopCompanionTest, RewardedVideoCodesZeroAtTheEndAndOneWhenClosed) {
    Request("OpenRewardAd");
    h.StepSeconds(5.0);
    // The request is made at frame 0 and the break lasts 5.0 s, so the answer falls on frame 5.0 /
    // 0.1 = 50.
    EXPECT_EQ(answers, (std::vector<Answer>{{"REWARD_AD_CODE=0", 50}}));

    answers.clear();
    Request("OpenRewardAd");
    h.StepSeconds(2.0);  // frame 70
    presenter.PressBreakClose();
    EXPECT_TRUE(answers.empty());  // answered on a later frame, not inside the press
    EXPECT_FALSE(presenter.breakShowing);
    h.StepFrames(1);
    EXPECT_EQ(answers, (std::vector<Answer>{{"REWARD_AD_CODE=1", 71}}));
    presenter.PressBreakClose();  // a late press on a finished break changes nothing
    h.StepSeconds(5.0);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DesktopCompanionTest, ClosingEarlyGrantsNothingThroughTheFacade) {
    int granted = 0;
    MyPlatformUtils::PlayVideo(Coins(), [&granted] { ++granted; });
    // Closes at frame 49, the last one before the reward would be due, then runs past the original
    // end to show that closing also cancelled it.
    h.StepSeconds(4.9);
    presenter.PressBreakClose();
    h.StepSeconds(3.0);
    EXPECT_EQ(granted, 0);
}

TEST_F(DesktopCompanionTest, ForcedVideoLooksTheSameAndCarriesItsSign) {
    RequestForced(1);
    ASSERT_EQ(presenter.events, std::vector<std::string>{"break forced 5.000000"});
    h.StepSeconds(4.9);
    EXPECT_TRUE(answers.empty());
    h.StepFrames(1);
    EXPECT_EQ(answers, (std::vector<Answer>{{"REWARD_AD_CODE=0", 50}}));
    EXPECT_EQ(companion->LiveObjects(), 1u);  // receiver and proxy dropped together

    // Through the game's call, with an action that grants nothing, as the level-end screens do.
    bool actionRan = false;
    // The sign travels with the request, but the callback still depends on the result code alone:
    // the break runs out, code 0 arrives and the action runs.
    MyAndroid::RewardAdAction2([&actionRan] { actionRan = true; }, 1);
    EXPECT_EQ(presenter.currentBreak.kind, BreakKind::ForcedVideo);
    h.StepSeconds(5.0);
    EXPECT_TRUE(actionRan);
}

TEST_F(DesktopCompanionTest, InterstitialAnswersLoadedThenClosedAndMovesTheBanner) {
    MyAndroid::ShowBannerView();
    EXPECT_TRUE(presenter.bannerShowing);
    MyAndroid::OpenInterAdViewHidingBanner();
    EXPECT_EQ(presenter.currentBreak.kind, BreakKind::Interstitial);
    EXPECT_DOUBLE_EQ(presenter.currentBreak.seconds, 3.0);
    EXPECT_TRUE(presenter.bannerShowing);  // the load-complete answer comes on the next frame
    h.StepFrames(1);
    EXPECT_FALSE(presenter.bannerShowing);
    // One frame has already passed, so 29 more make 30 frames, the full 3.0 s.
    h.StepSeconds(2.9);  // 3.0 s: the break ends, its close is answered a frame later
    EXPECT_FALSE(presenter.breakShowing);
    EXPECT_FALSE(presenter.bannerShowing);
    h.StepFrames(1);
    EXPECT_TRUE(presenter.bannerShowing);
    EXPECT_TRUE(companion->BannerShowing());
    // The order shows the delays: the banner goes off after the break is up, and comes back only
    // after the break is hidden, because both follow answers that arrive a frame later.
    EXPECT_EQ(presenter.events,
              (std::vector<std::string>{"banner on", "break interstitial 3.000000", "banner off",
                                        "hide break", "banner on"}));

    // The codes themselves, and the close button.
    Request("OpenInterAd");
    h.StepSeconds(1.0);
    presenter.PressBreakClose();
    h.StepFrames(1);
    // The request was followed by 10 frames for 1.0 s and one more for the answer, so 11 frames
    // back is the frame of the request. Loaded (1) comes at start + 1, and closed (0) at start +
    // 11, one frame after the press.
    const std::uint64_t start = h.Frame() - 11;
    EXPECT_EQ(answers, (std::vector<Answer>{{"int 1", start + 1}, {"int 0", start + 11}}));
}

TEST_F(DesktopCompanionTest, ShareCopiesTheTextOrIsCancelled) {
    int shared = 0;
    MyPlatformUtils::Share(ShareTags::kFreeCoin, [&shared] { ++shared; });
    ASSERT_TRUE(presenter.shareShowing);
    EXPECT_EQ(presenter.events.back(), "share 我怀疑根本就没有人能过得了关");
    // Stands for the player pressing copy. The dialog closes and the clipboard is written at once,
    // while the answer to the game waits for the next frame.
    presenter.onCopy();
    EXPECT_FALSE(presenter.shareShowing);
    EXPECT_EQ(presenter.clipboard, "我怀疑根本就没有人能过得了关");
    EXPECT_EQ(shared, 0);  // on the next frame
    h.StepFrames(1);
    EXPECT_EQ(shared, 1);

    // A marker value: if the copy pressed after the cancel still had an effect, it would overwrite
    // this.
    presenter.clipboard = "mine";
    MyPlatformUtils::Share(ShareTags::kFreeCoin, [&shared] { ++shared; });
    presenter.onCancel();
    presenter.onCopy();  // the dialog is gone: ignored
    h.StepFrames(3);
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(presenter.clipboard, "mine");

    // Repeats the cancel with a raw request, since the facade shows only that the callback did not
    // run, not that the code was 1.
    Request("OpenVendorShare");
    presenter.onCancel();
    h.StepFrames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].what, "SHARE_CODE=1");
}

TEST_F(DesktopCompanionTest, ASecondRequestWhileOneIsOnScreenIsRefused) {
    int granted = 0;
    MyPlatformUtils::PlayVideo(Coins(), [&granted] { ++granted; });
    h.StepSeconds(1.0);
    Request("OpenRewardAd");
    Request("OpenInterAd");
    EXPECT_TRUE(answers.empty());
    h.StepFrames(1);
    // Both requests were made at frame 10 and are refused with code 2 at frame 11, in request
    // order. Each answer uses the channel of its own request: an intent extra for the video, a
    // plain int for the interstitial.
    EXPECT_EQ(answers, (std::vector<Answer>{{"REWARD_AD_CODE=2", 11}, {"int 2", 11}}));
    // 10 + 1 + 39 frames make 50, the first break's full 5.0 s, so the refused requests neither
    // restarted nor shortened it.
    h.StepSeconds(3.9);  // the first break still runs to its end
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(presenter.events.size(), 2u);  // one break shown, one hidden
}

TEST_F(DesktopCompanionTest, AccountIdIsMadeOnceAndSurvivesANewStoreOnTheSameFile) {
    std::vector<std::string> openIds;
    // The first hook, the vibration setting, is left unset; the second receives the account ID at
    // login.
    MyPlatformUtils::SetPlayerHooks(
        {nullptr, [&openIds](const std::string& id) { openIds.push_back(id); }});
    MyPlatformUtils::Login([](bool) {});
    MyPlatformUtils::Login([](bool) {});
    ASSERT_EQ(openIds.size(), 2u);
    const std::string id = openIds[0];
    EXPECT_EQ(openIds[1], id);
    // The length includes the four characters of the prefix, which leaves 24 for the part that
    // tells players apart.
    EXPECT_EQ(id.size(), 28u);
    EXPECT_TRUE(id.starts_with("dsk_"));
    EXPECT_EQ(store->GetString(DesktopCompanion::kAccountIdKey), id);

    // The next run: a new store on the same file and a new companion.
    AndroidBridge::Install(nullptr);
    // Same order as in the destructor: the companion is destroyed before its store is uninstalled.
    companion.reset();
    PrefStore::Install(nullptr);
    store = std::make_unique<PrefStore>(dir.Path() / "prefs.db");
    PrefStore::Install(store.get());
    companion = Make();
    AndroidBridge::Install(companion.get());
    EXPECT_EQ(MyAndroid::GetOpenId(), id);

    // Another player's store gets another ID.
    testing::TempDir other;
    PrefStore otherStore(other.Path() / "prefs.db");
    // The ID comes from whichever store is installed, so this one must be in place before the
    // companion is asked for its ID.
    PrefStore::Install(&otherStore);
    auto fresh = Make();
    EXPECT_NE(fresh->AccountId(), id);
    // otherStore is a local, so the fixture's store has to be installed again before this test
    // returns.
    PrefStore::Install(store.get());
}

TEST_F(DesktopCompanionTest, VibrationShakesTheBoardWhenTheSettingIsOn) {
    bool shake = true;
    // The hook captures shake by reference and is asked at each Vibrate, so changing the variable
    // takes effect without setting the hooks again. Only the first call reaches the presenter,
    // with 100 ms.
    MyPlatformUtils::SetPlayerHooks({[&shake] { return shake; }, nullptr});
    MyPlatformUtils::Vibrate();
    shake = false;
    MyPlatformUtils::Vibrate();
    EXPECT_EQ(presenter.shakes, std::vector<int>{100});
}

TEST_F(DesktopCompanionTest, ClipboardDebugAndVersionComeFromTheDesktop) {
    MyPlatformUtils::SetClipboard("open-id-123");
    EXPECT_EQ(presenter.clipboard, "open-id-123");
    EXPECT_EQ(MyAndroid::GetNearClipboardTxt(), "open-id-123");
    EXPECT_TRUE(MyPlatformUtils::IsDebug());
    EXPECT_EQ(MyPlatformUtils::GetVersion(), "1.4.2");
    EXPECT_TRUE(MyPlatformUtils::IsVideoAdEnable());
    EXPECT_FALSE(MyAndroid::IsHaveBannerView());
    EXPECT_NO_THROW(MyPlatformUtils::Init());
    EXPECT_NO_THROW(MyAndroid::OnIntoGameBackground());
    EXPECT_NO_THROW(MyAndroid::OnBackGameForeground());
}

TEST_F(DesktopCompanionTest, PrivacyPolicyAndUserAgreementAreShownFromTheDataFolder) {
    MyAndroid::OpenPrivacyPolicy();
    EXPECT_EQ(presenter.documentTitle, "隐私政策");
    // Looks for a phrase from the body as well as the title, to show that the right text was
    // loaded and not just the right heading.
    EXPECT_NE(presenter.documentText.find("什么都不发送"), std::string::npos);
    MyAndroid::OpenUserAgreement();
    EXPECT_EQ(presenter.documentTitle, "用户协议");
    EXPECT_NE(presenter.documentText.find("单机"), std::string::npos);

    // A build without the texts logs it and shows nothing.
    DesktopCompanion::Options options = DesktopCompanion::BuildOptions(dir.Path());
    // A presenter of its own keeps this companion's events apart from those of the fixture's
    // companion.
    testing::FakeCompanionPresenter bare;
    DesktopCompanion missing(bare, h.Scheduler(), options);
    h.ClearLog();
    // The errors below are expected, so they are kept off the console. The harness still collects
    // them for ErrorLines.
    MyLog::SetStderrEnabled(false);
    const JavaRef object = missing.NewObject(MyAndroid::kGameAndroidMsg, {});
    // 1 is the number MyAndroid sends for the privacy policy, whose text is absent from this
    // folder; 3 is neither of the two numbers it uses (1 and 2). The two calls log one line each.
    missing.Call(object, "OpenPrivacyPolicyOrUserAgreement", {std::int32_t{1}});
    missing.Call(object, "OpenPrivacyPolicyOrUserAgreement", {std::int32_t{3}});
    MyLog::SetStderrEnabled(true);
    EXPECT_TRUE(bare.events.empty());
    EXPECT_EQ(h.ErrorLines().size(), 2u);
}

TEST_F(DesktopCompanionTest, UnknownClassesMethodsAndArgumentsFailLikeJavaCalls) {
    MyLog::SetStderrEnabled(false);
    const JavaRef object = companion->NewObject(MyAndroid::kGameAndroidMsg, {});
    EXPECT_THROW(companion->NewObject("com.example.Nothing", {}), AndroidJavaException);
    EXPECT_THROW(companion->CallStatic(MyAndroid::kGameAndroidMsg, "Nope", {}),
                 AndroidJavaException);
    EXPECT_THROW(companion->Call(object, "Nope", {}), AndroidJavaException);
    // The duration has to be a 64-bit integer, like a Java long. A 32-bit 100 does not match and
    // is not converted.
    EXPECT_THROW(companion->Call(object, "JVibrator", {std::int32_t{100}}), AndroidJavaException);
    // The argument is a live reference but to the message object, where the method expects a
    // proxy.
    EXPECT_THROW(companion->Call(object, "OpenRewardAd", {object}), AndroidJavaException);
    // 999 is a reference this companion has not handed out, so the call fails before the method
    // matters.
    EXPECT_THROW(companion->Call(JavaRef{999}, "InitAndroid", {}), AndroidJavaException);
    MyLog::SetStderrEnabled(true);
    // None of the failed calls got as far as showing something.
    EXPECT_TRUE(presenter.events.empty());
}

TEST_F(DesktopCompanionTest, DestroyingTheCompanionMidBreakAnswersNothing) {
    int granted = 0;
    MyPlatformUtils::PlayVideo(Coins(), [&granted] { ++granted; });
    h.StepSeconds(1.0);
    // Uninstalled first, so the global bridge pointer does not refer to a destroyed companion.
    AndroidBridge::Install(nullptr);
    companion.reset();
    // Destruction takes the break off the screen, so no view is left whose close button would call
    // into a dead companion.
    EXPECT_FALSE(presenter.breakShowing);
    h.StepSeconds(6.0);
    EXPECT_EQ(granted, 0);
    // The end of the break was still scheduled. It has to be cancelled with the companion, or it
    // would fire on a destroyed object during the 6 s stepped above.
    EXPECT_EQ(h.Scheduler().PendingCalls(), 0u);
}

}  // namespace
}  // namespace hex
