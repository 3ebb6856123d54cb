#pragma once

// A level on screen in the headless harness, for the runtime tests: a recording host, level
// texts held in memory, the runtime's own templates, and a fixture that boots a level the way the
// game controller's start sequence does.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/GameError.h"
#include "engine/assets/AssetLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "level/KeyValueStore.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"
#include "level/ValueConfig.h"
#include "runtime/DangerBreathe.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeTemplates.h"
#include "tests/support/Harness.h"

namespace hex::test {

// Level texts by resource path ("levels/level1"), the fixture colour table for "cfgs/value".
class MapTextResources : public ITextResources {
public:
    std::optional<std::string> LoadText(std::string_view path) override {
        auto it = texts.find(std::string(path));
        if (it != texts.end()) return it->second;
        return FolderTextResources(folder).LoadText(path);
    }
    std::map<std::string, std::string> texts;
    std::string folder = HEX_FIXTURES_DIR;
};

// A seeded source that records every draw.
class RecordingRandom : public IUniformRandom {
public:
    explicit RecordingRandom(std::uint64_t seed) : mRandom(seed) {}
    int Range(int a, int b) override {
        const int v = mRandom.Range(a, b);
        draws.push_back({a, b, v});
        return v;
    }
    struct Draw {
        int a, b, value;
    };
    std::vector<Draw> draws;

private:
    SeededRandom mRandom;
};

// What the level asks of its game controller, answered plainly and recorded.
class TestHost : public ILevelHost {
public:
    explicit TestHost(Node& camera) : mCamera(camera.Handle()), mRandom(11) {
        std::string error;
        FolderTextResources fixtures(HEX_FIXTURES_DIR);
        EXPECT_TRUE(LoadValueConfigFile(fixtures, mValueConfig, error)) << error;
        mPrefabs = LevelPrefabs::FromRegistry();
    }

    // Reads the game's own level files and colour tables instead of the fixtures.
    void UseGameData() {
        texts.folder = std::string(HEX_SOURCE_DIR) + "/data";
        std::string error;
        FolderTextResources data(texts.folder);
        mValueConfig = ValueConfig();
        EXPECT_TRUE(LoadValueConfigFile(data, mValueConfig, error)) << error;
    }

    // ---- ILevelHost ----
    const LevelPrefabs& Prefabs() override { return mPrefabs; }
    const Template& GetBaseHexPrefab(int value) override {
        return *TemplateRegistry::Find(BaseHexPrefabKey(value));
    }
    const Template& GetHexPrefab(int value) override {
        return *TemplateRegistry::Find(HexPrefabKey(value, 0));
    }
    bool IsExpressionSkin() override { return expressionSkin; }
    bool IsHexagonNum() override { return showNumbers; }
    bool CanShowHexNum() override { return skinAllowsNumbers; }
    int GetSkinBgIndex() override { return bgIndex; }
    TutorialFlags GetTutorialFlags() override { return tutorialFlags; }
    ITextResources& TextResources() override { return texts; }
    ValueConfig& GetValueConfig() override { return mValueConfig; }
    IKeyValueStore& Prefs() override { return prefs; }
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
    void Vibrate() override { ++vibrations; }
    Node* GetGameCamera() override { return mCamera.Get(); }
    std::array<glm::vec3, 3> GetSelectorWorldPositions() override { return selectorPositions; }
    glm::vec3 GetSelectorFromWorldPosition() override { return selectorFrom; }
    glm::vec3 GetPackBoomWorldPosition() override { return boomFrom; }
    void UpdateTargetInfo() override { ++targetUpdates; }
    void PlayEffect1(const glm::vec3& p) override { effect1.push_back(p); }
    void PlayEffect2(const glm::vec3& p) override { effect2.push_back(p); }
    void PlayRainbowMoveAnim(int value, const glm::vec3& p) override {
        rainbows.push_back({value, p});
    }
    DangerBreathe* GetDangerBreath() override { return danger.Get(); }
    void GameWin() override { ++wins; }
    void OnGameFailed() override { ++fails; }
    RulesSlot RulesStateSlot() override { return rulesSlot; }

