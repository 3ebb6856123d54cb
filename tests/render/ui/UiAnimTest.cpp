#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/tween/TweenMgr.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnim.h"
#include "engine/ui/UiFactory.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

TEST(UiAnim, TheDialogIsAtScaleOneAfterPointThreeSecondsNotBefore) {
    UiHarness ui({720, 1280}, 0.05);
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    Image& dialog = Ui::CreateImage(canvas.GetNode(), "Dialog", glm::vec4(1.0f), {400, 300});
    UiAnim::PlayOpening(dialog.GetNode());
    EXPECT_EQ(dialog.GetNode().LocalScale(), glm::vec3(0.0f));
    ui.h->StepSeconds(0.1);
    const float early = dialog.GetNode().LocalScale().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f);
    ui.h->StepSeconds(0.1);
    EXPECT_GT(dialog.GetNode().LocalScale().x, 1.0f);  // OutBack overshoots before settling
    ui.device.rasterize = true;
    ui.h->StepSeconds(0.1);
    EXPECT_EQ(dialog.GetNode().LocalScale(), glm::vec3(1.0f));
    ui.device.rasterize = false;
    // Drawn at full size: the 400-wide dialog spans 160..560.
    EXPECT_EQ(ui.device.At(161, 640), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(ui.device.At(558, 640), (Rgba8{255, 255, 255, 255}));

    // Real time: a stopped game does not hold its dialogs.
    ui.h->SetTimeScale(0.0);
    Image& other = Ui::CreateImage(canvas.GetNode(), "Other", glm::vec4(1.0f), {10, 10});
    UiAnim::PlayOpening(other.GetNode());
    ui.h->StepSeconds(0.3);
    EXPECT_EQ(other.GetNode().LocalScale(), glm::vec3(1.0f));

    // A node without a rectangle is left alone.
    Node* plain = ui.GetScene().CreateNode("Plain");
    EXPECT_FALSE(UiAnim::PlayOpening(*plain).IsActive());
    EXPECT_EQ(plain->LocalScale(), glm::vec3(1.0f));
}

TEST(UiAnim, PropertyTweensEndQuietlyWithTheirNode) {
    UiHarness ui({720, 1280}, 0.1);
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    Image& image = Ui::CreateImage(canvas.GetNode(), "Image", glm::vec4(1.0f), {100, 100});
    auto* group = image.GetNode().AddComponent<CanvasGroup>();
    UiAnim::AnchorPos(image.Rect(), {100, -50}, 0.5).SetEase(Ease::Linear);
    UiAnim::Fade(*group, 0.0f, 0.5).SetEase(Ease::Linear);
    UiAnim::FillAmount(image, 0.0f, 0.5).SetEase(Ease::Linear);
    ui.h->StepSeconds(0.2);
    EXPECT_NEAR(image.Rect().AnchoredPosition().x, 40, 1e-3f);
    EXPECT_NEAR(group->Alpha(), 0.6f, 1e-5f);
    EXPECT_NEAR(image.FillAmount(), 0.6f, 1e-5f);
    image.GetNode().Destroy();
    ui.h->StepFrames(2);  // destroyed at the end of a frame; its tweens end in the next
    EXPECT_EQ(ui.h->Tweens().ActiveCount(), 0u);
    ui.h->StepSeconds(0.5);  // nothing touches the dead node
}

}  // namespace
}  // namespace hex
