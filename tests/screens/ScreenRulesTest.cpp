// Rules of the screens that need no running app: how a bubble picture fits its 100 x 50 box, the
// numbers put into the dialogs' texts, the level map's boss and bubble lookups.
#include <gtest/gtest.h>

#include "screens/RewardUtil.h"
#include "screens/ScrollLevelTemplate.h"
#include "services/data/LevelItemConfig.h"

namespace hex {
namespace {

TEST(ScreenRules, ABubblePictureFitsItsBoxWithItsAspectKept) {
    struct Case {
        glm::vec2 native, fitted;
    };
    const Case cases[] = {
        {{120.0f, 80.0f}, {75.0f, 50.0f}},          // taller than the box's shape: height decides
        {{300.0f, 50.0f}, {100.0f, 50.0f / 3.0f}},  // wide: width decides
        {{100.0f, 50.0f}, {100.0f, 50.0f}},         // the box itself
        {{50.0f, 25.0f}, {100.0f, 50.0f}},          // small pictures grow to fill it
    };
    for (const Case& c : cases) {
        const glm::vec2 got = ScrollLevelTemplate::FitBubble(c.native);
        EXPECT_NEAR(got.x, c.fitted.x, 1e-3f) << c.native.x << "x" << c.native.y;
        EXPECT_NEAR(got.y, c.fitted.y, 1e-3f) << c.native.x << "x" << c.native.y;
    }
    EXPECT_EQ(ScrollLevelTemplate::FitBubble({0.0f, 0.0f}), ScrollLevelTemplate::kBubbleBox);
}

TEST(ScreenRules, BossLevelsAndBubblesOfTheMap) {
    LevelItemConfig config;
    config.indexs = {3, 19};
    config.ar_sprites = {"a", "b"};
    int idx = 7;
    EXPECT_TRUE(config.IsBubble(19, idx));
    EXPECT_EQ(idx, 1);
    EXPECT_FALSE(config.IsBubble(4, idx));
    EXPECT_EQ(idx, -1);
    EXPECT_TRUE(LevelItemConfig::IsBosslevel(10));
    EXPECT_TRUE(LevelItemConfig::IsBosslevel(180));
    EXPECT_FALSE(LevelItemConfig::IsBosslevel(11));
}

TEST(ScreenRules, NumbersGoIntoTheirPlaces) {
    EXPECT_EQ(RewardUtil::Format("邀请{0}/{1}", 4, 5), "邀请4/5");
    EXPECT_EQ(RewardUtil::Format("恭喜获得 {0} 金币", 120), "恭喜获得 120 金币");
    EXPECT_EQ(RewardUtil::Format("X{0}{0}", 1), "X11");
}

}  // namespace
}  // namespace hex
