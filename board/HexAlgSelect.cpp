// The selection policy: which recorded path the game plays, and whether its last step is
// played reversed. No randomness: every tie is broken by list order, which follows the
// search order, so the same board, drop history and selector row give the same choice.
//
// Index
//   Grouping helper ............ BestGroup
//   FindSuitablePath ........... longest paths first, then one of:
//     SelectOneStep ............ only single steps: the two directions of the first pair
//     SelectMultiStep .......... clears near ice and boards, clears, cleared tiles, space
//   CanGenMoveByStepInfo ....... does an offered heap match what the move uncovers
//   JudgeLastStep .............. reverse the last step of the played path?

#include <cassert>

#include "board/HexAlg.h"
#include "board/IHexLevel.h"
#include "board/RubbishMgr.h"
#include "board/RulesState.h"

namespace hex {
namespace {

using PathRef = const FinalPathInfo*;
using PathList = std::vector<PathRef>;

// One scratch list per stage: a group handed to the next stage stays intact while that stage
// groups its own input. Stages nest at most this deep.
enum Stage {
    kLongest,
    kBoardFrozen,
    kDismissTime,
    kDismissCount,
    kQualified,
    kRestSpace,
    kStageCount
};

struct LastStepView {
    bool sm = false;  // source has more than one colour
    bool tm = false;  // target has more than one colour
    DropList::Priority p = DropList::Priority::Unknow;
    int freeCells = 0;
};

}  // namespace

// The policy's stages over one driver's scratch and level.
class PathPolicy {
public:
    explicit PathPolicy(HexAlg& alg) : mAlg(alg) {}
    static_assert(kStageCount == HexAlg::kPolicyStages, "one scratch list per stage");

    PathList& Scratch(Stage stage) {
        PathList& list = mAlg.mStageLists[stage];
        list.clear();
        return list;
    }

    // The group of `input` with the greatest key, in input order. Paths whose key is not given
    // (`include` false) take no part. Returns false when no path takes part.
    template <class KeyFn, class IncludeFn>
    bool BestGroup(const PathList& input, PathList& out, KeyFn key, IncludeFn include) {
        std::vector<int>& keys = mAlg.mGroupKeys;
        keys.clear();
        bool any = false;
        int best = 0;
        for (PathRef p : input) {
            const bool in = include(*p);
            const int k = in ? key(*p) : 0;
            keys.push_back(k);
            if (in && (!any || k > best)) best = k, any = true;
        }
        out.clear();
        for (std::size_t i = 0; i < input.size(); ++i)
            if (include(*input[i]) && keys[i] == best) out.push_back(input[i]);
        return any;
    }

    template <class KeyFn>
    void BestGroup(const PathList& input, PathList& out, KeyFn key) {
        BestGroup(input, out, key, [](const FinalPathInfo&) { return true; });
    }

    IHexLevel& Level() { return mAlg.mRules.Level(); }

    static int FreeCells(const FinalPathInfo& p) { return p.finalBoard->GetRestGridCount(); }

    static bool IsSingleColor(const HeapData* h) { return h->GetTopBeginIndex() == 0; }

    // ---- One-step paths -------------------------------------------------------------------------

    PathRef SelectBySelectList(const PathList& g) {
        std::vector<int>& offered = mAlg.mTempSelectorList;
        offered.clear();
        Level().GetSelectorTopValues(offered);
        if (offered.empty()) return g[0];
        const bool a = HexAlg::CanGenMoveByStepInfo(*g[0], offered);
        const bool b = HexAlg::CanGenMoveByStepInfo(*g[1], offered);
        return !a && b ? g[1] : g[0];
    }

    // Compares the wooden boards (first) and frozen heaps (then) around the source cell of each of
    // the two paths' first step. 0: G[0] wins, 1: G[1] wins, -1: a tie.
    int CompareBoardAndFrozen(const PathList& g) {
        int z0 = 0, b0 = 0, z1 = 0, b1 = 0;
        const Vector2Int s0 = g[0]->steps->front().from(), s1 = g[1]->steps->front().from();
        Level().GetAroundFrozenAndBoardCounts(s0.x, s0.y, z0, b0);
        Level().GetAroundFrozenAndBoardCounts(s1.x, s1.y, z1, b1);
        if (b0 != b1) return b0 > b1 ? 0 : 1;
        if (z0 != z1) return z0 > z1 ? 0 : 1;
        return -1;
    }

    // Both directions of one pair tie: prefer by the colours of the two heaps on the start board.
    PathRef SelectBySourceAndTarget(const PathList& g, const BoardData& board) {
        const StepInfo& first = g[0]->steps->front();
        const HeapData* s = board.GetHeapData(first.from());
        const HeapData* t = board.GetHeapData(first.to());
        const bool sSingle = IsSingleColor(s), tSingle = IsSingleColor(t);
        if (!sSingle && !tSingle) return SelectBySelectList(g);
        if (sSingle && !tSingle) return g[1];
        return g[0];
    }

