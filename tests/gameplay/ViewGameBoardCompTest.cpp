// Holding the revive screen's backdrop looks at the board: nothing for 0.29 s, a fade out from
// 0.3 s on, a fade back in on release. 10 ms steps make the two times exact frames.
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "gameplay/LevelEndTemplates.h"
#include "gameplay/ReviveLayer.h"
#include "gameplay/ViewGameBoardComp.h"
#include "tests/services/platform/RecordingAndroidBridge.h"
#include "tests/support/Harness.h"

namespace hex::testing {
namespace {

class ViewGameBoard : public ::testing::Test {
protected:
    ViewGameBoard() {
        MyLog::SetStderrEnabled(false);
        LevelEndTemplates::Register();
        Canvas& canvas = Ui::CreateCanvas(h.GetScene(), "Canvas");
        screen = Instantiate(LevelEndTemplates::kReviveLayer, &canvas.GetNode());
        h.StepFrames(1);
        group = screen->GetComponent<CanvasGroup>();
        view = screen->Find("Dim")->GetComponent<ViewGameBoardComp>();
        // A point of the backdrop away from the panel.
        glm::vec2 min, max;
        RectTransform::Of(*screen->Find("Dim")).ScreenBounds(min, max);
        backdrop = min + glm::vec2(8.0f, 8.0f);
    }
    ~ViewGameBoard() override { LevelEndTemplates::Unregister(); }

    Harness h{0.01};
    RecordingAndroidBridge bridge;
    Node* screen = nullptr;
    CanvasGroup* group = nullptr;
    ViewGameBoardComp* view = nullptr;
    glm::vec2 backdrop{0.0f};
};

TEST_F(ViewGameBoard, FadesOutFromThreeTenthsOfASecondAndBackOnRelease) {
    ASSERT_NE(group, nullptr);
    ASSERT_NE(view, nullptr);
    h.Press(backdrop);
    h.StepFrames(29);  // held 0.29 s
    EXPECT_TRUE(view->TouchDown());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    h.StepFrames(1);  // 0.3 s: the fade begins, a tenth of the way per 10 ms frame
    EXPECT_NEAR(group->Alpha(), 0.9f, 1e-4f);
    h.StepFrames(1);
    EXPECT_NEAR(group->Alpha(), 0.81f, 1e-3f);
    h.StepSeconds(0.5);
    EXPECT_LT(group->Alpha(), 0.01f);

    h.Release();
    h.StepFrames(1);
    EXPECT_FALSE(view->TouchDown());
    EXPECT_GT(group->Alpha(), 0.09f);
    h.StepSeconds(0.6);
    EXPECT_GT(group->Alpha(), 0.99f);
}

// A short tap does nothing, and a new press starts counting from zero again.
TEST_F(ViewGameBoard, EachPressCountsAfresh) {
    h.Press(backdrop);
    h.StepFrames(20);
    h.Release();
    h.StepFrames(5);
    h.Press(backdrop);
    h.StepFrames(29);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_NEAR(view->ElapsedTime(), 0.29, 1e-9);
    h.StepFrames(1);
    EXPECT_LT(group->Alpha(), 1.0f);
}

}  // namespace
}  // namespace hex::testing
