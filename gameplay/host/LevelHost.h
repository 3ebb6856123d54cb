#pragma once

// TEMPORARY: a stand-in for the game controller and the app shell, so that one level can be
// played (in a window) or rendered (headless) before they exist. It is replaced by them: the
// game controller becomes the level's host and the board input's host, the app shell opens
// levels. Nothing else may come to depend on it.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "gameplay/IBoardInputHost.h"
#include "gameplay/IVideoCellRewards.h"
#include "level/KeyValueStore.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"
#include "level/ValueConfig.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"

namespace hex {

class AssetLoader;
class Camera;
class FrameLoop;
class HexGameInput;
class HexLevel;
class Material;
class Node;
class Task;

// What `hexgame --level N` runs: the level, the window or the headless picture.
struct LevelHostOptions {
    int level = 1;            // the player's level number (beyond the last file, levels repeat)
    bool headless = false;    // draw in software on the virtual clock and save one picture
    std::string screenshot;   // the PNG of the last frame (headless)
    int frames = 120;         // frames to run headless
    std::uint64_t seed = 12;  // the level's random source (rows dealt)
    std::string dataDir;      // empty: the game's own data folder
    int width = 540;          // window points, or picture pixels headless
    int height = 960;
};

// TEMPORARY (see the file comment). One level on the scene of a running frame loop: a game
// camera, the level controller with the first selector row, and the board input; win and loss
// are log lines (and the win plays the board's win animation). Video cells stay locked: no
// reward offer completes here. Nothing is saved.
//
// It answers the level and the board input as their host, so it must outlive the scene it
// builds on (destroy the loop or its scene first). Main thread only.
class LevelHostScene final : public ILevelHost, public IBoardInputHost {
public:
    enum class Outcome { Playing, Won, Lost };

    LevelHostScene(FrameLoop& loop, AssetLoader& assets, const LevelHostOptions& options);
    ~LevelHostScene() override;
    LevelHostScene(const LevelHostScene&) = delete;
    LevelHostScene& operator=(const LevelHostScene&) = delete;

    // Reads the colour tables and the level file, builds camera, level and input, and starts the
    // level's opening (background, cells and heaps, the first row, the first query), which ends
    // on a later frame. False with one line in `error` when the content cannot be read.
    bool Start(std::string& error);
    bool IsReady() const { return mReady; }  // the first row is dealt and the board is built
    // Destroys the camera, level and input this host built (at the end of the frame); the host
    // must live until then.
    void Close();
    bool IsGone() const;  // every scene object it built has been destroyed
    Outcome GetOutcome() const { return mOutcome; }

    HexLevel* Level() const;
    HexGameInput* Input() const;
    Camera* GameCamera() const;
    // The screen point (engine pixels, top-left origin) where a world point appears.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;

    // ---- ILevelHost ----
    const LevelPrefabs& Prefabs() override { return mPrefabs; }
    const Template& GetBaseHexPrefab(int value) override;
    const Template& GetHexPrefab(int value) override;
    bool IsExpressionSkin() override { return false; }
    bool IsHexagonNum() override { return true; }
    bool CanShowHexNum() override { return true; }
    int GetSkinBgIndex() override { return 0; }
    TutorialFlags GetTutorialFlags() override { return TutorialFlags{true, true, true, true}; }
    ITextResources& TextResources() override { return mTexts; }
    ValueConfig& GetValueConfig() override { return mValueConfig; }
    IKeyValueStore& Prefs() override { return mPrefs; }
    IUniformRandom& Random() override { return mRandom; }
    // By the asset-key convention of the catalogues: "Assets/Prefabs/<alias>.prefab",
    // "Assets/Materials/<alias>.mat".
    void AsyncLoadPrefab(const std::string& alias,
                         std::function<void(std::shared_ptr<const Template>)> done) override;
    void AsyncLoadMat(const std::string& alias,
                      std::function<void(std::shared_ptr<Material>)> done) override;
    void Vibrate() override {}
    Node* GetGameCamera() override;
    std::array<glm::vec3, 3> GetSelectorWorldPositions() override;
    glm::vec3 GetSelectorFromWorldPosition() override;
    glm::vec3 GetPackBoomWorldPosition() override;
    void UpdateTargetInfo() override;
    void PlayEffect1(const glm::vec3&) override {}
    void PlayEffect2(const glm::vec3&) override {}
    void PlayRainbowMoveAnim(int, const glm::vec3&) override {}
    DangerBreathe* GetDangerBreath() override { return nullptr; }
    void GameWin() override;
    void OnGameFailed() override;

    // ---- IBoardInputHost (no tutorials here) ----
    int GetLevel() override { return mOptions.level; }
    void TrackUserWatchVideo() override {}
    void Tips(const std::string& msg) override;

private:
    Task AsyncOpen();
    // The point of the board's plane (height 0) under a screen point given as fractions of the
    // screen (0..1 from the top-left): where the in-game display would put things.
    glm::vec3 PlanePointAtViewport(glm::vec2 viewport) const;
    std::string TargetsText() const;

    FrameLoop& mLoop;
    AssetLoader& mAssets;
    LevelHostOptions mOptions;
    FolderTextResources mTexts;
    ValueConfig mValueConfig;
    MemoryKeyValueStore mPrefs;
    SeededRandom mRandom;
    LevelPrefabs mPrefabs;
    LockedVideoCellRewards mRewards;
    NodeHandle mCamera;
    NodeHandle mGame;
    NodeHandle mInputNode;
    bool mReady = false;
    Outcome mOutcome = Outcome::Playing;
};

// TEMPORARY (see the file comment). Runs `hexgame --level N`: in a window until it is closed,
// or headless for `frames` frames, saving the last one as `screenshot`. Returns the exit code:
// 0, 1 when the window, the renderer or the picture fails, 2 when the level cannot be read.
int RunLevelHost(const LevelHostOptions& options);

}  // namespace hex
