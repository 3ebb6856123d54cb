/*
 * Keeps a running tile ledger for one level and compares it with the model. Attach takes the
 * starting counts and registers the audit as the model's watcher, OnLevelEvent then moves tiles
 * between the ledger's entries, and Check recounts the model to compare. OnLevelEvent and Check
 * both run CheckCounters, which remembers the last progress values seen. Faults go through
 * Violation, and Check returns false when new ones were added since its previous call. While no
 * model is attached, events are ignored and Check returns true.
 */
#include "level/LevelAudit.h"

#include <cstdlib>

#include "board/HeapData.h"
#include "board/HexIndexCache.h"
#include "board/HexItemType.h"
#include "level/HexLevelModel.h"

namespace hex {

namespace {

// Row first, then column, the order of the heap keys.
std::string CellText(Vector2Int c) {
    return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
}

// Compares coordinates only, by trying each offset from a; whether the two cells exist on the
// board is a separate test in CheckStep.
bool Neighbours(Vector2Int a, Vector2Int b) {
    for (const Vector2Int& d : HexIndexCache::kAroundOffsets) {
        if (a.x + d.x == b.x && a.y + d.y == b.y) return true;
    }
    return false;
}

}  // namespace

// Takes the watcher pointer out of the model, so a model still attached must be alive at this
// point.
LevelAudit::~LevelAudit() {
    Detach();
}

std::int64_t LevelAudit::SelectorTiles(const HexLevelModel& model) {
    std::int64_t n = 0;
    for (const auto& heap : model.Selector().GetArray())
        n += static_cast<std::int64_t>(heap.size());
    return n;
}

void LevelAudit::Attach(HexLevelModel& model) {
    // Frees a previously watched model first; otherwise it would keep calling this audit while
    // mModel points elsewhere.
    Detach();
    mModel = &model;
    mBooks = Books{};
    mViolations.clear();
    mViolationCount = 0;
    mCheckedViolations = 0;
    mEvents = 0;
    mDrops = 0;
    model.Heaps().ForEach([&](const Vector2Int&, const HexHeapModel& heap) {
        mBooks.board += static_cast<std::int64_t>(heap.values.size());
    });
    // Recounted from the model here; afterwards Drop events lower it, and only a placed or dealt
    // row makes it read the model again.
    mBooks.selector = SelectorTiles(model);
    mBooks.starting = mBooks.board + mBooks.selector;
    const LevelProgress& p = model.Progress();
    mScore = p.curFinishedScore;
    // Kept apart from mScore, which follows each event, so Check can compare the credit since the
    // start with the tiles cleared.
    mStartScore = p.curFinishedScore;
    mFrozen = p.curFinishedFrozen;
    mBrick = p.curFinishedBrick;
    mAppeared = model.mSelectorAppearedCount;
    mRows = model.RowsDealt();
    mSteps = model.PlayedSteps().size();
    // Installed last, when the ledger and the counters are all set, so the first event meets a
    // complete baseline.
    model.SetWatcher(this);
}

// Can be called repeatedly. The books and violations stay readable until the next Attach resets
// them.
void LevelAudit::Detach() {
    if (mModel != nullptr) mModel->SetWatcher(nullptr);
    mModel = nullptr;
}

void LevelAudit::Violation(std::string text) {
    // Counts on past the cap on stored texts, so Check still notices new faults once the list is
    // full.
    ++mViolationCount;
    if (mViolations.size() < kMaxViolations) mViolations.push_back(std::move(text));
}

// Reads the model as it stands when the step begins, before the ledger moves the run into the air.
// The tests are independent, so one bad step can add several violations.
void LevelAudit::CheckStep(const LevelEvent& e) {
    const HexLevelModel& model = *mModel;
    if (!Neighbours(e.cell, e.to))
        Violation("a step joins " + CellText(e.cell) + " and " + CellText(e.to) +
                  ", which are not neighbours");
    if (model.GetHexGround(e.cell) == nullptr || model.GetHexGround(e.to) == nullptr)
        Violation("a step " + CellText(e.cell) + "->" + CellText(e.to) + " leaves the cells");
    const HexHeapModel* to = model.GetHexHeap(e.to.x, e.to.y);
    if (to == nullptr) {
        Violation("a step " + CellText(e.cell) + "->" + CellText(e.to) + " has no target heap");
    } else if (to->values.empty() || to->values.back() != e.value) {
        Violation(
            "a step moves colour " + std::to_string(e.value) + " onto " + CellText(e.to) +
            ", whose top is " +
            (to->values.empty() ? std::string("nothing") : std::to_string(to->values.back())));
    }
    if (model.GetHexHeap(e.cell.x, e.cell.y) == nullptr)
        Violation("a step leaves " + CellText(e.cell) + ", where no heap stands");
    if (e.count <= 0) Violation("a step moves " + std::to_string(e.count) + " tiles");
}

void LevelAudit::OnLevelEvent(const LevelEvent& e) {
    if (mModel == nullptr) return;
    ++mEvents;
    switch (e.type) {
        case LevelEventType::Drop:
            ++mDrops;
            // A drop only shifts tiles from selector to board, so the total is unchanged: with 12
            // in the selector and 30 on the board, dropping 5 gives 7 and 35.
            mBooks.selector -= e.count;
            mBooks.board += e.count;
            if (e.count <= 0) Violation("an empty selector heap was dropped on " + CellText(e.to));
            break;
        case LevelEventType::MoveBegin:
            CheckStep(e);
            // The run belongs to neither cell until its MoveEnd, so each begin needs an end with
            // the same count to bring inFlight back to zero.
            mBooks.board -= e.count;
            mBooks.inFlight += e.count;
            break;
        case LevelEventType::MoveEnd:
            mBooks.board += e.count;
            mBooks.inFlight -= e.count;
            break;
        case LevelEventType::Clear:
            if (e.count < kDismissThreshold)
                Violation("a clear on " + CellText(e.cell) + " takes a run of " +
                          std::to_string(e.count));
            // Booked even when the run was too short, so a bad clear is reported once and does not
            // also upset the tile balance.
            mBooks.board -= e.count;
            mBooks.cleared += e.count;
            break;
        case LevelEventType::HeapRemoved:
            // Only a removal with value 1 takes tiles off the books; for other values the board
            // count stays as it is.
            if (e.value == 1) {
                mBooks.board -= e.count;
                mBooks.broken += e.count;
            }
            break;
        case LevelEventType::BeginsPlaced: {
            // The level's own first selector heaps come in with the starting board.
            const std::int64_t now = SelectorTiles(*mModel);
            // Adds only the difference to what was already counted. If Attach saw 0 selector tiles
            // and 9 are there now, starting grows by 9.
            mBooks.starting += now - mBooks.selector;
            mBooks.selector = now;
            break;
        }
        case LevelEventType::RowDealt: {
            // The row before it goes (empty unless a refresher or a revive replaced it).
            mBooks.discarded += mBooks.selector;
            // The new row must already be in the selector when this event arrives. With 4 tiles
            // left over and a new row of 12, discarded grows by 4, dealt by 12, and selector
            // becomes 12.
            mBooks.selector = SelectorTiles(*mModel);
            mBooks.dealt += mBooks.selector;
            break;
        }
        default:
            break;
    }
    CheckCounters();
}

void LevelAudit::CheckCounters() {
    const HexLevelModel& model = *mModel;
    const LevelProgress& p = model.Progress();
    const auto grows = [this](const char* what, int now, int& last) {
        if (now < last)
            Violation(std::string(what) + " went down from " + std::to_string(last) + " to " +
                      std::to_string(now));
        // Stored even after a fall, so one drop is reported once and not again at each later
        // event.
        last = now;
    };
    grows("the cleared-tile count", p.curFinishedScore, mScore);
    grows("the freed-ice count", p.curFinishedFrozen, mFrozen);
    grows("the opened-board count", p.curFinishedBrick, mBrick);
    grows("the generation number", model.mSelectorAppearedCount, mAppeared);
    grows("the rows dealt", model.RowsDealt(), mRows);
    if (model.PlayedSteps().size() < mSteps) Violation("the played steps went down");
    mSteps = model.PlayedSteps().size();
}

// Needs a quiet board, since a run in the air makes inFlight nonzero and is reported as a fault.
bool LevelAudit::Check() {
    if (mModel == nullptr) return true;
    const HexLevelModel& model = *mModel;
    CheckCounters();

    std::int64_t board = 0;
    model.Heaps().ForEach([&](const Vector2Int& key, const HexHeapModel& heap) {
        board += static_cast<std::int64_t>(heap.values.size());
        if (heap.values.empty()) Violation("the heap on " + CellText(key) + " is empty");
        if (heap.rowIndex != key.x || heap.colIndex != key.y)
            Violation("the heap under " + CellText(key) + " says it stands on " +
                      CellText({heap.rowIndex, heap.colIndex}));
        const HexGroundModel* ground = model.GetHexGround(key);
        if (ground == nullptr)
            Violation("the heap on " + CellText(key) + " stands on no cell");
        else if (!ground->IsNormalGround())
            Violation("the heap on " + CellText(key) + " stands on a cell of kind " +
                      std::to_string(static_cast<int>(ground->mGroundType)));
        for (int v : heap.values) {
            if (v < static_cast<int>(HexItemType::White) ||
                v > static_cast<int>(HexItemType::Black)) {
                Violation("the heap on " + CellText(key) + " holds colour " + std::to_string(v));
                // One bad colour per heap is enough; the rest of the heap is not listed.
                break;
            }
        }
        // The frozen flag and the layer count must agree: on with 1 or more layers, off with none.
        if (heap.mIsFrozen != (heap.mFrozenRestCount > 0))
            Violation("the ice of " + CellText(key) + " is " + (heap.mIsFrozen ? "on" : "off") +
                      " with " + std::to_string(heap.mFrozenRestCount) + " layers");
    });
    const std::int64_t selector = SelectorTiles(model);
    for (const auto& heap : model.Selector().GetArray()) {
        for (int v : heap) {
            if (v < static_cast<int>(HexItemType::White) ||
                v > static_cast<int>(HexItemType::Black)) {
                Violation("a selector heap holds colour " + std::to_string(v));
                break;
            }
        }
    }

    if (model.Progress().curFinishedScore - mStartScore != mBooks.cleared)
        Violation("the level credits " +
                  std::to_string(model.Progress().curFinishedScore - mStartScore) +
                  " cleared tiles, the clears took " + std::to_string(mBooks.cleared));
    if (mBooks.inFlight != 0)
        Violation(std::to_string(mBooks.inFlight) + " tiles are still in the air on a quiet board");
    if (board != mBooks.board)
        Violation("the board holds " + std::to_string(board) + " tiles, the books " +
                  std::to_string(mBooks.board));
    if (selector != mBooks.selector)
        Violation("the selector holds " + std::to_string(selector) + " tiles, the books " +
                  std::to_string(mBooks.selector));
    // Uses the recounted board and selector, not the ledger's own. Starting 40 and dealt 12 give
    // 52 in; board 30, selector 8, cleared 10, broken 0 and discarded 4 give 52 out.
    const std::int64_t in = mBooks.starting + mBooks.dealt;
    const std::int64_t out = board + selector + mBooks.cleared + mBooks.broken + mBooks.discarded;
    if (in != out)
        Violation("tiles are not conserved: " + std::to_string(in) + " came in (starting " +
                  std::to_string(mBooks.starting) + ", dealt " + std::to_string(mBooks.dealt) +
                  "), " + std::to_string(out) + " are accounted for (board " +
                  std::to_string(board) + ", selector " + std::to_string(selector) + ", cleared " +
                  std::to_string(mBooks.cleared) + ", broken " + std::to_string(mBooks.broken) +
                  ", replaced " + std::to_string(mBooks.discarded) + ")");
    // Also what the events showed since the last check.
    const bool clean = mViolationCount == mCheckedViolations;
    // Moves the mark so event faults count against one Check only; a fault still standing on the
    // board is found and counted again next time.
    mCheckedViolations = mViolationCount;
    return clean;
}

}  // namespace hex
