/*
 * Checks three small pure calculations: mapping a number between ranges, judging a screen by its
 * proportions, and turning three corner points into a box.
 */
#include "services/utils/MyUtils.h"

#include <gtest/gtest.h>

namespace hex {
namespace {

TEST(MyUtils, RemapIsLinearAndUnclamped) {
    EXPECT_FLOAT_EQ(MyUtils::Remap(5, 0, 10, 100, 200), 150);
    // Input beyond the range carries on along the line: 100 + 15 / 10 * 100 = 250.
    EXPECT_FLOAT_EQ(MyUtils::Remap(15, 0, 10, 100, 200), 250);
    EXPECT_FLOAT_EQ(MyUtils::Remap(2, 0, 10, 200, 100), 180);
}

TEST(MyUtils, NotchIsJudgedByShapeAlone) {
    EXPECT_TRUE(MyUtils::IsLiuhaiping(460, 1000));    // 0.46
    EXPECT_FALSE(MyUtils::IsLiuhaiping(720, 1280));   // 9 : 16
    EXPECT_FALSE(MyUtils::IsLiuhaiping(1200, 2300));  // exactly 12 : 23 is not below
    EXPECT_TRUE(MyUtils::IsLiuhaiping(1080, 2340));
    EXPECT_FALSE(MyUtils::IsLiuhaiping(0, 0));
}

TEST(MyUtils, ScreenBoxMeasuresTheTopFromTheTop) {
    // Input y grows upwards, so the top is 1 - 0.9 = 0.1. Width is 0.75 - 0.25 and height 0.9 -
    // 0.7.
    const glm::vec4 box = MyUtils::GetScreenBox({0.25f, 0.9f}, {0.75f, 0.9f}, {0.25f, 0.7f});
    EXPECT_FLOAT_EQ(box.x, 0.25f);
    EXPECT_FLOAT_EQ(box.y, 0.1f);
    EXPECT_FLOAT_EQ(box.z, 0.5f);
    EXPECT_FLOAT_EQ(box.w, 0.2f);
}

}  // namespace
}  // namespace hex
