/*
 * Lets a level run without its game controller. TestHost answers the level's questions from public
 * fields that a test may set beforehand, and counts or stores what the level reports, so the test
 * can check it afterwards. Texts come from memory first and then from a folder, and random draws
 * come from a seeded source that notes each one. Prefabs and materials are requested from
 * whichever AssetLoader is current, so one must be installed while a level runs.
 */
#pragma once

// The level's host for tests that put a level on screen in the headless harness: plain answers
// with knobs, every call recorded, level texts held in memory over the fixtures folder.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/assets/AssetLoader.h"
#include "engine/render/Material.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "level/KeyValueStore.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"
#include "level/ValueConfig.h"
#include "runtime/DangerBreathe.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeTemplates.h"

namespace hex::test {

// Level texts by resource path ("levels/level1"), the fixture colour table for "cfgs/value".
class MapTextResources : public ITextResources {
public:
    std::optional<std::string> LoadText(std::string_view path) override {
        // A text placed in `texts` hides the file with the same path. The folder reader is built
        // anew on each miss, so a change to `folder` takes effect with the next load.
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
        // Keeps the bounds along with the result, so a test can check what was asked for as well
        // as what came out. Recording does not disturb the sequence, which depends on the seed and
        // the calls alone.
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

// What the level asks of its game controller, answered plainly and recorded; the draws come
// from a source seeded with `seed`.
class TestHost : public ILevelHost {
public:
    // The same seed and the same calls give the same draws. The camera is kept as a handle and
    // looked up on each GetGameCamera() call.
    explicit TestHost(Node& camera, std::uint64_t seed = 11)
        : mCamera(camera.Handle()), mRandom(seed) {
        std::string error;
        FolderTextResources fixtures(HEX_FIXTURES_DIR);
        // A failed load is reported as a test failure but does not stop the constructor, where
        // GoogleTest's fatal ASSERT macros cannot be used.
        EXPECT_TRUE(LoadValueConfigFile(fixtures, mValueConfig, error)) << error;
        // Taken from the registry once, at construction, so templates should be registered before
        // the host is made.
        mPrefabs = LevelPrefabs::FromRegistry();
    }

    // Reads the game's own level files and colour tables instead of the fixtures.
    void UseGameData() {
        // Later text loads read from this folder as well, though entries in `texts.texts` still
        // win over its files.
        texts.folder = std::string(HEX_SOURCE_DIR) + "/data";
        std::string error;
        FolderTextResources data(texts.folder);
        // Starts from an empty table so that no fixture colours remain among the game's own. The
        // object itself stays the same, so references from GetValueConfig() remain valid.
        mValueConfig = ValueConfig();
        EXPECT_TRUE(LoadValueConfigFile(data, mValueConfig, error)) << error;
    }

    // ---- ILevelHost ----
    const LevelPrefabs& Prefabs() override { return mPrefabs; }
    const Template& GetBaseHexPrefab(int value) override {
        // Needs a template registered under this value's key; there is no fallback for an unknown
        // value.
        return *TemplateRegistry::Find(BaseHexPrefabKey(value));
    }
    const Template& GetHexPrefab(int value) override {
        // The second part of the key is fixed at 0, so changing `bgIndex` does not change which
        // prefab is returned.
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
    // Hands the level the recording source, so its draws show up in Recorder().draws.
    IUniformRandom& Random() override { return mRandom; }
    // Aliases as the catalogue maps them: "Assets/Prefabs/<alias>.prefab",
    // "Assets/Materials/<alias>.mat".
    void AsyncLoadPrefab(const std::string& alias,
                         std::function<void(std::shared_ptr<const Template>)> done) override {
        // Uses the loader that is current at the time of the call. Under the Harness that is the
        // harness's own, pumped as frames are stepped.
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
    // Just counts, as does OnGameFailed(). A test can therefore also catch a level that reports
    // its end twice.
    void GameWin() override { ++wins; }
    void OnGameFailed() override { ++fails; }
    RulesSlot RulesStateSlot() override { return rulesSlot; }

    // ---- Knobs and records ----
    bool expressionSkin = false;
    // The level asks two separate questions about numbers, IsHexagonNum() and CanShowHexNum(), so
    // each has a knob of its own.
    bool showNumbers = true;
    bool skinAllowsNumbers = true;
    int bgIndex = 0;
    TutorialFlags tutorialFlags{true, true, true, true};
    MapTextResources texts;
    // Lives in memory with the host, so one test's saved values do not reach the next.
    MemoryKeyValueStore prefs;
    std::array<glm::vec3, 3> selectorPositions{
        glm::vec3(-1.2f, 0.0f, -5.0f), glm::vec3(1.0f, 0.0f, -5.0f), glm::vec3(3.2f, 0.0f, -5.0f)};
    glm::vec3 selectorFrom{8.0f, 0.0f, -5.0f};
    glm::vec3 boomFrom{1.0f, 0.5f, -6.0f};
    // Unset until a test assigns it; GetDangerBreath() passes on whatever it refers to.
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
    // The same object as Random(), but with its list of draws visible to the test.
    RecordingRandom& Recorder() { return mRandom; }

private:
    NodeHandle mCamera;
    RecordingRandom mRandom;
    ValueConfig mValueConfig;
    LevelPrefabs mPrefabs;
};

}  // namespace hex::test