    // ---- Knobs and records ----
    bool expressionSkin = false;
    bool showNumbers = true;
    bool skinAllowsNumbers = true;
    int bgIndex = 0;
    TutorialFlags tutorialFlags{true, true, true, true};
    MapTextResources texts;
    MemoryKeyValueStore prefs;
    std::array<glm::vec3, 3> selectorPositions{
        glm::vec3(-1.2f, 0.0f, -5.0f), glm::vec3(1.0f, 0.0f, -5.0f), glm::vec3(3.2f, 0.0f, -5.0f)};
    glm::vec3 selectorFrom{8.0f, 0.0f, -5.0f};
    glm::vec3 boomFrom{1.0f, 0.5f, -6.0f};
    Ref<DangerBreathe> danger;
    int vibrations = 0;
    int targetUpdates = 0;
    int wins = 0;
    int fails = 0;
    RulesSlot rulesSlot;  // null: every level makes its own rules state
    std::vector<glm::vec3> effect1, effect2;
    struct RainbowCall {
        int value;
        glm::vec3 position;
    };
    std::vector<RainbowCall> rainbows;
    RecordingRandom& Recorder() { return mRandom; }

private:
    NodeHandle mCamera;
    RecordingRandom mRandom;
    ValueConfig mValueConfig;
    LevelPrefabs mPrefabs;
};

// A level text from cells "x,y,type,value" and heaps "x,y,[tiles],propType".
inline std::string Cell(int x, int y, int type = 1, int value = 1) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"type\":" + std::to_string(type) + ",\"value\":" + std::to_string(value) + "}";
}
inline std::string Heap(int x, int y, const std::string& tiles, int propType = 1) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"propType\":" + std::to_string(propType) + ",\"values\":" + tiles + "}";
}
inline std::string Level(const std::vector<std::string>& cells,
                         const std::vector<std::string>& heaps,
                         const std::string& target = R"({"score": 1000, "frozen": 0, "board": 0})",
                         const std::string& begins = "[]") {
    std::string s = "{\"target\":" + target + ",\"grounds\":[";
    for (std::size_t i = 0; i < cells.size(); ++i) s += (i ? "," : "") + cells[i];
    s += "],\"inits\":[";
    for (std::size_t i = 0; i < heaps.size(); ++i) s += (i ? "," : "") + heaps[i];
    return s + "],\"begins\":" + begins + "}";
}
// The cells of a hexagonal board of the given radius around (r, r).
inline std::vector<std::string> HexagonCells(int radius) {
    std::vector<std::string> cells;
    for (int r = 0; r <= 2 * radius; ++r)
        for (int c = 0; c <= 2 * radius; ++c) {
            const int dr = r - radius, dc = c - radius;
            if (std::abs(dr) <= radius && std::abs(dc) <= radius && std::abs(dr + dc) <= radius)
                cells.push_back(Cell(r, c));
        }
    return cells;
}

// The harness on 0.01 s frames with the runtime's templates, a game camera, a host and a level.
class LevelFixture : public ::testing::Test {
public:
    static constexpr double kStep = 0.01;

protected:
    LevelFixture() : harness(kStep) {
        RegisterRuntimeTemplates();
        RegisterRuntimeAssets(harness.Assets());
        Node* camera = harness.GetScene().CreateNode("GameCamera");
        camera->AddComponent<Camera>();
        host = std::make_unique<TestHost>(*camera);
        Node* danger = harness.GetScene().CreateNode("DangerBreathe");
        host->danger = danger->AddComponent<DangerBreathe>();
        Node* game = harness.GetScene().CreateNode("Game");
        level = game->AddComponent<HexLevel>();
        level->Init(*host);
    }
    ~LevelFixture() override = default;

    // Loads the level text as level 1 and builds it; `start` also deals the selector row and runs
    // the first query, as the start sequence does.
    void Boot(const std::string& levelText, bool start = true) {
        host->texts.texts["levels/level1"] = levelText;
        std::string error;
        ASSERT_TRUE(level->LoadLevel(1, true, error)) << error;
        level->DoInit();
        if (start) {
            level->InitSelectors();
            level->QueryAll();
        }
    }

    // Steps frames until `done` holds; fails the test after `maxSeconds`.
    template <class Pred>
    bool StepUntil(Pred done, double maxSeconds = 20.0) {
        const double end = harness.Now() + maxSeconds;
        while (!done()) {
            if (harness.Now() > end) return false;
            harness.StepFrames(1);
        }
        return true;
    }

    HexHeap* HeapAt(int r, int c) { return level->GetHexHeap(r, c); }
    std::vector<int> Tiles(int r, int c) {
        HexHeap* h = HeapAt(r, c);
        return h ? h->GetValues() : std::vector<int>{};
    }

    testing::Harness harness;
    std::unique_ptr<TestHost> host;
    HexLevel* level = nullptr;
};

}  // namespace hex::test
