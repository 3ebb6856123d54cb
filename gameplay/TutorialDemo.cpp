/*
 * Plays looping tutorial demos: a small board in 3D, filmed into a picture on a popup. The
 * registered builders wire up the popup, the demo world and its stage; at run time the director
 * instantiates the stage, has it build its cells and heaps, and adds heaps pair by pair. A real
 * level model works out the whole outcome of a pair at once and returns it as events, which the
 * director then replays as awaited animations, so the scene trails the model. The popup takes over
 * the world through SetWorld, links its camera to the picture through a render texture, and
 * destroys both when it goes.
 */
#include "gameplay/TutorialDemo.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/gfx/GfxDevice.h"
#include "engine/log/MyLog.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenAwait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/ScreenArt.h"
#include "gameplay/TutorialArt.h"
#include "level/HexLevelModel.h"
#include "level/LevelData.h"
#include "level/UniformRandom.h"
#include "runtime/BoardCrack.h"
#include "runtime/HexBoardComp.h"
#include "runtime/HexFrozen.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeLooks.h"
#include "runtime/RuntimeTemplates.h"
#include "services/sound/SoundMgr.h"

namespace hex {

// The mini-board deals no rows, so nothing is drawn from it; a fixed answer keeps it
// reproducible all the same.
class DemoRandom final : public IUniformRandom {
public:
    int Range(int minInclusive, int /*maxExclusive*/) override { return minInclusive; }
};

namespace {

// Slots used when no layer bears the demo's name yet. The two demos need different layers, because
// each camera draws just its own.
constexpr int kBrickLayer = 9;
constexpr int kFrozenLayer = 10;

// A layer that already has the name wins, wherever it sits. Otherwise the fallback slot is
// returned, and it is named only if it has no name yet, so another owner's name is not
// overwritten.
int NamedLayer(int fallback, const char* name) {
    const int existing = Layers::NameToLayer(name);
    if (existing >= 0) return existing;
    if (Layers::LayerToName(fallback).empty()) Layers::SetName(fallback, name);
    return fallback;
}

// The demonstration boards: the obstacle in the middle, six heaps of five around it, three
// pairs of one colour. The score target is out of reach, so the board is never won.
constexpr const char* kBrickLevel = R"({
  "target": {"score": 1000000, "frozen": 0, "board": 0},
  "grounds": [{"x": 1, "y": 1, "type": 4, "value": 3},
              {"x": 1, "y": 0, "type": 1, "value": 1}, {"x": 2, "y": 0, "type": 1, "value": 1},
              {"x": 2, "y": 1, "type": 1, "value": 1}, {"x": 1, "y": 2, "type": 1, "value": 1},
              {"x": 0, "y": 2, "type": 1, "value": 1}, {"x": 0, "y": 1, "type": 1, "value": 1}],
  "inits": [{"x": 1, "y": 0, "propType": 1, "values": [2, 2, 2, 2, 2]},
            {"x": 2, "y": 0, "propType": 1, "values": [2, 2, 2, 2, 2]},
            {"x": 2, "y": 1, "propType": 1, "values": [3, 3, 3, 3, 3]},
            {"x": 1, "y": 2, "propType": 1, "values": [3, 3, 3, 3, 3]},
            {"x": 0, "y": 2, "propType": 1, "values": [5, 5, 5, 5, 5]},
            {"x": 0, "y": 1, "propType": 1, "values": [5, 5, 5, 5, 5]}]
})";

