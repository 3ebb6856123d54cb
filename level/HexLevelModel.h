#pragma once

// The live board of one running level, without a scene: its cells with kinds and values, the
// heaps standing on them, the selector row, the merge cycle with the path player, the clear pass
// with its crediting, row generation, the win/loss judgement and the in-level save. The game's
// scene-side level controller owns one, forwards input to it and animates its events; hexsim and
// the tests run it directly on a virtual scheduler.
//
// Index:
//   HexLevelModel.cpp ....... building (cells, starting heaps, selector), registries, queries,
//                             snapshots, the save
//   HexLevelModelCycle.cpp .. drop, path player, clear pass, crediting, CheckGame
//   HexLevelModelGen.cpp .... selector row generation

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/IHexLevel.h"
#include "board/SlotOrderedMap.h"
#include "board/StepInfo.h"
#include "board/Vector2Int.h"
#include "level/DifficuleInfo.h"
#include "level/GameArchieveData.h"
#include "level/GroundType.h"
#include "level/HexSelectorModel.h"
#include "level/ILevelStepPresenter.h"
#include "level/LevelData.h"
#include "level/LevelEvents.h"
#include "level/ValueConfig.h"

namespace hex {

class IKeyValueStore;
class ILevelScheduler;
class IUniformRandom;

// One cell: its kind and value (Normal and Video: 1; Score: the cleared-tile total that opens
// it; Board: boards left).
struct HexGroundModel {
    int rowIndex = 0;
    int colIndex = 0;
    GroundType mGroundType = GroundType::Normal;
    int mValue = 1;
    bool IsNormalGround() const { return mGroundType == GroundType::Normal; }
};

// One heap standing on a cell: tiles bottom first, and its ice.
struct HexHeapModel {
    int rowIndex = -1;
    int colIndex = -1;
    std::vector<int> values;
    bool mIsFrozen = false;
    int mFrozenRestCount = 0;
    bool isFrozen() const { return mIsFrozen; }
    int GetTopBeginIndex() const;
    int GetTopCount() const { return static_cast<int>(values.size()) - GetTopBeginIndex(); }
};

// What one hammer blow did (HexLevelModel::HammerHit).
enum class HammerBlow {
    None,        // the cell takes no hammer (an empty Normal cell, a Score or Video cell, no cell)
    BoardHit,    // a wooden-board cell lost one board (it opens at 0)
    IceHit,      // a frozen heap lost one ice layer (it is free at 0)
    HeapBroken,  // an unfrozen heap broke whole, crediting no score
};

// The level's progress and outcome flags (held by the game controller in the game).
struct LevelProgress {
    int curLevel = 1;  // the player's level number
    int curFinishedScore = 0;
    int curFinishedFrozen = 0;
    int curFinishedBrick = 0;
    bool gameWin = false;
    bool gameFailed = false;
    bool reviving = false;
    DifficultValue difficuleValue = DifficultValue::Keep;
    float videoRate = 0;      // grading of harder rows
    int difficultyTimes = 0;  // grading of easier rows
};

class HexLevelModel : public IHexLevel {
public:
    using GroundDict = SlotOrderedMap<Vector2Int, HexGroundModel, Vector2IntHash>;
    using HeapDict = SlotOrderedMap<Vector2Int, HexHeapModel, Vector2IntHash>;

    static constexpr int kDangerFreeCells = 3;       // fewer free Normal cells show the warning
    static constexpr std::size_t kHeapReserve = 64;  // least room a heap has when placed
    static constexpr std::size_t kRowTileReserve = 3 * 8;  // room for the tiles of a few rows

    HexLevelModel(ILevelScheduler& scheduler, IUniformRandom& random);
    // Runs on `rules`, a rules state another level gave up (IHexLevel::ReleaseRules), so its
    // pools are warm; null makes a fresh one.
    HexLevelModel(ILevelScheduler& scheduler, IUniformRandom& random,
                  std::unique_ptr<RulesState>&& rules);
    ~HexLevelModel() override;
    HexLevelModel(const HexLevelModel&) = delete;
    HexLevelModel& operator=(const HexLevelModel&) = delete;

