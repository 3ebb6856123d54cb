// The roll animation of a played step and the selector row's slide-in, on the virtual clock.

#include <cmath>

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "engine/tween/TweenMgr.h"
#include "runtime/HexItem.h"

namespace hex::test {
namespace {

constexpr double kFrame = LevelFixture::kStep;
constexpr double kMoveSlack = kFrame + 1e-6;  // one frame: tweens advance by whole frames

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::length(a - b) <= eps;
}

class MoveTest : public LevelFixture {};

// A run of 4 tiles onto a heap of 2: the run leaves after 0.08 s, tile k (the former top first)
// starts 0.05 k s later and lands 0.4 s after its start at height (2 + k) x 0.1 + 0.05; the
// source's label changes when the run leaves, the destination's when the last tile lands, and the
// model lands the step only then.
TEST_F(MoveTest, RunOfFourRollsOntoHeapOfTwoOnTime) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(1, 1)},
               {Heap(0, 0, "[1,2,2,2,2]"), Heap(0, 1, "[2,2]")}),
         false);
    HexHeap* from = HeapAt(0, 0);
    HexHeap* to = HeapAt(0, 1);
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->LabelText(), "4");
    EXPECT_EQ(to->LabelText(), "2");
    struct Track {
        NodeHandle node;
        glm::vec3 startWorld;
        double moved = -1, landed = -1;
    };
    std::vector<Track> tiles;
    for (int k = 0; k < 4; ++k) {
        Node& n = from->Items()[static_cast<std::size_t>(4 - k)]->GetNode();
        tiles.push_back({n.Handle(), n.Position()});
    }

    const double t0 = harness.Now();
    level->QueryAll();
    ASSERT_TRUE(level->IsPresentingStep());
    ASSERT_EQ(level->Model().PlayedSteps().size(), 1u);
    EXPECT_EQ(level->Model().PlayedSteps()[0].from(), (Vector2Int{0, 0}));

    double sourceLabelChanged = -1, destinationLabelChanged = -1, stepLanded = -1;
    while (harness.Now() - t0 < 1.0) {
        harness.StepFrames(1);
        const double t = harness.Now() - t0;
        for (int k = 0; k < 4; ++k) {
            Track& tr = tiles[static_cast<std::size_t>(k)];
            Node* n = tr.node.Get();
            ASSERT_NE(n, nullptr);
            if (tr.moved < 0 && !Near(n->Position(), tr.startWorld)) tr.moved = t;
            const glm::vec3 landing{0.0f, 0.2f + 0.1f * static_cast<float>(k) + 0.05f, 0.0f};
            if (tr.landed < 0 && n->Parent() == &to->GetNode() && Near(n->LocalPosition(), landing))
                tr.landed = t;
        }
        if (sourceLabelChanged < 0 && from->LabelText() != "4") sourceLabelChanged = t;
        if (destinationLabelChanged < 0 && to->LabelText() != "2") destinationLabelChanged = t;
        if (stepLanded < 0 && !level->IsPresentingStep()) stepLanded = t;
    }
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const double start = 0.08 + 0.05 * k;
        EXPECT_NEAR(tiles[static_cast<std::size_t>(k)].moved, start, kMoveSlack);
        EXPECT_NEAR(tiles[static_cast<std::size_t>(k)].landed, start + 0.4, kMoveSlack);
    }
    EXPECT_NEAR(sourceLabelChanged, 0.08, kMoveSlack);
    EXPECT_EQ(from->LabelText(), "1");
    // The destination's label changes when its last tile lands, not before; the model lands the
    // step in the next frame.
    EXPECT_NEAR(destinationLabelChanged, 0.08 + 0.15 + 0.4, kMoveSlack);
    EXPECT_GE(destinationLabelChanged, tiles[3].landed);
    EXPECT_EQ(to->LabelText(), "6");
    EXPECT_GT(stepLanded, destinationLabelChanged);
    EXPECT_LE(stepLanded, destinationLabelChanged + kMoveSlack);
    // The destination's list holds 6 tiles, the run at heights 0.25 .. 0.55 in landing order.
    ASSERT_EQ(to->GetHexItemCounts(), 6);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(to->Items()[static_cast<std::size_t>(2 + k)]->GetNode().Handle(),
                  tiles[static_cast<std::size_t>(k)].node);
    EXPECT_EQ(level->Model().GetHexHeap(0, 1)->values, (std::vector<int>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(from->GetHexItemCounts(), 1);
    // Each tile ends as it began: half a turn at once and half a turn along the arc.
    for (const Track& tr : tiles) {
        const glm::quat q = tr.node.Get()->LocalRotation();
        EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-4f);
    }
}

// A whole heap that moves leaves the board right after its tiles start, before they land.
TEST_F(MoveTest, EmptiedSourceGoesWhileItsTilesAreInTheAir) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(1, 1)},
               {Heap(0, 0, "[2,2,2,2]"), Heap(0, 1, "[3,2]")}),
         false);
    const NodeHandle source = HeapAt(0, 0)->GetNode().Handle();
    const NodeHandle target = HeapAt(0, 1)->GetNode().Handle();
    level->QueryAll();
    ASSERT_TRUE(level->IsPresentingStep());
    const StepInfo step = level->Model().PlayedSteps().at(0);
    const NodeHandle mover = step.from() == Vector2Int{0, 0} ? source : target;
    const int movedTiles = step.from() == Vector2Int{0, 0} ? 4 : 1;
    // Off the registry at once (the model removed it), the object still rolling its run out.
    EXPECT_EQ(HeapAt(step.fromX, step.fromY) == nullptr, movedTiles == 4);
    harness.StepSeconds(0.1);
    if (movedTiles == 4) {
        EXPECT_FALSE(mover.IsAlive());
    }
    EXPECT_TRUE(level->IsPresentingStep());
    ASSERT_TRUE(StepUntil([&] { return !level->IsPresentingStep(); }));
    EXPECT_EQ(static_cast<int>(level->HeapCount()), movedTiles == 4 ? 1 : 2);
}

