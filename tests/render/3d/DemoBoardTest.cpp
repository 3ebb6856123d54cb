#include <gtest/gtest.h>

#include <array>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "FakeFont.h"
#include "RasterDevice.h"
#include "board/HexItemTypeExt.h"
#include "engine/render/Camera.h"
#include "app/demo/DemoBoard.h"
#include "engine/render/Lighting.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Node.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

std::array<glm::vec4, 8> GameColors() {
    std::array<glm::vec4, 8> colors;
    for (int v = 1; v <= 8; ++v) {
        const Color c = HexItemTypeExt::GetColor(v);
        colors[static_cast<std::size_t>(v - 1)] = {c.r, c.g, c.b, c.a};
    }
    return colors;
}

class DemoBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDevice = GfxDevice::SetCurrent(&device);
        previousFont = FontBackend::SetCurrent(&font);
        options.tileColors = GameColors();
        options.screenSize = {720, 1280};
    }
    void TearDown() override {
        GfxDevice::SetCurrent(previousDevice);
        FontBackend::SetCurrent(previousFont);
    }
    DemoBoard Build() { return DemoBoard::Build(*h.GetScene().CreateNode("root"), options); }

    testing::Harness h{0.1};
    testing::RasterDevice device{360, 640};
    testing::FakeFont font;
    GfxDevice* previousDevice = nullptr;
    FontBackend* previousFont = nullptr;
    DemoBoardOptions options;
};

TEST_F(DemoBoardTest, BuildsSixtyOneCellsAndSixHundredTilesOfAllColours) {
    const DemoBoard b = Build();
    EXPECT_EQ(b.cellCount, 61);
    EXPECT_EQ(b.tileCount, 600);
    ASSERT_EQ(b.heaps.size(), 61u);
    int tiles = 0;
    std::set<int> colours;
    for (const DemoBoard::Heap& heap : b.heaps) {
        EXPECT_EQ(heap.tiles.size(), heap.values.size());
        tiles += static_cast<int>(heap.tiles.size());
        colours.insert(heap.values.begin(), heap.values.end());
        for (std::size_t i = 0; i < heap.tiles.size(); ++i)
            EXPECT_NEAR(heap.tiles[i]->LocalPosition().y, 0.1f * static_cast<float>(i) + 0.05f,
                        1e-6f);
        EXPECT_NEAR(heap.node->LocalPosition().x, 0.75f * static_cast<float>(heap.column), 1e-6f);
        EXPECT_NEAR(heap.node->LocalPosition().z,
                    -0.8660254f * static_cast<float>(heap.row) -
                        0.4330127f * static_cast<float>(heap.column),
                    1e-5f);
    }
    EXPECT_EQ(tiles + 1, 600);
    EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // The label shows the top run of its heap.
    const DemoBoard::Heap& labelled = b.heaps[static_cast<std::size_t>(b.labelHeap)];
    int run = 1;
    while (run < static_cast<int>(labelled.values.size()) &&
           labelled.values[labelled.values.size() - 1 - static_cast<std::size_t>(run)] ==
               labelled.values.back())
        ++run;
    EXPECT_EQ(b.countLabel->Text(), std::to_string(run));

    // The same seed builds the same board; another seed another one.
    const DemoBoard again = Build();
    bool same = true;
    for (std::size_t i = 0; i < b.heaps.size(); ++i)
        same = same && b.heaps[i].values == again.heaps[i].values;
    EXPECT_TRUE(same);
    options.seed = 99;
    const DemoBoard other = Build();
    bool differs = false;
    for (std::size_t i = 0; i < b.heaps.size(); ++i)
        differs = differs || b.heaps[i].values != other.heaps[i].values;
    EXPECT_TRUE(differs);
}

// The game's camera for a board 6 wide on a 9:16 screen: size 4.5 + 3 * 0.8 = 6.9, the focus
// 0.825 towards -z from the centre, 57.6 degrees down, 17 back.
TEST_F(DemoBoardTest, TheCameraIsPlacedAsTheGamePlacesIt) {
    const DemoBoard b = Build();
    EXPECT_NEAR(b.camera->orthographicSize, 6.9f, 1e-4f);
    EXPECT_TRUE(b.camera->IsMain());
    const glm::vec3 forward = b.camera->Forward();
    EXPECT_NEAR(forward.y, -std::sin(glm::radians(57.6f)), 1e-5f);
    EXPECT_NEAR(forward.z, std::cos(glm::radians(57.6f)), 1e-5f);
    const glm::vec3 focus = b.camera->GetNode().Position() + forward * 17.0f;
    EXPECT_NEAR(glm::distance(focus, glm::vec3(0, 0, -0.825f)), 0.0f, 1e-4f);
    options.screenSize = {450, 1000};  // a narrower phone
    const DemoBoard narrow = Build();
    EXPECT_NEAR(narrow.camera->orthographicSize, 8.2f, 1e-4f);
}

