// The merge cycle on the live board: a drop, the path player, the clear pass with its crediting,
// and the win/loss judgement. The merge driver (HexAlg) calls in through IHexLevel:
//
//   DropHeap -> ReceiveNewDrop -> QueryAll -> DoCheckAll -> search -> DoRun
//   DoRun: first step starts at once; each step lands one frame later, or when the step presenter
//          reports it landed; then the next step, or a cut (the step predicted a clear, or a heap
//          was dropped meanwhile) -> QueryAll
//   no step -> DoCheckDismiss (clear pass) -> CheckGame when nothing cleared, else QueryAll 0.5 s
//   later

#include "board/HeapData.h"
#include "board/BoardLog.h"
#include "board/GameError.h"
#include "board/HexAlg.h"
#include "board/RulesState.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/UniformRandom.h"

namespace hex {
namespace {

std::string Pos(Vector2Int c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

}  // namespace

// ---- Drop --------------------------------------------------------------------------------------

void HexLevelModel::DropHeap(int slot, Vector2Int cell) {
    if (slot < 0 || slot >= HexSelectorModel::kCount || !mHexSelector.HasHeap(slot)) {
        const std::string message =
            "drop from selector slot " + std::to_string(slot) + " which holds no heap";
        RaiseGameError(message);
    }
    const HexGroundModel* ground = mGroundDict.Find(cell);
    if (!ground || !ground->IsNormalGround() || mHeapDict.Contains(cell) || IsCellReserved(cell)) {
        const std::string message = "drop on " + Pos(cell) + " which is not a free Normal cell";
        RaiseGameError(message);
    }
    Emit(LevelEventType::Drop, cell, {}, static_cast<int>(mHexSelector.GetHeap(slot).size()), slot);
    PlaceHeap(cell.x, cell.y, mHexSelector.GetHeap(slot), 0);
    mHexSelector.SetHeapNull(slot);
    Rules().alg.ReceiveNewDrop(cell.x, cell.y);
    GenSelectableHeaps(false);
}

void HexLevelModel::QueryAll() {
    // A won level plays nothing more: the win animation takes the board.
    if (mProgress.gameWin) return;
    HexAlg& alg = Rules().alg;
    std::vector<Vector2Int>& search = alg.mSearchList;
    search.clear();
    mHeapDict.ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        if (!h.isFrozen()) search.push_back(cell);
    });
    alg.DoCheckAll(search);
}

// ---- Path player -------------------------------------------------------------------------------

// The driver closes its query window as soon as this returns, so only the first step starts
// here; it lands, and everything after it happens, on later frames.
void HexLevelModel::DoRun(std::span<const StepInfo> steps) {
    if (mProgress.gameWin) {
        mPlayList.clear();
        mMoving = false;
        return;
    }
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
    if (mPlayIndex + 1 == mPlayList.size() && Rules().alg.JudgeLastStep(step)) step.Swap();
    Rules().alg.mHeapMoving = true;

    HexHeapModel& from = HeapAt(step.from(), "step source");
    HeapAt(step.to(), "step target");
    const int begin = from.GetTopBeginIndex();
    mInFlightRun.assign(from.values.begin() + begin, from.values.end());
    mInFlightTo = step.to();
    mHasInFlight = true;
    from.values.resize(static_cast<std::size_t>(begin));
    const int count = static_cast<int>(mInFlightRun.size());
    const int colour = mInFlightRun.back();
    mPlayedSteps.push_back(step);
    Emit(LevelEventType::MoveBegin, step.from(), step.to(), count, colour);

    const std::uint64_t playId = mPlayId;
    // The presenter sees the source before it leaves the board, so it can still animate it.
    if (mStepPresenter) mStepPresenter->PresentStep(step, count, colour, playId);
    // A source that gave all its tiles leaves the board while the run is still in the air; its
    // cell takes no drop until the run has landed.
    mInFlightFromEmptied = from.values.empty();
    mInFlightFrom = step.from();
    if (mInFlightFromEmptied) RemoveHexHeap(step.from());
    if (!mStepPresenter) RunNextFrame([this, playId] { FinishStep(playId); });
}

