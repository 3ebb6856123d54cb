#pragma once

// A level on screen in the headless harness, for the runtime tests: the recording host and level
// texts of tests/support, the runtime's own templates, and a fixture that boots a level the way
// the game controller's start sequence does.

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
#include "tests/support/LevelHost.h"
#include "tests/support/LevelText.h"

namespace hex::test {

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