// Here the middle cell is plain ground and the obstacle is a heap in ice (propType 2). Values run
// from bottom to top, so 4, 4, 4 lies above 6, 6; neither colour occurs in the ring of 2s, 3s and
// 5s, so the iced tiles match no neighbour.
constexpr const char* kFrozenLevel = R"({
  "target": {"score": 1000000, "frozen": 0, "board": 0},
  "grounds": [{"x": 1, "y": 1, "type": 1, "value": 1},
              {"x": 1, "y": 0, "type": 1, "value": 1}, {"x": 2, "y": 0, "type": 1, "value": 1},
              {"x": 2, "y": 1, "type": 1, "value": 1}, {"x": 1, "y": 2, "type": 1, "value": 1},
              {"x": 0, "y": 2, "type": 1, "value": 1}, {"x": 0, "y": 1, "type": 1, "value": 1}],
  "inits": [{"x": 1, "y": 1, "propType": 2, "values": [6, 6, 4, 4, 4]},
            {"x": 1, "y": 0, "propType": 1, "values": [2, 2, 2, 2, 2]},
            {"x": 2, "y": 0, "propType": 1, "values": [2, 2, 2, 2, 2]},
            {"x": 2, "y": 1, "propType": 1, "values": [3, 3, 3, 3, 3]},
            {"x": 1, "y": 2, "propType": 1, "values": [3, 3, 3, 3, 3]},
            {"x": 0, "y": 2, "propType": 1, "values": [5, 5, 5, 5, 5]},
            {"x": 0, "y": 1, "propType": 1, "values": [5, 5, 5, 5, 5]}]
})";

// Linear search, which is enough for seven cells. The first match wins, and a cell that is not
// listed gives an empty handle, so users of the result must test for null.
template <class T>
NodeHandle FindIn(const std::vector<std::pair<Vector2Int, T>>& list, Vector2Int cell) {
    for (const auto& [at, handle] : list)
        if (at == cell) return handle;
    return {};
}

}  // namespace

// ---- TutorialWorld -----------------------------------------------------------------------------

TutorialWorld::TutorialWorld() : mRandom(std::make_unique<DemoRandom>()) {}
TutorialWorld::~TutorialWorld() = default;

// Takes the level's own layout, so the rolls of HexLevel fit the distances between the demo's
// cells.
glm::vec3 TutorialWorld::CellPosition(Vector2Int cell) {
    return HexLevel::CellLocalPosition(cell.x, cell.y);
}

Node* TutorialWorld::CellNode(Vector2Int cell) const {
    return FindIn(mCells, cell).Get();
}

// The handle is resolved on each call, because heaps are destroyed while the demo runs. Ask again
// after an await instead of keeping the pointer.
Node* TutorialWorld::HeapNode(Vector2Int cell) const {
    return FindIn(mHeaps, cell).Get();
}