    PathRef SelectOneStepHasDismiss_BoardAndFrozen_1_vs_1(const PathList& g) {
        const int winner = CompareBoardAndFrozen(g);
        return winner == 1 ? g[1] : g[0];
    }

    PathRef SelectOneStepHasDismiss_BoardAndFrozen(const PathList& g, const BoardData& board) {
        const int winner = CompareBoardAndFrozen(g);
        if (winner >= 0) return g[static_cast<std::size_t>(winner)];
        return SelectBySourceAndTarget(g, board);
    }

    PathRef SelectOneStepHasDismiss(const PathList& g, const BoardData& board) {
        const int f = board.GetRestGridCount();
        if (f < 3) {
            const int f0 = FreeCells(*g[0]), f1 = FreeCells(*g[1]);
            if (f0 != f1) return f0 > f1 ? g[0] : g[1];
            if (f0 != f) return SelectOneStepHasDismiss_BoardAndFrozen_1_vs_1(g);
        }
        return SelectOneStepHasDismiss_BoardAndFrozen(g, board);
    }

    PathRef SelectOneStepNoDismiss(const PathList& g, const BoardData& board) {
        const int f = board.GetRestGridCount();
        if (f < 3) {
            const int f0 = FreeCells(*g[0]), f1 = FreeCells(*g[1]);
            if (f0 != f1) return f0 > f1 ? g[0] : g[1];
            if (f0 == f) return SelectBySelectList(g);
            return g[0];
        }
        return SelectBySourceAndTarget(g, board);
    }

    PathRef SelectOneStep(const PathList& g, const BoardData& board) {
        // The two directions of the first pair of the start list; a lone path (possible only when
        // the path limit cut the search short) has no rival.
        if (g.size() < 2) return g[0];
        if (g[0]->HasDismiss()) return SelectOneStepHasDismiss(g, board);
        return SelectOneStepNoDismiss(g, board);
    }

    // ---- Longer paths ---------------------------------------------------------------------------

    PathRef SelectByRestSpace(const PathList& l) {
        PathList& group = Scratch(kRestSpace);
        BestGroup(l, group, FreeCells);
        return group.size() == 1 ? group[0] : l[0];
    }

    // Does the last step of `p` leave what a player wants: after a clear, the receiving heap gone
    // and the giving heap standing; without one, both standing and the receiver of one colour.
    bool LastStepQualifies(const FinalPathInfo& p) {
        const StepInfo& last = p.steps->back();
        const HeapData* s = p.finalBoard->GetHeapData(last.from());
        const HeapData* t = p.finalBoard->GetHeapData(last.to());
        if (last.totalDismissCount >= 1) return s && !t;
        return s && t && t->GetColorCount() == 1;
    }

    PathRef SelectByDismissCount(const PathList& l) {
        PathList& best = Scratch(kDismissCount);
        BestGroup(l, best, [](const FinalPathInfo& p) { return p.GetDismissTotalCount(); });
        if (best.size() == 1) return best[0];

        // The roomy paths are taken from the whole input of this stage, not only the best group.
        PathList& roomy = Scratch(kQualified);
        for (PathRef p : l)
            if (FreeCells(*p) >= HexAlg::kRestSpaceNum) roomy.push_back(p);
        if (roomy.size() < 2) return SelectByRestSpace(best);
        for (PathRef p : roomy)
            if (LastStepQualifies(*p)) return p;
        return SelectByRestSpace(best);
    }

    PathRef SelectByDismissTime(const PathList& l) {
        PathList& group = Scratch(kDismissTime);
        BestGroup(l, group, [](const FinalPathInfo& p) { return p.GetDismissTime(); });
        if (group.size() == 1) return group[0];
        return SelectByDismissCount(group);
    }

    int ClearsNextToFrozenAndBoards(const FinalPathInfo& p) {
        int sum = 0;
        for (const Vector2Int& cell : p.finalBoard->dismissPosList)
            sum += Level().GetAroundFrozenAndBoardCount(cell.x, cell.y);
        return sum;
    }

    PathRef SelectByDismissBoardAndFrozen(const PathList& l) {
        PathList& group = Scratch(kBoardFrozen);
        const auto clears = [this](const FinalPathInfo& p) {
            return ClearsNextToFrozenAndBoards(p);
        };
        const bool any = BestGroup(l, group, clears, [this](const FinalPathInfo& p) {
            return p.finalBoard->hasDismissPosList && ClearsNextToFrozenAndBoards(p) > 0;
        });
        if (!any) return nullptr;
        if (group.size() == 1) return group[0];
        return SelectByDismissTime(group);
    }

