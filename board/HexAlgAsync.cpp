#include "board/HexAlgAsync.h"

#include <cassert>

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

struct Frame {
    const StepInfoList* list = nullptr;
    const BoardData* board = nullptr;
    std::size_t index = 0;
    Phase phase = Phase::Enter;
    BoardData* copy = nullptr;      // the board after the current step
    bool copyRecorded = false;      // the copy became a path's final board
    StepInfoList* next = nullptr;   // N: steps from the two heaps just used
    StepInfoList* recheck = nullptr;  // M: steps from the cells a clear reported
    Vector2IntList* checked = nullptr;  // K: cells a clear reported
};

struct Search {
    std::vector<Frame> stack;
    std::vector<FinalPathInfo>* paths = nullptr;
    OnePath* curPath = nullptr;
    bool running = false;
    long explored = 0;
    Search() { stack.reserve(64); }
};

Search sSearch;

void Push(const StepInfoList* list, const BoardData* board) {
    Frame& f = sSearch.stack.emplace_back();
    f.list = list;
    f.board = board;
}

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
    while (!sSearch.stack.empty()) {
        Frame& f = sSearch.stack.back();
        switch (f.phase) {
            case Phase::Enter:
                if (static_cast<int>(sSearch.paths->size()) > HexAlgAsync::sCurrentLimit) {
                    sSearch.stack.pop_back();
                    break;
                }
                f.index = 0;
                f.phase = Phase::NextStep;
                break;

            case Phase::NextStep: {
                if (f.index >= f.list->size()) {
                    sSearch.stack.pop_back();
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
                f.next = ObjCache::GetStepInfoList();
                set.CopyTo(*f.next);

                // 2.3 Merges come before clears: go deeper while the two heaps offer steps.
                if (!f.next->empty()) {
                    sSearch.curPath->Add(step);
                    f.phase = Phase::AfterDeeper;
                    Push(f.next, f.copy);
                    break;
                }

                // 2.4 No step left here: clear check over the whole copy.
                f.checked = ObjCache::GetVector2IntList();
                StepInfo last = step;
                last.totalDismissCount = f.copy->DoDismiss(*f.checked);
                sSearch.curPath->Add(last);

                // 2.5 / 2.6 Record, or search on from the cells the clear reported.
                set.Clear();
                for (const Vector2Int& cell : *f.checked) HexAlg::DoCheck(*f.copy, cell, set);
                if (set.Empty()) {
                    ObjCache::Put(f.checked);
                    f.checked = nullptr;
                    f.phase = Phase::FinishStep;
                    f.copyRecorded = true;
                    if (RecordPath(f.copy)) return false;
                    break;
                }
                f.recheck = ObjCache::GetStepInfoList();
                set.CopyTo(*f.recheck);
                f.phase = Phase::AfterRecheck;
                Push(f.recheck, f.copy);
                break;
            }

            case Phase::AfterRecheck:
                ObjCache::Put(f.recheck);
                ObjCache::Put(f.checked);
                f.recheck = nullptr;
                f.checked = nullptr;
                f.phase = Phase::FinishStep;
                break;

            case Phase::AfterDeeper:
                f.phase = Phase::FinishStep;
                break;

            case Phase::FinishStep:
                // 2.7 A copy that is no path's final board is not needed any more.
                if (!f.copyRecorded) RubbishMgr::Recycle(f.copy);
                f.copy = nullptr;
                ObjCache::Put(f.next);
                f.next = nullptr;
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
    sSearch.stack.clear();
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
    for (Frame& f : sSearch.stack) {
        ObjCache::Put(f.next);
        ObjCache::Put(f.recheck);
        ObjCache::Put(f.checked);
    }
    sSearch.stack.clear();
    if (sSearch.curPath) sSearch.curPath->Clear();
    sSearch.running = false;
}

long HexAlgAsync::ExploredSteps() { return sSearch.explored; }

}  // namespace hex