// Fills the scene with everything but gives the model only the cells. Heap values and ice layers
// are kept aside for AddToModel, so that the director decides when a heap starts to count.
bool TutorialWorld::Build() {
    if (mBuilt) return true;
    mBuilt = true;
    LevelData data;
    std::string error;
    if (!ParseLevelData(m_levelText, data, error)) {
        MyLog::Error("=====> TutorialWorld: " + error);
        return false;
    }
    // The live board: cells now, heaps as the scene shows them.
    mModel = std::make_unique<HexLevelModel>(mScheduler, *mRandom);
    mModel->SetObserver(this);
    // The model gets a copy without heaps. With them it would already know the pairs that the
    // scene still hides, and the first Settle could play them all.
    LevelData cellsOnly = data;
    cellsOnly.inits.clear();
    cellsOnly.begins.clear();
    mModel->SetLevelData(cellsOnly);

    Scene& scene = GetScene();
    for (const GroundData& g : data.grounds) {
        const Vector2Int cell{g.x, g.y};
        const GroundType type = static_cast<GroundType>(g.type);
        if (type != GroundType::Normal && type != GroundType::Board) {
            MyLog::Error("=====> unknow type:" + std::to_string(g.type));
            continue;
        }
        // Each ground enters the model here, before FinishBuild closes the set after the loop.
        mModel->CreateGround(g);
        // Without a ground template an empty node stands in, so the cell still has a position and
        // an entry in mCells.
        Node* node = m_pfGround != nullptr ? &Instantiate(*m_pfGround, &GetNode())
                                           : scene.CreateNode("ground", &GetNode());
        node->SetName("ground_" + std::to_string(g.x) + "_" + std::to_string(g.y));
        node->SetLocalPosition(CellPosition(cell));
        if (type == GroundType::Board && m_pfBoard != nullptr) {
            Node& boards = Instantiate(*m_pfBoard, node);
            // Crack finds the boards by this name, so the two must change together. The ground's
            // value is the number of boards shown at first, 3 in kBrickLevel.
            boards.SetName("brick_hex_ground");
            if (HexBoardComp* comp = boards.GetComponent<HexBoardComp>())
                comp->UpdateBoard(g.value);
        }
        mCells.emplace_back(cell, node->Handle());
    }
    mModel->FinishBuild();

    for (const InitItem& item : data.inits) {
        // Unlike an unknown ground, which is skipped, an unknown heap kind stops the build.
        // ReCreate then leaves mWorld null and the director has nothing to play.
        if (item.propType != 1 && item.propType != 2) {
            MyLog::Error("还未实现的 propType:" + std::to_string(item.propType) + " ");
            return false;
        }
        const Vector2Int cell{item.x, item.y};
        Node* heap = scene.CreateNode(
            "heap_" + std::to_string(item.x) + "_" + std::to_string(item.y), &GetNode());
        heap->SetLocalPosition(CellPosition(cell));
        // Tiles become children in order from the bottom up, so child 0 is the lowest and a higher
        // index lies higher. AsyncMove and AsyncClear rely on this to find the top run.
        for (std::size_t i = 0; i < item.values.size(); ++i) {
            const int v = item.values[i];
            // Slot 0 of m_pfTiles is not used: colours 1 to 8 index the array directly. Any other
            // value gets an empty node, which keeps the child count equal to the number of values.
            const Template* tile =
                v >= 1 && v <= 8 ? m_pfTiles[static_cast<std::size_t>(v)] : nullptr;
            Node* t = tile != nullptr ? &Instantiate(*tile, heap) : scene.CreateNode("tile", heap);
            t->SetLocalPosition({0.0f, kFirstTileY + kTileHeight * static_cast<float>(i), 0.0f});
            // The tile's mesh carries the tile model's scale, as on the level's heaps.
            if (t->ChildCount() > 0) t->GetChild(0)->SetLocalScale(HexHeap::sHexItemScale);
        }
        if (item.propType == 2 && m_pfFrozen != nullptr) {
            Node& ice = Instantiate(*m_pfFrozen, heap);
            // This name tells the ice from the tiles: the moves and clears leave it out of their
            // counts and Crack looks it up.
            ice.SetName("heap_center");
            // The height follows the stack, so five values give a y scale of 5 * kTileHeight.
            ice.SetLocalScale({1.01f, static_cast<float>(item.values.size()) * kTileHeight, 1.01f});
            if (HexFrozen* frozen = ice.GetComponent<HexFrozen>())
                frozen->UpdateFrozen(HexFrozen::kLayers);
        }
        mHeaps.emplace_back(cell, heap->Handle());
        // mHeapValues and mHeapIce grow together, one entry per heap; AddToModel uses one index
        // for both.
        mHeapValues.emplace_back(cell, item.values);
        mHeapIce.emplace_back(cell, item.propType == 2 ? HexFrozen::kLayers : 0);
    }
    return true;
}

// Can be called again for the same cell: a heap the model already holds is left alone. A cell
// without stored values changes nothing either, as with the middle of the brick board, which has
// no heap.
void TutorialWorld::AddToModel(Vector2Int cell) {
    if (mModel == nullptr || mModel->HasHexHeap(cell.x, cell.y)) return;
    for (std::size_t i = 0; i < mHeapValues.size(); ++i) {
        if (mHeapValues[i].first != cell) continue;
        mModel->PlaceHeap(cell.x, cell.y, mHeapValues[i].second, mHeapIce[i].second);
        return;
    }
}

// Runs the model to its end in one call, on the world's own scheduler rather than the scene's, so
// no frame passes in between. Old events are dropped first, and the caller gets a copy that later
// calls cannot alter while it is being replayed.
std::vector<LevelEvent> TutorialWorld::Settle() {
    mEvents.clear();
    if (mModel == nullptr) return mEvents;
    mModel->QueryAll();
    mScheduler.RunUntilIdle();
    return mEvents;
}

