// The merge cycle on the live board: a drop, the path player, the clear pass with its crediting,
// and the win/loss judgement. The merge driver (HexAlg) calls in through IHexLevel:
//
//   DropHeap -> ReceiveNewDrop -> QueryAll -> DoCheckAll -> search -> DoRun
//   DoRun: first step starts at once; each step lands one frame later; then the next step, or a
//          cut (the step predicted a clear, or a heap was dropped meanwhile) -> QueryAll
//   no step -> DoCheckDismiss (clear pass) -> CheckGame when nothing cleared, else QueryAll 0.5 s later

#include "board/BoardLog.h"
#include "board/GameError.h"
#include "board/HexAlg.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"

namespace hex {
namespace {

std::string Pos(Vector2Int c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

}  // namespace

// ---- Drop --------------------------------------------------------------------------------------

void HexLevelModel::DropHeap(int slot, Vector2Int cell) {
    if (slot < 0 || slot >= HexSelector::kCount || !mHexSelector.HasHeap(slot)) {
        const std::string message = "drop from selector slot " + std::to_string(slot) + " which holds no heap";
        BoardLogError(message);
        throw GameError(message);
    }
    const HexGroundModel* ground = mGroundDict.Find(cell);
    if (!ground || !ground->IsNormalGround() || mHeapDict.Contains(cell)) {
        const std::string message = "drop on " + Pos(cell) + " which is not a free Normal cell";
        BoardLogError(message);
        throw GameError(message);
    }
    Emit(LevelEventType::Drop, cell, {}, static_cast<int>(mHexSelector.GetHeap(slot).size()), slot);
    PlaceHeap(cell.x, cell.y, mHexSelector.GetHeap(slot), 0);
    mHexSelector.SetHeapNull(slot);
    HexAlg::ReceiveNewDrop(cell.x, cell.y);
    GenSelectableHeaps(false);
}

void HexLevelModel::QueryAll() {
    std::vector<Vector2Int>& search = HexAlg::sSearchList;
    search.clear();
    mHeapDict.ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        if (!h.isFrozen()) search.push_back(cell);
    });
    HexAlg::DoCheckAll(search);
}

// ---- Path player -------------------------------------------------------------------------------

// The driver closes its query window as soon as this returns, so only the first step starts
// here; it lands, and everything after it happens, on later frames.
void HexLevelModel::DoRun(std::span<const StepInfo> steps) {
    mPlayList.assign(steps.begin(), steps.end());
    mPlayIndex = 0;
    mMoving = true;
    ++mPlayId;
    if (mPlayList.empty()) {
        RunNextFrame([this] {
            mMoving = false;
            QueryAll();
        });
        return;
    }
    StartStep();
}

void HexLevelModel::StartStep() {
    StepInfo& step = mPlayList[mPlayIndex];
    mStepPredictsClear = step.totalDismissCount > 0;
    if (mPlayIndex + 1 == mPlayList.size() && HexAlg::JudgeLastStep(step)) step.Swap();
    HexAlg::sHeapMoving = true;

    HexHeapModel& from = HeapAt(step.from(), "step source");
    HeapAt(step.to(), "step target");
    const int begin = from.GetTopBeginIndex();
    InFlight flight{step.to(), std::vector<int>(from.values.begin() + begin, from.values.end())};
    from.values.resize(static_cast<std::size_t>(begin));
    const int count = static_cast<int>(flight.run.size());
    const int colour = flight.run.back();
    mInFlight = std::move(flight);
    mPlayedSteps.push_back(step);
    Emit(LevelEventType::MoveBegin, step.from(), step.to(), count, colour);
    // A source that gave all its tiles leaves the board while the run is still in the air.
    if (from.values.empty()) RemoveHexHeap(step.from());

    const std::uint64_t playId = mPlayId;
    RunNextFrame([this, playId] { FinishStep(playId); });
}

void HexLevelModel::FinishStep(std::uint64_t playId) {
    if (playId != mPlayId || !mInFlight) return;  // a newer path replaced this one
    InFlight flight = std::move(*mInFlight);
    mInFlight.reset();
    HexHeapModel& to = HeapAt(flight.to, "step target");
    to.values.insert(to.values.end(), flight.run.begin(), flight.run.end());
    Emit(LevelEventType::MoveEnd, mPlayList[mPlayIndex].from(), flight.to,
         static_cast<int>(flight.run.size()), flight.run.back());
    HexAlg::sHeapMoving = false;

    if (HexAlg::sHasNewDrop || mStepPredictsClear) {
        HexAlg::sHasNewDrop = false;
        mMoving = false;
        QueryAll();
        return;
    }
    if (++mPlayIndex == mPlayList.size()) {
        mMoving = false;
        QueryAll();
        return;
    }
    StartStep();
}

