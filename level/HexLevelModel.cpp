/*
 * Builds a level's board from its LevelData, answers the merge rules' questions about it and packs
 * it back into a save record. Cells and heaps sit in two maps under the same position key.
 * Building has an order: grounds come before heaps, because a heap without a cell is an error, and
 * FinishBuild then indexes the cells for the neighbour queries, which dereference their ground
 * lookups on the strength of that index. Callbacks queued on the scheduler can outlive the model,
 * so they either pass through a liveness check or work on rules state that the destructor keeps
 * alive for them.
 */
#include "level/HexLevelModel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/BoardLog.h"
#include "board/GameError.h"
#include "board/HeapData.h"
#include "board/HexAlg.h"
#include "board/RubbishMgr.h"
#include "board/RulesState.h"
#include "level/KeyValueStore.h"
#include "level/LevelScheduler.h"

namespace hex {
namespace {

std::string Pos(Vector2Int c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

}  // namespace

int HexHeapModel::GetTopBeginIndex() const {
    // A heap can be empty for a while inside a clear pass, so callers test for that first. Tiles
    // are stored bottom first: for {3, 5, 5} the top run begins at 1, and GetTopCount gives 3 - 1
    // = 2.
    if (values.empty()) RaiseGameError("===> maybe error!");
    return TopRunBegin(values);
}

HexLevelModel::HexLevelModel(ILevelScheduler& scheduler, IUniformRandom& random)
    : HexLevelModel(scheduler, random, nullptr) {}

HexLevelModel::HexLevelModel(ILevelScheduler& scheduler, IUniformRandom& random,
                             std::unique_ptr<RulesState>&& rules)
    : IHexLevel(std::move(rules)), mScheduler(scheduler), mRandom(random) {
    mAppearColorTypeList.reserve(30);
    mTempValueList.reserve(8);
    mPlayedSteps.reserve(1024);  // a long level's steps, so recording them rarely allocates
    // Only a starting capacity; ReserveForLevel raises this and mPlayList once the level's tile
    // count is known.
    mInFlightRun.reserve(kHeapReserve);
    mPlayList.reserve(64);
}

HexLevelModel::~HexLevelModel() {
    *mAlive = false;
    if (!HasRules()) return;  // lent on to another level
    HexAlg& alg = Rules().alg;
    alg.Reset();
    // A search slice queued on the scheduler runs (as a no-op) after this model is gone: the
    // rules state it points at stays alive until the scheduler has run or dropped the call
    // queued after it.
    if (alg.SlicePending() || alg.RequeryPending()) {
        // std::function needs a copyable callable, so the rules state goes into a shared_ptr that
        // the empty lambda below holds by capture. Dropping the queued call frees it just as
        // running it does.
        std::shared_ptr<RulesState> keep = ReleaseRules();
        if (alg.RequeryPending()) {
            // Queued no earlier than the pending look, so it runs after it.
            mScheduler.DelayRun(HexAlg::kRequerySeconds, [keep] {});
        } else {
            mScheduler.RunNextFrame([keep] {});
        }
    }
}

std::function<void()> HexLevelModel::Guard(std::function<void()> fn) {
    // The weak pointer covers the time after the model's members are gone, and the flag covers the
    // time while the destructor is still running. Holding mAlive strongly here would leave the
    // flag as the only test.
    std::weak_ptr<bool> alive = mAlive;
    return [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    };
}

void HexLevelModel::RunNextFrame(std::function<void()> fn) {
    // The driver continues a search through a plain value that checks its own state (a reset,
    // which this model's destruction makes, abandons it): it needs no guard, and skipping it
    // keeps a search's frame slices free of allocations.
    if (fn.target<HexAlg::SearchSlice>()) {
        // target matches the exact stored type, so a slice wrapped in a lambda would not be
        // recognised and would take the guarded path below.
        mScheduler.RunNextFrame(std::move(fn));
        return;
    }
    mScheduler.RunNextFrame(Guard(std::move(fn)));
}

void HexLevelModel::DelayRun(double delaySeconds, std::function<void()> fn) {
    // The clear pass's second look checks its own state, as a search slice does.
    if (fn.target<HexAlg::Requery>()) {
        mScheduler.DelayRun(delaySeconds, std::move(fn));
        return;
    }
    mScheduler.DelayRun(delaySeconds, Guard(std::move(fn)));
}

void HexLevelModel::Emit(LevelEventType type, Vector2Int cell, Vector2Int to, int count,
                         int value) {
    // Observers run synchronously in the middle of the caller's work and see the board as it is at
    // that moment, so moving an Emit call across a state change alters what they can look up.
    const LevelEvent event{type, cell, to, count, value};
    if (mObserver) mObserver->OnLevelEvent(event);
    if (mWatcher) mWatcher->OnLevelEvent(event);
}

// The record's level number is not taken over: curLevel keeps the value it has.
void HexLevelModel::ApplyGameArchieveData(const GameArchieveData& data) {
    mSelectorAppearedCount = data.selectorAppearedCount;
    mProgress.curFinishedScore = data.curScore;
    mProgress.curFinishedFrozen = data.curFrozen;
    mProgress.curFinishedBrick = data.curBoard;
}

void HexLevelModel::SetDifficulty(DifficultValue value, const DifficuleInfo& info,
                                  const DifficultyTuning& tuning) {
    mProgress.difficuleValue = value;
    mProgress.videoRate = info.videoRate;
    mProgress.difficultyTimes = info.CalculateTimes(tuning);
}

// ---- Building ----------------------------------------------------------------------------------

void HexLevelModel::DoInit() {
    CreateGrounds();
    CreateInitBricks();
    FinishBuild();
}

// Keeps mNormalCount in step by taking the old kind out and counting the new one, so Normal to
// Normal nets zero. Changing mGroundType directly on a registered cell would make
// GetNormalGroundCount wrong.
void HexLevelModel::SetGround(HexGroundModel& ground, GroundType type, int value) {
    if (ground.mGroundType == GroundType::Normal) --mNormalCount;
    ground.mGroundType = type;
    ground.mValue = value;
    if (type == GroundType::Normal) ++mNormalCount;
}

void HexLevelModel::CreateGround(const GroundData& g) {
    if (!IsGroundType(g.type)) {
        BoardLogError("=====> unknow type:" + std::to_string(g.type));
        return;
    }
    const GroundType type = static_cast<GroundType>(g.type);
    const int value = (type == GroundType::Normal || type == GroundType::Video) ? 1 : g.value;
    // A second cell on the same position replaces the first and keeps its slot.
    if (HexGroundModel* existing = mGroundDict.Find({g.x, g.y})) {
        SetGround(*existing, type, value);
        return;
    }
    // A new cell is counted by hand, since SetGround would first subtract a Normal default that
    // was never counted.
    mGroundDict.Set({g.x, g.y}, HexGroundModel{g.x, g.y, type, value});
    if (type == GroundType::Normal) ++mNormalCount;
}

void HexLevelModel::CreateGrounds() {
    for (const GroundData& g : mLevelData.grounds) CreateGround(g);
}

// Requires only that the cell exists, whatever its kind; DropHeap itself checks for a free Normal
// cell before it calls this.
void HexLevelModel::PlaceHeap(int rowIndex, int colIndex, std::vector<int> values,
                              int frozenRestCount) {
    const Vector2Int cell{rowIndex, colIndex};
    if (!mGroundDict.Contains(cell))
        RaiseGameError("heap on " + Pos(cell) + " which is not a cell of the level");
    if (values.empty()) RaiseGameError("empty heap on " + Pos(cell));
    HexHeapModel heap;
    heap.rowIndex = rowIndex;
    heap.colIndex = colIndex;
    heap.values = std::move(values);
    // Room for the tallest heaps of play, so runs landing on it rarely reallocate.
    heap.values.reserve(mHeapReserve);
    // Flag and count are set together: zero or a negative count gives an unfrozen heap with a
    // count of 0.
    heap.mIsFrozen = frozenRestCount > 0;
    heap.mFrozenRestCount = frozenRestCount > 0 ? frozenRestCount : 0;
    mHeapDict.Set(cell, std::move(heap));
}

void HexLevelModel::CreateInitBricks() {
    for (const InitItem& item : mLevelData.inits) {
        switch (item.propType) {
            case 1:
                PlaceHeap(item.x, item.y, item.values, 0);
                break;
            case 2:
                // The 3 is the number of ice hits: FrozenReduce takes it to 2, 1 and 0, and the
                // third hit frees the heap.
                PlaceHeap(item.x, item.y, item.values, 3);
                break;
            default:
                RaiseGameError("还未实现的 propType:" + std::to_string(item.propType) + " ");
        }
    }
}

void HexLevelModel::FinishBuild() {
    std::vector<Vector2Int> cells;
    // Cells of every kind are indexed and their kind is read at query time, so a Score, Board or
    // Video cell that opens later needs no rebuild. A new position does.
    mGroundDict.Keys(cells);
    CreateIndexCache(cells);
    Rules().alg.Reset();
    ReserveForLevel();
    mInited = true;
}

void HexLevelModel::ReserveForLevel() {
    // A heap, a run in the air and a played path never hold more than the level's tiles (the
    // starting board and three rows more); the clear pass never lists more than its cells. So
    // the steady play of a level allocates nothing for them.
    std::size_t tiles = 0;
    mHeapDict.ForEach([&](const Vector2Int&, const HexHeapModel& h) { tiles += h.values.size(); });
    for (const auto& slot : mHexSelector.GetArray()) tiles += slot.size();
    // With 100 tiles on the board and in the selector this is max(64, 100 + 24) = 124; with 30
    // tiles, 54 loses to the minimum of 64.
    mHeapReserve = std::max(kHeapReserve, tiles + kRowTileReserve);
    // PlaceHeap reserved these heaps with the earlier, possibly smaller value, so they are brought
    // up to the new one.
    mHeapDict.ForEach([&](const Vector2Int&, HexHeapModel& h) { h.values.reserve(mHeapReserve); });
    mInFlightRun.reserve(mHeapReserve);
    mPlayList.reserve(mHeapReserve);
    const std::size_t cells = mGroundDict.Count();
    mPassKeys.reserve(cells);
    mPassFrozens.reserve(cells);
    mPassBoards.reserve(cells);
}

void HexLevelModel::CreateBeginBricks() {
    const auto& begins = mLevelData.begins;
    // Entries beyond the number of slots are ignored, and an empty entry leaves its slot as it is,
    // so positions in begins match slot numbers.
    for (std::size_t i = 0; i < begins.size() && i < HexSelectorModel::kCount; ++i)
        if (!begins[i].empty()) mHexSelector.SetHeap(static_cast<int>(i), begins[i]);
    if (mHexSelector.GetValidCount() > 0) Emit(LevelEventType::BeginsPlaced, {});
}

void HexLevelModel::InitSelectors() {
    // Must come before GenSelectableHeaps, which deals a row only when all slots are empty; that
    // way a row restored from a save is kept.
    CreateBeginBricks();
    GenSelectableHeaps(false);
}

// ---- Queries -----------------------------------------------------------------------------------

int HexLevelModel::GetRestGridCount() const {
    int n = 0;
    mGroundDict.ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
        // Adds 1 or 0 per cell. Occupied means registered in mHeapDict, so a heap emptied by a
        // clear pass still takes its cell until the pass removes it.
        n += g.IsNormalGround() && !mHeapDict.Contains(cell);
    });
    return n;
}

