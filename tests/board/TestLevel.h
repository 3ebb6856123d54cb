/*
 * Implements IHexLevel in memory. Chained setters fill two slot-ordered maps, and neighbour
 * queries go through the cache that Build makes from the cells. Calls coming from the rules are
 * counted, stored or passed to optional hooks, while callbacks wait in two queues until Frame runs
 * them. RunQuery joins these parts: it starts a query, pumps frames until none is queued, and
 * copies the results from inside DoRun.
 */
#pragma once

// A small level for the board tests: cells with kinds, heaps in registry order, a selector row,
// and a frame/delay queue the test pumps by hand. It records what the driver asks of it.

#include <algorithm>
#include <cstdlib>
#include <span>
#include <functional>
#include <ostream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "board/HeapData.h"
#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "board/IHexLevel.h"
#include "board/RubbishMgr.h"
#include "board/RulesState.h"
#include "board/SlotOrderedMap.h"

namespace hex {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of its
// type. The int casts keep 8-bit coordinates from being streamed as characters.
inline void PrintTo(const StepInfo& s, std::ostream* os) {
    *os << "(" << int(s.fromX) << "," << int(s.fromY) << ")->(" << int(s.toX) << "," << int(s.toY)
        << ")#" << s.totalDismissCount;
}
inline void PrintTo(const Vector2Int& v, std::ostream* os) {
    *os << "(" << v.x << "," << v.y << ")";
}
}  // namespace hex

namespace hex::test {

enum class Kind { Normal = 1, Video = 2, Score = 3, Board = 4 };

struct TestHeap {
    std::vector<int> values;
    int frozen = 0;
};

class TestLevel : public IHexLevel {
public:
    TestLevel() = default;
    ~TestLevel() override = default;

    // Cells of a hexagonal board of the given radius around (0, 0), all Normal.
    static std::vector<Vector2Int> Hexagon(int radius) {
        std::vector<Vector2Int> cells;
        // Bounding r + c as well cuts two opposite corners off the square: radius 1 drops (-1, -1)
        // and (1, 1) and keeps 7 of 9 cells.
        for (int r = -radius; r <= radius; ++r)
            for (int c = -radius; c <= radius; ++c)
                if (std::abs(r + c) <= radius) cells.push_back({r, c});
        return cells;
    }

    TestLevel& Cell(int r, int c, Kind kind = Kind::Normal) {
        cells.Set({r, c}, kind);
        return *this;
    }
    TestLevel& Cells(const std::vector<Vector2Int>& list, Kind kind = Kind::Normal) {
        for (auto p : list) Cell(p.x, p.y, kind);
        return *this;
    }
    TestLevel& Heap(int r, int c, std::vector<int> values, int frozen = 0) {
        heaps.Set({r, c}, TestHeap{std::move(values), frozen});
        return *this;
    }
    // Builds the neighbour cache; call after the cells are in.
    TestLevel& Build() {
        std::vector<Vector2Int> keys;
        cells.Keys(keys);
        CreateIndexCache(keys);
        return *this;
    }

    HexAlg& Alg() { return Rules().alg; }

    // --- IHexLevel ---
    int GetNormalGroundCount() const override {
        int n = 0;
        cells.ForEach([&](const Vector2Int&, const Kind& k) { n += k == Kind::Normal; });
        return n;
    }
    // Appends one pooled record per heap, in slot order, without clearing `result`. The values are
    // copied, so changing a record leaves the level's heap as it was.
    void GetHeapDataListNoAlloc(std::vector<HeapData*>& result) override {
        heaps.ForEach([&](const Vector2Int& p, const TestHeap& h) {
            HeapData* d = Rules().records.CreateHeapData();
            d->rowIndex = p.x, d->columnIndex = p.y, d->frozenRestCount = h.frozen;
            d->values.assign(h.values.begin(), h.values.end());
            result.push_back(d);
        });
    }
    void GetAroundFrozenAndBoardCounts(int r, int c, int& frozenCount, int& boardCount) override {
        frozenCount = boardCount = 0;
        // The cache is built from `cells`, so Find is expected to succeed for its neighbours. A
        // frozen heap on a Board cell adds to both counts.
        for (auto n : IndexCache().GetValidAroundIndexsFromCache(r, c)) {
            if (*cells.Find(n) == Kind::Board) ++boardCount;
            if (const TestHeap* h = heaps.Find(n); h && h->frozen > 0) ++frozenCount;
        }
    }
    bool IsAroundFull(Vector2Int from) override {
        // An empty neighbour of another kind does not count as a gap, and a cell without
        // neighbours counts as full.
        for (auto n : IndexCache().GetValidAroundIndexsFromCache(from.x, from.y))
            if (*cells.Find(n) == Kind::Normal && !heaps.Contains(n)) return false;
        return true;
    }
    void GetSelectorTopValues(std::vector<int>& result) override {
        for (auto& slot : selector)
            if (!slot.empty()) result.push_back(slot.back());
    }
    std::size_t TileCount() const override { return tileCount; }
    bool IsMoving() const override { return moving; }
    void QueryAll() override {
        ++queryAllCalls;
        std::vector<Vector2Int> search;
        heaps.ForEach([&](const Vector2Int& p, const TestHeap& h) {
            if (h.frozen == 0) search.push_back(p);
        });
        Alg().DoCheckAll(search);
    }
    // Copies the steps because a span merely views the caller's storage. `moving` then stays true
    // until the test resets it, and the hook runs last so that it sees both changes.
    void DoRun(std::span<const StepInfo> steps) override {
        runs.emplace_back(steps.begin(), steps.end());
        moving = true;
        if (onDoRun) onDoRun(steps);
    }
    void DoCheckDismiss(std::vector<Vector2Int>& dismissList) override {
        ++clearPasses;
        if (onDoCheckDismiss) onDoCheckDismiss(dismissList);
    }
    void CheckDangerBreathAnim() override { ++dangerChecks; }
    void CheckGame() override { ++checkGameCalls; }
    void UpdatePathCount(int pathCount) override { pathCounts.push_back(pathCount); }
    void RunNextFrame(std::function<void()> fn) override { nextFrame.push_back(std::move(fn)); }
    void DelayRun(double delaySeconds, std::function<void()> fn) override {
        delayed.push_back({now + delaySeconds, std::move(fn)});
    }

