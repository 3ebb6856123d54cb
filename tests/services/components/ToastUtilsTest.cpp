/*
 * Checks the toast's life on a small scene: a call to Tips shows the panel, which rises 320 units
 * and fades from 1 to 0.6 in one second, then hides 0.1 s later. Frames of 0.1 s make each stage a
 * whole number of steps. Init must come before Tips, since it hands over the panel and,
 * optionally, the view through which text, position and alpha pass.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "services/components/ToastUtils.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

class ToastUtilsTest : public ::testing::Test {
protected:
    testing::Harness h{0.1};
    Node* root = h.GetScene().CreateNode("DontDestroy");
    Node* panel = h.GetScene().CreateNode("ToastPanel", root);
    // Created after the panel, so the panel starts as child 0 and has to move to index 1 to be
    // drawn in front.
    Node* sibling = h.GetScene().CreateNode("Other", root);
    ToastUtils* toast = root->AddComponent<ToastUtils>();
    void SetUp() override { toast->Init(*panel); }
};

TEST_F(ToastUtilsTest, RisesAndFadesInRealTimeThenHides) {
    EXPECT_FALSE(panel->ActiveSelf());  // hidden at creation
    EXPECT_EQ(ToastUtils::Instance(), toast);
    h.SetTimeScale(0.25);  // the game is slowed; the toast is not
    toast->Tips("解锁地图格子成功!");
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(root->GetChild(1), panel);  // in front of its siblings
    EXPECT_EQ(toast->Text(), "解锁地图格子成功!");
    EXPECT_TRUE(toast->bAniming);

    // Half of the second has passed: 320 * 0.5 = 160 and 1 - 0.4 * 0.5 = 0.8. In game time only
    // 0.125 s would have gone by.
    h.StepFrames(5);
    EXPECT_NEAR(toast->AnchoredPosition().y, 160.0f, 1e-3f);
    EXPECT_NEAR(toast->Alpha(), 0.8f, 1e-5f);
    h.StepFrames(5);
    EXPECT_NEAR(toast->AnchoredPosition().y, 320.0f, 1e-3f);
    EXPECT_NEAR(toast->Alpha(), 0.6f, 1e-5f);
    EXPECT_TRUE(panel->ActiveSelf());  // hidden only 0.1 s later
    h.StepFrames(1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(toast->bAniming);
}

TEST_F(ToastUtilsTest, ANewToastReplacesTheRunningOneFromTheBottom) {
    toast->Tips("first");
    h.StepFrames(8);
    toast->Tips("second");
    EXPECT_FLOAT_EQ(toast->AnchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(toast->Alpha(), 1.0f);
    // The first toast would have ended at frame 11; this reaches frame 13, five frames into the
    // second.
    h.StepFrames(5);
    // The first toast's end step would have hidden the panel by now; it never runs.
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_NEAR(toast->AnchoredPosition().y, 160.0f, 1e-3f);
    EXPECT_EQ(toast->Text(), "second");
    h.StepFrames(6);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ToastUtilsTest, UsesTheViewGivenByTheUi) {
    std::string text;
    // The odd start shows that the rise begins from 0 and not from the current place, which would
    // end at 325.
    glm::vec2 anchored(5, 5);
    float alpha = 0.0f;
    toast->Init(*panel, ToastView{[&](const std::string& t) { text = t; }, [&] { return anchored; },
                                  [&](glm::vec2 p) { anchored = p; }, [&] { return alpha; },
                                  [&](float a) { alpha = a; }});
    toast->Tips("hello");
    h.StepFrames(10);
    EXPECT_EQ(text, "hello");
    EXPECT_NEAR(anchored.y, 320.0f, 1e-3f);
    EXPECT_NEAR(alpha, 0.6f, 1e-5f);
}

}  // namespace
}  // namespace hex