bool HexLevelModel::HasSpace() const {
    return GetRestGridCount() > 0;
}

bool HexLevelModel::IsAroundFull(Vector2Int from) {
    // Neighbours that are not Normal count as closed, so a cell with no Normal neighbour is full.
    for (const Vector2Int& n : IndexCache().GetValidAroundIndexsFromCache(from.x, from.y))
        if (mGroundDict.Find(n)->IsNormalGround() && !mHeapDict.Contains(n)) return false;
    return true;
}

void HexLevelModel::GetAroundFrozenAndBoard(int rowIndex, int colIndex,
                                            std::vector<Vector2Int>& frozens,
                                            std::vector<Vector2Int>& boards) const {
    // Appends without clearing, so the caller empties both lists first. The two tests are
    // independent: a Board cell carrying a frozen heap goes into both.
    for (const Vector2Int& n : IndexCache().GetValidAroundIndexsFromCache(rowIndex, colIndex)) {
        if (mGroundDict.Find(n)->mGroundType == GroundType::Board) boards.push_back(n);
        if (const HexHeapModel* h = mHeapDict.Find(n); h && h->isFrozen()) frozens.push_back(n);
    }
}

void HexLevelModel::GetAroundFrozenAndBoardCounts(int rowIndex, int colIndex, int& frozenCount,
                                                  int& boardCount) {
    // Unlike the list version this resets its outputs. The tests in both must stay the same, or
    // the counts given to the rules would differ from the hits a clear pass really credits.
    frozenCount = boardCount = 0;
    for (const Vector2Int& n : IndexCache().GetValidAroundIndexsFromCache(rowIndex, colIndex)) {
        if (mGroundDict.Find(n)->mGroundType == GroundType::Board) ++boardCount;
        if (const HexHeapModel* h = mHeapDict.Find(n); h && h->isFrozen()) ++frozenCount;
    }
}

