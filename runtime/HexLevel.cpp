/*
 * Keeps the scene objects of a level in step with its board model. Player actions and rule steps
 * are forwarded to the model, which decides and answers with level events; OnLevelEvent turns
 * those into changes of the heap and cell objects and of the registries that find them by cell.
 * Init has to run before these entry points, since they use the model pointer without a check. The
 * picks search the same registries by distance on the board plane. When the level is destroyed,
 * the rules state goes back to the host before the model ends.
 */
#include "runtime/HexLevel.h"

#include "board/GameError.h"
#include "board/HexAlg.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenMgr.h"
#include "runtime/ClearBursts.h"
#include "runtime/DangerBreathe.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "runtime/HexItem.h"
#include "runtime/ILevelHost.h"
#include "runtime/RotateAdapter.h"
#include "services/events/EventMgr.h"
#include "services/sound/SoundMgr.h"
#include "services/sound/SoundPan.h"

namespace hex {
namespace {

std::string Pos(Vector2Int c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

// Logs before it throws, so the message is recorded even when a caller catches the GameError.
[[noreturn]] void Raise(const std::string& message) {
    MyLog::Error(message);
    throw GameError(message);
}

}  // namespace

HexLevel::HexLevel() {
    // These are starting capacities, not limits: both vectors still grow past 64 cells or 16
    // tiles.
    mScratchCells.reserve(64);
    mMovingRun.reserve(16);
}

HexLevel::~HexLevel() = default;

void HexLevel::Awake() {
    // The level's own parents, unless its template made them.
    Node& self = GetNode();
    // A handle that is already set stays, then a child of that name is adopted, and a new node is
    // made as the last choice, so a template's own parents are not doubled.
    auto child = [&](NodeHandle& handle, const char* name, Node* parent) {
        if (handle.Get()) return;
        Node* node = parent->Find(name);
        if (!node) node = GetScene().CreateNode(name, parent);
        handle = node->Handle();
    };
    // GroundParent comes first because RotateAdapter is searched for, and created, below it.
    child(m_tGroundParent, "GroundParent", &self);
    child(m_tRoatateAdapter, "RotateAdapter", m_tGroundParent.Get());
    child(m_tSelectorParent, "SelectorParent", &self);
    child(m_tDismissParent, "DismissParent", &self);
    ClearBursts::Of(self);
}

void HexLevel::Init(ILevelHost& host) {
    // A second model would replace the one the registries mirror, so a repeated Init raises before
    // anything is changed.
    if (mModel) Raise("HexLevel.Init called twice");
    mHost = &host;
    std::unique_ptr<RulesState> rules;
    if (ILevelHost::RulesSlot slot = host.RulesStateSlot()) {
        // The state is moved out, which leaves the host's slot holding null until OnDestroy
        // refills it. The level keeps a weak reference, so it does not prolong the slot's life.
        // Without a slot the model receives null rules.
        rules = std::move(*slot);
        mRulesSlot = slot;
    }
    mModel = std::make_unique<HexLevelModel>(*this, host.Random(), std::move(rules));
    mModel->SetObserver(this);
    mModel->SetStepPresenter(this);
}

void HexLevel::OnDisable() {
    // At the end of a run the hub may have gone before the level.
    if (EventMgr::Instance != nullptr) {
        mEnterBgConnection.Reset();
    } else {
        mEnterBgConnection.Forget();
    }
}

void HexLevel::OnDestroy() {
    // The rules state goes back to the host's slot for the next level; a frame slice of a search
    // still queued for this level finds its search gone and does nothing.
    if (ILevelHost::RulesSlot slot = mRulesSlot.lock(); slot && mModel) {
        // The model holds the rules state, so it has to be taken out before the reset below. The
        // search in it is reset before the hand-over, so the next level does not inherit one in
        // progress. If the host's slot has gone, or Init never ran, this block is skipped.
        std::unique_ptr<RulesState> rules = mModel->ReleaseRules();
        rules->alg.Reset();
        *slot = std::move(rules);
    }
    mModel.reset();
}

// ---- Scheduling for the model ----------------------------------------------------------------

void HexLevel::RunNextFrame(std::function<void()> fn) {
    // The call is registered under this component's owner, which ties pending work of the model to
    // the level.
    GetScene().Scheduler().NextFrameCall(std::move(fn), &Owner());
}

void HexLevel::DelayRun(double delaySeconds, std::function<void()> fn) {
    GetScene().Scheduler().Delay(delaySeconds, true, std::move(fn), &Owner());
}

// ---- Entry points
// --------------------------------------------------------------------------------

void HexLevel::InitSelectors() {
    mModel->InitSelectors();
}
void HexLevel::QueryAll() {
    mModel->QueryAll();
}
void HexLevel::DoRun(std::span<const StepInfo> steps) {
    mModel->DoRun(steps);
}
void HexLevel::DoCheckDismiss(std::vector<Vector2Int>& dismissList) {
    mModel->DoCheckDismiss(dismissList);
}
void HexLevel::CheckGroundScore() {
    mModel->CheckGroundScore();
}
void HexLevel::CheckDangerBreathAnim() {
    mModel->CheckDangerBreathAnim();
}
void HexLevel::GenSelectableHeaps(bool ignoreIndex) {
    mModel->GenSelectableHeaps(ignoreIndex);
}
void HexLevel::ReGenSelectorHeaps() {
    mModel->ReGenSelectorHeaps();
}
void HexLevel::VideoToNormalGround(HexGround& ground) {
    // Asks the model alone; the cell object changes its look when the CellOpened event arrives.
    mModel->VideoToNormalGround(ground.Cell());
}

void HexLevel::DropHeap(HexHeap& heap, HexGround& ground) {
    // The model knows selector heaps by slot number, not by object, so the pointer is translated
    // here. OnDrop translates the slot back, which means the heap has to stay in its selector slot
    // until the Drop event has been handled.
    const int slot = mHexSelector.IndexOf(&heap);
    if (slot < 0) Raise("drop of a heap that is not in the selector row");
    // The model checks the cell and places the heap; its Drop event moves the object.
    mModel->DropHeap(slot, ground.Cell());
}

void HexLevel::RemoveHexHeap(HexHeap& heap) {
    const Vector2Int cell = heap.Cell();
    // The cell alone is not proof: a heap that has left the registry still carries its old row and
    // column, and another heap may stand there by now. Comparing the object keeps that other heap
    // from being broken in its place.
    if (mHeapDict.Find(cell) && mHeapDict.Find(cell)->Get() == &heap) {
        mModel->BreakHeap(cell);  // HeapRemoved destroys the object
        return;
    }
    // Not on the board (a step's emptied source, already off the registries).
    if (mHexSelector.IndexOf(&heap) >= 0) mHexSelector.SetHeapNull(&heap);
    heap.GetNode().Destroy();
}

void HexLevel::UpdateHexHeap(HexHeap& heap, int rowIndex, int colIndex) {
    // The heap's own indices still name the old cell here; PlaceOnCell rewrites them when the
    // HeapMoved event comes back.
    mModel->UpdateHexHeap(heap.Cell(), {rowIndex, colIndex});
}

void HexLevel::ExchangeHexHeap(HexHeap& a, HexHeap& b) {
    mModel->ExchangeHexHeap(a.Cell(), b.Cell());
}

// ---- Registries
// ----------------------------------------------------------------------------------

HexGround* HexLevel::GetHexGround(Vector2Int cell) const {
    const Ref<HexGround>* g = mGroundDict.Find(cell);
    // Null has two causes: the cell has no entry, or its entry refers to an object that is gone.
    return g ? g->Get() : nullptr;
}

HexHeap* HexLevel::GetHexHeap(int rowIndex, int colIndex) const {
    const Ref<HexHeap>* h = mHeapDict.Find({rowIndex, colIndex});
    return h ? h->Get() : nullptr;
}

bool HexLevel::HasHexHeap(int rowIndex, int colIndex) const {
    return GetHexHeap(rowIndex, colIndex) != nullptr;
}

HexHeap& HexLevel::RequireHeap(Vector2Int cell, const char* what) const {
    // Used where the model has named a cell that must have an object. Raising stops at the first
    // disagreement between model and scene, with `what` telling which event met it.
    HexHeap* heap = GetHexHeap(cell.x, cell.y);
    if (!heap) Raise(std::string(what) + ": no heap object on " + Pos(cell));
    return *heap;
}

HexGround& HexLevel::RequireGround(Vector2Int cell, const char* what) const {
    HexGround* ground = GetHexGround(cell);
    if (!ground) Raise(std::string(what) + ": no cell object on " + Pos(cell));
    return *ground;
}

void HexLevel::GetAroundFrozenAndBoard(int rowIndex, int colIndex, std::vector<HexHeap*>& frozens,
                                       std::vector<HexGround*>& boards) const {
    // The scratch list is shared by const methods, so its content holds just for this call.
    // Results are appended to the caller's lists, which are not cleared, and a cell without an
    // object is skipped.
    mScratchCells.clear();
    std::vector<Vector2Int> cellsOfBoards;
    mModel->GetAroundFrozenAndBoard(rowIndex, colIndex, mScratchCells, cellsOfBoards);
    for (const Vector2Int& c : mScratchCells)
        if (HexHeap* h = GetHexHeap(c.x, c.y)) frozens.push_back(h);
    for (const Vector2Int& c : cellsOfBoards)
        if (HexGround* g = GetHexGround(c)) boards.push_back(g);
}

int HexLevel::GetAroundFrozenAndBoardCount(int rowIndex, int colIndex) const {
    return mModel->GetAroundFrozenAndBoardCount(rowIndex, colIndex);
}

// ---- Model events
// --------------------------------------------------------------------------------

void HexLevel::OnLevelEvent(const LevelEvent& e) {
    // The payload's meaning depends on the type: `value` is the selector slot for Drop, the former
    // ground type for CellOpened, and 1 for a heap broken whole in HeapRemoved; `count` is passed
    // on as the layers left for ice and board hits.
    switch (e.type) {
        case LevelEventType::Drop:
            OnDrop(e.cell, e.value);
            break;
        case LevelEventType::MoveBegin:
        case LevelEventType::MoveEnd:
            break;  // presented through PresentStep and AsyncMove
        case LevelEventType::Clear:
            RequireHeap(e.cell, "clear").DoDismiss();
            break;
        case LevelEventType::IceHit:
            RequireHeap(e.cell, "ice hit").FrozenReduce(e.count);
            break;
        case LevelEventType::IceBroken:
            RequireHeap(e.cell, "ice broken").BreakIce();
            break;
        case LevelEventType::BoardHit:
            RequireGround(e.cell, "board hit").BoardReduce(e.count);
            break;
        case LevelEventType::CellOpened:
            OnCellOpened(e.cell, e.value);
            break;
        case LevelEventType::HeapRemoved:
            OnHeapRemoved(e.cell, e.value == 1);
            break;
        case LevelEventType::HeapMoved:
            OnHeapMoved(e.cell, e.to);
            break;
        case LevelEventType::HeapsExchanged:
            OnHeapsExchanged(e.cell, e.to);
            break;
        case LevelEventType::RowDealt:
            CreateSelectorRow(true);
            break;
        case LevelEventType::BeginsPlaced:
            CreateSelectorRow(false);
            break;
        case LevelEventType::Win:
            mHost->GameWin();
            break;
        case LevelEventType::Fail:
            mHost->OnGameFailed();
            break;
        case LevelEventType::DangerShow:
            if (DangerBreathe* d = mHost->GetDangerBreath()) d->ShowAnim();
            break;
        case LevelEventType::DangerHide:
            if (DangerBreathe* d = mHost->GetDangerBreath()) d->HideAnim();
            break;
    }
}

void HexLevel::OnDrop(Vector2Int cell, int slot) {
    HexHeap* heap = mHexSelector.GetHeap(slot);
    if (!heap)
        Raise("drop from selector slot " + std::to_string(slot) + " which holds no heap object");
    // Both lookups come before the first change, so a failed one leaves the heap untouched in its
    // selector slot.
    HexGround& ground = RequireGround(cell, "drop");
    // 1. Sound and a short vibration.
    if (SoundMgr* sound = SoundMgr::Instance)
        sound->PlayDropHeap(SoundPanAt(ground.GetNode().Position()));
    mHost->Vibrate();
    // The highlight of the cell goes off.
    ground.UnhighLight();
    // 3. Onto the board root at the cell; a slide-in or pulse still running ends here.
    Node& node = heap->GetNode();
    // A tween left running would go on writing its own values over the position and scale set
    // below.
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->KillById(TweenId::Of(node.Handle()));
    node.SetParent(m_tGroundParent.Get(), true);
    // Rotation, scale and, in PlaceOnCell, position are all set relative to the board root, so
    // nothing of the pose from dragging or the selector row remains.
    node.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    node.SetLocalScale(glm::vec3(1.0f));
    PlaceOnCell(*heap, cell.x, cell.y);
    // 4. No longer pickable, drawn in board order.
    heap->OnUpdateTextRotation();
    heap->ResetRenderQueue();
    node.SetLayerRecursively(0);
    heap->SetPickable(false);
    // Registered on its cell; the selector slot it came from is empty now.
    mHeapDict.Set(cell, heap);
    mHexSelector.SetHeapNull(heap);
}

// Keeps indices, node name and position in agreement; row 2, column 3 gives "heap_2_3". It does
// not touch the registry, so callers have to update mHeapDict themselves.
void HexLevel::PlaceOnCell(HexHeap& heap, int rowIndex, int colIndex) const {
    heap.rowIndex = rowIndex;
    heap.colIndex = colIndex;
    heap.GetNode().SetName("heap_" + std::to_string(rowIndex) + "_" + std::to_string(colIndex));
    heap.GetNode().SetLocalPosition(CellLocalPosition(rowIndex, colIndex));
}

void HexLevel::OnHeapRemoved(Vector2Int cell, bool broken) {
    const Ref<HexHeap>* found = mHeapDict.Find(cell);
    // The heap is read out before Remove, because `found` points into the registry's entry.
    HexHeap* heap = found ? found->Get() : nullptr;
    mHeapDict.Remove(cell);
    // A step's emptied source stays until its run has left it; DoMove destroys it then.
    if (!heap || heap == mMovingFrom.Get()) return;
    // A heap the rules broke whole (the hammer) still holds its tiles: they fly off first.
    if (broken) heap->FlyOffTiles(true);
    // Tiles are children of the heap's node and would go with it, so those that should still be
    // seen must have left by now.
    heap->GetNode().Destroy();
}

void HexLevel::OnHeapMoved(Vector2Int from, Vector2Int to) {
    HexHeap& heap = RequireHeap(from, "move");
    PlaceOnCell(heap, to.x, to.y);
    // A move onto its own cell just puts the heap back in position; the registry already names it
    // correctly.
    if (from == to) return;
    mHeapDict.Remove(from);
    mHeapDict.Set(to, &heap);
}

void HexLevel::OnHeapsExchanged(Vector2Int a, Vector2Int b) {
    // Both heaps are fetched before either key is rewritten; after the first Set, cell a already
    // names the second heap.
    HexHeap& first = RequireHeap(a, "exchange");
    HexHeap& second = RequireHeap(b, "exchange");
    PlaceOnCell(first, b.x, b.y);
    PlaceOnCell(second, a.x, a.y);
    // Each key keeps its slot and now names the other heap.
    mHeapDict.Set(a, &second);
    mHeapDict.Set(b, &first);
}

void HexLevel::OnCellOpened(Vector2Int cell, int formerType) {
    HexGround& ground = RequireGround(cell, "open");
    // The event carries the type the cell had before opening, and that picks the transition to
    // play. A cell that was Normal already needs none.
    switch (static_cast<GroundType>(formerType)) {
        case GroundType::Video:
            ground.VideoToNormalGround();
            break;
        case GroundType::Score:
            ground.ScoreToNormalGround();
            break;
        case GroundType::Board:
            ground.BoardToNormalGround();
            break;
        case GroundType::Normal:
            break;
    }
}

// ---- Picks
// ---------------------------------------------------------------------------------------

glm::vec3 HexLevel::CellLocalPosition(int rowIndex, int colIndex) {
    // x depends on the column alone, while z takes both row and column.
    return {CellLocalX(colIndex), 0.0f, CellLocalZ(rowIndex, colIndex)};
}

HexGround* HexLevel::PickGround(const glm::vec3& p, const GroundPredicate& ignore) const {
    const Node* root = m_tGroundParent.Get();
    HexGround* best = nullptr;
    float bestD = 0.0f;
    mGroundDict.ForEach([&](const Vector2Int& cell, const Ref<HexGround>& g) {
        HexGround* ground = g.Get();
        // Rejected cells drop out during the search, not after it, so a farther acceptable cell
        // can still be found when the nearest one is refused. An empty predicate rejects nothing.
        if (!ground || (ignore && ignore(*ground))) return;
        const glm::vec3 c = root->TransformPoint(CellLocalPosition(cell.x, cell.y));
        const float dx = p.x - c.x;
        const float dz = p.z - c.z + kWorldZOffset;
        // Squared distance in x and z; height is ignored. For a cell centred at (0, 0), a point at
        // x 0.3, z -0.2 gives dz 0.3 and d 0.18, which is within the limit; at z 0 dz is 0.5 and d
        // 0.34, which is not.
        const float d = dx * dx + dz * dz;
        if (!best || d < bestD) best = ground, bestD = d;
    });
    // 0.25 is the square of the 0.5 reach, compared with d without taking a root.
    return best && bestD <= 0.25f ? best : nullptr;
}

HexGround* HexLevel::GetHexGroundByWorldPosition(const glm::vec3& worldPosition,
                                                 const GroundPredicate& ignore) const {
    return PickGround(worldPosition, ignore);
}

HexHeap* HexLevel::SelectHeapInGround(const glm::vec3& p) const {
    const Node* root = m_tGroundParent.Get();
    HexHeap* best = nullptr;
    float bestD = 0.0f;
    mHeapDict.ForEach([&](const Vector2Int& cell, const Ref<HexHeap>& h) {
        HexHeap* heap = h.Get();
        // Frozen heaps are passed over inside the search, so an unfrozen neighbour within reach
        // can be picked instead.
        if (!heap || heap->isFrozen()) return;
        // The centre comes from the registry key, not from the heap's node, so a heap in
        // mid-animation is still picked at its cell.
        const glm::vec3 c = root->TransformPoint(CellLocalPosition(cell.x, cell.y));
        const float dx = p.x - c.x;
        const float dz = p.z - c.z + kWorldZOffset;
        const float d = dx * dx + dz * dz;
        if (!best || d < bestD) best = heap, bestD = d;
    });
    return best && bestD <= 0.25f ? best : nullptr;
}

HexGround* HexLevel::CheckHightLight(const glm::vec3& worldPosition) {
    const HexLevelModel& model = *mModel;
    HexGround* picked = PickGround(worldPosition, [&model](const HexGround& g) {
        // Freedom is judged by the model, not by the scene objects. A reserved cell is refused as
        // well, although no heap stands on it yet.
        const HexGroundModel* m = model.GetHexGround(g.Cell());
        return !m || !m->IsNormalGround() || model.HasHexHeap(g.rowIndex, g.colIndex) ||
               model.IsCellReserved(g.Cell());
    });
    // Going over the whole board each time removes the former highlight without having to remember
    // it; with no pick, each Normal cell goes dark.
    ForEachGround([&](HexGround& g) {
        if (!g.IsNormalGround()) return;
        if (&g == picked)
            g.HightLight();
        else
            g.UnhighLight();
    });
    return picked;
}

// ---- Labels and skins
// ----------------------------------------------------------------------------

void HexLevel::UpdateAllHexagonNum() {
    for (const Ref<HexHeap>& h : mHexSelector.GetArray())
        if (HexHeap* heap = h.Get()) heap->UpdateTextCount();
    ForEachHeap([](HexHeap& heap) { heap.UpdateTextCount(); });
}

void HexLevel::UpdateHexSkin() {
    ForEachHeap([](HexHeap& heap) { heap.UpdateHexSkin(); });
    for (const Ref<HexHeap>& h : mHexSelector.GetArray())
        if (HexHeap* heap = h.Get()) heap->UpdateHexSkin();
}

void HexLevel::OnEnterBg() {
    // Needs both model and host, so the subscription that calls this is cut in OnDisable.
    mModel->GameArchives(mHost->Prefs());
}

}  // namespace hex