    PathRef SelectMultiStep(const PathList& g) {
        if (g.size() == 1) return g[0];
        if (PathRef r = SelectByDismissBoardAndFrozen(g)) return r;
        return SelectByDismissTime(g);
    }

    PathRef Choose(std::span<const FinalPathInfo> paths, const BoardData& board) {
        assert(!paths.empty());
        PathList& all = mAlg.mAllPaths;
        all.clear();
        for (const FinalPathInfo& p : paths) all.push_back(&p);
        PathList& longest = Scratch(kLongest);
        BestGroup(all, longest,
                  [](const FinalPathInfo& p) { return static_cast<int>(p.steps->size()); });
        if (longest[0]->steps->size() == 1) return SelectOneStep(longest, board);
        return SelectMultiStep(longest);
    }

    // ---- Reversing the last step ----------------------------------------------------------------

    bool JudgeLastStep_LessGrids(const LastStepView& v) {
        if (v.sm != v.tm) return v.sm;
        return v.p == DropList::Priority::High;
    }

    bool JudgeLastStep_MoreGrids_Fallback(const LastStepView& v) {
        if (v.sm != v.tm) return v.tm;
        return v.p == DropList::Priority::High;
    }

    bool JudgeLastStep_MoreGrids(const StepInfo& step, const LastStepView& v) {
        const bool a = Level().IsAroundFull(step.from());
        const bool b = Level().IsAroundFull(step.to());
        if (a && b) {
            if (v.sm && !v.tm) return true;
            if (v.tm && !v.sm) return false;
        } else if (a) {
            if (!v.sm) return false;
        } else if (b) {
            if (!v.tm) return true;
        }
        return JudgeLastStep_MoreGrids_Fallback(v);
    }

    bool JudgeLastStep_NoDismiss(const StepInfo& step, const LastStepView& v) {
        if (v.freeCells < HexAlg::kRestSpaceNum) return JudgeLastStep_LessGrids(v);
        return JudgeLastStep_MoreGrids(step, v);
    }

    bool JudgeLastStep_DismissWithFrozenAndBrick(const StepInfo& step, const LastStepView& v) {
        const int fs = Level().GetAroundFrozenAndBoardCount(step.fromX, step.fromY);
        const int ft = Level().GetAroundFrozenAndBoardCount(step.toX, step.toY);
        if (fs > ft) return true;
        if (fs < ft) return false;
        return JudgeLastStep_NoDismiss(step, v);
    }

private:
    HexAlg& mAlg;
};

bool HexAlg::CanGenMoveByStepInfo(const FinalPathInfo& path, std::span<const int> offered) {
    const HeapData* source = path.finalBoard->GetHeapData(path.steps->front().from());
    // The move uncovered a run that cleared the source away: nothing is uncovered there.
    if (!source) return false;
    const int uncovered = source->topValue();
    for (int top : offered)
        if (top == uncovered) return true;
    return false;
}

int HexAlg::FindSuitablePathIndex(std::span<const FinalPathInfo> paths, const BoardData& board) {
    return static_cast<int>(PathPolicy(*this).Choose(paths, board) - paths.data());
}

const std::vector<StepInfo>& HexAlg::FindSuitablePath(std::span<const FinalPathInfo> paths,
                                                      const BoardData& board) {
    return *PathPolicy(*this).Choose(paths, board)->steps;
}

bool HexAlg::JudgeLastStep(const StepInfo& stepInfo) {
    // A fresh snapshot of the live board. Made inside a search's window its records go back with
    // the window; otherwise they are ours to return.
    std::vector<HeapData*>& snapshot = mJudgeSnapshot;
    BoardData& board = mJudgeBoard;
    snapshot.clear();
    mRules.Level().GetHeapDataListNoAlloc(snapshot);
    board.Clear();
    board.datas.assign(snapshot.begin(), snapshot.end());

    LastStepView v;
    const HeapData* s = board.GetHeapData(stepInfo.from());
    const HeapData* t = board.GetHeapData(stepInfo.to());
    v.sm = s && s->GetColorCount() > 1;
    v.tm = t && t->GetColorCount() > 1;
    v.p = mDropList.IsNew(stepInfo.from(), stepInfo.to());
    v.freeCells = board.GetRestGridCount();

    PathPolicy policy(*this);
    const bool reverse = stepInfo.totalDismissCount >= 1
                             ? policy.JudgeLastStep_DismissWithFrozenAndBrick(stepInfo, v)
                             : policy.JudgeLastStep_NoDismiss(stepInfo, v);
    for (HeapData* record : snapshot) mRules.records.Put(record);
    board.Clear();
    return reverse;
}

}  // namespace hex