void HexLevelModel::GetSelectorTopValues(std::vector<int>& result) {
    // The last tile is the top one. Empty slots are skipped and duplicates kept, so slots {1, 2},
    // {} and {4, 2} append 2, 2, and an index in the result is not a slot number.
    for (const auto& heap : mHexSelector.GetArray())
        if (!heap.empty()) result.push_back(heap.back());
}

void HexLevelModel::GetHeapDataListNoAlloc(std::vector<HeapData*>& result) {
    mHeapDict.ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        HeapData* d = Rules().records.CreateHeapData();
        d->rowIndex = cell.x;
        d->columnIndex = cell.y;
        d->frozenRestCount = h.isFrozen() ? h.mFrozenRestCount : 0;
        // assign replaces whatever a reused record still held and can keep its buffer.
        d->values.assign(h.values.begin(), h.values.end());
        result.push_back(d);
    });
}

std::vector<HeapData*> HexLevelModel::GetHeapDataList() {
    std::vector<HeapData*> list;
    list.reserve(mHeapDict.Count());
    GetHeapDataListNoAlloc(list);
    return list;
}

bool HexLevelModel::IsBusy() const {
    return Rules().alg.IsBusy();
}

HexHeapModel& HexLevelModel::HeapAt(Vector2Int cell, const char* what) {
    HexHeapModel* h = mHeapDict.Find(cell);
    // For callers to whom a missing heap means broken state; the text reads like "step source: no
    // heap on (2, 3)".
    if (!h) RaiseGameError(std::string(what) + ": no heap on " + Pos(cell));
    return *h;
}