    // --- Setting up -------------------------------------------------------------------------
    void SetLevelData(LevelData data) { mLevelData = std::move(data); }
    const LevelData& GetLevelData() const { return mLevelData; }
    void SetLevelValueConfig(LevelValueConfig config) { mLevelValueConfig = config; }
    void SetObserver(ILevelObserver* observer) { mObserver = observer; }
    // A second observer that sees every event right after the presentation (an audit, a
    // recorder); nullptr (the default) for none.
    void SetWatcher(ILevelObserver* watcher) { mWatcher = watcher; }
    // The scene's animation of played steps; nullptr (the default) lands each step on the next
    // frame.
    void SetStepPresenter(ILevelStepPresenter* presenter) { mStepPresenter = presenter; }
    // Takes over a restored save: its generation number and the three counters (the level data
    // is set with SetLevelData).
    void ApplyGameArchieveData(const GameArchieveData& data);
    // The level's difficulty verdict and its grading, as the start sequence sets it after the
    // first row.
    void SetDifficulty(DifficultValue value, const DifficuleInfo& info,
                       const DifficultyTuning& tuning);

    // Cells, starting heaps and the neighbour cache from the level data; resets the merge driver.
    // An unknown cell type is logged and skipped; an unknown propType stops the build (GameError).
    void DoInit();
    void CreateGrounds();
    void CreateInitBricks();
    // One cell as the level builder makes it (Normal and Video get value 1).
    void CreateGround(const GroundData& ground);
    // A heap on a cell, frozen with `frozenRestCount` hits when > 0. The cell must exist.
    void PlaceHeap(int rowIndex, int colIndex, std::vector<int> values, int frozenRestCount);
    // Rebuilds the neighbour cache from the cells and resets the driver.
    void FinishBuild();
    // Selector slots from `begins`, then a generated row if all slots stayed empty.
    void CreateBeginBricks();
    void InitSelectors();

    // --- Registries and queries -------------------------------------------------------------
    const GroundDict& Grounds() const { return mGroundDict; }
    const HeapDict& Heaps() const { return mHeapDict; }
    const HexGroundModel* GetHexGround(Vector2Int cell) const { return mGroundDict.Find(cell); }
    const HexHeapModel* GetHexHeap(int rowIndex, int colIndex) const {
        return mHeapDict.Find({rowIndex, colIndex});
    }
    bool HasHexHeap(int rowIndex, int colIndex) const {
        return mHeapDict.Contains({rowIndex, colIndex});
    }
    const TargetInfo& GetTargetInfo() const { return mLevelData.target; }
    bool HasScoreTarget() const { return mLevelData.target.score > 0; }

    // Normal cells without a heap.
    int GetRestGridCount() const;
    // Normal cells minus the records of a snapshot.
    int CalculateRestGridCount(const std::vector<HeapData*>& datas) const {
        return GetNormalGroundCount() - static_cast<int>(datas.size());
    }
    bool HasSpace() const;
    // Frozen heaps and wooden-board cells among the valid neighbours, in neighbour order.
    void GetAroundFrozenAndBoard(int rowIndex, int colIndex, std::vector<Vector2Int>& frozens,
                                 std::vector<Vector2Int>& boards) const;
    // A fresh snapshot of the live board; the caller returns the records (Rules().records.Put).
    std::vector<HeapData*> GetHeapDataList();