    // Runs one frame: the callbacks queued for it, then the delayed calls that are due.
    void Frame(double frameSeconds = 1.0 / 60) {
        // Emptying the queue first means a callback that asks for another frame gets the next one,
        // instead of growing the list being looped over.
        auto due = std::move(nextFrame);
        nextFrame.clear();
        for (auto& fn : due) fn();
        now += frameSeconds;
        for (std::size_t i = 0; i < delayed.size();) {
            // The small margin absorbs rounding in the summed frame times, so a call is not put
            // off by a frame.
            if (delayed[i].first <= now + 1e-9) {
                // Taken out and erased before the call, since the callback may itself use DelayRun
                // and make `delayed` reallocate. The index stays put because the next entry has
                // moved into this place.
                auto fn = std::move(delayed[i].second);
                delayed.erase(delayed.begin() + static_cast<long>(i));
                fn();
            } else {
                ++i;
            }
        }
    }

    SlotOrderedMap<Vector2Int, Kind, Vector2IntHash> cells;
    SlotOrderedMap<Vector2Int, TestHeap, Vector2IntHash> heaps;
    std::vector<std::vector<int>> selector;
    bool moving = false;
    std::size_t tileCount = 0;  // the level's tiles, as TileCount() reports them
    double now = 0;

    int queryAllCalls = 0, clearPasses = 0, dangerChecks = 0, checkGameCalls = 0;
    std::vector<int> pathCounts;
    std::vector<std::vector<StepInfo>> runs;
    std::vector<std::function<void()>> nextFrame;
    std::vector<std::pair<double, std::function<void()>>> delayed;
    std::function<void(std::span<const StepInfo>)> onDoRun;
    std::function<void(std::vector<Vector2Int>&)> onDoCheckDismiss;
};

// What one query recorded, read while the search's window is still open.
struct QueryOutcome {
    std::vector<StepInfo> start;
    std::vector<std::vector<StepInfo>> paths;
    int chosen = -1;
    int frames = 0;  // frames the search waited
};

// Runs one query over every unfrozen heap of `level` (as the driver does) and pumps frames
// until the search is done.
inline QueryOutcome RunQuery(TestLevel& level) {
    QueryOutcome out;
    level.onDoRun = [&](std::span<const StepInfo> steps) {
        auto start = level.Alg().StartSteps();
        out.start.assign(start.begin(), start.end());
        for (std::size_t i = 0; i < level.Alg().mFinalPathList.size(); ++i) {
            const auto& p = level.Alg().mFinalPathList[i];
            out.paths.push_back(*p.steps);
            // The chosen path is recognised by its buffer, not by equal steps, so `chosen` stays
            // -1 if the span views some other storage.
            if (p.steps->data() == steps.data()) out.chosen = static_cast<int>(i);
        }
    };
    level.QueryAll();
    // Delayed calls do not keep this loop going; a search that finishes inside QueryAll reports 0
    // frames.
    while (!level.nextFrame.empty()) {
        level.Frame();
        ++out.frames;
    }
    // The hook refers to the local `out`, so it must be gone before a later DoRun could call it.
    level.onDoRun = nullptr;
    level.moving = false;  // the test plays nothing
    return out;
}

inline StepInfo Step(int fr, int fc, int tr, int tc, int count = 0) {
    StepInfo s({fr, fc}, {tr, tc});
    s.totalDismissCount = count;
    return s;
}

}  // namespace hex::test