void HexLevelModel::FinishStep(std::uint64_t playId) {
    if (playId != mPlayId || !mHasInFlight) return;  // a newer path replaced this one
    mHasInFlight = false;
    mInFlightFromEmptied = false;
    HexHeapModel& to = HeapAt(mInFlightTo, "step target");
    to.values.insert(to.values.end(), mInFlightRun.begin(), mInFlightRun.end());
    Emit(LevelEventType::MoveEnd, mPlayList[mPlayIndex].from(), mInFlightTo,
         static_cast<int>(mInFlightRun.size()), mInFlightRun.back());
    HexAlg& alg = Rules().alg;
    alg.mHeapMoving = false;

    // Once the level is won, the path stops with the step that has just landed.
    if (mProgress.gameWin) {
        mMoving = false;
        return;
    }
    if (alg.mHasNewDrop || mStepPredictsClear) {
        alg.mHasNewDrop = false;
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

// Every heap in registry order clears a top run of kDismissThreshold or more, frozen heaps
// included. Heaps that emptied stay registered (and keep their cells occupied, and their ice) until
// the whole pass is over; then they are removed.
void HexLevelModel::DoCheckDismiss(std::vector<Vector2Int>& dismissList) {
    // Scratch lists kept between passes, so a pass allocates nothing once they have grown.
    std::vector<Vector2Int>& keys = mPassKeys;
    std::vector<Vector2Int>& frozens = mPassFrozens;
    std::vector<Vector2Int>& boards = mPassBoards;
    keys.clear();
    mHeapDict.Keys(keys);
    // Ice and boards that break during the pass ask for a judgement; it waits for the end of the
    // pass, when the emptied heaps have left their cells.
    mInClearPass = true;
    for (const Vector2Int& cell : keys) {
        HexHeapModel* heap = mHeapDict.Find(cell);
        if (!heap || heap->values.empty()) continue;
        const int begin = heap->GetTopBeginIndex();
        const int count = static_cast<int>(heap->values.size()) - begin;
        if (count < kDismissThreshold) continue;
        const int colour = heap->values.back();
        heap->values.resize(static_cast<std::size_t>(begin));
        dismissList.push_back(cell);
        // Credited before the clear is told, so that whoever shows the score sees it.
        mProgress.curFinishedScore += count;
        Emit(LevelEventType::Clear, cell, {}, count, colour);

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
    mInClearPass = false;
    // The targets are judged the moment a pass has credited them. A full board is judged only
    // when the board is idle (the driver's CheckGame after a pass that cleared nothing): merges
    // uncovered by this pass may still free cells.
    if (!dismissList.empty()) CheckWin();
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
    if (!mInClearPass) CheckGame();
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
    if (!mInClearPass) CheckGame();
}

void HexLevelModel::VideoToNormalGround(Vector2Int cell) {
    HexGroundModel* ground = mGroundDict.Find(cell);
    if (!ground || ground->mGroundType != GroundType::Video) return;
    SetGround(*ground, GroundType::Normal, 1);
    Emit(LevelEventType::CellOpened, cell, {}, 0, static_cast<int>(GroundType::Video));
}

// ---- Heaps taken off or moved by effects and props ---------------------------------------------

void HexLevelModel::BreakHeap(Vector2Int cell) {
    const int tiles = static_cast<int>(HeapAt(cell, "break").values.size());
    mHeapDict.Remove(cell);
    Emit(LevelEventType::HeapRemoved, cell, {}, tiles, 1);
}

void HexLevelModel::UpdateHexHeap(Vector2Int from, Vector2Int to) {
    const HexHeapModel& heap = HeapAt(from, "move");
    if (heap.isFrozen()) RaiseGameError("move of the frozen heap on " + Pos(from));
    if (from == to) {
        Emit(LevelEventType::HeapMoved, from, to);
        return;
    }
    if (!CanMoveHeapTo(from, to)) {
        const std::string message = "move a heap onto " + Pos(to) + " which is not a free cell";
        RaiseGameError(message);
    }
    HexHeapModel moved = std::move(*mHeapDict.Find(from));
    moved.rowIndex = to.x;
    moved.colIndex = to.y;
    // The new key takes the slot the old one has just left.
    mHeapDict.Remove(from);
    mHeapDict.Set(to, std::move(moved));
    Emit(LevelEventType::HeapMoved, from, to);
}

void HexLevelModel::ExchangeHexHeap(Vector2Int a, Vector2Int b) {
    HexHeapModel& first = HeapAt(a, "exchange");
    HexHeapModel& second = HeapAt(b, "exchange");
    if (first.isFrozen() || second.isFrozen())
        RaiseGameError("exchange of a frozen heap: " + Pos(a) + " and " + Pos(b));
    std::swap(first, second);
    first.rowIndex = a.x, first.colIndex = a.y;
    second.rowIndex = b.x, second.colIndex = b.y;
    Emit(LevelEventType::HeapsExchanged, a, b);
}

bool HexLevelModel::CanMoveHeapTo(Vector2Int from, Vector2Int to) const {
    const HexHeapModel* heap = mHeapDict.Find(from);
    const HexGroundModel* ground = mGroundDict.Find(to);
    return heap != nullptr && !heap->isFrozen() && ground != nullptr && ground->IsNormalGround() &&
           !mHeapDict.Contains(to) && !IsCellReserved(to);
}

bool HexLevelModel::CanExchangeHeaps(Vector2Int a, Vector2Int b) const {
    const HexHeapModel* first = mHeapDict.Find(a);
    const HexHeapModel* second = mHeapDict.Find(b);
    return a != b && first != nullptr && second != nullptr && !first->isFrozen() &&
           !second->isFrozen();
}

// ---- The hammer --------------------------------------------------------------------------------

bool HexLevelModel::CanHammer(Vector2Int cell) const {
    const HexGroundModel* ground = mGroundDict.Find(cell);
    if (ground == nullptr) return false;
    if (ground->mGroundType == GroundType::Board) return true;
    return ground->IsNormalGround() && mHeapDict.Contains(cell);
}

HammerBlow HexLevelModel::HammerHit(Vector2Int cell) {
    if (!CanHammer(cell)) return HammerBlow::None;
    HammerBlow blow = HammerBlow::HeapBroken;
    // The ice and board hits judge no loss on their own (as inside a clear pass): the board
    // merges after the blow before a full board counts.
    mInClearPass = true;
    if (mGroundDict.Find(cell)->mGroundType == GroundType::Board) {
        BoardReduce(cell);
        blow = HammerBlow::BoardHit;
    } else if (mHeapDict.Find(cell)->isFrozen()) {
        FrozenReduce(cell);
        blow = HammerBlow::IceHit;
    } else {
        BreakHeap(cell);
    }
    mInClearPass = false;
    if (blow != HammerBlow::HeapBroken) CheckWin();
    return blow;
}

// ---- Revive ------------------------------------------------------------------------------------

bool HexLevelModel::CanDebugRevive() const {
    int n = 0;
    mHeapDict.ForEach([&](const Vector2Int&, const HexHeapModel& h) { n += !h.isFrozen(); });
    return n > 2;
}

void HexLevelModel::PickReviveHeaps(std::vector<Vector2Int>& out) {
    std::vector<Vector2Int> keys;
    mHeapDict.ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        if (!h.isFrozen()) keys.push_back(cell);
    });
    const int n = static_cast<int>(keys.size());
    if (n < 2) {
        // Two distinct heaps cannot be drawn: the revive breaks what there is.
        out.insert(out.end(), keys.begin(), keys.end());
        return;
    }
    const int first = mRandom.Range(0, n);
    int second = first;
    while (second == first) second = mRandom.Range(0, n);
    out.push_back(keys[static_cast<std::size_t>(first)]);
    out.push_back(keys[static_cast<std::size_t>(second)]);
}

void HexLevelModel::FinishRevive() {
    ReGenSelectorHeaps();
    mNextWillEasyAfterRevive = true;
    mProgress.reviving = false;
    mProgress.gameFailed = false;
}

// ---- Judgement ---------------------------------------------------------------------------------

bool HexLevelModel::CheckWin() {
    LevelProgress& p = mProgress;
    if (p.gameWin || p.gameFailed || p.reviving) return false;
    const TargetInfo& t = mLevelData.target;
    if (p.curFinishedScore < t.score || p.curFinishedBrick < t.board ||
        p.curFinishedFrozen < t.frozen)
        return false;
    p.gameWin = true;
    Emit(LevelEventType::Win, {});
    return true;
}

void HexLevelModel::CheckGame() {
    LevelProgress& p = mProgress;
    if (p.gameWin || p.gameFailed || p.reviving) return;
    if (CheckWin()) return;
    if (!HasSpace()) {
        p.gameFailed = true;
        Emit(LevelEventType::Fail, {});
    }
}

void HexLevelModel::CheckDangerBreathAnim() {
    const bool show =
        !mProgress.gameWin && !mProgress.gameFailed && GetRestGridCount() < kDangerFreeCells;
    if (show == mDangerShowing) return;
    mDangerShowing = show;
    Emit(show ? LevelEventType::DangerShow : LevelEventType::DangerHide, {});
}

}  // namespace hex
