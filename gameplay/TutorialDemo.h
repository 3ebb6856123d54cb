#pragma once

// The demonstrations of levels 58 and 61: a popup showing, in a small scene of its own, how a
// wooden board (or an ice block) breaks when the heaps around it clear. The scene ("brick_world",
// "frozen_world") stands away from the board, on a layer of its own, and its camera draws into
// a texture that the popup shows. Its mini-board is built from a level text of its own and runs
// its merges and clears on a live board model of its own (its own rules state, search and
// registries), so the level beside it is never touched; the director animates what that model
// decides, in a fixed loop.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/Vector2Int.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "level/LevelEvents.h"
#include "level/LevelScheduler.h"

namespace hex {

class Camera;
class HexLevelModel;
class RawImage;
struct Template;

// The mini-board of a tutorial scene: on its first frame (or when asked first) it builds cells,
// wooden boards, heaps, ice and tiles from its level text, and keeps the live model of that
// board. Only Normal and Board cells and heaps of propType 1 and 2 are known.
class TutorialWorld : public Component, public ILevelObserver {
public:
    static constexpr float kTileHeight = 0.1f;  // tiles 0.1 apart
    static constexpr float kFirstTileY = 0.05f;

    std::string m_levelText;  // the board, in the level file format
    // The templates it builds with (the level's look): cell, wooden boards, ice, and the tile of
    // each colour (index = colour).
    const Template* m_pfGround = nullptr;
    const Template* m_pfBoard = nullptr;
    const Template* m_pfFrozen = nullptr;
    std::array<const Template*, 9> m_pfTiles{};

    TutorialWorld();
    ~TutorialWorld() override;

    // Builds once; false when the text cannot be read or names a heap it cannot build.
    bool Build();
    bool Built() const { return mBuilt; }
    Node* HeapNode(Vector2Int cell) const;  // "heap_{row}_{col}", or nullptr
    Node* CellNode(Vector2Int cell) const;
    // Puts the heap standing on `cell` in the scene on the live board as well (heaps join the
    // model as they are shown).
    void AddToModel(Vector2Int cell);
    // Lets the model query and play until it is idle; answers what it did, in order.
    std::vector<LevelEvent> Settle();
    HexLevelModel& Model() { return *mModel; }
    static glm::vec3 CellPosition(Vector2Int cell);

    void OnLevelEvent(const LevelEvent& event) override { mEvents.push_back(event); }

protected:
    void Start() override { Build(); }

private:
    bool mBuilt = false;
    VirtualScheduler mScheduler;
    std::unique_ptr<class DemoRandom> mRandom;
    std::unique_ptr<HexLevelModel> mModel;
    std::vector<LevelEvent> mEvents;
    std::vector<std::pair<Vector2Int, NodeHandle>> mCells, mHeaps;
    std::vector<std::pair<Vector2Int, std::vector<int>>> mHeapValues;
    std::vector<std::pair<Vector2Int, int>> mHeapIce;
};

// The loop both directors run: build the stage, three times show a pair of heaps, let the
// model merge and clear them and crack the obstacle once, then start over.
class DemoDirector : public Component {
public:
    static constexpr float kWaitSeconds = 1.0f;
    static constexpr double kClearDelay = 0.3;      // before a clear starts
    static constexpr double kShrinkSeconds = 0.15;  // one tile shrinking away
    static constexpr double kShrinkFirstDelay = 0.1;
    static constexpr double kShrinkStepDelay = 0.04;
    static constexpr glm::vec3 kStagePosition{-0.84f, -3.3f, 4.08f};
    // Heaps 0 to 5 stand on these cells around the obstacle on (1, 1).
    static constexpr std::array<Vector2Int, 6> kHeapCells = {Vector2Int{1, 0}, Vector2Int{2, 0},
                                                             Vector2Int{2, 1}, Vector2Int{1, 2},
                                                             Vector2Int{0, 2}, Vector2Int{0, 1}};
    static constexpr Vector2Int kObstacleCell{1, 1};

    const Template* m_stage = nullptr;  // the stage template
    const Template* m_pfCrack = nullptr;
    int m_layer = 0;  // the scene's layer
    int loops = 0;    // loops completed (for tests)
    int cracks = 0;   // cracks played

    TutorialWorld* World() const { return mWorld.Get(); }
    Node* Stage() const { return mStage.Get(); }

protected:
    void Start() override;
    virtual bool IsBrick() const = 0;

private:
    Task AsyncLoop();
    void ReCreate();
    Task AsyncPair(int first);
    Task AsyncMove(Vector2Int from, Vector2Int to, int count);
    Task AsyncClear(Vector2Int cell, int count);
    void Crack(int restAfter);

    NodeHandle mStage;
    Ref<TutorialWorld> mWorld;
    std::vector<NodeHandle> mMoving;
};

class BrickDirector final : public DemoDirector {
protected:
    bool IsBrick() const override { return true; }
};

class FrozenDirector final : public DemoDirector {
protected:
    bool IsBrick() const override { return false; }
};

// The popup over the in-game display that shows a demonstration scene: the title, the scene's
// picture, the text, the close button. It owns the scene once handed it and destroys both on
// close; the render texture goes with it.
class TutorialDemoPopup : public Component {
public:
    static constexpr glm::ivec2 kPictureSize{480, 360};  // pixels of the scene's texture

    NodeHandle m_content;  // what scales in
    Ref<RawImage> m_picture;

    // Takes the scene: its camera draws into this popup's picture from now on.
    void SetWorld(Node& world);
    Node* World() const { return mWorld.Get(); }
    void Btn_Close();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    NodeHandle mWorld;
    TextureId mTexture = kNoTexture;
};

class TutorialBrick final : public TutorialDemoPopup {};
class TutorialFrozen final : public TutorialDemoPopup {};

namespace TutorialDemo {
// The texts the popups show under the scene.
inline constexpr const char* kBrickText = "　　消除木块周围的色块,即可打破木块,解锁里面的空格!";
inline constexpr const char* kFrozenText =
    "　　消除冰块周围的色块,即可打破冰块,漏出里面冰封的色块!";
// The layers the scenes draw on.
int BrickLayer();
int FrozenLayer();
void RegisterTemplates(const char* brickPopup, const char* frozenPopup, const char* brickWorld,
                       const char* frozenWorld);
}  // namespace TutorialDemo

}  // namespace hex
