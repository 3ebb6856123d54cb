#pragma once

// A level on screen with the board input, in the headless harness: the level host and level
// texts of tests/support, a recording host for the input (tutorial knobs, vibrations, toasts,
// watched videos), fake reward offers that keep their callbacks, and screen points computed from
// the game camera.

#include <functional>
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
#include "gameplay/HexGameInput.h"
#include "gameplay/IBoardInputHost.h"
#include "gameplay/IVideoCellRewards.h"
#include "level/HexLevelModel.h"
#include "level/KeyValueStore.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"
#include "level/ValueConfig.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeTemplates.h"
#include "tests/support/Harness.h"
#include "tests/support/LevelHost.h"
#include "tests/support/LevelText.h"

namespace hex::test {

// The board input's host, recorded; `tutorialStep` >= 0 plays the first tutorial at that step.
class RecordingInputHost : public IBoardInputHost {
public:
    bool IsTutorialLevel1() override { return tutorialStep >= 0; }
    bool IsTutorialLevel1ByStepIndex(int s) override {
        return tutorialStep >= 0 && tutorialStep == s;
    }
    Vector2Int TutorialTargetCell(int s) override {
        return tutorialTargets[static_cast<std::size_t>(s)];
    }
    void InitTutorial(int s) override {
        initTutorialCalls.push_back(s);
        tutorialStep = s < 3 ? s : -1;
    }
    int GetLevel() override { return level; }
    void Vibrate() override { ++vibrations; }
    void TrackUserWatchVideo() override { ++watchedVideos; }
    void Tips(const std::string& msg) override { tips.push_back(msg); }

    int tutorialStep = -1;
    std::array<Vector2Int, 3> tutorialTargets{Vector2Int{3, 1}, Vector2Int{4, 1}, Vector2Int{4, 2}};
    std::vector<int> initTutorialCalls;
    int level = 7;
    int vibrations = 0;
    int watchedVideos = 0;
    std::vector<std::string> tips;
};

// Reward offers that record each request and keep its callback for the test to complete.
class FakeRewards : public IVideoCellRewards {
public:
    bool IsVideoOK() override { return videoOk; }
    void PlayVideo(const SSParam& p, SuccessCallback cb) override {
        videos.push_back(p);
        pending.push_back(std::move(cb));
    }
    void Share(std::string_view tag, SuccessCallback cb) override {
        shares.emplace_back(tag);
        pending.push_back(std::move(cb));
    }
    bool videoOk = true;
    std::vector<SSParam> videos;
    std::vector<std::string> shares;
    std::vector<SuccessCallback> pending;
};

// The harness on 0.01 s frames with a game camera, a level and the board input on it.
class InputFixture : public ::testing::Test {
public:
    static constexpr double kStep = 0.01;

protected:
    InputFixture() : harness(kStep) {
        RegisterRuntimeTemplates();
        RegisterRuntimeAssets(harness.Assets());
        Node* cameraNode = harness.GetScene().CreateNode("GameCamera");
        camera = cameraNode->AddComponent<Camera>();
        host = std::make_unique<TestHost>(*cameraNode, 7);
        // The row's slots at fixed world points below the board.
        host->selectorPositions = {glm::vec3(0.0f, 0.0f, -5.2f), glm::vec3(1.5f, 0.0f, -5.2f),
                                   glm::vec3(3.0f, 0.0f, -5.2f)};
        host->selectorFrom = {8.0f, 0.0f, -6.0f};
        host->boomFrom = {1.5f, 0.5f, -7.0f};
        Node* game = harness.GetScene().CreateNode("Game");
        level = game->AddComponent<HexLevel>();
        level->Init(*host);
        Node* inputNode = harness.GetScene().CreateNode("GameInput");
        input = inputNode->AddComponent<HexGameInput>();
        input->Init(*level, inputHost, rewards);
    }
    ~InputFixture() override = default;

    // Builds the level text as level 1, deals its row, runs the first query and lets the row
    // slide in.
    void Boot(const std::string& text) {
        host->texts.texts["levels/level1"] = text;
        std::string error;
        ASSERT_TRUE(level->LoadLevel(1, true, error)) << error;
        level->DoInit();
        level->InitSelectors();
        level->QueryAll();
        harness.StepSeconds(1.0);
    }

    glm::vec2 Screen(const glm::vec3& world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The middle of a selector heap's pick box, on screen.
    glm::vec2 HeapScreen(int slot) const {
        const HexHeap* heap = level->GetSelectorHexHeap(slot);
        EXPECT_NE(heap, nullptr) << "slot " << slot;
        if (!heap) return glm::vec2(0.0f);
        const float h = static_cast<float>(heap->GetHexItemCounts()) * HexHeap::kItemHeight;
        return Screen(heap->GetNode().Position() + glm::vec3(0.0f, h * 0.5f, 0.0f));
    }
    // The screen point whose drag-plane point picks the cell: the pick measures from 0.5 in
    // front of the cell's centre.
    glm::vec2 CellScreen(int row, int col) const {
        const glm::vec3 c =
            level->GroundParent()->TransformPoint(HexLevel::CellLocalPosition(row, col));
        return Screen({c.x, HexGameInput::kOffsetHeight, c.z - HexLevel::kWorldZOffset});
    }
    // Press on a selector heap, drag in `steps` events to the cell point, release; a frame each.
    void DragHeapTo(int slot, glm::vec2 to, int steps = 4) {
        const glm::vec2 from = HeapScreen(slot);
        harness.Press(from);
        harness.StepFrames(1);
        for (int i = 1; i <= steps; ++i) {
            harness.DragTo(from +
                           (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            harness.StepFrames(1);
        }
        harness.Release(to);
        harness.StepFrames(1);
    }
    float BoardAngle() const { return level->GroundParent()->LocalEulerAngles().y; }

    // The hosts outlive the harness: the scene's objects answer to them until it is gone.
    RecordingInputHost inputHost;
    FakeRewards rewards;
    std::unique_ptr<TestHost> host;
    testing::Harness harness;
    Camera* camera = nullptr;
    HexLevel* level = nullptr;
    HexGameInput* input = nullptr;
};

}  // namespace hex::test