TEST_F(DemoBoardTest, TheFlyingTileArcsOverTheSharedEdge) {
    DemoBoard b = Build();
    const DemoBoard::Heap& from = b.heaps[static_cast<std::size_t>(b.flightFrom)];
    const DemoBoard::Heap& to = b.heaps[static_cast<std::size_t>(b.flightTo)];
    const float fromTop = 0.1f * static_cast<float>(from.values.size()) + 0.05f;
    b.SetFlightProgress(0.0f);
    EXPECT_NEAR(
        glm::distance(b.flyingTile->Position(), from.node->Position() + glm::vec3(0, fromTop, 0)),
        0.0f, 1e-4f);
    b.SetFlightProgress(1.0f);
    EXPECT_NEAR(
        glm::distance(b.flyingTile->Position(),
                      to.node->Position() +
                          glm::vec3(0, 0.1f * static_cast<float>(to.values.size()) + 0.05f, 0)),
        0.0f, 1e-4f);
    b.SetFlightProgress(0.5f);
    const glm::vec3 mid = b.flyingTile->Position();
    // The arc's control point is 0.5 over the start (the destination is lower): at t = 0.5 the
    // curve is 1/8 start + 3/4 control + 1/8 end.
    const float toTop = 0.1f * static_cast<float>(to.values.size()) + 0.05f;
    ASSERT_LT(toTop, fromTop);
    EXPECT_NEAR(mid.y, 0.125f * fromTop + 0.75f * (fromTop + 0.5f) + 0.125f * toTop, 1e-4f);
    // Halfway: a quarter turn, standing on its edge.
    EXPECT_NEAR(std::fabs(b.flyingTile->Up().y), 0.0f, 1e-4f);
}

TEST_F(DemoBoardTest, DrawsWithCoveredTopsLeftOutAndTopsInTheirColour) {
    const DemoBoard b = Build();
    device.Clear({0, 0, 0, 255});
    b.camera->Render(device);
    const RenderPass3D::Stats& stats = b.camera->Pass().LastStats();
    // Every stacked tile but the top of each heap is covered; the tile in flight covers none.
    EXPECT_EQ(stats.topFacesSkipped, 599 - 61);
    EXPECT_EQ(stats.culled, 0);
    EXPECT_GT(stats.triangles, 0);

    // The front row is never hidden: the centre of each front heap's top face shows the tile's
    // colour as the light gives a face looking straight up, which is the colour itself.
    int checkedTops = 0;
    for (const DemoBoard::Heap& heap : b.heaps) {
        if (heap.row + heap.column != 4 && heap.row != 4) continue;
        const glm::vec3 top = heap.tiles.back()->Position() + glm::vec3(0, 0.05f, 0);
        const glm::vec3 s = b.camera->WorldToScreenPoint(top);
        const Rgba8 shown = device.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
        const glm::vec4 colour =
            options.tileColors[static_cast<std::size_t>(heap.values.back() - 1)];
        const Rgba8 lit = SceneLight::Current().Shade(colour, {0, 1, 0});
        EXPECT_LE(std::abs(int(shown.r) - int(lit.r)) + std::abs(int(shown.g) - int(lit.g)) +
                      std::abs(int(shown.b) - int(lit.b)),
                  3)
            << heap.row << "," << heap.column;
        const Rgba8 plain = ToRgba8(colour);
        EXPECT_LE(std::abs(int(lit.r) - int(plain.r)) + std::abs(int(lit.g) - int(plain.g)) +
                      std::abs(int(lit.b) - int(plain.b)),
                  6);
        ++checkedTops;
    }
    EXPECT_GE(checkedTops, 9);

    // The label is drawn from its own texture and has ink where it lies.
    bool textured = false;
    for (const auto& call : device.calls) textured = textured || call.texture != kNoTexture;
    EXPECT_TRUE(textured);
    EXPECT_EQ(b.countLabel->RasterCount(), 1);
}

}  // namespace
}  // namespace hex
