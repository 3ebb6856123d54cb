// One steady-state frame of the demo scene (61 cells, 600 tiles, the interface) at 720 x 1280:
//   BM_RenderDemo/software   SDL's software renderer into an image, one core
//   BM_RenderDemo/offscreen  the offscreen accelerated path (EGL, Mesa llvmpipe on 2 threads)
//   BM_RenderDemo/cpu        the CPU side alone (projection, culling, sort, interface layout and
//                            vertex building) into a device that keeps nothing
// Each reports heap allocations per frame in `allocs`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "AllocCounter.h"
#include "app/demo/DemoScene.h"
#include "engine/gfx/RenderPipeline.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlFont.h"
#include "engine/platform/sdl/SdlGfxDevice.h"

namespace hex {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// Long enough for the flying tile to go round its whole path once, so that every reused buffer
// has reached the size the scene needs: what is measured after it is the steady state.
constexpr int kWarmupFrames = 240;

// Takes every call and draws nothing: what is left of a frame is its CPU side.
class NullDevice final : public GfxDevice {
public:
    glm::ivec2 OutputSize() const override { return {kWidth, kHeight}; }
    TextureId CreateTexture(const Bitmap& image, bool) override {
        sizes.push_back({image.width, image.height});
        return static_cast<TextureId>(sizes.size());
    }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId t) const override {
        return t >= 1 && t <= sizes.size() ? sizes[t - 1] : glm::ivec2(0);
    }
    void Clear(Rgba8) override {}
    void SetClip(const GfxRect*) override {}
    void DrawTriangles(TextureId, std::span<const GfxVertex> v, std::span<const int> i,
                       BlendMode) override {
        vertices += v.size();
        indices += i.size();
    }
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}

    std::vector<glm::ivec2> sizes;
    std::size_t vertices = 0, indices = 0;
};

// The drawing parts, the frame loop and the scene; torn down the other way round.
struct Rig {
    explicit Rig(GfxDevice& device) {
        previousDevice = GfxDevice::SetCurrent(&device);
        font = SdlFont::Open();
        previousFont = FontBackend::SetCurrent(font.get());
        pipeline = std::make_unique<RenderPipeline>();
        loop = std::make_unique<FrameLoop>(clock);
        scene = std::make_unique<DemoScene>(*loop);
        loop->SetRenderHook([this, &device] {
            pipeline->RenderFrame(device);
            device.Present();
        });
    }
    ~Rig() {
        scene.reset();
        loop.reset();
        pipeline.reset();
        FontBackend::SetCurrent(previousFont);
        GfxDevice::SetCurrent(previousDevice);
    }
    VirtualClock clock{1.0 / 60.0};
    GfxDevice* previousDevice = nullptr;
    FontBackend* previousFont = nullptr;
    std::unique_ptr<SdlFont> font;
    std::unique_ptr<RenderPipeline> pipeline;
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<DemoScene> scene;
};

void RunFrames(benchmark::State& state, GfxDevice& device, SdlGfxDevice* waitOn) {
    Rig rig(device);
    for (int i = 0; i < kWarmupFrames; ++i) rig.loop->RunFrame();
    if (waitOn) waitOn->WaitIdle();
    const std::uint64_t allocsBefore = hexbench::AllocCount();
    for (auto _ : state) {
        rig.loop->RunFrame();
        // Accelerated renderers queue their work; the frame counts once it is drawn.
        if (waitOn) waitOn->WaitIdle();
    }
    const std::uint64_t allocs = hexbench::AllocCount() - allocsBefore;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

void BM_RenderDemoSoftware(benchmark::State& state) {
    auto device = SdlGfxDevice::CreateSoftware(kWidth, kHeight);
    if (device == nullptr) {
        state.SkipWithError("no software device");
        return;
    }
    RunFrames(state, *device, nullptr);
}

void BM_RenderDemoOffscreen(benchmark::State& state) {
    // Mesa's llvmpipe reads its thread count when the context is made.
    setenv("LP_NUM_THREADS", "2", 1);
    auto device = SdlGfxDevice::OpenOffscreen(kWidth, kHeight);
    if (device == nullptr) {
        state.SkipWithError("the offscreen accelerated path is not available here");
        return;
    }
    state.SetLabel(device->RendererName());
    RunFrames(state, *device, device.get());
}

void BM_RenderDemoCpu(benchmark::State& state) {
    NullDevice device;
    RunFrames(state, device, nullptr);
    state.counters["triangles"] =
        benchmark::Counter(static_cast<double>(device.indices / 3) /
                           static_cast<double>(state.iterations() + kWarmupFrames));
}

}  // namespace
}  // namespace hex

int main(int argc, char** argv) {
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("BM_RenderDemo/software", hex::BM_RenderDemoSoftware)
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_RenderDemo/offscreen", hex::BM_RenderDemoOffscreen)
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_RenderDemo/cpu", hex::BM_RenderDemoCpu)->Unit(kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
