// The sprite cache: the warm-up order, sprites made once from loaded textures, and the failure.

#include "services/res/SpriteRes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Sprite.h"
#include "tests/services/res/ResTestSupport.h"

namespace hex::testing {
namespace {

// Adds a SpriteRes to the fixture's root node and checks which textures its start requests and
// what GetSprite then hands out. The key fields are filled before InitSpriteRes, which takes its
// warm-up list from them. A frame later the textures are loaded, and a sprite request is answered
// inside the call.
class SpriteResTest : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        // The base SetUp has to run first, because it creates `root`.
        sprites = root->AddComponent<SpriteRes>();
    }
    SpriteRes* sprites = nullptr;
};

TEST_F(SpriteResTest, SpritesAreMadeFromTexturesOnceAndCached) {
    // Video and share are set first but load sixth and seventh, so the order checked below belongs
    // to the warm-up and not to these assignments.
    sprites->ar_spVideoIcon = "Assets/Textures/video.png";
    sprites->ar_spShareIcon = "Assets/Textures/share.png";
    sprites->ar_spHammerIcon = "Assets/Textures/hammer.png";
    sprites->ar_spMoverIcon = "Assets/Textures/mover.png";
    sprites->ar_spRefresherIcon = "Assets/Textures/refresher.png";
    sprites->ar_spBoardIcon = "Assets/Textures/board.png";
    sprites->ar_spFrozenIcon = "Assets/Textures/frozen.png";
    sprites->ar_spBgSkinArr = {"Assets/Textures/bg_prev_0.png"};
    sprites->ar_spHexSkinArr = {"Assets/Textures/hex_prev_0.png", "Assets/Textures/hex_prev_1.png"};
    sprites->InitSpriteRes();
    harness.StepFrames(1);
    EXPECT_EQ(made, (std::vector<std::string>{
                        "Assets/Textures/hammer.png", "Assets/Textures/mover.png",
                        "Assets/Textures/refresher.png", "Assets/Textures/board.png",
                        "Assets/Textures/frozen.png", "Assets/Textures/video.png",
                        "Assets/Textures/share.png", "Assets/Textures/bg_prev_0.png",
                        "Assets/Textures/hex_prev_0.png", "Assets/Textures/hex_prev_1.png"}));

    std::shared_ptr<Sprite> first, second;
    sprites->GetSprite(sprites->ar_spVideoIcon, [&](std::shared_ptr<Sprite> s) { first = s; });
    ASSERT_TRUE(first);  // the texture was loaded: answered at once
    // The fixture makes 4 by 2 textures for this prefix, and the sprite takes its size from them.
    EXPECT_EQ(first->Size(), glm::vec2(4.0f, 2.0f));
    sprites->GetSprite(sprites->ar_spVideoIcon, [&](std::shared_ptr<Sprite> s) { second = s; });
    EXPECT_EQ(first, second);

    bool called = false;
    // This key loads a template, not a texture. The callback is dropped and an error is logged,
    // unlike AsyncLoadMat, which answers with null.
    sprites->GetSprite("Assets/Prefabs/Game.prefab",
                       [&](std::shared_ptr<Sprite>) { called = true; });
    harness.StepFrames(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(harness.ErrorLines(), std::vector<std::string>{"===> get sprite error!"});
}

}  // namespace
}  // namespace hex::testing
