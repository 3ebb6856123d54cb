// The merge query on crowded and sparse boards; the plain deep copy of a board (the reference a
// step's cost is held against) and what a search step copies now (the shared copy and the two
// heaps the step writes). Counters: `allocs` (heap allocations per iteration after warm-up) and,
// for the queries, `steps` (explored steps per query) and `paths` (recorded paths).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "AllocCounter.h"
#include "board/BoardData.h"
#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "board/IHexLevel.h"
#include "board/ObjCache.h"
#include "board/RubbishMgr.h"
#include "board/RulesState.h"
#include "board/SlotOrderedMap.h"
#include "board/StepSet.h"

namespace {

using namespace hex;

// A level of Normal cells with heaps; frames run at once, nothing is played.
class BenchLevel : public IHexLevel {
public:
    struct Heap {
        std::vector<int> values;
    };

    explicit BenchLevel(std::vector<Vector2Int> cells) : mCells(std::move(cells)) {
        CreateIndexCache(mCells);
        mNextFrame.reserve(4);
    }
    void AddHeap(Vector2Int p, std::vector<int> values) { mHeaps.Set(p, Heap{std::move(values)}); }

    int GetNormalGroundCount() const override { return static_cast<int>(mCells.size()); }
    void GetHeapDataListNoAlloc(std::vector<HeapData*>& result) override {
        mHeaps.ForEach([&](const Vector2Int& p, const Heap& h) {
            HeapData* d = Rules().records.CreateHeapData();
            d->rowIndex = p.x, d->columnIndex = p.y;
            d->values.assign(h.values.begin(), h.values.end());
            result.push_back(d);
        });
    }
    void GetAroundFrozenAndBoardCounts(int, int, int& frozen, int& boards) override {
        frozen = boards = 0;
    }
    bool IsAroundFull(Vector2Int from) override {
        for (auto n : IndexCache().GetValidAroundIndexsFromCache(from.x, from.y))
            if (!mHeaps.Contains(n)) return false;
        return true;
    }
    void GetSelectorTopValues(std::vector<int>& result) override { result.push_back(3); }
    bool IsMoving() const override { return false; }
    void QueryAll() override {
        HexAlg& alg = Rules().alg;
        alg.mSearchList.clear();
        mHeaps.Keys(alg.mSearchList);
        alg.DoCheckAll(alg.mSearchList);
    }
    void DoRun(std::span<const StepInfo> steps) override { benchmark::DoNotOptimize(steps.data()); }
    void DoCheckDismiss(std::vector<Vector2Int>&) override {}
    void CheckDangerBreathAnim() override {}
    void CheckGame() override {}
    void UpdatePathCount(int pathCount) override { lastPathCount = pathCount; }
    void RunNextFrame(std::function<void()> fn) override { mNextFrame.push_back(std::move(fn)); }
    void DelayRun(double, std::function<void()>) override {}

    // One whole query: start list, every frame slice of the search, the policy.
    void Query() {
        QueryAll();
        while (!mNextFrame.empty()) {
            std::function<void()> fn = std::move(mNextFrame.back());
            mNextFrame.pop_back();
            fn();
        }
    }

