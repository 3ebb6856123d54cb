// A whole fixture level played headless with the greedy bot (what `hexsim play` measures), and
// the settle of one crowded board. Counter `allocs`: heap allocations per iteration.

#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "board/BoardLog.h"
#include "level/LevelPlay.h"
#include "level/LevelSettle.h"
#include "level/TextResource.h"

namespace {

using namespace hex;

// The argument is the level number. The seed goes up by one per iteration from 1, so the averages
// cover different games of the same level, not one game repeated.
void BM_PlayFixtureLevel(benchmark::State& state) {
    // An empty sink keeps the cost of printing log lines out of the measured time.
    SetBoardLogSink([](BoardLogLevel, std::string_view) {});
    FolderTextResources resources(HEX_FIXTURES_DIR);
    const int level = static_cast<int>(state.range(0));
    std::uint64_t seed = 1, allocs = 0;
    int drops = 0;
    for (auto _ : state) {
        PlayResult result;
        std::string error;
        // Counted around the play alone; kAvgIterations later divides the sum by the iterations.
        const std::uint64_t before = hexbench::AllocCount();
        if (!PlayLevel(resources, level, seed++, result, error)) state.SkipWithError(error.c_str());
        allocs += hexbench::AllocCount() - before;
        drops += result.drops;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["drops"] = benchmark::Counter(drops, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayFixtureLevel)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SettleCrowdedBoard(benchmark::State& state) {
    SettleInput in;
    // The limit on r + c cuts the 7 by 7 square down to a hexagon of 37 cells.
    for (int r = -3; r <= 3; ++r)
        for (int c = -3; c <= 3; ++c)
            if (std::abs(r + c) <= 3) in.grounds.push_back({r, c, 1, 1});
    int k = 0;
    // Every fourth cell from the first stays empty, which leaves 27 heaps on 37 cells. k has
    // already moved on when the values are worked out: the second cell sees k = 2 and gets {3, 1,
    // 1}. The last two values are equal in each heap.
    for (const GroundData& g : in.grounds)
        if (k++ % 4 != 0)
            in.heaps.push_back({g.x, g.y, {1 + k % 3, 1 + (k + 1) % 3, 1 + (k + 1) % 3}, 0});
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = hexbench::AllocCount();
        // Keeps the result in use, so the compiler cannot drop the settle as dead work.
        benchmark::DoNotOptimize(SettleBoard(in));
        allocs += hexbench::AllocCount() - before;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettleCrowdedBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