// ---- The directors -----------------------------------------------------------------------------

void DemoDirector::Start() {
    StartTask(AsyncLoop());
}

// Replaces the stage with a fresh one. mWorld is cleared first and set again only once Build has
// succeeded, so a null mWorld tells the other methods that there is no stage to play on.
void DemoDirector::ReCreate() {
    if (Node* old = mStage.Get()) old->Destroy();
    mStage = {};
    mWorld = nullptr;
    mMoving.clear();
    if (m_stage == nullptr) return;
    Node& stage = Instantiate(*m_stage, &GetNode());
    stage.SetLocalPosition(kStagePosition);
    mStage = stage.Handle();
    TutorialWorld* world = stage.GetComponent<TutorialWorld>();
    if (world == nullptr || !world->Build()) return;
    mWorld = world;
    // Must follow Build, which creates the cells, heaps and tiles; on another layer the demo
    // camera would not draw them.
    stage.SetLayerRecursively(m_layer);
    // Heaps 0 and 1 (and the ice's heap) stand from the start; the others come pair by pair.
    for (std::size_t i = 0; i < kHeapCells.size(); ++i) {
        Node* heap = world->HeapNode(kHeapCells[i]);
        if (heap != nullptr && i >= 2) heap->SetActive(false);
    }
    // The model now holds the same heaps the scene shows: the first pair and, on the frozen board,
    // the iced one.
    world->AddToModel(kHeapCells[0]);
    world->AddToModel(kHeapCells[1]);
    world->AddToModel(kObstacleCell);
}

// Runs for as long as its task does. If the stage could not be built, AsyncPair returns at once
// and the loop goes on with its pauses, trying a new stage each round.
Task DemoDirector::AsyncLoop() {
    WaitSeconds wait{kWaitSeconds};
    ReCreate();
    co_await wait;
    for (;;) {
        for (int pair = 0; pair < 3; ++pair) {
            // Pairs 0, 1 and 2 start at entries 0, 2 and 4 of kHeapCells.
            Task step = AsyncPair(pair * 2);
            co_await step;
            wait = WaitSeconds{kWaitSeconds};
            co_await wait;
        }
        MyLog::Info("===>动画完毕!");
        ++loops;
        ReCreate();
        wait = WaitSeconds{kWaitSeconds};
        co_await wait;
    }
}

// Plays one pair: brings in its two heaps, lets the model settle, then replays the events in
// order, waiting for each move and clear before the next event.
Task DemoDirector::AsyncPair(int first) {
    TutorialWorld* world = mWorld.Get();
    if (world == nullptr) co_return;
    // For the first pair this changes nothing, since ReCreate has already shown and placed both
    // heaps.
    for (int k : {first, first + 1}) {
        const Vector2Int cell = kHeapCells[static_cast<std::size_t>(k)];
        if (Node* heap = world->HeapNode(cell)) heap->SetActive(true);
        world->AddToModel(cell);
    }
    // The mini-board decides; the scene shows what it did.
    const std::vector<LevelEvent> events = world->Settle();
    for (const LevelEvent& e : events) {
        switch (e.type) {
            case LevelEventType::MoveBegin: {
                Task move = AsyncMove(e.cell, e.to, e.count);
                co_await move;
                break;
            }
            case LevelEventType::Clear: {
                Task clear = AsyncClear(e.cell, e.count);
                co_await clear;
                break;
            }
            case LevelEventType::BoardHit:
            case LevelEventType::IceHit:
                // For a hit, the event's count is the number of layers left after it, not the
                // number lost.
                Crack(e.count);
                break;
            case LevelEventType::HeapRemoved:
                // A heap the clear emptied goes (the ice's heap never empties here).
                if (e.cell != kObstacleCell)
                    if (Node* heap = world->HeapNode(e.cell)) heap->Destroy();
                break;
            default:
                break;
        }
        // The awaits above give other code time to destroy the stage. Without this test the next
        // event could use the raw `world` pointer after its object is gone.
        if (mWorld.Get() == nullptr) co_return;
    }
}

