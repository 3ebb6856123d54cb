/*
 * Pins down the exact results of several small platform helpers: platform keys and names,
 * configuration defaults and lookups, share pictures, report payloads and the dispatch of Java
 * broadcasts. Many checks compare whole strings, JSON member order included, so rewording a
 * message or reordering the members of a payload fails here. Tests that provoke errors switch
 * stderr logging off first and back on afterwards, because the switch is a static setting that is
 * not undone when a test ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/GameError.h"
#include "engine/log/MyLog.h"
#include "engine/random/Random.h"
#include "services/platform/BroadcastProxy.h"
#include "services/platform/MyPlatform.h"
#include "services/platform/OnlineConfig.h"
#include "services/platform/SSParam.h"
#include "services/platform/SSReport.h"
#include "services/platform/SocialCommon.h"
#include "services/platform/VideoTags.h"

namespace hex {
namespace {

TEST(MyPlatformExt, KeysPerPlatformAndErrorsOutsideTheEnumeration) {
    EXPECT_EQ(static_cast<int>(kActivePlatform), 2);
    EXPECT_EQ(MyPlatformExt::GetPlatformKey(MyPlatform::MgA_Kelo), "KeloMgA");
    EXPECT_EQ(MyPlatformExt::GetPlatformKey(MyPlatform::MgB_Kelo), "mgb_kelo");
    EXPECT_EQ(MyPlatformExt::GetPlatformKey(MyPlatform::Vd_Android_Kelo), "Vd_Android_Kelo");
    EXPECT_FALSE(MyPlatformExt::GetPlatformName(MyPlatform::Vd_Android_Kelo).empty());

    MyLog::SetStderrEnabled(false);
    try {
        // The cast forces in a number that the lookup has no case for. It must throw instead of
        // falling back to some other platform's key.
        MyPlatformExt::GetPlatformKey(static_cast<MyPlatform>(3));
        // Reached only if the call returns. It records a failure without throwing, so the catch
        // below cannot mistake it for the expected error.
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "=====> 其他平台 待定");
    }
    try {
        MyPlatformExt::GetPlatformName(static_cast<MyPlatform>(-1));
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "=====> 其他平台名字 待定");
    }
    MyLog::SetStderrEnabled(true);
}

TEST(OnlineConfig, DefaultsAndAPlainRecord) {
    const OnlineConfig config = OnlineConfig::Default();
    EXPECT_EQ(config.dailyLoginLevel, 5);
    EXPECT_EQ(config.dailyLoginMaxCoins, 1000);
    EXPECT_EQ(config.cpAdsStartLevel, 10);
    EXPECT_EQ(config.cpAdsStartVideoRate, 20);
    EXPECT_EQ(config.bannerAdsStartLevel, 10);
    EXPECT_EQ(config.bannerAdsStartRate, 20);
    EXPECT_EQ(config.reduceDiffStartLevel, 5);
    EXPECT_EQ(config.reduceDiffRetryCount, 5);
    EXPECT_EQ(config.reduceDiffVideoCount, 5);
    EXPECT_EQ(config.increaseDiffStartLevel, 10);
    EXPECT_TRUE(config.shareConfig.empty());
    EXPECT_TRUE(config.sharePicConfig.empty());
    EXPECT_TRUE(config.ignoreVersion.empty());
    EXPECT_FALSE(config.gameName.empty());

    const OnlineConfig plain;  // not made by Default(): no values, still usable
    EXPECT_EQ(plain.dailyLoginLevel, 0);
    // With an empty shareConfig even count 0 has no entry to read, so the answer is the fallback 1
    // and not the zero found in the other members.
    EXPECT_EQ(plain.GetValue(0), 1);
    EXPECT_EQ(plain.GetShareParam(), SharePicItem::DefaultItem());
}

TEST(OnlineConfig, GetValueReadsTheDaysOfferOrVideo) {
    OnlineConfig config = OnlineConfig::Default();
    EXPECT_EQ(config.GetValue(-1), 1);
    EXPECT_EQ(config.GetValue(0), 1);  // defaults: every offer is a video
    config.shareConfig = {1, 0, 0};
    // The count indexes shareConfig directly: 0 reads 1, while 1 and 2 read 0. Counts 3 and 100
    // lie past the end and -1 lies before the start, so all three fall back to 1.
    const std::map<int, int> expected = {{-1, 1}, {0, 1}, {1, 0}, {2, 0}, {3, 1}, {100, 1}};
    for (const auto& [count, value] : expected) {
        // Adds the count to a failure message, since every pass of the loop runs the same check.
        SCOPED_TRACE(count);
        EXPECT_EQ(config.GetValue(count), value);
    }
}

TEST(OnlineConfig, SharePictureIsDrawnByWeight) {
    OnlineConfig config = OnlineConfig::Default();
    // A fixed seed keeps the drawn sequence the same from run to run, so the tolerances below do
    // not make the test flaky.
    Random random(7);
    EXPECT_EQ(config.GetShareParam(random), SharePicItem::DefaultItem());

    // The weights add up to 100, so 2000 draws should give about 2000 * 30 / 100 = 600 times b.jpg
    // and 1400 times c.jpg. The standard deviation is about 20, which puts the tolerance of 90
    // beyond four deviations.
    config.sharePicConfig = {{"a.jpg", "A", 0}, {"b.jpg", "B", 30}, {"c.jpg", "C", 70}};
    std::map<std::string, int> counts;
    for (int i = 0; i < 2000; ++i) ++counts[config.GetShareParam(random).picLink];
    // Uses count() because operator[] would insert a.jpg with a zero and hide whether it was ever
    // drawn.
    EXPECT_EQ(counts.count("a.jpg"), 0u);  // weight 0 is never drawn
    EXPECT_NEAR(counts["b.jpg"], 600, 90);
    EXPECT_NEAR(counts["c.jpg"], 1400, 90);

    // The list is not empty here, but no entry can be drawn from a total of 0, so the result must
    // be the same as for an empty list.
    config.sharePicConfig = {{"a.jpg", "A", 0}, {"b.jpg", "B", 0}};  // total 0
    EXPECT_EQ(config.GetShareParam(random), SharePicItem::DefaultItem());
}

TEST(SharePicItem, DefaultItemAndItsAddresses) {
    const SharePicItem item = SharePicItem::DefaultItem();
    EXPECT_EQ(item.picDes, "我怀疑根本就没有人能过得了关");
    EXPECT_EQ(item.picLink, "3.jpg");
    EXPECT_EQ(item.picPercent, 100);
    EXPECT_EQ(item.GetImgURL(), "/MGA_Kelo3D/share_imgs/3.jpg");
    EXPECT_EQ(item.GetQueryPicId(), "3");
    // Only the folder and the last extension are cut off, so the inner dot of x.y survives. The
    // extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((SharePicItem{"pics/x.y.png", "", 1}).GetQueryPicId(), "x.y");
    EXPECT_EQ((SharePicItem{"plain", "", 1}).GetQueryPicId(), "plain");
}

TEST(OnlineConfig, JsonRoundTripAndBadMembers) {
    OnlineConfig config = OnlineConfig::Default();
    // The members set here differ from their defaults, so one that is lost in either direction
    // shows up as a difference instead of being filled in by the default.
    config.shareConfig = {1, 0};
    config.sharePicConfig = {{"1.jpg", "快来", 40}};
    config.dailyLoginLevel = 8;
    const auto back = OnlineConfig::FromJson(config.ToJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, config);

    MyLog::SetStderrEnabled(false);
    // Missing members keep their defaults, wrong types are logged and keep them too.
    const auto partial = OnlineConfig::FromJson(
        R"({"dailyLoginLevel": "7", "reduceDiffRetryCount": 3, "shareConfig": [1, "x"]})");
    ASSERT_TRUE(partial.has_value());
    // The string "7" is not converted to a number; the member stays at its default 5.
    EXPECT_EQ(partial->dailyLoginLevel, 5);
    EXPECT_EQ(partial->reduceDiffRetryCount, 3);
    // One bad element rejects the whole list: the valid leading 1 is not kept either.
    EXPECT_TRUE(partial->shareConfig.empty());
    EXPECT_EQ(partial->dailyLoginMaxCoins, 1000);

    // Text that does not parse and JSON whose root is not an object yield no config at all, unlike
    // a bad member, which costs only that member.
    EXPECT_FALSE(OnlineConfig::FromJson("not json").has_value());
    EXPECT_FALSE(OnlineConfig::FromJson("[1, 2]").has_value());
    MyLog::SetStderrEnabled(true);
}

TEST(SSReport, EventsCarryTheirFieldsAndTheRestBuildNothing) {
    EXPECT_EQ(SSReport::WatchVideoAd(SSParam{VideoTags::kGameFinish, 11, 1}),
              R"({"gameplay_id":1,"level_id":11,"v_type":"过关界面多倍金币"})");
    // The mode is left out here and comes out as gameplay_id 1; PassLevel below passes 2
    // explicitly.
    EXPECT_EQ(SSReport::StartLevel(3), R"({"level_id":3,"gameplay_id":1})");
    EXPECT_EQ(SSReport::PassLevel(4, 2), R"({"level_id":4,"gameplay_id":2})");
    // These events have no payload, which is reported as an empty string and not as an empty JSON
    // object.
    EXPECT_EQ(SSReport::EnterLoading(), "");
    EXPECT_EQ(SSReport::FinishTutorialLevel1(), "");

    EXPECT_TRUE(SSParam{"Ignore"}.IsIgnoreType());
    EXPECT_FALSE(SSParam{VideoTags::kRevive}.IsIgnoreType());
    EXPECT_EQ(SSParam{}.gameMode, 1);
}

TEST(SocialCommon, DoesNothingAndOffersNoVideo) {
    bool ran = false;
    SocialCommon::PlayVideo(SSParam{}, [&ran] { ran = true; });
    SocialCommon::Share("kWin", [&ran] { ran = true; });
    // Neither callback has run once both calls have returned, so a caller must not rely on one to
    // continue its flow.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(SocialCommon::IsVideoOK());
}

TEST(BroadcastProxy, DispatchesByMethodAndIgnoresWhatItCannotRead) {
    BroadcastProxy proxy;
    EXPECT_EQ(proxy.JavaInterface(),
              "com.ardenvale.tilemoor.vendor.ads.BroadcastReceiverInterface");
    // No handlers set: nothing happens.
    EXPECT_NO_THROW(proxy.Invoke("onReceive", {JavaRef{}, JavaIntent{}}));
    EXPECT_NO_THROW(proxy.Invoke("onReceiveInt", {std::int32_t{1}}));

    std::vector<std::string> seen;
    proxy.onReceiveDelegate = [&seen](JavaRef context, const JavaIntent& intent) {
        // The fallback -1 differs from the 0 stored below, so the text tells a value that was read
        // from a missing extra.
        seen.push_back("intent " + std::to_string(context.id) + " " +
                       std::to_string(intent.GetIntExtra("SHARE_CODE", -1)));
    };
    proxy.onReceiveIntParam = [&seen](std::int32_t v) {
        seen.push_back("int " + std::to_string(v));
    };
    JavaIntent intent;
    intent.PutIntExtra("SHARE_CODE", 0);
    proxy.Invoke("onReceive", {JavaRef{9}, intent});
    proxy.Invoke("onReceiveInt", {std::int32_t{2}});
    proxy.Invoke("somethingElse", {});
    MyLog::SetStderrEnabled(false);
    // Arguments that do not fit the method must neither throw nor reach a handler.
    proxy.Invoke("onReceive", {JavaRef{9}});             // no intent
    proxy.Invoke("onReceiveInt", {std::string("two")});  // not an int
    MyLog::SetStderrEnabled(true);
    // Exactly two entries in call order prove that the unknown method and both malformed calls
    // left no trace.
    EXPECT_EQ(seen, (std::vector<std::string>{"intent 9 0", "int 2"}));
}

}  // namespace
}  // namespace hex