void HexLevelModel::RemoveHexHeap(Vector2Int cell) {
    // Sent after the removal, so an observer no longer finds the heap. Count and value stay 0
    // here, while BreakHeap sends its tile count and value 1.
    if (mHeapDict.Remove(cell)) Emit(LevelEventType::HeapRemoved, cell);
}

// ---- Save --------------------------------------------------------------------------------------

GameArchieveData HexLevelModel::BuildGameArchieveData() const {
    GameArchieveData data;
    data.levelData.target = mLevelData.target;
    mGroundDict.ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
        data.levelData.grounds.push_back(
            {cell.x, cell.y, static_cast<int>(g.mGroundType), g.mValue});
    });
    mHeapDict.ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        // The 2 and 1 are the propTypes CreateInitBricks reads back. StartStep has already cut the
        // rolling tiles from their source, so adding them to the target below counts them once:
        // {4, 7} with {7, 7} in the air is saved as {4, 7, 7, 7}.
        InitItem item{cell.x, cell.y, h.isFrozen() ? 2 : 1, h.values};
        // Tiles rolling onto this heap are saved as landed, so a save taken mid-move loses none.
        if (mHasInFlight && mInFlightTo == cell)
            item.values.insert(item.values.end(), mInFlightRun.begin(), mInFlightRun.end());
        data.levelData.inits.push_back(std::move(item));
    });
    // Empty slots are written too, so each remaining heap returns to its own slot through
    // CreateBeginBricks.
    for (const auto& slot : mHexSelector.GetArray()) data.levelData.begins.push_back(slot);
    data.level = mProgress.curLevel;
    data.selectorAppearedCount = mSelectorAppearedCount;
    data.curScore = mProgress.curFinishedScore;
    data.curFrozen = mProgress.curFinishedFrozen;
    data.curBoard = mProgress.curFinishedBrick;
    return data;
}

void HexLevelModel::GameArchives(IKeyValueStore& store) const {
    // The record carries no outcome, so a finished board written here would load as one still in
    // play.
    if (mProgress.gameWin || mProgress.gameFailed) return;
    store.SetString(GameArchieveData::kPrefsKey, BuildGameArchieveData().ToJson().dump());
}

}  // namespace hex