// Rolls the top `count` tiles of one heap onto another. With five tiles going onto five, child 4
// starts first and lands on place 5, and child 0 starts last and lands on place 9, so the run ends
// up in reverse order.
Task DemoDirector::AsyncMove(Vector2Int fromCell, Vector2Int toCell, int count) {
    TutorialWorld* world = mWorld.Get();
    Node* from = world != nullptr ? world->HeapNode(fromCell) : nullptr;
    Node* to = world != nullptr ? world->HeapNode(toCell) : nullptr;
    if (from == nullptr || to == nullptr) co_return;
    // Counts the tiles already on the target; the ice is a child too but takes up no place.
    const int below =
        static_cast<int>(to->ChildCount()) - (to->FindInChildren("heap_center") != nullptr ? 1 : 0);
    // The top run: the topmost tile starts first and lands on the next free place.
    std::vector<NodeHandle> run;
    // The run is collected before any tile moves, because SetParent below changes the child count
    // and the indices of the source heap.
    const int total = static_cast<int>(from->ChildCount());
    for (int k = 0; k < count && k < total; ++k)
        run.push_back(from->GetChild(static_cast<std::size_t>(total - 1 - k))->Handle());
    const RollDir dir = HexLevel::CalculateRollDir(fromCell, toCell);
    Sequence last;
    for (int k = 0; k < static_cast<int>(run.size()); ++k) {
        Node* tile = run[static_cast<std::size_t>(k)].Get();
        if (tile == nullptr) continue;
        // The tile changes heaps before it rolls, since the landing point below is measured from
        // the target heap.
        tile->SetParent(to, true);
        last = HexLevel::Roll(static_cast<float>(k) * HexLevel::kDelayTimeUnit, *tile, dir,
                              {0.0f,
                               TutorialWorld::kFirstTileY +
                                   TutorialWorld::kTileHeight * static_cast<float>(below + k),
                               0.0f});
    }
    // The tiles belong to the target by now, so an emptied source can go while they are still
    // rolling. A later HeapRemoved for this cell then finds no node.
    if (from->ChildCount() == 0) from->Destroy();
    // Waiting for one roll is enough to follow the run, as the last tile is the last to start.
    co_await WaitForCompletion{last};
}

// Shrinks the top `count` tiles away one after another. The heap is looked up after the first
// pause, not before, as it may have gone by then.
Task DemoDirector::AsyncClear(Vector2Int cell, int count) {
    WaitSeconds before{kClearDelay};
    co_await before;
    TutorialWorld* world = mWorld.Get();
    Node* heap = world != nullptr ? world->HeapNode(cell) : nullptr;
    if (heap == nullptr) co_return;
    // The top `count` tiles, topmost first (the ice is no tile).
    std::vector<NodeHandle> tiles;
    // The test comes before the decrement, so the unsigned index stops after child 0 without
    // wrapping, and a heap with no children skips the loop.
    for (std::size_t i = heap->ChildCount(); i-- > 0;) {
        Node* child = heap->GetChild(i);
        if (child->Name() == "heap_center") continue;
        tiles.push_back(child->Handle());
        if (static_cast<int>(tiles.size()) == count) break;
    }
    Tween last;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        Node* tile = tiles[k].Get();
        if (tile == nullptr) continue;
        const NodeHandle handle = tiles[k];
        // Tile k starts kShrinkStepDelay * k after the topmost one and all shrink for the same
        // time, so the tween kept last is the one to wait for.
        last = Tweens::Scale(*tile, 0.0f, kShrinkSeconds)
                   .SetEase(Ease::Linear)
                   .SetDelay(kShrinkFirstDelay + kShrinkStepDelay * static_cast<double>(k))
                   .OnComplete([handle] {
                       // A handle, not a pointer, because the tile may be destroyed with its stage
                       // before the tween ends.
                       if (Node* n = handle.Get()) n->Destroy();
                   });
    }
    co_await WaitForCompletion{last};
}

