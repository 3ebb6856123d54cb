// The desktop companion's overlays drawn by the game: the reward break that pays only when it
// runs out, its close button, the share dialog, the tips banner, the documents and the shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/MyLog.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/platform/AndroidBridge.h"
#include "services/platform/DesktopCompanion.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/ShareTags.h"
#include "services/platform/VideoTags.h"
#include "tests/support/Harness.h"

namespace hex::testing {
namespace {

// Depth first, each parent before its children. Two nodes with the same path give two entries, so
// a leftover duplicate shows up in a comparison.
void CollectPaths(const Node& node, std::vector<std::string>& out) {
    out.push_back(node.Path());
    for (std::size_t i = 0; i < node.ChildCount(); ++i) CollectPaths(*node.GetChild(i), out);
}

class CompanionOverlays : public ::testing::Test {
protected:
    CompanionOverlays()
        : companion(presenter, h.Scheduler(), Options()),
          mPrevious(AndroidBridge::Install(&companion)) {
        MyLog::SetStderrEnabled(false);
        MyPlatformUtils::SetPlayerHooks({});
    }
    // The body runs before the members are destroyed, so the companion is no longer installed by
    // the time it goes.
    ~CompanionOverlays() override { AndroidBridge::Install(mPrevious); }

    static DesktopCompanion::Options Options() {
        DesktopCompanion::Options options = DesktopCompanion::BuildOptions(HEX_SOURCE_DIR "/data");
        // A fixed text makes the share test independent of what the data folder supplies.
        options.shareText = "来挑战六角瓦堆吧";
        return options;
    }

    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < h.GetScene().RootCount(); ++i)
            CollectPaths(*h.GetScene().GetRoot(i), paths);
        // Sorting makes two snapshots equal whenever the same nodes exist, whatever their order in
        // the scene.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // A press and release on the middle of a node's rectangle, as the player would.
    void TapOn(Node& node) {
        glm::vec2 min, max;
        RectTransform::Of(node).ScreenBounds(min, max);
        // Corners (100, 200) and (300, 260) would give a tap at (200, 230).
        h.Tap((min + max) * 0.5f);
    }

    std::string TextOf(Node& view, const char* path) {
        Node* node = view.Find(path);
        Text* text = node != nullptr ? node->GetComponent<Text>() : nullptr;
        // A missing node and a node without a Text both give this marker, so the comparison fails
        // with a readable value instead of a null access.
        return text != nullptr ? text->GetText() : std::string("<none>");
    }

    // The order matters: the companion is built from the presenter and the harness's scheduler, so
    // both are declared before it and destroyed after it.
    Harness h;
    DesktopCompanionPresenter presenter;
    DesktopCompanion companion;
    int rewards = 0;

private:
    AndroidBridge* mPrevious;
};

TEST_F(CompanionOverlays, TheRewardArrivesOnlyWhenTheBreakRunsToTheEnd) {
    const std::vector<std::string> before = Paths();
    MyPlatformUtils::PlayVideo(SSParam{VideoTags::kFreeHammer, 3, 1}, [this] { ++rewards; });
    h.StepFrames(1);
    Node* view = presenter.BreakNode();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TextOf(*view, "Panel/Title"), "奖励视频");
    EXPECT_EQ(TextOf(*view, "Panel/Countdown"), "5秒后可领取奖励");

    // About 0.2 s of the five remain, so the countdown must round up to 1 rather than show 0, and
    // the fill is near 4.8 / 5 = 0.96, just over the bound checked below.
    h.StepSeconds(4.8);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(TextOf(*view, "Panel/Countdown"), "1秒后可领取奖励");
    EXPECT_GT(view->Find("Panel/Progress/Fill")->GetComponent<Image>()->FillAmount(), 0.95f);

    h.StepSeconds(0.2);  // 5.0 s after the request
    EXPECT_EQ(rewards, 1);
    h.StepFrames(1);
    EXPECT_EQ(presenter.BreakNode(), nullptr);
    EXPECT_EQ(Paths(), before);
    // Time enough for a second payment to show itself, if the finished break were still being
    // counted.
    h.StepSeconds(2.0);
    EXPECT_EQ(rewards, 1);
}