    // --- Play -------------------------------------------------------------------------------
    // Places the heap of a selector slot on a free Normal cell and starts the merge cycle.
    void DropHeap(int slot, Vector2Int cell);
    // The presented step with this ticket has landed (see ILevelStepPresenter).
    void OnStepLanded(std::uint64_t ticket) { FinishStep(ticket); }
    // Opens a Video cell (after a successful video); nothing on a cell that is not a Video cell.
    void VideoToNormalGround(Vector2Int cell);
    // Opens every Score cell whose value the cleared-tile count has reached.
    void CheckGroundScore();
    LevelProgress& Progress() { return mProgress; }
    const LevelProgress& Progress() const { return mProgress; }
    // The steps played so far, in order, after any reversal.
    const std::vector<StepInfo>& PlayedSteps() const { return mPlayedSteps; }
    // The path being played (as handed over by the driver; the last step as judged once it
    // started).
    const std::vector<StepInfo>& PlayList() const { return mPlayList; }
    // No path playing, no step animating, no search running (a pending 0.5 s re-query aside).
    bool IsBusy() const;
    // The cell a played step's emptied source stood on, while its run is in the air: it takes no
    // drop until the run has landed.
    bool IsCellReserved(Vector2Int cell) const {
        return mHasInFlight && mInFlightFromEmptied && cell == mInFlightFrom;
    }
    bool IsDangerShowing() const { return mDangerShowing; }

    // --- Heaps taken off or moved by effects and props ----------------------------------------
    // Takes a heap off the board with all its tiles and its ice, crediting nothing (the revive's
    // bombs, the win animation, the hammer). HeapRemoved with value 1 and the tiles it took as
    // count.
    void BreakHeap(Vector2Int cell);
    // Moves the heap on `from` to `to` (a free Normal cell; the same cell puts it back): the
    // old key leaves the registry and the heap is registered under the new one, in the slot the
    // old key left. HeapMoved. A frozen heap, or any other target, is a GameError.
    void UpdateHexHeap(Vector2Int from, Vector2Int to);
    // Swaps the heaps on two cells; each key keeps its registry slot. HeapsExchanged. A frozen
    // heap on either cell is a GameError.
    void ExchangeHexHeap(Vector2Int a, Vector2Int b);
    // The mover's rules, asked before it changes anything: an unfrozen heap on `from` may move
    // to `to` (a free Normal cell that no run in the air has reserved), or swap with the
    // unfrozen heap on `to`.
    bool CanMoveHeapTo(Vector2Int from, Vector2Int to) const;
    bool CanExchangeHeaps(Vector2Int a, Vector2Int b) const;

    // --- The hammer ---------------------------------------------------------------------------
    // The cells a hammer blow lands on: wooden-board cells, and Normal cells holding a heap
    // (frozen or not).
    bool CanHammer(Vector2Int cell) const;
    // One blow: a wooden-board cell loses a board (at 0 it opens and the board target counts),
    // a frozen heap loses an ice layer (at 0 it is free and the ice target counts), any other
    // heap breaks whole without score. A credited target is judged as a clear pass judges it
    // (won when it was the last one); a full board is judged only once the board has settled,
    // after the query the caller starts. Nothing happens on a cell CanHammer refuses.
    HammerBlow HammerHit(Vector2Int cell);

    // --- Revive -------------------------------------------------------------------------------
    // More than 2 unfrozen heaps stand on the board (the debug fail button's guard).
    bool CanDebugRevive() const;
    // Sets `reviving`: no win or loss is judged until FinishRevive.
    void BeginRevive() { mProgress.reviving = true; }
    // Appends the heaps the revive breaks: indices into the unfrozen heaps (registry order) are
    // drawn uniformly until two distinct ones came up, in the order first drawn. With fewer than
    // two unfrozen heaps, all of them.
    void PickReviveHeaps(std::vector<Vector2Int>& out);
    // Deals an easy row (the old row goes), makes the next row easy as well, and clears
    // `reviving` and `gameFailed`. No query starts: play resumes with the next drop.
    void FinishRevive();

    // --- Heap generation --------------------------------------------------------------------
    void GenSelectableHeaps(bool ignoreIndex);
    // Empties all slots and generates an easy row (the refresher; the end of a revive, which
    // then sets mNextWillEasyAfterRevive).
    void ReGenSelectorHeaps();
    HexSelectorModel& Selector() { return mHexSelector; }
    const HexSelectorModel& Selector() const { return mHexSelector; }
    int mSelectorAppearedCount = 0;
    bool mBecomeEasyUsed = false;
    bool mNextWillEasyAfterRevive = false;
    int RowsDealt() const { return mRowsDealt; }
    // Tiles a heap has room for: the level's tiles (the starting board and a few rows), at least
    // kHeapReserve. Heaps on the board are reserved to it, so a scene showing them can be too.
    std::size_t HeapReserve() const { return mHeapReserve; }
    const std::vector<int>& AppearColorTypeList() const { return mAppearColorTypeList; }

