// One frame of a running level: a 61-cell board with 1,000 tiles while a chain of merges plays
// (the rolls in the air, the path player, the searches between paths), the frame loop's logic and
// the 3D pass's draw submission into a device that draws nothing. Only frames in which a chain is
// running are timed; when the board settles, a fresh copy of the board is built with the timer
// paused. `allocs` counts heap allocations per timed frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "AllocCounter.h"
#include "engine/assets/AssetLoader.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/RenderPipeline.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Template.h"
#include "level/KeyValueStore.h"
#include "level/LevelData.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"
#include "level/ValueConfig.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeTemplates.h"

namespace hex {
namespace {

// Takes every draw and draws nothing.
class NullDevice final : public GfxDevice {
public:
    glm::ivec2 OutputSize() const override { return {540, 960}; }
    TextureId CreateTexture(const Bitmap&, bool) override { return ++mNext; }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId) const override { return {1, 1}; }
    void Clear(Rgba8) override {}
    void SetClip(const GfxRect*) override {}
    void DrawTriangles(TextureId, std::span<const GfxVertex> v, std::span<const int> i,
                       BlendMode) override {
        vertices += v.size();
        indices += i.size();
    }
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}
    std::uint64_t vertices = 0, indices = 0;

private:
    TextureId mNext = 0;
};

class TextOf : public ITextResources {
public:
    std::optional<std::string> LoadText(std::string_view path) override {
        if (path == "levels/level1") return level;
        return FolderTextResources(HEX_FIXTURES_DIR).LoadText(path);
    }
    std::string level;
};

class BenchHost : public ILevelHost {
public:
    explicit BenchHost(Node& camera) : mCamera(camera.Handle()) {
        std::string error;
        FolderTextResources fixtures(HEX_FIXTURES_DIR);
        if (!LoadValueConfigFile(fixtures, mValues, error)) throw std::runtime_error(error);
        mPrefabs = LevelPrefabs::FromRegistry();
    }
    const LevelPrefabs& Prefabs() override { return mPrefabs; }
    const Template& GetBaseHexPrefab(int v) override {
        return *TemplateRegistry::Find(BaseHexPrefabKey(v));
    }
    const Template& GetHexPrefab(int v) override {
        return *TemplateRegistry::Find(HexPrefabKey(v, 0));
    }
    bool IsExpressionSkin() override { return false; }
    bool IsHexagonNum() override { return true; }
    bool CanShowHexNum() override { return true; }
    int GetSkinBgIndex() override { return 0; }
    TutorialFlags GetTutorialFlags() override { return {true, true, true, true}; }
    ITextResources& TextResources() override { return texts; }
    ValueConfig& GetValueConfig() override { return mValues; }
    IKeyValueStore& Prefs() override { return mPrefs; }
    IUniformRandom& Random() override { return mRandom; }
    // Aliases as the catalogue maps them: "Assets/Prefabs/<alias>.prefab",
    // "Assets/Materials/<alias>.mat".
    void AsyncLoadPrefab(const std::string& alias,
                         std::function<void(std::shared_ptr<const Template>)> done) override {
        AssetLoader::Current()->LoadAsync("Assets/Prefabs/" + alias + ".prefab",
                                          [done](const LoadedAsset& a) { done(a.As<Template>()); });
    }
    void AsyncLoadMat(const std::string& alias,
                      std::function<void(std::shared_ptr<Material>)> done) override {
        AssetLoader::Current()->LoadAsync("Assets/Materials/" + alias + ".mat",
                                          [done](const LoadedAsset& a) { done(a.As<Material>()); });
    }
    void Vibrate() override {}
    // One rules state goes from each rebuilt level to the next, as the game's host keeps it.
    RulesSlot RulesStateSlot() override { return mRules; }
    Node* GetGameCamera() override { return mCamera.Get(); }
    std::array<glm::vec3, 3> GetSelectorWorldPositions() override {
        return {glm::vec3(0, 0, -6), glm::vec3(2, 0, -6), glm::vec3(4, 0, -6)};
    }
    glm::vec3 GetSelectorFromWorldPosition() override { return {8, 0, -6}; }
    glm::vec3 GetPackBoomWorldPosition() override { return {3, 0.5f, -7}; }
    void UpdateTargetInfo() override {}
    void PlayEffect1(const glm::vec3&) override {}
    void PlayEffect2(const glm::vec3&) override {}
    void PlayRainbowMoveAnim(int, const glm::vec3&) override {}
    DangerBreathe* GetDangerBreath() override { return nullptr; }
    void GameWin() override {}
    void OnGameFailed() override {}

    TextOf texts;

private:
    NodeHandle mCamera;
    ValueConfig mValues;
    LevelPrefabs mPrefabs;
    MemoryKeyValueStore mPrefs;
    SeededRandom mRandom{3};
    RulesSlot mRules = std::make_shared<std::unique_ptr<RulesState>>();
};