// Moving to a cell two apart, or to the cell itself, is an error with the game's message.
TEST(RollDirTest, NeighboursGiveTheirDirectionOthersAreErrors) {
    struct Case {
        Vector2Int to;
        RollDir dir;
    } cases[] = {{{-1, 0}, RollDir::Up},        {{-1, 1}, RollDir::Right_Up},
                 {{0, 1}, RollDir::Right_Down}, {{1, 0}, RollDir::Down},
                 {{1, -1}, RollDir::Left_Down}, {{0, -1}, RollDir::Left_Up}};
    for (const Case& c : cases) EXPECT_EQ(HexLevel::CalculateRollDir({0, 0}, c.to), c.dir);
    try {
        HexLevel::CalculateRollDir({2, 3}, {4, 3});
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "===> from:<2,3>,  to:<4,3> 索引错误");
    }
    EXPECT_THROW(HexLevel::CalculateRollDir({1, 1}, {1, 1}), GameError);
    glm::vec3 axis;
    float angle;
    try {
        RollDirExt::GetRollAxis(RollDir::Max, axis, angle);
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "===>GetRollAxis Error!");
    }
}

// A tile rolling onto a lower stack arcs 0.5 above its start; onto a taller one 0.8 above its
// landing height. The arc's middle point is the curve at t = 0.5.
TEST_F(MoveTest, RollArcClearsTheTallerStack) {
    Node* tile = harness.GetScene().CreateNode("tile");
    struct Case {
        float srcY, dstY, peak;
    } cases[] = {{0.45f, 0.25f, 0.45f + 0.5f}, {0.05f, 0.65f, 0.65f + 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.srcY);
        tile->SetLocalPosition({0.75f, c.srcY, 0.0f});
        tile->SetLocalRotation(glm::quat(1, 0, 0, 0));
        HexLevel::Roll(0.0f, *tile, RollDir::Left_Up, {0.0f, c.dstY, 0.0f});
        harness.StepSeconds(0.2);
        const float expected =
            (c.srcY + 6.0f * c.peak + c.dstY) / 8.0f;  // Bezier(0.5) with p1 = p2
        EXPECT_NEAR(tile->LocalPosition().y, expected, 1e-4f);
        EXPECT_NEAR(tile->LocalPosition().x, 0.375f, 1e-4f);
        harness.StepSeconds(0.3);
        EXPECT_TRUE(Near(tile->LocalPosition(), {0.0f, c.dstY, 0.0f}));
    }
}

// The three heaps of a new row start sliding 0.2 s apart, each from the slide-in point to its
// resting place in 0.2 s, then pulse to 1.1 and back.
TEST_F(MoveTest, SelectorRowSlidesInOneHeapAfterAnother) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0)}, {},
               R"({"score": 1000, "frozen": 0, "board": 0})", "[[1,1,2],[3],[4,4]]"),
         false);
    level->InitSelectors();
    HexHeap* heaps[3] = {level->GetSelectorHexHeap(0), level->GetSelectorHexHeap(1),
                         level->GetSelectorHexHeap(2)};
    for (HexHeap* h : heaps) ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Near(heaps[0]->GetNode().Position(), host->selectorFrom));
    EXPECT_TRUE(Near(heaps[1]->GetNode().Position(), glm::vec3(1000.0f)));  // parked until its turn
    harness.StepSeconds(0.2);
    EXPECT_TRUE(Near(heaps[0]->GetNode().Position(), host->selectorPositions[0]));
    // Heap 1 has just left the slide-in point; heap 2 waits out of sight.
    EXPECT_LT(glm::length(heaps[1]->GetNode().Position() - host->selectorFrom),
              0.2f * glm::length(host->selectorPositions[1] - host->selectorFrom));
    EXPECT_TRUE(Near(heaps[2]->GetNode().Position(), glm::vec3(1000.0f)));
    harness.StepSeconds(0.1);
    EXPECT_NEAR(heaps[0]->GetNode().LocalScale().x, 1.1f, 1e-4f);
    harness.StepSeconds(0.3);
    EXPECT_TRUE(Near(heaps[1]->GetNode().Position(), host->selectorPositions[1]));
    EXPECT_TRUE(Near(heaps[2]->GetNode().Position(), host->selectorPositions[2]));
    EXPECT_NEAR(heaps[0]->GetNode().LocalScale().x, 1.0f, 1e-4f);
    // Selector heaps are pickable and drawn over the board.
    EXPECT_EQ(heaps[2]->GetNode().Layer(), Layers::NameToLayer("Selectable"));
    EXPECT_TRUE(heaps[2]->PickCollider()->Enabled());
    EXPECT_EQ(heaps[2]->Items()[0]->RenderQueue(), HexItem::kSelectorRenderQueue);
}

}  // namespace
}  // namespace hex::test
