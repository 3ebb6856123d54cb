// Loading a level and building its objects from the live board model: the cells with their
// obstacles, the starting heaps with their ice, and the selector heaps of each dealt row.

#include "board/GameError.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "level/GameArchieveData.h"
#include "level/LevelData.h"
#include "level/TextResource.h"
#include "level/ValueConfig.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexBoardComp.h"
#include "runtime/HexFrozen.h"
#include "runtime/HexGround.h"
#include "runtime/HexGroundFlag.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "runtime/HexLocker.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RotateAdapter.h"
#include "runtime/RuntimeLayers.h"
#include "services/events/EventMgr.h"

namespace hex {
namespace {

const Template& Need(const Template* t, const char* field) {
    if (!t) {
        const std::string message = std::string("===> the level template ") + field + " is missing";
        MyLog::Error(message);
        throw GameError(message);
    }
    return *t;
}

template <class T>
T& ComponentOf(Node& node) {
    T* c = node.GetComponent<T>();
    if (!c) c = node.GetComponentInChildren<T>(true);
    if (!c) c = node.AddComponent<T>();
    return *c;
}

}  // namespace

bool HexLevel::LoadLevel(int virtualLevel, bool resetGame, std::string& error) {
    HexLevelModel& model = *mModel;
    model.Progress().curLevel = virtualLevel;

    // 1. The level in progress, unless the game is reset or a tutorial needs the level file.
    std::optional<GameArchieveData> saved;
    if (!resetGame && !IgnoreGameArchiveData(virtualLevel, mHost->GetTutorialFlags()))
        saved = LoadGameArchieveData(mHost->Prefs(), virtualLevel);
    // 2-3. The level file of the real level.
    const int real = CalculateLoadedLevel(virtualLevel);
    LevelData data;
    // A saved board that cannot be built is dropped (it was consumed): the level starts afresh.
    if (saved && !CheckLevelCanBeBuilt(saved->levelData, error)) {
        MyLog::Error("===> the saved level " + std::to_string(virtualLevel) +
                     " cannot be built: " + error);
        saved.reset();
        error.clear();
    }
    if (saved) {
        data = saved->levelData;
        model.ApplyGameArchieveData(*saved);
    } else if (!LoadLevelFile(mHost->TextResources(), real, data, error) ||
               !CheckLevelCanBeBuilt(data, error)) {
        return false;
    }
    // 4. The colour table goes by the level number, for a restored level too; a level without
    // one is bad content, reported like a broken file.
    try {
        model.SetLevelValueConfig(mHost->GetValueConfig().GetConfig(real));
    } catch (const GameError& e) {
        error = e.what();
        return false;
    }
    model.SetLevelData(data);

    // 5-6. Board frame, camera and the board centre.
    const LevelBounds b = CalculateLevelBounds(data);
    if (RotateAdapter* adapter = rotateAdpater())
        adapter->InitSize({b.frameX, b.frameY, b.frameZ},
                          {b.frameScaleX, b.frameScaleY, b.frameScaleZ});
    mInitCenterWorldPos = m_tGroundParent.Get()->TransformPoint({b.centerX, 0.0f, b.centerZ});
    if (GameCameraController* camera = gameCameraController()) {
        camera->InitGameCamera(mInitCenterWorldPos, data.target);
        camera->SetAspectChangedHandler([level = Ref<HexLevel>(this)] {
            if (HexLevel* l = level.Get()) l->RefitCamera();
        });
    }
    UpdateCamera(b.width, true);
    return true;
}

void HexLevel::DoInit() {
    // 1. Where the display puts the selector row, where new heaps come from, where the bomb
    // starts.
    mInitSelectorWorldPosArr = mHost->GetSelectorWorldPositions();
    mInitSelectorFromWorldPos = mHost->GetSelectorFromWorldPosition();
    mInitPackBoomWorldPos = mHost->GetPackBoomWorldPosition();
    // 2. The model builds cells, heaps and the neighbour cache and resets the driver; the objects
    // follow its registries in their order.
    mModel->DoInit();
    // A moving run and the tiles clearing at once never outnumber the level's tiles.
    mMovingRun.reserve(mModel->HeapReserve());
    if (Node* dismiss = m_tDismissParent.Get()) dismiss->ReserveChildren(mModel->HeapReserve());
    mModel->Grounds().ForEach(
        [&](const Vector2Int&, const HexGroundModel& g) { CreateGroundObject(g); });
    mModel->Heaps().ForEach(
        [&](const Vector2Int&, const HexHeapModel& h) { CreateBoardHeapObject(h); });
    RefreshLabelRotations();
    // 5. The level in progress is saved when the app goes to the background.
    if (EventMgr* events = EventMgr::Instance)
        mEnterBgConnection = Subscribe(events->GameEnterBackgroundEvent, [this] { OnEnterBg(); });
    // Ready for drops.
    mInited = true;
}

HexGround& HexLevel::CreateGroundObject(const HexGroundModel& m) {
    const LevelPrefabs& prefabs = mHost->Prefabs();
    Node& node = Instantiate(Need(prefabs.pf_hexGround, "pf_hexGround"), m_tGroundParent.Get());
    node.SetName("ground_" + std::to_string(m.rowIndex) + "_" + std::to_string(m.colIndex));
    glm::vec3 p = CellLocalPosition(m.rowIndex, m.colIndex);
    p.y = kCellHeight;
    node.SetLocalPosition(p);
    HexGround& ground = ComponentOf<HexGround>(node);
    ground.rowIndex = m.rowIndex;
    ground.colIndex = m.colIndex;
    ground.SetLevel(*this);
    ground.SetTypeAndValue(m.mGroundType, m.mValue);
    switch (m.mGroundType) {
        case GroundType::Normal:
            ground.SetDarker(false);
            break;
        case GroundType::Video: {
            ground.SetDarker(true);
            Node& flag = Instantiate(Need(prefabs.pf_Flag, "pf_Flag"), &node);
            ComponentOf<HexGroundFlag>(flag);
            ground.SetObstacle(flag);
            break;
        }
        case GroundType::Score: {
            ground.SetDarker(true);
            Node& lock = Instantiate(Need(prefabs.pf_Locker, "pf_Locker"), &node);
            ComponentOf<HexLocker>(lock).SetValue(m.mValue);
            ground.SetObstacle(lock);
            break;
        }
        case GroundType::Board: {
            ground.SetDarker(false);
            Node& board = Instantiate(Need(prefabs.pf_board, "pf_board"), &node);
            ComponentOf<HexBoardComp>(board).UpdateBoard(m.mValue);
            ground.SetObstacle(board);
            break;
        }
    }
    mGroundDict.Set(ground.Cell(), &ground);
    return ground;
}

HexHeap& HexLevel::CreateBoardHeapObject(const HexHeapModel& m) {
    const LevelPrefabs& prefabs = mHost->Prefabs();
    Node& node = Instantiate(Need(prefabs.pf_HexHeap, "pf_HexHeap"), m_tGroundParent.Get());
    HexHeap& heap = ComponentOf<HexHeap>(node);
    heap.SetLevel(*this);
    heap.Init(m.values);
    heap.SetPickable(false);
    heap.ResetRenderQueue();
    PlaceOnCell(heap, m.rowIndex, m.colIndex);
    if (m.isFrozen()) {
        Node& ice = Instantiate(Need(prefabs.pf_Frozen, "pf_Frozen"), &node);
        ice.SetLocalPosition(glm::vec3(0.0f));
        ice.SetLocalScale(
            {1.01f, static_cast<float>(m.values.size()) * HexHeap::kItemHeight, 1.01f});
        ComponentOf<HexFrozen>(ice).UpdateFrozen(m.mFrozenRestCount);
        heap.SetFrozen(true);
        heap.UpdateTextCount();
    }
    mHeapDict.Set(heap.Cell(), &heap);
    return heap;
}

HexHeap& HexLevel::CreateSelectHeap(const std::vector<int>& values) {
    Node& node =
        Instantiate(Need(mHost->Prefabs().pf_HexHeap, "pf_HexHeap"), m_tSelectorParent.Get());
    HexHeap& heap = ComponentOf<HexHeap>(node);
    heap.SetLevel(*this);
    heap.Init(values);
    node.SetLayerRecursively(RuntimeLayers::Selectable());
    heap.SetPickable(true);
    heap.ChangeRenderQueue();
    // Parked out of sight until the slide-in places it.
    node.SetPosition(glm::vec3(1000.0f));
    return heap;
}

// Mirrors the model's selector row: a dealt row replaces whatever objects are still in the slots
// (the refresher and the revive deal over a full row); the level's own first heaps fill empty
// slots. Then the row slides in.
void HexLevel::CreateSelectorRow(bool destroyOld) {
    const HexSelectorModel& row = mModel->Selector();
    for (int i = 0; i < kSelectorCount; ++i) {
        HexHeap* present = mHexSelector.GetHeap(i);
        if (present && destroyOld) {
            present->GetNode().Destroy();
            mHexSelector.SetHeap(i, nullptr);
            present = nullptr;
        }
        if (!present && row.HasHeap(i)) mHexSelector.SetHeap(i, &CreateSelectHeap(row.GetHeap(i)));
    }
    StartTask(AsyncSelectorHeapMoveIn());
}

}  // namespace hex
