// The loading overlay's scrolling pattern: square cells, a diagonal scroll that restarts every
// three seconds, and a still image once hidden and shown again.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenMgr.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "services/app/GlobalLoading.h"
#include "tests/support/Harness.h"

namespace hex::testing {
namespace {

class Overlay : public ::testing::Test {
protected:
    Overlay() {
        Node* node = h.GetScene().CreateNode("GlobalLoading");
        Node* bg = h.GetScene().CreateNode("LoadingBg", node);
        RectTransform::Of(*bg);
        image = bg->AddComponent<RawImage>();
        loading = node->AddComponent<GlobalLoading>();
        loading->m_tLoadingBg = bg->Handle();
        node->SetActive(false);
    }
    glm::vec2 Offset() { return loading->mat().mainTextureOffset; }

    Harness h;
    RawImage* image = nullptr;
    GlobalLoading* loading = nullptr;
};

TEST_F(Overlay, ScrollsDiagonallyWithSquareCellsAndRestartsEveryThreeSeconds) {
    loading->PlayAnim();
    EXPECT_TRUE(loading->IsShowing());
    // The headless screen is 540 x 960.
    EXPECT_EQ(loading->mat().mainTextureScale, glm::vec2(3.0f, 3.0f * 960.0f / 540.0f));
    EXPECT_EQ(Offset(), glm::vec2(0.0f));

    h.StepSeconds(1.5);
    EXPECT_NEAR(Offset().x, -0.5f, 1e-3f);
    EXPECT_NEAR(Offset().y, -0.5f, 1e-3f);
    // The image shows the material's offset and scale as its uv rectangle.
    EXPECT_NEAR(image->UvRect().x, Offset().x, 1e-6f);
    EXPECT_NEAR(image->UvRect().w, 3.0f * 960.0f / 540.0f, 1e-5f);

    h.StepSeconds(3.0);  // 4.5 s: half way through the second pass
    EXPECT_NEAR(Offset().x, -0.5f, 1e-3f);
}

TEST_F(Overlay, HidingKeepsTheScrollAndShowingAgainStartsItAfresh) {
    loading->PlayAnim();
    h.StepSeconds(1.0);
    loading->FadeOut();
    EXPECT_FALSE(loading->IsShowing());
    const TweenId id = TweenId::Of(&loading->mat());
    EXPECT_TRUE(h.Tweens().IsTweening(id));

    loading->PlayAnim();
    EXPECT_EQ(Offset(), glm::vec2(0.0f));
    h.StepSeconds(1.5);
    // One scroll at the normal speed, not two on top of each other.
    EXPECT_NEAR(Offset().x, -0.5f, 1e-3f);

    loading->GetNode().Destroy();
    h.StepFrames(1);
    EXPECT_FALSE(h.Tweens().IsTweening(id));
}

}  // namespace
}  // namespace hex::testing