    // --- In-level save ----------------------------------------------------------------------
    // The board as it stands as a save record (a run in the air counts as landed).
    GameArchieveData BuildGameArchieveData() const;
    // Writes the save unless the level is won or failed.
    void GameArchives(IKeyValueStore& store) const;

    // --- IHexLevel --------------------------------------------------------------------------
    int GetNormalGroundCount() const override { return mNormalCount; }
    void GetHeapDataListNoAlloc(std::vector<HeapData*>& result) override;
    void GetAroundFrozenAndBoardCounts(int rowIndex, int colIndex, int& frozenCount,
                                       int& boardCount) override;
    bool IsAroundFull(Vector2Int from) override;
    void GetSelectorTopValues(std::vector<int>& result) override;
    std::size_t TileCount() const override { return mHeapReserve; }
    bool IsMoving() const override { return mMoving; }
    void QueryAll() override;
    void DoRun(std::span<const StepInfo> steps) override;
    void DoCheckDismiss(std::vector<Vector2Int>& dismissList) override;
    void CheckDangerBreathAnim() override;
    void CheckGame() override;
    void UpdatePathCount(int pathCount) override { mLastPathCount = pathCount; }
    void RunNextFrame(std::function<void()> fn) override;
    void DelayRun(double delaySeconds, std::function<void()> fn) override;
    int LastPathCount() const { return mLastPathCount; }

private:
    HexHeapModel& HeapAt(Vector2Int cell, const char* what);
    void Emit(LevelEventType type, Vector2Int cell, Vector2Int to = {}, int count = 0,
              int value = 0);
    void RemoveHexHeap(Vector2Int cell);
    void SetGround(HexGroundModel& ground, GroundType type, int value);
    void StartStep();
    void FinishStep(std::uint64_t playId);
    // Wins when every target is met (nothing while won, failed or reviving); true when it did.
    bool CheckWin();
    void FrozenReduce(Vector2Int cell);
    void BoardReduce(Vector2Int cell);
    void MakeNormalRow();
    void MakeEasyRow();
    void CreateSelectorSlot(int slot, const ColorProbability& p);
    void ReserveForLevel();
    // A callback that does nothing once this model is gone.
    std::function<void()> Guard(std::function<void()> fn);

    ILevelScheduler& mScheduler;
    IUniformRandom& mRandom;
    ILevelObserver* mObserver = nullptr;
    ILevelObserver* mWatcher = nullptr;
    ILevelStepPresenter* mStepPresenter = nullptr;
    LevelData mLevelData;
    LevelValueConfig mLevelValueConfig;
    LevelProgress mProgress;

    GroundDict mGroundDict;
    HeapDict mHeapDict;
    int mNormalCount = 0;
    HexSelectorModel mHexSelector;
    std::vector<int> mAppearColorTypeList;
    std::vector<int> mTempValueList;
    int mRowsDealt = 0;
    std::size_t mHeapReserve = kHeapReserve;  // tiles a heap has room for (ReserveForLevel)
    bool mInited = false;
    bool mDangerShowing = false;

    // Path player.
    bool mMoving = false;
    std::vector<StepInfo> mPlayList;
    std::size_t mPlayIndex = 0;
    bool mStepPredictsClear = false;
    std::uint64_t mPlayId = 0;
    // The run of the step being played, between leaving its source and landing (the buffer
    // keeps its capacity from step to step).
    bool mHasInFlight = false;
    Vector2Int mInFlightTo;
    Vector2Int mInFlightFrom;
    bool mInFlightFromEmptied = false;
    bool mInClearPass = false;
    std::vector<int> mInFlightRun;
    std::vector<StepInfo> mPlayedSteps;
    std::vector<Vector2Int> mPassKeys, mPassFrozens, mPassBoards;  // clear-pass scratch
    int mLastPathCount = 0;

    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace hex
