// Heaps and tiles on screen: building, labels, top-run operations, skins, faces, breaking, and
// the level's save when the app goes to the background.

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Collider.h"
#include "level/GameArchieveData.h"
#include "runtime/HexItem.h"
#include "services/events/EventMgr.h"

namespace hex::test {
namespace {

class HeapTest : public LevelFixture {};

// A heap is built bottom first: base objects at i x 0.1 + 0.05 carrying the colour, the skin
// visual below each, the pick collider sized to the stack, the label above the top tile showing
// the top run's count.
TEST_F(HeapTest, BuildsTilesColliderAndLabel) {
    Boot(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[1,1,2,2,2]")}), false);
    HexHeap* heap = HeapAt(0, 0);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->GetValues(), (std::vector<int>{1, 1, 2, 2, 2}));
    EXPECT_EQ(heap->GetTopBeginIndex(), 2);
    EXPECT_EQ(heap->GetTopCount(), 3);
    for (int i = 0; i < 5; ++i) {
        Node& base = heap->Items()[static_cast<std::size_t>(i)]->GetNode();
        EXPECT_EQ(base.Parent(), &heap->GetNode());
        EXPECT_NEAR(base.LocalPosition().y, 0.1f * static_cast<float>(i) + 0.05f, 1e-6f);
        ASSERT_GE(base.ChildCount(), 1u);
        EXPECT_EQ(base.GetChild(0)->GetChild(0)->LocalScale(), HexHeap::sHexItemScale);
    }
    EXPECT_EQ(heap->PickCollider()->size, glm::vec3(1.0f, 0.5f, 1.0f));
    EXPECT_NEAR(heap->PickCollider()->center.y, 0.25f, 1e-6f);
    EXPECT_FALSE(heap->PickCollider()->Enabled());
    EXPECT_EQ(heap->LabelText(), "3");
    EXPECT_NEAR(heap->TextNode()->LocalPosition().y, 0.55f, 1e-6f);
    EXPECT_EQ(heap->GetNode().Name(), "heap_0_0");
}

// AddHexItems appends a run in reverse; the top run comes off bottom first; an empty heap has no
// top run.
TEST_F(HeapTest, TopRunOperations) {
    Boot(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[3,4,4]"), Heap(0, 1, "[5]")}), false);
    HexHeap* a = HeapAt(0, 0);
    HexHeap* b = HeapAt(0, 1);
    std::vector<HexItem*> run = a->GetAndRemoveTopHexItems();
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(a->GetValues(), (std::vector<int>{3}));
    HexItem* first = run[0];
    b->AddHexItems(run);
    EXPECT_EQ(b->Items().back(), first);
    EXPECT_EQ(b->GetValues(), (std::vector<int>{5, 4, 4}));
    std::vector<HexItem*> rest = a->GetAndRemoveTopHexItems();
    EXPECT_EQ(a->GetHexItemCounts(), 0);
    EXPECT_EQ(a->GetTopItem(), nullptr);
    try {
        a->GetTopBeginIndex();
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "===> maybe error!");
    }
}

// Labels show only with the setting on and a skin that allows numbers, never on frozen or empty
// heaps; the setting changing refreshes every heap, board and selector.
TEST_F(HeapTest, LabelsFollowSettingSkinAndIce) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0)}, {Heap(0, 0, "[1,2,2]"), Heap(0, 1, "[3]", 2)},
               R"({"score": 1000, "frozen": 0, "board": 0})", "[[4,4]]"));
    HexHeap* plain = HeapAt(0, 0);
    HexHeap* frozen = HeapAt(0, 1);
    HexHeap* selector = level->GetSelectorHexHeap(0);
    EXPECT_TRUE(plain->IsLabelShown());
    EXPECT_FALSE(frozen->IsLabelShown());
    EXPECT_TRUE(selector->IsLabelShown());
    host->skinAllowsNumbers = false;  // tile skin 2 or higher
    level->UpdateAllHexagonNum();
    EXPECT_FALSE(plain->IsLabelShown());
    EXPECT_FALSE(selector->IsLabelShown());
    host->skinAllowsNumbers = true;
    host->showNumbers = false;
    level->UpdateAllHexagonNum();
    EXPECT_FALSE(plain->IsLabelShown());
    host->showNumbers = true;
    level->UpdateAllHexagonNum();
    EXPECT_TRUE(plain->IsLabelShown());
    EXPECT_EQ(plain->LabelText(), "2");
    EXPECT_FALSE(frozen->IsLabelShown());
}