TEST_F(CompanionOverlays, ClosingTheBreakEarlyGrantsNothingAndLeavesTheScreenAsItWas) {
    const std::vector<std::string> before = Paths();
    MyPlatformUtils::PlayVideo(SSParam{VideoTags::kRevive, 12, 1}, [this] { ++rewards; });
    h.StepSeconds(1.0);
    ASSERT_NE(presenter.BreakNode(), nullptr);
    TapOn(*presenter.BreakNode()->Find("Panel/Close"));
    EXPECT_FALSE(companion.BreakShowing());
    EXPECT_EQ(presenter.BreakNode(), nullptr);
    h.StepSeconds(6.0);  // past the time the break would have paid
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Paths(), before);

    // The next offer works as the first did.
    MyPlatformUtils::PlayVideo(SSParam{VideoTags::kRevive, 12, 1}, [this] { ++rewards; });
    // Slightly more than the five seconds of a break. The total of 1 also confirms that the closed
    // break added nothing.
    h.StepSeconds(5.1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(CompanionOverlays, ShareCopiesTheTextAndPaysOnlyOnCopy) {
    int shared = 0;
    MyPlatformUtils::Share(ShareTags::kWin, [&] { ++shared; });
    h.StepSeconds(0.5);
    ASSERT_NE(presenter.ShareNode(), nullptr);
    EXPECT_EQ(TextOf(*presenter.ShareNode(), "Panel/Text"), "来挑战六角瓦堆吧");
    // Cancelling comes first, while the clipboard is still untouched, so the check below can tell
    // that nothing was copied.
    TapOn(*presenter.ShareNode()->Find("Panel/Cancel"));
    h.StepFrames(2);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(presenter.ShareNode(), nullptr);
    EXPECT_EQ(presenter.GetClipboard(), "");

    // The cancelled dialog is gone, so a new request is needed to reach the copy button.
    MyPlatformUtils::Share(ShareTags::kWin, [&] { ++shared; });
    h.StepSeconds(0.5);
    TapOn(*presenter.ShareNode()->Find("Panel/Copy"));
    h.StepFrames(2);
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(presenter.GetClipboard(), "来挑战六角瓦堆吧");
}

TEST_F(CompanionOverlays, BannerTurnsItsTipsUntilHidden) {
    MyAndroid::ShowBannerView();
    h.StepFrames(1);
    ASSERT_NE(presenter.BannerNode(), nullptr);
    // The tip is compared with its predecessor, not with a fixed text, so the wording and the
    // starting tip do not matter.
    const std::string first = TextOf(*presenter.BannerNode(), "Strip/Tip");
    // The extra 0.1 s carries the clock clearly past the change.
    h.StepSeconds(DesktopCompanionPresenter::kTipSeconds + 0.1);
    EXPECT_NE(TextOf(*presenter.BannerNode(), "Strip/Tip"), first);
    MyAndroid::HideBannerView();
    h.StepFrames(1);
    EXPECT_EQ(presenter.BannerNode(), nullptr);
}

TEST_F(CompanionOverlays, DocumentsOpenAndCloseByTheirOwnButton) {
    MyAndroid::OpenPrivacyPolicy();
    h.StepSeconds(0.5);
    ASSERT_NE(presenter.DocumentNode(), nullptr);
    EXPECT_EQ(TextOf(*presenter.DocumentNode(), "Panel/Title"), "隐私政策");
    TapOn(*presenter.DocumentNode()->Find("Panel/Close"));
    h.StepFrames(1);
    EXPECT_EQ(presenter.DocumentNode(), nullptr);
}

TEST_F(CompanionOverlays, VibrationShakesTheCameraAndPutsItBack) {
    Node* cameraNode = h.GetScene().CreateNode("GameCamera");
    // The test supplies the main camera itself, as the fixture creates none.
    cameraNode->AddComponent<Camera>()->SetMain(true);
    const glm::quat rest = cameraNode->LocalRotation();
    MyPlatformUtils::Vibrate();
    // Sampled after three frames, while the shake is still under way.
    h.StepFrames(3);
    EXPECT_NE(cameraNode->LocalRotation(), rest);
    // This shake starts while the camera is already off its rest pose. If it took the current
    // rotation as the one to return to, the camera would end up tilted.
    MyPlatformUtils::Vibrate();  // a second shake on top of the first
    h.StepSeconds(0.5);
    const glm::quat after = cameraNode->LocalRotation();
    // For a turn by angle a about z, w is cos(a/2) and z is sin(a/2), so these two components show
    // whether any roll is left. The tolerance allows for float rounding.
    EXPECT_NEAR(after.w, rest.w, 1e-5f);
    EXPECT_NEAR(after.z, rest.z, 1e-5f);
}

}  // namespace
}  // namespace hex::testing
