// The start-up screen: the scripted first two seconds of the bar, the creep to 98 %, and the
// persistent root made two seconds after the screen appears.
#include <gtest/gtest.h>

#include "engine/log/MyLog.h"
#include "engine/random/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "services/app/DontDestroy.h"
#include "services/app/LoadingUI.h"
#include "services/res/TemplateAssets.h"
#include "tests/services/platform/RecordingAndroidBridge.h"
#include "tests/support/Harness.h"

namespace hex::testing {
namespace {

constexpr const char* kRootKey = "Assets/Prefabs/TestRoot.prefab";

class LoadingScreen : public ::testing::Test {
protected:
    LoadingScreen() {
        MyLog::SetStderrEnabled(false);
        TemplateRegistry::Clear();
        TemplateRegistry::Register(kRootKey, [](Node&) {});
        RegisterTemplateAssets(h.Assets());
        Random::Shared().Seed(4);  // a rate of about 0.445: the bar ends the script near 89 %
    }
    ~LoadingScreen() override { TemplateRegistry::Clear(); }

    LoadingUI& Open(const char* rootKey) {
        Node* node = h.GetScene().CreateNode("Loading");
        LoadingUI* ui = node->AddComponent<LoadingUI>();
        ui->ar_pfDontDestroy = rootKey;
        return *ui;
    }

    RecordingAndroidBridge bridge;
    Harness h;
};

TEST(LoadingUIFormat, ShowsTheValueAsAWholePercentage) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case c : {Case{0.0f, "0%"}, Case{0.45f, "45%"}, Case{0.98f, "98%"},
                         Case{0.999f, "100%"}, Case{1.0f, "100%"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoadingUI::FormatPercent(c.value), c.text);
    }
}

TEST_F(LoadingScreen, ProgressIsClampedAndTakesPercentages) {
    LoadingUI& ui = Open(kRootKey);
    ui.SetProgress(1.5f);
    EXPECT_EQ(ui.Progress(), 1.0f);
    ui.SetProgress(-0.2f);
    EXPECT_EQ(ui.Progress(), 0.0f);
    ui.SetProgress(45);
    EXPECT_FLOAT_EQ(ui.Progress(), 0.45f);
    EXPECT_EQ(ui.Label(), "45%");
}

TEST_F(LoadingScreen, BarFollowsTheScriptedRateThenCreepsToNinetyEightPercent) {
    LoadingUI& ui = Open(kRootKey);
    EXPECT_EQ(bridge.CountCalls("InitAndroid"), 1u);  // the platform starts with the screen
    h.StepFrames(1);
    EXPECT_TRUE(ui.m_isFakeProgress);
    EXPECT_EQ(ui.Progress(), 0.0f);

    // The scripted phase: progress = elapsed x one rate drawn from [0.4, 0.5).
    h.StepFrames(10);
    const float rate = ui.Progress() / ui.m_elpasedTime;
    EXPECT_GE(rate, LoadingUI::kFakeRateMin);
    EXPECT_LT(rate, LoadingUI::kFakeRateMax);
    h.StepSeconds(1.0);
    EXPECT_TRUE(ui.m_isFakeProgress);
    EXPECT_NEAR(ui.Progress(), ui.m_elpasedTime * rate, 1e-5);

    ASSERT_TRUE(rate * 2.0f < LoadingUI::kCreepLimit) << "the seed should leave room to creep";
    h.StepSeconds(1.0);
    EXPECT_FALSE(ui.m_isFakeProgress);
    // Then 0.1 % a frame...
    const float a = ui.Progress();
    h.StepFrames(1);
    EXPECT_NEAR(ui.Progress() - a, LoadingUI::kCreepStep, 1e-6);

    // ... up to 98 %, where it stays.
    h.StepSeconds(5.0);
    EXPECT_GE(ui.Progress(), LoadingUI::kCreepLimit - 1e-6f);
    EXPECT_LT(ui.Progress(), LoadingUI::kCreepLimit + LoadingUI::kCreepStep);
    EXPECT_EQ(ui.Label(), "98%");
    const float stopped = ui.Progress();
    h.StepSeconds(3.0);
    EXPECT_EQ(ui.Progress(), stopped);
}

TEST_F(LoadingScreen, MakesAndNamesThePersistentRootAfterTwoSeconds) {
    Open(kRootKey);
    h.StepSeconds(LoadingUI::kRootDelaySeconds - 1.0 / 60.0);
    EXPECT_EQ(h.Find(DontDestroy::kObjectName), nullptr);
    h.StepFrames(3);  // the wait ends, then the load completes on a later frame
    ASSERT_NE(h.Find(DontDestroy::kObjectName), nullptr);
    EXPECT_EQ(h.Find("TestRoot"), nullptr);       // renamed
    EXPECT_FALSE(h.Assets().IsLoaded(kRootKey));  // the template was let go
    EXPECT_TRUE(h.ErrorLines().empty());
}

TEST_F(LoadingScreen, WithoutThePersistentRootItReportsAndStaysOnTheStartUpScreen) {
    LoadingUI& ui = Open("Assets/Prefabs/NoSuchRoot.prefab");
    h.StepSeconds(8.0);
    EXPECT_EQ(h.Find(DontDestroy::kObjectName), nullptr);
    EXPECT_TRUE(h.LogContains("loading_dontdestroy_null"));
    EXPECT_NE(h.Find("Loading"), nullptr);
    EXPECT_EQ(ui.Label(), "98%");
}

}  // namespace
}  // namespace hex::testing
