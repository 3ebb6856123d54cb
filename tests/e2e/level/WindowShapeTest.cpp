// A level in windows of every shape: the board and the selector row are drawn whole and right
// side up inside the portrait play area, the interface canvas covers exactly that area, and the
// bands beside it are painted; a drop made by a drag still lands.

#include <string>

#include <gtest/gtest.h>

#include "ScriptedPlayer.h"
#include "board/HexAlg.h"
#include "engine/gfx/PlayArea.h"
#include "engine/ui/Canvas.h"
#include "runtime/HexGround.h"
#include "tests/support/RenderHarness.h"

namespace hex::e2e {
namespace {

struct Shape {
    int w, h;
};

class WindowShape : public ::testing::TestWithParam<Shape> {};

TEST_P(WindowShape, LevelFitsThePlayAreaRightSideUp) {
    const Shape shape = GetParam();
    HexAlg::Reset();
    std::unique_ptr<LevelHostScene> host;
    testing::RenderHarness harness(shape.w, shape.h, 1.0 / 60.0,
                                   testing::RenderHarness::Output::PlayArea);
    ASSERT_TRUE(harness.Ok());
    LevelHostOptions o;
    o.level = 2;
    o.seed = 4;
    o.dataDir = HEX_FIXTURES_DIR;
    host = std::make_unique<LevelHostScene>(harness.Loop(), harness.Assets(), o);
    std::string error;
    ASSERT_TRUE(host->Start(error)) << error;
    ScriptedPlayer player(harness, *host);
    ASSERT_TRUE(player.WaitReady());
    ASSERT_TRUE(player.WaitSettled());

    const GfxRect area = harness.Area()->Area();
    const float aspect = static_cast<float>(area.w) / static_cast<float>(area.h);
    EXPECT_GE(aspect, 9.0f / 19.5f - 0.01f);
    EXPECT_LE(aspect, 0.75f + 0.01f);
    EXPECT_TRUE(area.w == shape.w || area.h == shape.h) << "the area fills one direction";
    EXPECT_EQ(area.x, (shape.w - area.w) / 2);
    EXPECT_EQ(area.y, (shape.h - area.h) / 2);

    // Every cell, with its hexagon's reach, is inside the area (and so inside the window).
    HexLevel* level = host->Level();
    auto inside = [&](glm::vec3 world) {
        const glm::vec2 p = player.Screen(world);
        return p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(area.w) &&
               p.y <= static_cast<float>(area.h);
    };
    int cells = 0;
    level->ForEachGround([&](HexGround& ground) {
        const glm::vec3 c = ground.GetNode().Position();
        for (const glm::vec3 d : {glm::vec3(0.5f, 0, 0), glm::vec3(-0.5f, 0, 0),
                                  glm::vec3(0, 0, 0.4330127f), glm::vec3(0, 0, -0.4330127f)})
            EXPECT_TRUE(inside(c + d)) << "cell at " << c.x << "," << c.z;
        ++cells;
    });
    EXPECT_GT(cells, 10);
    // Right side up and not mirrored: a later column is further right, a later row further
    // down the screen.
    const glm::vec2 origin = player.CellScreen({0, 0});
    EXPECT_GT(player.CellScreen({0, 2}).x, origin.x);
    EXPECT_GT(player.CellScreen({2, 0}).y, origin.y);
    for (int slot = 0; slot < 3; ++slot) {
        const glm::vec2 heap = player.HeapScreen(slot);
        if (heap.x < 0.0f) continue;
        EXPECT_TRUE(heap.x > 0.0f && heap.x < static_cast<float>(area.w) && heap.y > 0.0f &&
                    heap.y < static_cast<float>(area.h))
            << "selector slot " << slot;
    }

    // An interface canvas lays itself out on the play area: 720 units across its width, its
    // corners on the area's.
    Node* ui = harness.GetScene().CreateNode("ShapeCanvas");
    Canvas* canvas = ui->AddComponent<Canvas>();
    harness.StepFrames(1);
    EXPECT_NEAR(canvas->Scale() * Canvas::kReferenceWidth, static_cast<float>(area.w), 0.5f);
    EXPECT_NEAR(canvas->Scale() * canvas->CanvasSize().y, static_cast<float>(area.h), 0.5f);
    const glm::vec2 half = canvas->CanvasSize() / 2.0f;
    const glm::vec2 topLeft = canvas->CanvasToScreen({-half.x, half.y});
    const glm::vec2 bottomRight = canvas->CanvasToScreen({half.x, -half.y});
    EXPECT_NEAR(topLeft.x, 0.0f, 0.5f);
    EXPECT_NEAR(topLeft.y, 0.0f, 0.5f);
    EXPECT_NEAR(bottomRight.x, static_cast<float>(area.w), 0.5f);
    EXPECT_NEAR(bottomRight.y, static_cast<float>(area.h), 0.5f);
    ui->Destroy();

    // The bands beside or above the area are painted, not the board's background.
    const Bitmap& frame = harness.LastFrame();
    ASSERT_EQ(frame.width, shape.w);
    if (area.x > 0) {
        EXPECT_FALSE(frame.At(area.x - 1, shape.h / 2) == frame.At(area.x + 1, shape.h / 2));
    }
    // A drop by a finger lands on the board whatever the shape.
    EXPECT_TRUE(player.PlayOneDrop());
}

// An output whose size the test changes, as a window resized by the player.
class ResizableOutput final : public GfxDevice {
public:
    glm::ivec2 size{540, 960};
    glm::ivec2 OutputSize() const override { return size; }
    TextureId CreateTexture(const Bitmap&, bool) override { return ++mNext; }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId) const override { return {1, 1}; }
    void Clear(Rgba8) override {}
    void SetClip(const GfxRect*) override {}
    void DrawTriangles(TextureId, std::span<const GfxVertex>, std::span<const int>,
                       BlendMode) override {}
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}

private:
    TextureId mNext = 0;
};