// The label bounces up by n x 0.1 + 0.3 in 0.195 s and back when n tiles arrive.
TEST_F(HeapTest, LabelBouncesWhenTilesArrive) {
    Boot(Level({Cell(0, 0)}, {Heap(0, 0, "[1,1]")}), false);
    Node* label = HeapAt(0, 0)->TextNode();
    const float y = label->LocalPosition().y;
    HeapAt(0, 0)->PlayTextMoveUpAnim(3);
    harness.StepSeconds(0.195);
    EXPECT_NEAR(label->LocalPosition().y, y + 0.6f, 0.02f);
    harness.StepSeconds(0.2);
    EXPECT_NEAR(label->LocalPosition().y, y, 1e-4f);
}

// A skin swap replaces every tile's visual and keeps the colours, counts and render order.
TEST_F(HeapTest, SkinSwapKeepsColoursAndCounts) {
    Boot(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[1,6,6]")},
               R"({"score": 1000, "frozen": 0, "board": 0})", "[[2,2]]"));
    HexHeap* heap = HeapAt(0, 0);
    HexHeap* selector = level->GetSelectorHexHeap(0);
    std::vector<NodeHandle> oldSkins;
    for (HexItem* item : heap->Items()) oldSkins.push_back(item->GetNode().GetChild(0)->Handle());
    level->UpdateHexSkin();
    harness.StepFrames(1);
    for (const NodeHandle& h : oldSkins) EXPECT_FALSE(h.IsAlive());
    EXPECT_EQ(heap->GetValues(), (std::vector<int>{1, 6, 6}));
    EXPECT_EQ(heap->LabelText(), "2");
    for (HexItem* item : heap->Items()) {
        ASSERT_EQ(item->GetNode().ChildCount(), 1u);
        EXPECT_EQ(item->GetNode().GetChild(0)->GetChild(0)->LocalScale(), HexHeap::sHexItemScale);
        EXPECT_EQ(item->localMaterial()->renderQueue, HexItem::kBoardRenderQueue);
    }
    EXPECT_EQ(selector->Items()[0]->localMaterial()->renderQueue, HexItem::kSelectorRenderQueue);
    EXPECT_EQ(selector->GetValues(), (std::vector<int>{2, 2}));
}

