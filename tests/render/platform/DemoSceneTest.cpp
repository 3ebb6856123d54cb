#include "app/demo/DemoScene.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderPass3D.h"
#include "engine/scene/Node.h"
#include "tests/support/RenderHarness.h"

namespace hex {
namespace {

bool Near(Rgba8 a, Rgba8 b, int tolerance) {
    auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// Screen pixel of a canvas point given from the canvas's bottom-left corner (the canvas is 720
// units wide, scaled to the output width).
glm::ivec2 CanvasPixel(glm::vec2 fromBottomLeft, glm::ivec2 output) {
    const float scale = static_cast<float>(output.x) / 720.0f;
    return {static_cast<int>(fromBottomLeft.x * scale),
            static_cast<int>(static_cast<float>(output.y) - fromBottomLeft.y * scale)};
}

// The demo scene drawn headless in software, checked at points whose content is known, on a
// harness stepping 0.1 s frames so the dialog timing is exact.
class DemoSceneRender : public ::testing::Test {
protected:
    DemoSceneRender() : harness(540, 960, 0.1) {}
    void SetUp() override {
        ASSERT_TRUE(harness.Ok());
        scene = std::make_unique<DemoScene>(harness.Loop());
    }
    void TearDown() override { scene.reset(); }

    // The top centre of a heap's top tile, where its top face shows.
    glm::ivec2 TopFacePixel(const DemoBoard::Heap& heap) const {
        DemoBoard& board = scene->Board();
        const glm::vec3 top = board.CellWorldPosition(heap.row, heap.column) +
                              glm::vec3(0.0f, 0.1f * static_cast<float>(heap.values.size()), 0.0f);
        const glm::vec3 s = board.camera->WorldToScreenPoint(top);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    testing::RenderHarness harness;
    std::unique_ptr<DemoScene> scene;
};

TEST_F(DemoSceneRender, TopFacesShowTheirTileColour) {
    harness.StepFrames(1);
    DemoBoard& board = scene->Board();
    ASSERT_EQ(board.cellCount, 61);
    ASSERT_EQ(board.tileCount, 600);
    const auto colors = DemoScene::TileColors();
    // The heap nearest the camera (lowest on screen) has nothing in front of its top face.
    int front = -1;
    int matches = 0, candidates = 0;
    for (int i = 0; i < static_cast<int>(board.heaps.size()); ++i) {
        const DemoBoard::Heap& heap = board.heaps[static_cast<std::size_t>(i)];
        if (heap.values.empty() || i == board.flightFrom || i == board.flightTo ||
            i == board.labelHeap)
            continue;
        const glm::ivec2 p = TopFacePixel(heap);
        const Rgba8 want = ToRgba8(colors[static_cast<std::size_t>(heap.values.back() - 1)]);
        ++candidates;
        matches += Near(harness.PixelAt(p.x, p.y), want, 8) ? 1 : 0;
        if (front < 0 || p.y > TopFacePixel(board.heaps[static_cast<std::size_t>(front)]).y)
            front = i;
    }
    ASSERT_GE(front, 0);
    const DemoBoard::Heap& heap = board.heaps[static_cast<std::size_t>(front)];
    const glm::ivec2 p = TopFacePixel(heap);
    const Rgba8 want = ToRgba8(colors[static_cast<std::size_t>(heap.values.back() - 1)]);
    const Rgba8 got = harness.PixelAt(p.x, p.y);
    EXPECT_TRUE(Near(got, want, 8)) << "front heap at " << p.x << "," << p.y << " shows "
                                    << int(got.r) << "," << int(got.g) << "," << int(got.b);
    // Most top faces are in plain view; taller heaps in front hide some.
    EXPECT_GT(matches, candidates / 2) << matches << " of " << candidates;
}

TEST_F(DemoSceneRender, CoveredTopFacesAreNotDrawn) {
    harness.StepFrames(1);
    const DemoBoard& board = scene->Board();
    const RenderPass3D::Stats& stats = board.camera->Pass().LastStats();
    // Every tile but the top one of each heap has a tile on it; the flying tile stands on
    // nothing.
    int covered = 0;
    for (const DemoBoard::Heap& heap : board.heaps)
        covered += std::max(0, static_cast<int>(heap.values.size()) - 1);
    EXPECT_EQ(stats.topFacesSkipped, covered);
    EXPECT_GT(stats.triangles, 0);
}

TEST_F(DemoSceneRender, ChineseTitleHasInk) {
    harness.StepFrames(1);
    // The title banner is centred 104 units below the top edge; its text is white on orange.
    const glm::ivec2 output{540, 960};
    const glm::ivec2 centre = CanvasPixel({360.0f, 1280.0f - 104.0f}, output);
    int white = 0, orange = 0;
    for (int y = centre.y - 30; y <= centre.y + 30; ++y)
        for (int x = centre.x - 120; x <= centre.x + 120; ++x) {
            const Rgba8 c = harness.PixelAt(x, y);
            white += (c.r > 235 && c.g > 235 && c.b > 235) ? 1 : 0;
            orange += (c.r > 230 && c.g > 140 && c.g < 200 && c.b < 90) ? 1 : 0;
        }
    EXPECT_GT(white, 400);
    EXPECT_GT(orange, 2000);
}

TEST_F(DemoSceneRender, DialogReachesScaleOneAfterPointThreeSeconds) {
    Node& dialog = *scene->Interface().dialog;
    // A point 3 units inside the middle of the panel's top edge, on its orange rim once the
    // panel is full size; the opening scale starts from the centre, so a smaller panel misses it.
    const glm::vec2 edge =
        DemoInterface::kDialogCenter + glm::vec2(0.0f, DemoInterface::kDialogSize.y * 0.5f - 3.0f);
    const glm::ivec2 p = CanvasPixel(edge, {540, 960});
    auto onRim = [&] {
        const Rgba8 c = harness.PixelAt(p.x, p.y);
        return c.r > 200 && c.g > 130 && c.g < 210 && c.b < 120;
    };
    harness.StepSeconds(0.1);
    EXPECT_LT(dialog.LocalScale().x, 1.0f);
    EXPECT_FALSE(onRim());
    harness.StepSeconds(0.1);
    EXPECT_GT(dialog.LocalScale().x, 1.0f) << "OutBack overshoots before it settles";
    harness.StepSeconds(0.1);
    EXPECT_EQ(dialog.LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(onRim());
    harness.StepSeconds(0.5);
    EXPECT_EQ(dialog.LocalScale(), glm::vec3(1.0f));
}

// The same scene through the accelerated offscreen path.
TEST(DemoSceneOffscreen, RendersTheSameScene) {
    Bitmap software;
    {
        testing::RenderHarness reference(540, 960, 0.1);
        ASSERT_TRUE(reference.Ok());
        DemoScene scene(reference.Loop());
        reference.StepSeconds(0.3);
        software = reference.LastFrame();
    }
    testing::RenderHarness harness(540, 960, 0.1, testing::RenderHarness::Output::Offscreen);
    if (!harness.Ok()) GTEST_SKIP() << "SDL's offscreen accelerated path is not available here";
    DemoScene scene(harness.Loop());
    harness.StepSeconds(0.3);
    // One drawing code both ways: the pictures differ only along edges (rasterisation and
    // filtering details), not in what is where.
    const Bitmap& accelerated = harness.LastFrame();
    ASSERT_EQ(accelerated.rgba.size(), software.rgba.size());
    int differing = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            differing += Near(accelerated.At(x, y), software.At(x, y), 24) ? 0 : 1;
    EXPECT_LT(differing, 540 * 960 / 50) << differing << " pixels differ";
    EXPECT_TRUE(harness.Device().IsAccelerated());
    // Same checks as in software, at the coarsest: the front heap's top face colour and ink in
    // the title.
    DemoBoard& board = scene.Board();
    int front = -1;
    float frontY = -1.0f;
    for (int i = 0; i < static_cast<int>(board.heaps.size()); ++i) {
        const DemoBoard::Heap& heap = board.heaps[static_cast<std::size_t>(i)];
        if (heap.values.empty() || i == board.flightTo || i == board.labelHeap) continue;
        const glm::vec3 s = board.camera->WorldToScreenPoint(
            board.CellWorldPosition(heap.row, heap.column) +
            glm::vec3(0.0f, 0.1f * static_cast<float>(heap.values.size()), 0.0f));
        if (s.y > frontY) {
            frontY = s.y;
            front = i;
        }
    }
    ASSERT_GE(front, 0);
    const DemoBoard::Heap& heap = board.heaps[static_cast<std::size_t>(front)];
    const glm::vec3 s = board.camera->WorldToScreenPoint(
        board.CellWorldPosition(heap.row, heap.column) +
        glm::vec3(0.0f, 0.1f * static_cast<float>(heap.values.size()), 0.0f));
    const Rgba8 want =
        ToRgba8(DemoScene::TileColors()[static_cast<std::size_t>(heap.values.back() - 1)]);
    EXPECT_TRUE(Near(harness.PixelAt(static_cast<int>(s.x), static_cast<int>(s.y)), want, 8));
    const glm::ivec2 title = CanvasPixel({360.0f, 1280.0f - 104.0f}, {540, 960});
    int white = 0;
    for (int y = title.y - 30; y <= title.y + 30; ++y)
        for (int x = title.x - 120; x <= title.x + 120; ++x) {
            const Rgba8 c = harness.PixelAt(x, y);
            white += (c.r > 235 && c.g > 235 && c.b > 235) ? 1 : 0;
        }
    EXPECT_GT(white, 400);
}

}  // namespace
}  // namespace hex