    int lastPathCount = 0;

private:
    std::vector<Vector2Int> mCells;
    SlotOrderedMap<Vector2Int, Heap, Vector2IntHash> mHeaps;
    std::vector<std::function<void()>> mNextFrame;
};

std::vector<Vector2Int> Hexagon(int radius) {
    std::vector<Vector2Int> cells;
    for (int r = -radius; r <= radius; ++r)
        for (int c = -radius; c <= radius; ++c)
            if (std::abs(r + c) <= radius) cells.push_back({r, c});
    return cells;
}

// Three tiles per heap in 4 colours, mixed so that many neighbours match on top.
std::vector<int> CrowdedHeap(int i) {
    return {1 + (i * 7) % 4, 1 + (i * 3 + 1) % 4, 1 + (i * 5 + 2) % 4};
}

void Fill(BenchLevel& level, const std::vector<Vector2Int>& cells, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        level.AddHeap(cells[i], CrowdedHeap(static_cast<int>(i)));
}

void RunQueryBench(benchmark::State& state, BenchLevel& level) {
    // Warm-up: the level's own pools and scratch reach their working size (lists and boards are
    // reused in a different order by each query, so it takes a few).
    for (int i = 0; i < 10; ++i) level.Query();
    const std::uint64_t before = hexbench::AllocCount();
    long steps = 0;
    for (auto _ : state) {
        level.Query();
        steps += level.Rules().search.ExploredSteps();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(hexbench::AllocCount() - before) / n;
    state.counters["steps"] = static_cast<double>(steps) / n;
    state.counters["paths"] = level.lastPathCount;
}

void BM_Query_full37(benchmark::State& state) {
    auto cells = Hexagon(3);
    BenchLevel level(cells);
    Fill(level, cells, cells.size());
    RunQueryBench(state, level);
}

void BM_Query_sparse(benchmark::State& state) {
    auto cells = Hexagon(3);
    BenchLevel level(cells);
    level.AddHeap({-3, 0}, {1, 2});
    level.AddHeap({-3, 1}, {3, 2});
    level.AddHeap({3, -3}, {4, 6});
    level.AddHeap({3, -2}, {5, 6});
    RunQueryBench(state, level);
}

void BM_Query_full61(benchmark::State& state) {
    auto cells = Hexagon(4);
    BenchLevel level(cells);
    Fill(level, cells, cells.size() - 1);
    RunQueryBench(state, level);
}

void BM_BoardCopy_full37(benchmark::State& state) {
    auto cells = Hexagon(3);
    BenchLevel level(cells);
    Fill(level, cells, cells.size());
    RubbishMgr& records = level.Rules().records;
    BoardData board(&level);
    level.GetHeapDataListNoAlloc(board.datas);
    records.Begin();
    records.Recycle(records.CopyFrom(board));  // warm-up
    const std::uint64_t before = hexbench::AllocCount();
    for (auto _ : state) {
        BoardData* copy = records.CopyFrom(board);
        benchmark::DoNotOptimize(copy);
        records.Recycle(copy);
    }
    state.counters["allocs"] = static_cast<double>(hexbench::AllocCount() - before) /
                               static_cast<double>(state.iterations());
    records.End();
    for (HeapData* h : board.datas) records.Put(h);
}

// One explored step's board work: a copy that shares the source's records and cell table, the
// first start step played on it (cloning its source and target), the copy given back.
void BM_BoardCopyStep_full37(benchmark::State& state) {
    auto cells = Hexagon(3);
    BenchLevel level(cells);
    Fill(level, cells, cells.size());
    RubbishMgr& records = level.Rules().records;
    BoardData board(&level);
    level.GetHeapDataListNoAlloc(board.datas);
    StepSet set;
    for (const Vector2Int& cell : cells) HexAlg::DoCheck(board, cell, set);
    if (set.Empty()) {
        state.SkipWithError("no step on the board");
        return;
    }
    const StepInfo step = *set.begin();
    records.Begin();
    bool cleared = false;
    BoardData* warm = records.ShareFrom(board);
    warm->Shift(step.from(), step.to(), cleared);
    records.Recycle(warm);
    const std::uint64_t before = hexbench::AllocCount();
    for (auto _ : state) {
        BoardData* copy = records.ShareFrom(board);
        copy->Shift(step.from(), step.to(), cleared);
        benchmark::DoNotOptimize(copy);
        records.Recycle(copy);
    }
    state.counters["allocs"] = static_cast<double>(hexbench::AllocCount() - before) /
                               static_cast<double>(state.iterations());
    records.End();
    for (HeapData* h : board.datas) records.Put(h);
}

}  // namespace

BENCHMARK(BM_Query_full37)->Name("BM_Query/full37")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Query_sparse)->Name("BM_Query/sparse")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Query_full61)->Name("BM_Query/full61")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardCopy_full37)->Name("BM_BoardCopy/full37")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BoardCopyStep_full37)->Name("BM_BoardCopyStep/full37")->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
