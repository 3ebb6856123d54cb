// The particles of a clear and of the win, on a level drawn headless in software: chips in the
// cleared colour pop out of each vanishing tile, a spark and a flash mark the run, the win
// throws a shower over the board, and a frame of each is saved as a PNG to look at.

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "runtime/ClearBursts.h"
#include "runtime/HexItem.h"
#include "tests/support/RenderHarness.h"

namespace hex::test {
namespace {

class ClearBurstsTest : public ::testing::Test {
protected:
    ClearBurstsTest() : harness(540, 960, 1.0 / 60.0) {
        RegisterRuntimeTemplates();
        RegisterRuntimeAssets(harness.Assets());
    }
    void SetUp() override {
        if (!harness.Ok()) GTEST_SKIP() << "no software device or font on this machine";
        Node* cameraNode = harness.GetScene().CreateNode("GameCamera");
        camera = cameraNode->AddComponent<Camera>();
        camera->clearColor = glm::vec4(0.1f, 0.12f, 0.2f, 1.0f);
        host = std::make_unique<TestHost>(*cameraNode);
        Node* game = harness.GetScene().CreateNode("Game");
        level = game->AddComponent<HexLevel>();
        level->Init(*host);
        std::vector<std::string> heaps = {Heap(4, 4, "[5,5,3,3,3,3,3,3,3,3,3,3]"),
                                          Heap(3, 4, "[2,2,2]"), Heap(4, 3, "[6,6,7]")};
        host->texts.texts["levels/level1"] =
            Level(HexagonCells(4), heaps, R"({"score": 60, "frozen": 0, "board": 0})");
        std::string error;
        ASSERT_TRUE(level->LoadLevel(1, true, error)) << error;
        level->DoInit();
        harness.StepFrames(5);
    }

    testing::RenderHarness harness;
    std::unique_ptr<TestHost> host;
    Camera* camera = nullptr;
    HexLevel* level = nullptr;
};

TEST_F(ClearBurstsTest, ATileOfAClearedRunPopsIntoChipsOfItsColour) {
    HexHeap* heap = level->GetHexHeap(4, 4);
    ASSERT_NE(heap, nullptr);
    ASSERT_TRUE(heap->DoDismiss());
    ClearBursts& bursts = ClearBursts::Of(level->GetNode());
    ASSERT_NE(bursts.Chips(), nullptr);
    // The run's spark and flash at once; the chips as the tiles go, top first, 0.25 s in.
    EXPECT_GT(bursts.Sparks()->AliveCount(), 0);
    EXPECT_EQ(bursts.Flashes()->AliveCount(), 1);
    EXPECT_EQ(bursts.Chips()->AliveCount(), 0);
    harness.StepSeconds(0.4);
    const int chips = bursts.Chips()->AliveCount();
    EXPECT_GE(chips, 2 * ClearBursts::kChipsPerTile);
    EXPECT_LE(chips, 10 * ClearBursts::kChipsPerTile);
    // Red (3) tints them all: red above green and blue in every chip.
    for (int i = 0; i < chips; ++i) {
        const glm::vec4 c = bursts.Chips()->PieceColor(i);
        EXPECT_GT(c.r, c.g + 0.2f);
        EXPECT_GT(c.r, c.b + 0.2f);
    }
    ASSERT_TRUE(harness.Screenshot(std::string(HEX_BINARY_DIR) + "/runtime_clear_burst.png"));
    // Every tile has gone after 0.61 s; the last chips fall and fade within a second more.
    harness.StepSeconds(1.4);
    EXPECT_FALSE(bursts.Chips()->IsAlive());
    EXPECT_FALSE(bursts.Sparks()->IsAlive());
    EXPECT_FALSE(bursts.Flashes()->IsAlive());
}

TEST_F(ClearBurstsTest, TheWinShowersSparksAndEveryTileBreaksIntoFewerChips) {
    bool done = false;
    level->Model().Progress().gameWin = true;
    level->PlayWinAnim([&] { done = true; });
    harness.StepSeconds(1.4);
    ClearBursts& bursts = ClearBursts::Of(level->GetNode());
    EXPECT_GE(bursts.Sparks()->AliveCount(), 100);
    const int chips = bursts.Chips()->AliveCount();
    EXPECT_GT(chips, 0);
    EXPECT_LE(chips, 18 * ClearBursts::kChipsPerTileAtWin);
    ASSERT_TRUE(harness.Screenshot(std::string(HEX_BINARY_DIR) + "/runtime_win_burst.png"));
    harness.StepSeconds(0.9);
    EXPECT_TRUE(done);  // 1.2 s after the heaps broke
}

}  // namespace
}  // namespace hex::test
