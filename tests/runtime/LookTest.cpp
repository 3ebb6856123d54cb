// The level drawn headless in software: a 61-cell board with stacked heaps of all eight colours,
// the obstacles and the background, checked at a few pixels and saved as a PNG to look at; and
// the light on the tiles, on both drawing paths.

#include <gtest/gtest.h>

#include <cmath>

#include "RuntimeTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/scene/Template.h"
#include "runtime/HexFrozen.h"
#include "runtime/HexItem.h"
#include "tests/support/RenderHarness.h"

namespace hex::test {
namespace {

class LookTest : public ::testing::Test {
protected:
    LookTest() : harness(540, 960, 1.0 / 60.0) {
        RegisterRuntimeTemplates();
        RegisterRuntimeAssets(harness.Assets());
    }

    testing::RenderHarness harness;
};

// The level's art as a player sees it. The top face of an uncovered tile shows its colour, the
// background is the warm amber of skin 0, and a count label has light ink on the top tile.
TEST_F(LookTest, BoardRendersWithItsLooks) {
    if (!harness.Ok()) GTEST_SKIP() << "no software device or font on this machine";
    Node* cameraNode = harness.GetScene().CreateNode("GameCamera");
    Camera* camera = cameraNode->AddComponent<Camera>();
    camera->clearColor = glm::vec4(0.1f, 0.12f, 0.2f, 1.0f);
    TestHost host(*cameraNode);
    Node* game = harness.GetScene().CreateNode("Game");
    HexLevel* level = game->AddComponent<HexLevel>();
    level->Init(host);

    std::vector<std::string> cells = HexagonCells(4);
    ASSERT_EQ(cells.size(), 61u);
    for (std::string& c : cells) {
        if (c == Cell(0, 6)) c = Cell(0, 6, 2, 0);   // a video cell
        if (c == Cell(1, 7)) c = Cell(1, 7, 3, 40);  // a score cell
        if (c == Cell(4, 2)) c = Cell(4, 2, 4, 3);   // three boards
    }
    std::vector<std::string> heaps;
    const char* stacks[] = {"[1,1,1,2,2]",     "[3,3,3,3]",   "[4,4,5,5,5,5]",   "[6,6,6]",
                            "[7,7,7,7,7,8,8]", "[8,8,2,2,2]", "[5,1,1,1,1,1,1]", "[2,3,4,5,6,7,8]"};
    const int spots[][2] = {{2, 4}, {3, 3}, {4, 4}, {3, 5}, {5, 3}, {6, 2}, {4, 6}, {5, 5}};
    for (int i = 0; i < 8; ++i) heaps.push_back(Heap(spots[i][0], spots[i][1], stacks[i]));
    heaps.push_back(Heap(2, 6, "[7,7,6]", 2));  // frozen
    host.texts.texts["levels/level1"] =
        Level(cells, heaps, R"({"score": 60, "frozen": 1, "board": 1})");
    std::string error;
    ASSERT_TRUE(level->LoadLevel(1, true, error)) << error;
    level->StartTask(level->AsyncInitBg());
    harness.StepFrames(3);
    level->DoInit();
    harness.StepFrames(20);
    ASSERT_TRUE(harness.Screenshot(std::string(HEX_BINARY_DIR) + "/runtime_look.png"));

    // The top of the red heap on (3, 3): its top tile's upper face beside the count label,
    // projected.
    HexHeap* red = level->GetHexHeap(3, 3);
    ASSERT_NE(red, nullptr);
    const glm::vec3 topFace =
        red->GetTopItem()->GetNode().Position() + glm::vec3(0.3f, 0.05f, 0.0f);
    const glm::vec3 screen = camera->WorldToScreenPoint(topFace);
    const Rgba8 px = harness.PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
    EXPECT_GT(px.r, 150) << int(px.r) << "," << int(px.g) << "," << int(px.b);
    EXPECT_LT(px.g, 90);
    EXPECT_LT(px.b, 90);
    // The background at the bottom of the screen is warm.
    const Rgba8 bg = harness.PixelAt(270, 950);
    EXPECT_GT(bg.r, bg.b + 20);
    EXPECT_GT(bg.r, 40);
    // Light ink of the label on the yellow/blue heap's top tile (blue 5 is dark).
    HexHeap* blue = level->GetHexHeap(4, 4);
    const glm::vec3 label = camera->WorldToScreenPoint(blue->TextNode()->Position());
    int light = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const Rgba8 p =
                harness.PixelAt(static_cast<int>(label.x) + dx, static_cast<int>(label.y) + dy);
            light += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(light, 5);
}

// Lit tiles on both drawing paths, measured on a tall heap alone on a small board: the top's rim
// is bright on the side facing the light and shaded on the other, the sides facing the camera
// are lit differently by the fixed light, a low tile of the heap is darker than a high one of
// the same colour, and the cell beside the heap's foot lies in its shadow.
void ExpectLitTiles(testing::RenderHarness::Output output) {
    testing::RenderHarness harness(540, 960, 1.0 / 60.0, output);
    if (!harness.Ok()) GTEST_SKIP() << "this drawing path is not available here";
    RegisterRuntimeTemplates();
    RegisterRuntimeAssets(harness.Assets());
    Node* cameraNode = harness.GetScene().CreateNode("GameCamera");
    Camera* camera = cameraNode->AddComponent<Camera>();
    TestHost host(*cameraNode);
    host.showNumbers = false;
    HexLevel* level = harness.GetScene().CreateNode("Game")->AddComponent<HexLevel>();
    level->Init(host);
    host.texts.texts["levels/level1"] =
        Level(HexagonCells(2), {Heap(2, 2, "[4,4,4,4,2,2,2,2,4,4,4,4,2,2,2,2]")});
    std::string error;
    ASSERT_TRUE(level->LoadLevel(1, true, error)) << error;
    level->DoInit();
    harness.StepFrames(5);

    auto luma = [&](const glm::vec3& world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        const Rgba8 c = harness.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
        return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    };
    HexHeap* heap = level->GetHexHeap(2, 2);
    ASSERT_NE(heap, nullptr);
    ASSERT_EQ(heap->GetHexItemCounts(), 16);
    const glm::vec3 top = heap->GetTopItem()->GetNode().Position() + glm::vec3(0.0f, 0.05f, 0.0f);
    // The rim: towards the light (left and far) and away from it.
    const double litRim = luma(top + glm::vec3(-0.3f, 0.0f, 0.2f));
    const double shadedRim = luma(top + glm::vec3(0.3f, 0.0f, -0.2f));
    EXPECT_GT(litRim - shadedRim, 40.0) << litRim << " vs " << shadedRim;
    // The two near sides of the top tile.
    const glm::vec3 side = heap->GetTopItem()->GetNode().Position();
    const double leftSide = luma(side + glm::vec3(-0.34f, 0.0f, -0.2f));
    const double rightSide = luma(side + glm::vec3(0.34f, 0.0f, -0.2f));
    EXPECT_GT(std::fabs(leftSide - rightSide), 15.0) << leftSide << " vs " << rightSide;
    // Yellow tiles 0 (fifteen tiles under the top) and 11 (four under), at their front faces.
    auto front = [&](int i) {
        return luma(heap->Items()[static_cast<std::size_t>(i)]->GetNode().Position() +
                    glm::vec3(0.0f, 0.0f, -0.4f));
    };
    EXPECT_LT(front(0), front(11) * 0.93) << front(0) << " vs " << front(11);
    // The neighbour's plate beside the heap's foot against the same place by an empty cell.
    const glm::vec3 step =
        level->GetHexGroundWorldPosition(2, 3) - level->GetHexGroundWorldPosition(2, 2);
    const double byHeap = luma(level->GetHexGroundWorldPosition(2, 2) + 0.6f * step);
    const double byNothing = luma(level->GetHexGroundWorldPosition(0, 2) + 0.6f * step);
    EXPECT_LT(byHeap, byNothing - 10.0) << byHeap << " vs " << byNothing;
}

// Ice sorts in depth with the heap it encases: on a frozen heap standing behind a taller heap it
// shows where the frozen heap is in view, and the taller heap in front hides it where it stands
// over it (the front heap's pixels there are the same with the ice taken away).
TEST_F(LookTest, IceStaysBehindATallerHeapInFront) {
    if (!harness.Ok()) GTEST_SKIP() << "no software device or font on this machine";
    Node* cameraNode = harness.GetScene().CreateNode("GameCamera");
    Camera* camera = cameraNode->AddComponent<Camera>();
    TestHost host(*cameraNode);
    host.showNumbers = false;
    HexLevel* level = harness.GetScene().CreateNode("Game")->AddComponent<HexLevel>();
    level->Init(host);
    host.texts.texts["levels/level1"] =
        Level(HexagonCells(2), {Heap(2, 2, "[5,5,5,5,5]", 2), Heap(3, 2, "[3,3,3,3,3,3,3,3,3]")});
    std::string error;
    ASSERT_TRUE(level->LoadLevel(1, true, error)) << error;
    level->DoInit();
    harness.StepFrames(5);
    HexHeap* back = level->GetHexHeap(2, 2);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isFrozen());
    HexFrozen* ice = back->GetNode().GetComponentInChildren<HexFrozen>(true);
    ASSERT_NE(ice, nullptr);
    const glm::vec3 foot = level->GetHexGroundWorldPosition(2, 2);
    auto pixel = [&](const glm::vec3& world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return harness.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The frozen heap's near side low down (hidden by the heap in front) and its top face (in
    // view above it).
    const std::vector<glm::vec3> hidden = {foot + glm::vec3(0.0f, 0.15f, -0.45f),
                                           foot + glm::vec3(-0.2f, 0.25f, -0.4f),
                                           foot + glm::vec3(0.2f, 0.05f, -0.45f)};
    const glm::vec3 shown = foot + glm::vec3(0.0f, 0.5f, 0.1f);
    std::vector<Rgba8> withIce;
    for (const glm::vec3& w : hidden) withIce.push_back(pixel(w));
    const Rgba8 iceTop = pixel(shown);
    ASSERT_TRUE(harness.Screenshot(std::string(HEX_BINARY_DIR) + "/runtime_ice_depth.png"));

    ice->GetNode().SetActive(false);
    harness.StepFrames(1);
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        const Rgba8 front = pixel(hidden[i]), before = withIce[i];
        // The point lies on the red heap in front...
        EXPECT_GT(front.r, front.b + 60) << i;
        // ...which the ice behind it does not change.
        EXPECT_LE(std::abs(front.r - before.r) + std::abs(front.g - before.g) +
                      std::abs(front.b - before.b),
                  6)
            << i << ": " << int(before.r) << "," << int(before.g) << "," << int(before.b)
            << " with the ice, " << int(front.r) << "," << int(front.g) << "," << int(front.b)
            << " without";
    }
    // Where the frozen heap is in view the ice shows, lighter than the bare blue tiles, and still
    // lets their colour through (bluer than it is red).
    const Rgba8 bare = pixel(shown);
    EXPECT_GT(iceTop.r + iceTop.g + iceTop.b, bare.r + bare.g + bare.b + 60);
    EXPECT_GT(iceTop.b, iceTop.r + 20);
}

TEST(LitTiles, Software) {
    ExpectLitTiles(testing::RenderHarness::Output::Software);
}

TEST(LitTiles, Accelerated) {
    ExpectLitTiles(testing::RenderHarness::Output::Offscreen);
}

}  // namespace
}  // namespace hex::test
