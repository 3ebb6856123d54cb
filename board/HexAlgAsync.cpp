#include "board/HexAlgAsync.h"

#include <cassert>
#include <deque>

#include "board/HexAlg.h"
#include "board/RubbishMgr.h"

namespace hex {

int HexAlgAsync::sWaitCount = HexAlgAsync::kFirstWaitCount;
int HexAlgAsync::sCurrentLimit = HexAlgAsync::kDefaultLimit;

namespace {

// Where an invocation stands in its list. The numbers name the steps of one invocation:
//   Enter      on entry: explore nothing when more than the limit are recorded
//   NextStep   2.1-2.2  copy the board, play the step, collect the steps after it
//              2.3      further steps: go deeper with them            -> AfterDeeper
//              2.4-2.5  none: clear check; nothing to re-check: record -> FinishStep
//              2.6      re-check the reported cells: record, or go deeper -> AfterRecheck
//   FinishStep 2.7      give the step list back, drop the step from the path
enum class Phase : unsigned char { Enter, NextStep, AfterDeeper, AfterRecheck, FinishStep };

// One invocation. Frames are kept between searches with their lists, so the scratch lists of
// a nesting level (N, M and K) are reused instead of taken from and returned to the pools.
struct Frame {
    const StepInfoList* list = nullptr;
    const BoardData* board = nullptr;
    std::size_t index = 0;
    Phase phase = Phase::Enter;
    BoardData* copy = nullptr;  // the board after the current step
    bool copyRecorded = false;  // the copy became a path's final board
    StepInfoList next;          // N: steps from the two heaps just used
    StepInfoList recheck;       // M: steps from the cells a clear reported
    Vector2IntList checked;     // K: cells a clear reported
};

struct Search {
    // frames[0 .. depth) are the running invocations. A deque, because a child's step list
    // lives in its parent's frame and must not move when the stack grows.
    std::deque<Frame> frames;
    std::size_t depth = 0;
    std::vector<FinalPathInfo>* paths = nullptr;
    OnePath* curPath = nullptr;
    bool running = false;
    long explored = 0;
};

Search sSearch;

void Push(const StepInfoList* list, const BoardData* board) {
    if (sSearch.depth == sSearch.frames.size()) sSearch.frames.emplace_back();
    Frame& f = sSearch.frames[sSearch.depth++];
    f.list = list;
    f.board = board;
    f.index = 0;
    f.phase = Phase::Enter;
    f.copy = nullptr;
}

void Pop() { --sSearch.depth; }

// Records the path ending on `board`; true when the search must now wait one frame.
bool RecordPath(BoardData* board) {
    StepInfoList* steps = ObjCache::GetStepInfoList();
    steps->assign(sSearch.curPath->steps.begin(), sSearch.curPath->steps.end());
    sSearch.paths->emplace_back(steps, board);
    const int recorded = static_cast<int>(sSearch.paths->size());
    if (recorded > HexAlgAsync::sWaitCount) {
        HexAlgAsync::sWaitCount += HexAlgAsync::kWaitStride;
        return true;
    }
    return false;
}

// Runs the enumeration until it waits (false) or ends (true).
bool Run() {
    StepSet& set = HexAlg::sTempStepInfoSet;
    while (sSearch.depth > 0) {
        Frame& f = sSearch.frames[sSearch.depth - 1];
        switch (f.phase) {
            case Phase::Enter:
                if (static_cast<int>(sSearch.paths->size()) > HexAlgAsync::sCurrentLimit) {
                    Pop();
                    break;
                }
                f.index = 0;
                f.phase = Phase::NextStep;
                break;

            case Phase::NextStep: {
                if (f.index >= f.list->size()) {
                    Pop();
                    break;
                }
                ++sSearch.explored;
                const StepInfo step = (*f.list)[f.index];
                // 2.1 Play the step on a copy.
                f.copy = ObjCache::CopyFrom(*f.board);
                f.copyRecorded = false;
                const HeapData* source = f.board->GetHeapData(step.from());
                const HeapData* target = f.board->GetHeapData(step.to());
                bool cleared = false;
                BoardData::DoShift(*f.copy, *source, *target, cleared);

                // 2.2 Steps from the two heaps just used.
                set.Clear();
                HexAlg::CalculateNextStep(set, *f.copy, step.from(), step.to(), cleared);
                f.next.clear();
                set.CopyTo(f.next);

                // 2.3 Merges come before clears: go deeper while the two heaps offer steps.
                if (!f.next.empty()) {
                    sSearch.curPath->Add(step);
                    f.phase = Phase::AfterDeeper;
                    Push(&f.next, f.copy);
                    break;
                }

                // 2.4 No step left here: clear check over the whole copy.
                f.checked.clear();
                StepInfo last = step;
                last.totalDismissCount = f.copy->DoDismiss(f.checked);
                sSearch.curPath->Add(last);

                // 2.5 / 2.6 Record, or search on from the cells the clear reported.
                set.Clear();
                for (const Vector2Int& cell : f.checked) HexAlg::DoCheck(*f.copy, cell, set);
                if (set.Empty()) {
                    f.phase = Phase::FinishStep;
                    f.copyRecorded = true;
                    if (RecordPath(f.copy)) return false;
                    break;
                }
                f.recheck.clear();
                set.CopyTo(f.recheck);
                f.phase = Phase::AfterRecheck;
                Push(&f.recheck, f.copy);
                break;
            }

            case Phase::AfterRecheck:
                f.phase = Phase::FinishStep;
                break;

            case Phase::AfterDeeper:
                f.phase = Phase::FinishStep;
                break;

            case Phase::FinishStep:
                // 2.7 A copy that is no path's final board is not needed any more.
                if (!f.copyRecorded) RubbishMgr::Recycle(f.copy);
                f.copy = nullptr;
                sSearch.curPath->RemoveLast();
                ++f.index;
                f.phase = Phase::NextStep;
                break;
        }
    }
    sSearch.running = false;
    return true;
}

}  // namespace

bool HexAlgAsync::AsyncDoSelect(std::vector<FinalPathInfo>& paths, const StepInfoList& list,
                                const BoardData& board, OnePath& curPath) {
    assert(!sSearch.running && "one search at a time");
    sSearch.depth = 0;
    sSearch.paths = &paths;
    sSearch.curPath = &curPath;
    sSearch.running = true;
    sSearch.explored = 0;
    Push(&list, &board);
    return Run();
}

bool HexAlgAsync::Resume() {
    assert(sSearch.running);
    return Run();
}

bool HexAlgAsync::IsRunning() { return sSearch.running; }

void HexAlgAsync::Abandon() {
    sSearch.depth = 0;
    if (sSearch.curPath) sSearch.curPath->Clear();
    sSearch.running = false;
}

long HexAlgAsync::ExploredSteps() { return sSearch.explored; }

}  // namespace hex