// Tiles low in a tall heap get less ambient light, the top ones full light; the light follows
// the tiles as runs leave and arrive, and a skin swap keeps it. A tall heap's shadow is wider.
TEST_F(HeapTest, TilesLowInATallHeapGetLessLight) {
    Boot(Level({Cell(0, 0), Cell(0, 1)},
               {Heap(0, 0, "[3,3,3,3,4,4,4,4,4,4,4,4,4,4,5,5]"), Heap(0, 1, "[2]")}),
         false);
    HexHeap* heap = HeapAt(0, 0);
    auto light = [](HexItem* item) {
        return item->GetNode().GetComponentInChildren<MeshRenderer>()->DrawMaterial().color.r;
    };
    auto expectShaded = [&](HexHeap& h) {
        const int n = h.GetHexItemCounts();
        for (int i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(light(h.Items()[static_cast<std::size_t>(i)]),
                            HexHeap::AmbientAt(n - 1 - i))
                << "tile " << i;
    };
    expectShaded(*heap);
    // The contact shadow under the tall heap is wider than under the short one.
    auto shadow = [](HexHeap& h) { return h.GetNode().Find("Shadow")->LocalScale().x; };
    EXPECT_GT(shadow(*heap), shadow(*HeapAt(0, 1)));
    EXPECT_FLOAT_EQ(shadow(*heap), HexHeap::ShadowSize(16));
    EXPECT_FLOAT_EQ(light(heap->Items().back()), 1.0f);
    EXPECT_FLOAT_EQ(light(heap->Items().front()), HexHeap::kAmbientFloor);
    for (int d = 1; d < 20; ++d) EXPECT_LE(HexHeap::AmbientAt(d), HexHeap::AmbientAt(d - 1));

    std::vector<HexItem*> run = heap->GetAndRemoveTopHexItems();
    for (HexItem* item : run) EXPECT_FLOAT_EQ(light(item), 1.0f);
    expectShaded(*heap);
    HexHeap* other = HeapAt(0, 1);
    other->AddHexItems(run);
    expectShaded(*other);
    heap->AddHexItems(other->GetAndRemoveTopHexItems());
    expectShaded(*heap);
    EXPECT_FLOAT_EQ(shadow(*other), HexHeap::ShadowSize(1));
    level->UpdateHexSkin();
    harness.StepFrames(1);
    expectShaded(*heap);
}

// With the expression skin, a moving run shows its "from" face and lands with the normal one;
// a cleared run shows the dismiss face.
TEST_F(HeapTest, ExpressionFacesFollowTheMove) {
    host->expressionSkin = true;
    Boot(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[1,3,3]"), Heap(0, 1, "[3,3,3]")}), false);
    HexHeap* heaps[2] = {HeapAt(0, 0), HeapAt(0, 1)};
    level->QueryAll();
    ASSERT_TRUE(level->IsPresentingStep());
    const StepInfo step = level->Model().PlayedSteps()[0];
    HexHeap* from = heaps[step.fromY];
    HexHeap* to = heaps[step.toY];
    // Still on the source during the pause before the run leaves.
    EXPECT_EQ(from->GetTopItem()->FaceTexture(), "Assets/Res/skin_textures/hex_skin_3/red_1.jpg");
    EXPECT_EQ(to->GetTopItem()->FaceTexture(), "");
    ASSERT_TRUE(StepUntil([&] { return !level->IsPresentingStep(); }));
    ASSERT_EQ(to->GetHexItemCounts(), step.from() == (Vector2Int{0, 0}) ? 5 : 6);
    for (int i = to->GetTopBeginIndex(); i < to->GetHexItemCounts(); ++i)
        EXPECT_EQ(to->Items()[static_cast<std::size_t>(i)]->FaceTexture(),
                  "Assets/Res/skin_textures/hex_skin_3/red.jpg");
}

// Breaking a heap takes it off the board with its ice and credits nothing.
TEST_F(HeapTest, NormalBrokenCreditsNothing) {
    Boot(Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 0, "[2,2,2,2,2,2,2,2,2,2,2]", 2)}), false);
    HexHeap* heap = HeapAt(0, 0);
    const NodeHandle node = heap->GetNode().Handle();
    heap->NormalBroken(true);
    EXPECT_FALSE(level->Model().HasHexHeap(0, 0));
    EXPECT_EQ(HeapAt(0, 0), nullptr);
    harness.StepSeconds(0.7);
    EXPECT_FALSE(node.IsAlive());
    EXPECT_EQ(level->DismissParent()->ChildCount(), 0u);
    const LevelProgress& p = level->Model().Progress();
    EXPECT_EQ(p.curFinishedScore + p.curFinishedFrozen + p.curFinishedBrick, 0);
    EXPECT_TRUE(host->rainbows.empty());
}

// Going to the background saves the level in progress, with a run in the air as landed.
TEST_F(HeapTest, EnteringTheBackgroundSavesTheLevel) {
    EventMgr events;
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0)}, {Heap(0, 0, "[1,2,2]"), Heap(0, 1, "[2]")}),
         false);
    level->QueryAll();
    harness.StepSeconds(0.2);
    events.ExecuteGameEnterBackgroundEvent();
    const std::string text = host->prefs.GetString(GameArchieveData::kPrefsKey);
    GameArchieveData saved;
    std::string error;
    ASSERT_TRUE(GameArchieveData::Parse(text, saved, error)) << error;
    int tiles = 0;
    for (const InitItem& item : saved.levelData.inits)
        tiles += static_cast<int>(item.values.size());
    EXPECT_EQ(tiles, 4);
    // Deactivated, the level no longer listens.
    host->prefs.SetString(GameArchieveData::kPrefsKey, "");
    level->GetNode().SetActive(false);
    events.ExecuteGameEnterBackgroundEvent();
    EXPECT_EQ(host->prefs.GetString(GameArchieveData::kPrefsKey), "");
}

