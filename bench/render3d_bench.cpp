// The CPU side of drawing the board: one camera pass over the demo board (projection, covered
// tops, culling, shading, the painter's sort with the exact order of the tile in flight, and
// batching) into a device that draws nothing. Arguments: cells, tiles. Reports heap
// allocations per frame in `allocs` and triangles handed to the device in `triangles`.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "AllocCounter.h"
#include "board/HexItemTypeExt.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "app/demo/DemoBoard.h"

namespace hex {
namespace {

// Takes the triangles and forgets them.
class NullDevice final : public GfxDevice {
public:
    glm::ivec2 OutputSize() const override { return {720, 1280}; }
    TextureId CreateTexture(const Bitmap&, bool) override { return ++mNext; }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId) const override { return {64, 64}; }
    void Clear(Rgba8) override {}
    void SetClip(const GfxRect*) override {}
    void DrawTriangles(TextureId, std::span<const GfxVertex> vertices, std::span<const int> indices,
                       BlendMode) override {
        triangles += indices.size() / 3;
        benchmark::DoNotOptimize(vertices.data());
    }
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}
    std::uint64_t triangles = 0;

private:
    TextureId mNext = 0;
};

std::array<glm::vec4, 8> GameColors() {
    std::array<glm::vec4, 8> colors;
    for (int v = 1; v <= 8; ++v) {
        const Color c = HexItemTypeExt::GetColor(v);
        colors[static_cast<std::size_t>(v - 1)] = {c.r, c.g, c.b, c.a};
    }
    return colors;
}

void BM_BoardProject(benchmark::State& state) {
    VirtualClock clock(1.0 / 60.0);
    FrameLoop loop(clock);
    NullDevice device;
    GfxDevice* previous = GfxDevice::SetCurrent(&device);
    DemoBoardOptions options;
    options.tileColors = GameColors();
    options.radius = 4;  // 61 cells
    options.tileCount = static_cast<int>(state.range(1));
    options.screenSize = {720, 1280};
    Node* root = loop.GetScene().CreateNode("root");
    DemoBoard board = DemoBoard::Build(*root, options);
    // Warm the buffers over a whole flight: the number of overlaps changes along it.
    for (int i = 0; i <= 20; ++i) {
        board.SetFlightProgress(static_cast<float>(i) * 0.05f);
        board.camera->Render(device);
    }

    float t = 0.0f;
    const std::uint64_t before = hexbench::AllocCount();
    for (auto _ : state) {
        // The tile in flight moves every frame, as it does on screen.
        t = t >= 1.0f ? 0.0f : t + 0.05f;
        board.SetFlightProgress(t);
        board.camera->Render(device);
    }
    const std::uint64_t allocs = hexbench::AllocCount() - before;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = static_cast<double>(board.camera->Pass().LastStats().triangles);
    state.counters["cells"] = static_cast<double>(board.cellCount);
    state.counters["tiles"] = static_cast<double>(board.tileCount);
    GfxDevice::SetCurrent(previous);
}
BENCHMARK(BM_BoardProject)
    ->ArgNames({"cells", "tiles"})
    ->Args({61, 300})
    ->Args({61, 600})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
