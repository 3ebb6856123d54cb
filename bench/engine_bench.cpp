// One steady-state frame of the engine: 2,000 nodes with an updating component each, 500 running
// tweens and 200 suspended frame tasks. Reports heap allocations per frame in `allocs`.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocCounter.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tween/Tweens.h"

namespace hex {
namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += static_cast<float>(Time::DeltaTime()); }
};

// Never finishes, so the number of live tasks holds steady while frames are measured. A wait of 0
// resumes on the next frame; otherwise the frame count becomes seconds at 60 frames each, so 30
// waits 0.5 s. `ticks` is written on every resume and must outlive the frames that run.
Task AsyncIdle(int* ticks, int waitFrames) {
    for (;;) {
        if (waitFrames == 0) {
            co_await NextFrame();
        } else {
            WaitSeconds wait{waitFrames / 60.0};
            co_await wait;
        }
        ++*ticks;
    }
}

void BM_EngineFrame(benchmark::State& state) {
    VirtualClock clock(1.0 / 60.0);
    FrameLoop loop(clock);
    Scene& scene = loop.GetScene();
    constexpr int kParents = 100;
    constexpr int kChildren = 19;  // 100 parents + 1,900 children = 2,000 nodes
    std::vector<Node*> leaves;
    leaves.reserve(kParents * kChildren);
    for (int p = 0; p < kParents; ++p) {
        Node* parent = scene.CreateNode("group");
        parent->AddComponent<Spinner>();
        parent->SetLocalPosition({static_cast<float>(p), 0, 0});
        for (int c = 0; c < kChildren; ++c) {
            Node* leaf = scene.CreateNode("leaf", parent);
            leaf->AddComponent<Spinner>();
            leaves.push_back(leaf);
        }
    }
    // A stride of 3 ends at leaf 499 * 3 = 1497 of 1,900, so no two tweens move the same node.
    // Endless loops keep all 500 active, and durations from 0.5 to 1.1 keep them from turning in
    // step.
    for (int i = 0; i < 500; ++i) {
        Node& n = *leaves[static_cast<std::size_t>(i) * 3];
        Tweens::LocalMove(n, {0, 1, 0}, 0.5 + (i % 7) * 0.1)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutQuad);
    }
    int ticks = 0;
    Spinner* host = leaves.front()->GetComponent<Spinner>();
    // Even tasks resume every frame; odd ones wait 2 to 30 frames (i = 1 gives 2, i = 29 gives
    // 30), so both kinds of wait are under load.
    for (int i = 0; i < 200; ++i) host->StartTask(AsyncIdle(&ticks, i % 2 == 0 ? 0 : 1 + i % 30));

    // 240 frames are 4 s on the virtual clock, longer than the slowest tween's way there and back
    // (2.2 s) and the longest wait (0.5 s).
    for (int i = 0; i < 240; ++i) loop.RunFrame();  // warm-up: every list reaches its capacity

    const std::uint64_t before = hexbench::AllocCount();
    for (auto _ : state) {
        loop.RunFrame();
        benchmark::DoNotOptimize(ticks);
    }
    // Read before the counters are filled in, since adding those entries allocates too.
    const std::uint64_t allocs = hexbench::AllocCount() - before;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["nodes"] = static_cast<double>(scene.NodeCount());
    state.counters["tweens"] = static_cast<double>(loop.Tweens().ActiveCount());
    state.counters["tasks"] = static_cast<double>(loop.Scheduler().LiveTasks());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