// Shows one layer breaking off the obstacle, then brings the obstacle to `restAfter` layers. The
// old count is read before the update, because it selects the piece that the effect starts from.
void DemoDirector::Crack(int restAfter) {
    TutorialWorld* world = mWorld.Get();
    if (world == nullptr) return;
    ++cracks;
    if (IsBrick()) {
        Node* cell = world->CellNode(kObstacleCell);
        Node* boards = cell != nullptr ? cell->FindInChildren("brick_hex_ground") : nullptr;
        HexBoardComp* comp = boards != nullptr ? boards->GetComponent<HexBoardComp>() : nullptr;
        if (comp == nullptr) return;
        const int rest = comp->restCount();
        if (rest < 1) {
            MyLog::Error("===> maybe error! _restCount < 1");
            return;
        }
        // The outermost piece still standing: with 3 left out of 3 pieces this is index 2, with 1
        // left index 0. A count above the array's size is held to its last entry.
        Node* piece =
            comp
                ->m_ObjBoardArr[static_cast<std::size_t>(
                    std::min<int>(rest, static_cast<int>(comp->m_ObjBoardArr.size())) - 1)]
                .Get();
        if (piece != nullptr && m_pfCrack != nullptr) {
            // The effect hangs on the ground cell, not on the boards, so it stays visible when the
            // last hit hides them.
            Node& crack = Instantiate(*m_pfCrack, cell);
            crack.SetPosition(piece->Position());
            crack.SetRotation(piece->Rotation());
            // The effect is created after ReCreate set the layers, so it needs the demo's layer
            // itself to be seen by the camera.
            crack.SetLayerRecursively(m_layer);
            if (BoardCrack* effect = crack.GetComponent<BoardCrack>()) effect->Play();
        }
        comp->UpdateBoard(restAfter);
        if (restAfter <= 0) boards->SetActive(false);
        return;
    }
    Node* heap = world->HeapNode(kObstacleCell);
    Node* ice = heap != nullptr ? heap->FindInChildren("heap_center") : nullptr;
    HexFrozen* frozen = ice != nullptr ? ice->GetComponent<HexFrozen>() : nullptr;
    if (frozen == nullptr) return;
    // Held to at least 1 so that the index below does not drop under 0: a count of 0 still selects
    // entry 0.
    const int rest = std::max(1, frozen->restCount());
    Node* state = frozen
                      ->m_ObjFrozenArr[static_cast<std::size_t>(
                          std::min<int>(rest, static_cast<int>(frozen->m_ObjFrozenArr.size())) - 1)]
                      .Get();
    if (m_pfCrack != nullptr) {
        // The ice effect belongs to the director's node, outside the stage, so neither hiding the
        // ice nor ReCreate removes it. The delayed call below does, through a handle in case the
        // director has gone first.
        Node& crack = Instantiate(*m_pfCrack, &GetNode());
        crack.SetPosition((state != nullptr ? state->Position() : ice->Position()) +
                          glm::vec3(0.0f, 0.5f, 0.0f));
        crack.SetLayerRecursively(m_layer);
        looks::PlayParticles(crack);
        const NodeHandle handle = crack.Handle();
        GetScene().Scheduler().Delay(
            1.0, true,
            [handle] {
                if (Node* n = handle.Get()) n->Destroy();
            },
            nullptr);
    }
    frozen->UpdateFrozen(restAfter);
    if (restAfter <= 0) ice->SetActive(false);
}

// ---- The popup ---------------------------------------------------------------------------------

void TutorialDemoPopup::Start() {
    if (Node* content = m_content.Get()) {
        // Only the content grows in; the backdrop covers the screen from the start. OutBack runs a
        // little past full size before it settles at 1.
        content->SetLocalScale(glm::vec3(0.0f));
        Tweens::Scale(*content, 1.0f, 0.3).SetEase(Ease::OutBack);
    }
}