// ---- Clear pass --------------------------------------------------------------------------------

// Every heap in registry order clears a top run of 10 or more, frozen heaps included. Heaps that
// emptied stay registered (and keep their cells occupied, and their ice) until the whole pass
// is over; then they are removed.
void HexLevelModel::DoCheckDismiss(std::vector<Vector2Int>& dismissList) {
    std::vector<Vector2Int> keys;
    keys.reserve(mHeapDict.Count());
    mHeapDict.Keys(keys);
    std::vector<Vector2Int> frozens, boards;
    for (const Vector2Int& cell : keys) {
        HexHeapModel* heap = mHeapDict.Find(cell);
        if (!heap || heap->values.empty()) continue;
        const int begin = heap->GetTopBeginIndex();
        const int count = static_cast<int>(heap->values.size()) - begin;
        if (count < 10) continue;
        const int colour = heap->values.back();
        heap->values.resize(static_cast<std::size_t>(begin));
        dismissList.push_back(cell);
        Emit(LevelEventType::Clear, cell, {}, count, colour);

        mProgress.curFinishedScore += count;
        CheckGroundScore();
        frozens.clear();
        boards.clear();
        GetAroundFrozenAndBoard(cell.x, cell.y, frozens, boards);
        for (const Vector2Int& f : frozens) FrozenReduce(f);
        for (const Vector2Int& b : boards) BoardReduce(b);
    }
    for (const Vector2Int& cell : dismissList) {
        const HexHeapModel* heap = mHeapDict.Find(cell);
        if (heap && heap->values.empty()) RemoveHexHeap(cell);
    }
}

void HexLevelModel::CheckGroundScore() {
    mGroundDict.ForEach([&](const Vector2Int& cell, HexGroundModel& g) {
        if (g.mGroundType == GroundType::Score && g.mValue <= mProgress.curFinishedScore) {
            SetGround(g, GroundType::Normal, 1);
            Emit(LevelEventType::CellOpened, cell, {}, 0, static_cast<int>(GroundType::Score));
        }
    });
}

void HexLevelModel::FrozenReduce(Vector2Int cell) {
    HexHeapModel& heap = HeapAt(cell, "ice hit");
    --heap.mFrozenRestCount;
    Emit(LevelEventType::IceHit, cell, {}, heap.mFrozenRestCount);
    if (heap.mFrozenRestCount > 0) return;
    ++mProgress.curFinishedFrozen;
    heap.mIsFrozen = false;
    heap.mFrozenRestCount = 0;
    Emit(LevelEventType::IceBroken, cell);
    CheckGame();
}

void HexLevelModel::BoardReduce(Vector2Int cell) {
    HexGroundModel* ground = mGroundDict.Find(cell);
    if (!ground || ground->mGroundType != GroundType::Board) return;
    --ground->mValue;
    Emit(LevelEventType::BoardHit, cell, {}, ground->mValue);
    if (ground->mValue > 0) return;
    ++mProgress.curFinishedBrick;
    SetGround(*ground, GroundType::Normal, 1);
    Emit(LevelEventType::CellOpened, cell, {}, 0, static_cast<int>(GroundType::Board));
    CheckGame();
}

void HexLevelModel::VideoToNormalGround(Vector2Int cell) {
    HexGroundModel* ground = mGroundDict.Find(cell);
    if (!ground || ground->mGroundType != GroundType::Video) return;
    SetGround(*ground, GroundType::Normal, 1);
    Emit(LevelEventType::CellOpened, cell, {}, 0, static_cast<int>(GroundType::Video));
}

// ---- Judgement ---------------------------------------------------------------------------------

void HexLevelModel::CheckGame() {
    LevelProgress& p = mProgress;
    if (p.gameWin || p.gameFailed || p.reviving) return;
    const TargetInfo& t = mLevelData.target;
    if (p.curFinishedScore >= t.score && p.curFinishedBrick >= t.board && p.curFinishedFrozen >= t.frozen) {
        p.gameWin = true;
        Emit(LevelEventType::Win, {});
        return;
    }
    if (!HasSpace()) {
        p.gameFailed = true;
        Emit(LevelEventType::Fail, {});
    }
}

void HexLevelModel::CheckDangerBreathAnim() {
    const bool show = !mProgress.gameWin && !mProgress.gameFailed && GetRestGridCount() < kDangerFreeCells;
    if (show == mDangerShowing) return;
    mDangerShowing = show;
    Emit(show ? LevelEventType::DangerShow : LevelEventType::DangerHide, {});
}

}  // namespace hex
