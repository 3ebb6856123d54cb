// The tile-skin swap and its releases, and the expression textures.

#include "services/res/ManualCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/res/ResTestSupport.h"

namespace hex::testing {
namespace {

// The order matters: tile value v, from 1 to 8, belongs to kColours[v - 1], and the tests below
// look up colours that way.
const char* kColours[] = {"white", "green", "red", "yellow", "blue", "purple", "skyblue", "black"};

// Builds the full asset key, so SkinKey("red", 1) is "Assets/Prefabs/Hex/hex_red_1.prefab".
std::string SkinKey(const char* colour, int skin) {
    return std::string("Assets/Prefabs/Hex/hex_") + colour + "_" + std::to_string(skin) + ".prefab";
}

class ManualCacheTest : public ResFixture {
protected:
    // Loads a tile skin the way the game controller does and waits for it.
    std::shared_ptr<HexPrefabDict> LoadSkin(int skin) {
        AAItemPtr item = manual->AsyncLoadHexSkinAAItem(skin);
        // Steps at most three frames and stops as soon as the item is ready. A skin answered from
        // the cache needs no frame, and one that never finishes fails the next check instead of
        // hanging.
        for (int i = 0; i < 3 && !item->isOk; ++i) harness.StepFrames(1);
        EXPECT_TRUE(item->isOk);
        // The dictionary is taken out before Put, because the item belongs to the pool afterwards
        // and must not be read any more.
        auto dict = item->res.As<HexPrefabDict>();
        AAItemPool::Put(item);
        return dict;
    }
};

TEST_F(ManualCacheTest, ExpressionTextureKeysComeInTheirOrder) {
    const std::vector<std::string> keys = ManualCache::GetExpressionSkinTextureKeys();
    // 24 keys are three groups of eight colours: suffix _2, then _1, then none. Index 22 is 16 +
    // 6, the seventh colour of the last group, skyblue. The size is asserted first because the
    // lines below index the list.
    ASSERT_EQ(keys.size(), 24u);
    EXPECT_EQ(keys[0], "Assets/Res/skin_textures/hex_skin_3/white_2.jpg");
    EXPECT_EQ(keys[7], "Assets/Res/skin_textures/hex_skin_3/black_2.jpg");
    EXPECT_EQ(keys[8], "Assets/Res/skin_textures/hex_skin_3/white_1.jpg");
    EXPECT_EQ(keys[22], "Assets/Res/skin_textures/hex_skin_3/skyblue.jpg");
    EXPECT_EQ(keys[23], "Assets/Res/skin_textures/hex_skin_3/black.jpg");
    // These are short alias names, without folder or extension, built for the skin number given.
    EXPECT_EQ(ManualCache::GetHexSkinResKeys(12).front(), "hex_white_12");
    EXPECT_EQ(ManualCache::GetHexSkinResKeys(12).back(), "hex_black_12");
}

TEST_F(ManualCacheTest, SwappingFromTheExpressionSkinReleasesItsTemplatesAndTextures) {
    Boot();
    std::shared_ptr<HexPrefabDict> skin3 = LoadSkin(3);
    ASSERT_TRUE(skin3);
    AAItemPtr faces = manual->AsyncLoadExpressionTextures();
    harness.StepFrames(1);
    EXPECT_TRUE(faces->isOk);
    // The item only signals completion and carries no asset; the textures are found through their
    // keys in the manager.
    EXPECT_TRUE(faces->res.IsEmpty());
    for (const std::string& key : ManualCache::GetExpressionSkinTextureKeys())
        EXPECT_TRUE(refMgr->IsLiving(key));
    EXPECT_EQ(manual->CurLoadedHexSkinIndex(), 3);

    // Loading another skin is what triggers the release of the old one; no separate call is made
    // for it.
    std::shared_ptr<HexPrefabDict> skin1 = LoadSkin(1);
    ASSERT_TRUE(skin1);
    ASSERT_EQ(skin1->size(), 8u);
    for (int value = 1; value <= 8; ++value) {
        SCOPED_TRACE(value);
        // The dictionary is keyed by tile value, starting at 1. Value 3 takes kColours[2], so its
        // template is hex_red_1.
        EXPECT_EQ(skin1->at(value)->key, SkinKey(kColours[value - 1], 1));
        EXPECT_FALSE(refMgr->IsLiving(SkinKey(kColours[value - 1], 3)));
        EXPECT_FALSE(harness.Assets().IsLoaded(SkinKey(kColours[value - 1], 3)));
        EXPECT_TRUE(refMgr->IsLiving(SkinKey(kColours[value - 1], 1)));
    }
    for (const std::string& key : ManualCache::GetExpressionSkinTextureKeys()) {
        EXPECT_FALSE(refMgr->IsLiving(key));
        EXPECT_FALSE(harness.Assets().IsLoaded(key));
    }
    EXPECT_EQ(manual->CurLoadedHexSkinIndex(), 1);
    // The swap is complete, so no old skin is left waiting for release and the index is back at
    // -1.
    EXPECT_EQ(manual->OldLoadedHexSkinIndex(), -1);

    // The same skin again: answered from the cache, at once, and nothing released.
    AAItemPtr again = manual->AsyncLoadHexSkinAAItem(1);
    // Checked without stepping a frame, so the item must already be complete when it is returned.
    EXPECT_TRUE(again->isOk);
    for (const char* colour : kColours) EXPECT_TRUE(refMgr->IsLiving(SkinKey(colour, 1)));
    // A count of 1 shows that the second request loaded nothing again.
    EXPECT_EQ(MadeCount(SkinKey("red", 1)), 1);
    EXPECT_EQ(manual->CurLoadedHexSkinIndex(), 1);
}

TEST_F(ManualCacheTest, SwappingBetweenPlainSkinsKeepsTheFaceTextures) {
    Boot();
    LoadSkin(0);
    AAItemPtr faces = manual->AsyncLoadExpressionTextures();
    harness.StepFrames(1);
    EXPECT_TRUE(faces->isOk);
    // Leaving skin 0 releases its templates only. The face textures go when skin 3 is left, so
    // here they stay although they were loaded under the old skin.
    LoadSkin(1);
    EXPECT_FALSE(refMgr->IsLiving(SkinKey("white", 0)));
    EXPECT_TRUE(refMgr->IsLiving("Assets/Res/skin_textures/hex_skin_3/black.jpg"));
}

TEST_F(ManualCacheTest, AMissingTileSkinAliasFails) {
    Boot();
    harness.ClearLog();
    struct Case {
        bool debug;
        const char* message;
    };
    // The failed lookup has its own message in each debug mode, and both modes throw. Skin 5 has
    // no alias, and the first colour, white, is already reported.
    for (const Case& c : {Case{true, "====> aliasName:hex_white_5 not in m_resManualDict"},
                          Case{false, "key not found: hex_white_5"}}) {
        SCOPED_TRACE(c.message);
        MyLog::SetDebugMode(c.debug);
        try {
            (void)manual->AsyncLoadHexSkinAAItem(5);
            ADD_FAILURE() << "no error";
        } catch (const GameError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(harness.ErrorLines().back(), c.message);
    }
    EXPECT_EQ(harness.Assets().PendingCount(), 0u);  // nothing was asked for
    // The failure comes before the current skin is recorded, so the index still says that none is
    // loaded.
    EXPECT_EQ(manual->CurLoadedHexSkinIndex(), -1);
}

}  // namespace
}  // namespace hex::testing