// 61 heaps on the 61 cells (1,000 tiles): mixed bases under short top runs of three colours, so
// that many neighbours match and paths run long; every fifth heap frozen when `frozen`.
std::string BoardText(bool frozen) {
    SeededRandom random(17);
    std::string cells, heaps;
    int tiles = 0, heapIndex = 0;
    for (int r = 0; r <= 8; ++r)
        for (int c = 0; c <= 8; ++c) {
            const int dr = r - 4, dc = c - 4;
            if (std::abs(dr) > 4 || std::abs(dc) > 4 || std::abs(dr + dc) > 4) continue;
            const std::string cell = "{\"x\":" + std::to_string(r) + ",\"y\":" + std::to_string(c) +
                                     ",\"type\":1,\"value\":1}";
            cells += (cells.empty() ? "" : ",") + cell;
            const int height = heapIndex < 24 ? 17 : 16;
            ++heapIndex;
            const int top = random.Range(1, 4);
            const int run = random.Range(1, 4);
            std::string values;
            int previous = top;
            for (int i = 0; i < height - run; ++i) {
                int v;
                do v = random.Range(4, 9);
                while (v == previous);
                values += (values.empty() ? "" : ",") + std::to_string(v);
                previous = v;
            }
            for (int i = 0; i < run; ++i) values += "," + std::to_string(top);
            tiles += height;
            heaps += std::string(heaps.empty() ? "" : ",") + "{\"x\":" + std::to_string(r) +
                     ",\"y\":" + std::to_string(c) +
                     ",\"propType\":" + (frozen && heapIndex % 5 == 0 ? "2" : "1") +
                     ",\"values\":[" + values + "]}";
        }
    if (tiles != 1000) throw std::logic_error("the board should hold 1,000 tiles");
    return "{\"target\":{\"score\":100000,\"frozen\":0,\"board\":0},\"grounds\":[" + cells +
           "],\"inits\":[" + heaps + "]}";
}

void LevelFrames(benchmark::State& state, bool frozen) {
    VirtualClock clock(1.0 / 60.0);
    AssetLoader assets;
    AssetLoader* previousAssets = AssetLoader::Install(&assets);
    NullDevice device;
    GfxDevice* previousDevice = GfxDevice::SetCurrent(&device);
    {
        RenderPipeline pipeline;
        FrameLoop loop(clock);
        loop.AddFrameHook(0, [&] { assets.Pump(); });
        loop.SetRenderHook([&] { pipeline.RenderFrame(device); });
        RegisterRuntimeTemplates();
        RegisterRuntimeAssets(assets);
        Scene& scene = loop.GetScene();
        Node* cameraNode = scene.CreateNode("GameCamera");
        cameraNode->AddComponent<Camera>();
        BenchHost host(*cameraNode);
        host.texts.level = BoardText(frozen);

        HexLevel* level = nullptr;
        auto build = [&] {
            if (level) {
                level->GetNode().Destroy();
                loop.RunFrame();
            }
            level = scene.CreateNode("Game")->AddComponent<HexLevel>();
            level->Init(host);
            std::string error;
            if (!level->LoadLevel(1, true, error)) throw std::runtime_error(error);
            level->DoInit();
            level->QueryAll();
        };
        auto running = [&] { return level->IsPresentingStep() || level->Model().IsBusy(); };
        build();
        // Warm-up: pools, render buffers and scratch lists reach their working sizes.
        for (int i = 0; i < 3000; ++i) {
            if (!running()) build();
            loop.RunFrame();
        }

        // The first second of a freshly built level is its start (its objects reach their working
        // sizes); allocations there are counted apart from the steady state's.
        constexpr int kStartFrames = 60;
        std::uint64_t allocs = 0, frames = 0, allocFrames = 0, builds = 0, startAllocs = 0,
                      startFrames = 0;
        int sinceBuild = kStartFrames;
        for (auto _ : state) {
            if (!running()) {
                state.PauseTiming();
                build();
                ++builds;
                sinceBuild = 0;
                state.ResumeTiming();
            }
            const std::uint64_t before = hexbench::AllocCount();
            loop.RunFrame();
            const std::uint64_t made = hexbench::AllocCount() - before;
            if (sinceBuild++ < kStartFrames) {
                startAllocs += made;
                ++startFrames;
                continue;
            }
            allocs += made;
            allocFrames += made > 0;
            ++frames;
        }
        auto per = [](std::uint64_t n, std::uint64_t d) {
            return d ? static_cast<double>(n) / static_cast<double>(d) : 0.0;
        };
        state.counters["allocs"] = per(allocs, frames);
        state.counters["allocFrames"] = per(allocFrames, frames);
        state.counters["startAllocs"] = per(startAllocs, startFrames);
        state.counters["tris"] = cameraNode->GetComponent<Camera>()->Pass().LastStats().triangles;
        state.counters["rebuilds"] = static_cast<double>(builds);
        level->GetNode().Destroy();
        loop.RunFrame();
    }
    GfxDevice::SetCurrent(previousDevice);
    AssetLoader::Install(previousAssets);
}
void BM_LevelFrame(benchmark::State& state) {
    LevelFrames(state, false);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same with every fifth heap frozen (12 ice blocks, each ordered exactly against the tiles
// it overlaps).
void BM_LevelFrameIce(benchmark::State& state) {
    LevelFrames(state, true);
}
BENCHMARK(BM_LevelFrameIce)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