// The window is resized in the middle of a level, through every shape and back: after each
// resize the board is inside the view and the selector heaps sit in their slots of the new shape.
TEST(WindowShapeResize, RunningLevelFollowsEveryResize) {
    HexAlg::Reset();
    ResizableOutput output;
    PlayAreaDevice area(output);
    GfxDevice* previous = GfxDevice::SetCurrent(&area);
    {
        std::unique_ptr<LevelHostScene> host;
        testing::Harness harness(1.0 / 60.0);
        LevelHostOptions o;
        o.level = 2;
        o.seed = 4;
        o.dataDir = HEX_FIXTURES_DIR;
        host = std::make_unique<LevelHostScene>(harness.Loop(), harness.Assets(), o);
        std::string error;
        ASSERT_TRUE(host->Start(error)) << error;
        ScriptedPlayer player(harness, *host);
        ASSERT_TRUE(player.WaitReady());
        ASSERT_TRUE(player.WaitSettled());
        for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 800),
                                      glm::ivec2(400, 1000), glm::ivec2(1920, 1080),
                                      glm::ivec2(540, 960)}) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
            output.size = size;
            harness.StepFrames(2);
            const glm::vec2 a(area.OutputSize());
            host->Level()->ForEachGround([&](HexGround& ground) {
                const glm::vec2 p = player.Screen(ground.GetNode().Position());
                EXPECT_TRUE(p.x > 0 && p.y > 0 && p.x < a.x && p.y < a.y) << p.x << "," << p.y;
            });
            const auto slots = host->GetSelectorWorldPositions();
            for (int slot = 0; slot < 3; ++slot) {
                const HexHeap* heap = host->Level()->GetSelectorHexHeap(slot);
                if (!heap) continue;
                EXPECT_LT(glm::length(heap->GetNode().Position() -
                                      slots[static_cast<std::size_t>(slot)]), 1e-3f)
                    << "slot " << slot;
            }
        }
        EXPECT_TRUE(player.PlayOneDrop());
    }
    GfxDevice::SetCurrent(previous);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShape,
                         ::testing::Values(Shape{540, 960}, Shape{1080, 1920}, Shape{1280, 720},
                                           Shape{1024, 576}, Shape{1920, 1080}, Shape{800, 800},
                                           Shape{400, 1000}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace hex::e2e