// Hands the demo world over to the popup, which destroys it on closing. The handle is stored
// before the camera is looked for, so a world without a camera is cleaned up as well.
void TutorialDemoPopup::SetWorld(Node& world) {
    mWorld = world.Handle();
    Camera* camera = nullptr;
    if (Node* eye = world.FindInChildren("DemoCamera")) camera = eye->GetComponent<Camera>();
    if (camera == nullptr) return;
    GfxDevice* device = GfxDevice::Current();
    // The texture is made once and used again if another world is set. With no device it stays
    // kNoTexture.
    if (mTexture == kNoTexture && device != nullptr)
        mTexture = device->CreateRenderTexture(kPictureSize.x, kPictureSize.y);
    camera->targetTexture = mTexture;
    if (RawImage* picture = m_picture.Get()) picture->SetTexture(mTexture);
}

// The way out for both the close button and the back key. The world goes first and its handle is
// cleared, then the popup itself, whose OnDestroy releases the texture.
void TutorialDemoPopup::Btn_Close() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    if (Node* world = mWorld.Get()) world->Destroy();
    mWorld = {};
    GetNode().Destroy();
}

// Also covers a popup destroyed without Btn_Close, when the world is still there. The world with
// its camera and then the picture let go of the texture before it is destroyed, so neither is left
// pointing at a dead one.
void TutorialDemoPopup::OnDestroy() {
    if (Node* world = mWorld.Get()) world->Destroy();
    if (RawImage* picture = m_picture.Get()) picture->SetTexture(kNoTexture);
    if (mTexture != kNoTexture)
        if (GfxDevice* device = GfxDevice::Current()) device->DestroyTexture(mTexture);
    mTexture = kNoTexture;
}

// ---- Templates ---------------------------------------------------------------------------------