// A level that cannot be built is refused by the load, as bad content, before anything is built:
// a heap outside the cells, a level without a colour table. A saved board that cannot be built is
// dropped and the level starts from its file.
TEST_F(HeapTest, ALevelThatCannotBeBuiltIsRefusedAndABrokenSaveIsDropped) {
    std::string error;
    host->texts.texts["levels/level1"] = Level({Cell(0, 0)}, {Heap(5, 5, "[1]")});
    EXPECT_FALSE(level->LoadLevel(1, true, error));
    EXPECT_EQ(error, "heap on (5, 5) which is not a cell of the level");
    host->texts.texts["levels/level2"] = Level({Cell(0, 0)}, {Heap(0, 0, "[1]", 7)});
    EXPECT_FALSE(level->LoadLevel(2, true, error));
    EXPECT_EQ(error, "heap on (0, 0) has the unknown propType 7");
    // The fixture tables cover levels 1 to 3 only.
    host->texts.texts["levels/level4"] = Level({Cell(0, 0)}, {});
    EXPECT_FALSE(level->LoadLevel(4, true, error));
    EXPECT_EQ(error, "no colour table for level 4");

    host->texts.texts["levels/level2"] = Level({Cell(0, 0), Cell(0, 1)}, {Heap(0, 1, "[3,3]")});
    host->prefs.SetString(GameArchieveData::kPrefsKey,
                          R"({"levelData":{"grounds":[{"x":0,"y":0,"type":1}],)"
                          R"("inits":[{"x":9,"y":9,"propType":1,"values":[1]}]},"level":2})");
    ASSERT_TRUE(level->LoadLevel(2, false, error)) << error;
    EXPECT_TRUE(harness.LogContains("===> the saved level 2 cannot be built: heap on (9, 9)"));
    EXPECT_EQ(host->prefs.GetString(GameArchieveData::kPrefsKey), "");
    level->DoInit();
    EXPECT_EQ(Tiles(0, 1), (std::vector<int>{3, 3}));
}

// The mover's operations keep the objects where the model has its heaps, in the same registry
// slots.
TEST_F(HeapTest, MoverOperationsFollowTheModel) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(1, 1)},
               {Heap(0, 0, "[1]"), Heap(0, 1, "[2]"), Heap(1, 0, "[3]")}),
         false);
    HexHeap* a = HeapAt(0, 0);
    HexHeap* c = HeapAt(1, 0);
    level->UpdateHexHeap(*a, 1, 1);
    EXPECT_EQ(HeapAt(1, 1), a);
    EXPECT_EQ(HeapAt(0, 0), nullptr);
    EXPECT_TRUE(a->At(1, 1));
    EXPECT_EQ(a->GetNode().LocalPosition(), HexLevel::CellLocalPosition(1, 1));
    level->ExchangeHexHeap(*a, *c);
    EXPECT_EQ(HeapAt(1, 0), a);
    EXPECT_EQ(HeapAt(1, 1), c);
    std::vector<Vector2Int> objects, model;
    level->ForEachHeap([&](HexHeap& h) { objects.push_back(h.Cell()); });
    level->Model().Heaps().ForEach(
        [&](const Vector2Int& cell, const HexHeapModel&) { model.push_back(cell); });
    EXPECT_EQ(objects, model);
    EXPECT_EQ(Tiles(1, 0), (std::vector<int>{1}));
    EXPECT_EQ(level->Model().GetHexHeap(1, 0)->values, (std::vector<int>{1}));
    EXPECT_THROW(level->UpdateHexHeap(*a, 0, 1), GameError);  // occupied
}

}  // namespace
}  // namespace hex::test