namespace TutorialDemo {

int BrickLayer() {
    return NamedLayer(kBrickLayer, "BrickWorld");
}
int FrozenLayer() {
    return NamedLayer(kFrozenLayer, "FrozenWorld");
}

namespace {

// Registry keys shared by RegisterTemplates, which fills them, and BuildWorld, which looks them
// up.
constexpr const char* kBrickStage = "Assets/Prefabs/brick_stage.prefab";
constexpr const char* kFrozenStage = "Assets/Prefabs/frozen_stage.prefab";

// Only sets up the component and its templates; the cells and heaps appear when the director calls
// Build on the instance.
void BuildStage(Node& root, const char* levelText) {
    TutorialWorld& world = *root.AddComponent<TutorialWorld>();
    world.m_levelText = levelText;
    const LevelPrefabs prefabs = LevelPrefabs::FromRegistry();
    world.m_pfGround = prefabs.pf_hexGround;
    world.m_pfBoard = prefabs.pf_board;
    world.m_pfFrozen = prefabs.pf_Frozen;
    for (int v = 1; v <= 8; ++v)
        world.m_pfTiles[static_cast<std::size_t>(v)] = TemplateRegistry::Find(HexPrefabKey(v, 0));
}

// Puts together a director and the camera that films it. The stage is not created here but by the
// director's ReCreate.
template <class Director>
void BuildWorld(Node& root, const char* stageKey, int layer, bool brick) {
    Director& director = *root.AddComponent<Director>();
    director.m_stage = TemplateRegistry::Find(stageKey);
    const LevelPrefabs prefabs = LevelPrefabs::FromRegistry();
    director.m_pfCrack = brick ? prefabs.pf_boardCrack : prefabs.pf_FrozenCrack;
    director.m_layer = layer;
    // The camera looks down on the stage's middle cell from the front, at 60 degrees.
    const glm::vec3 centre = DemoDirector::kStagePosition +
                             TutorialWorld::CellPosition(DemoDirector::kObstacleCell) +
                             glm::vec3(0.0f, 0.35f, 0.0f);
    // The direction of a 60 degree downward tilt: -sin 60 in y and cos 60 in z. Twelve units back
    // along it puts the camera about 10.39 above the centre and 6 in front of it. The Euler angles
    // below must be changed along with this vector.
    const glm::vec3 forward{0.0f, -0.8660254f, 0.5f};
    Node* eye = root.GetScene().CreateNode("DemoCamera", &root);
    eye->SetLocalPosition(centre - forward * 12.0f);
    eye->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
    Camera* camera = eye->AddComponent<Camera>();
    camera->orthographicSize = 1.55f;
    // Draws this demo's layer alone, which keeps the level and the other demo out of the picture.
    camera->cullingMask = Layers::MaskOf(layer);
    camera->clearColor = glm::vec4(0.17f, 0.24f, 0.35f, 1.0f);
    // Reaches only the root and the camera, since the stage does not exist yet; ReCreate sets the
    // layer of each new stage.
    root.SetLayerRecursively(layer);
}

// Builds the popup for either obstacle. The two differ in their component and their text; the
// layout is the same.
void BuildPopup(Node& root, bool brick) {
    RectTransform::Of(root).Stretch();
    // The cast to the base gives both branches of the conditional a common type, as the two popup
    // classes do not convert to each other.
    TutorialDemoPopup& popup =
        brick ? static_cast<TutorialDemoPopup&>(*root.AddComponent<TutorialBrick>())
              : *root.AddComponent<TutorialFrozen>();
    // Created before the content so that it lies beneath the card and does not cover the close
    // button.
    ScreenArt::Backdrop(root);
    RectTransform& content = Ui::CreateRect(root, "Content", {640.0f, 760.0f});
    popup.m_content = content.GetNode().Handle();
    Node& c = content.GetNode();
    ScreenArt::Card(c, {640.0f, 760.0f}, {0.0f, 0.0f});
    // The scene's picture in a dark frame.
    ScreenArt::Picture(c, "Frame", TutorialArt::DemoFrame(), {536.0f, 408.0f}, {0.0f, 110.0f});
    // Same centre as the frame but 24 units smaller each way, which leaves a 12 unit border on
    // every side.
    RectTransform& pictureRect = Ui::CreateRect(c, "Picture", {512.0f, 384.0f}, {0.0f, 110.0f});
    RawImage& picture = *pictureRect.GetNode().AddComponent<RawImage>();
    picture.SetRaycastTarget(false);
    popup.m_picture = &picture;
    // The box spans y -140 to -290, below the frame's lower edge at -94 and above the card's at
    // -380.
    Text& text = ScreenArt::Label(c, "Desc", brick ? kBrickText : kFrozenText, 32, {540.0f, 150.0f},
                                  {0.0f, -215.0f}, ScreenArt::kInk);
    text.SetAlignment(TextAnchor::UpperLeft);
    // The centre lies 28 units in from the card's right and top edges. With a radius of 42 the
    // button juts 14 units past both.
    Button& close =
        ScreenArt::RoundButton(c, "Btn_Close", VectorArt::CloseCross({255, 255, 255, 255}),
                               {292.0f, 352.0f}, 84.0f, ScreenArt::kRed);
    ScreenArt::OnClick(close, popup, &TutorialDemoPopup::Btn_Close);
    ScreenArt::OnBack(root, popup, &TutorialDemoPopup::Btn_Close);
}

}  // namespace

// The caller chooses the keys of the popups and worlds, while the stage keys stay private here.
// The stages are registered first because the world builders look them up.
void RegisterTemplates(const char* brickPopup, const char* frozenPopup, const char* brickWorld,
                       const char* frozenWorld) {
    TemplateRegistry::Register(kBrickStage, [](Node& root) { BuildStage(root, kBrickLevel); });
    TemplateRegistry::Register(kFrozenStage, [](Node& root) { BuildStage(root, kFrozenLevel); });
    // Resolved once, before the world templates are registered, and captured by value so that each
    // world built uses the same layer.
    const int brickLayer = BrickLayer();
    const int frozenLayer = FrozenLayer();
    TemplateRegistry::Register(brickWorld, [brickLayer](Node& root) {
        BuildWorld<BrickDirector>(root, kBrickStage, brickLayer, true);
    });
    TemplateRegistry::Register(frozenWorld, [frozenLayer](Node& root) {
        BuildWorld<FrozenDirector>(root, kFrozenStage, frozenLayer, false);
    });
    TemplateRegistry::Register(brickPopup, [](Node& root) { BuildPopup(root, true); });
    TemplateRegistry::Register(frozenPopup, [](Node& root) { BuildPopup(root, false); });
}

}  // namespace TutorialDemo
}  // namespace hex
