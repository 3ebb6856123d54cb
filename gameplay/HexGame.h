#pragma once

// The controller of one played level: the component at the root of the "Game" template, with the
// level controller (HexLevel) on the same node. It holds the level's state (the level number,
// the progress toward the three targets, the outcome flags, the difficulty verdict, the two tile
// template maps), runs the level's start sequence, judges the outcome after every change of the
// board and starts the win sequence. It is the level's host (ILevelHost) and the board input's
// host (IBoardInputHost).
//
// The progress counters and the outcome flags are those of the level's live board model (the
// rules keep them); the accessors below read and write them there, so that the rules, the
// display and the end screens see one state. They exist from Awake on.
//
// All other code reaches the running controller through App::hexGame() (or HexGame::Instance()).
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SingleInstance.h"
#include "engine/task/Task.h"
#include "gameplay/IBoardInputHost.h"
#include "gameplay/PropTutorialHooks.h"
#include "level/DifficuleInfo.h"
#include "level/LevelData.h"
#include "level/ValueConfig.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "services/data/PropType.h"
#include "services/events/Signal.h"

namespace hex {

class EventMgr;
class HexGameInput;
class HexInfoLayer;
class HexLevel;
class IVideoCellRewards;
class TutorialDemoPopup;
class TutorialOverlay;
struct LevelProgress;
struct TutorialHint;
struct Template;

class HexGame final : public Component,
                      public SingleInstance<HexGame>,
                      public ILevelHost,
                      public IBoardInputHost {
public:
    // A quarter turn about x: the heap's count label lies flat on the board.
    static const glm::quat kQuadRotation;
    // The shortest time the loading overlay shows at a level start.
    static constexpr double kMinLoadingSeconds = 1.0;
    // How long the opening banner holds the start before the first row.
    static constexpr double kOpeningPanelSeconds = 1.0;
    // A tutorial's overlay waits this long after the start; a demonstration's popup comes this
    // long after its scene, which stands at kDemoWorldPosition, away from the board.
    static constexpr double kTutorialDelaySeconds = 0.2;
    static constexpr double kDemoPopupDelaySeconds = 1.0;
    static constexpr glm::vec3 kDemoWorldPosition{-10.0f, 0.0f, 0.0f};

    HexGame();
    ~HexGame() override;

    // ---- Templates the level instantiates (the pf_ fields) ----
    LevelPrefabs mPrefabs;

    // ---- Level state ----
    // Prop counts changed (raised by ExecutePropChangedEvent; the prop buttons listen).
    Signal<> PropChangedEvent;
    std::map<int, std::shared_ptr<const Template>> mHexPrefabDict;      // colour → skin visual
    std::map<int, std::shared_ptr<const Template>> mBaseHexPrefabDict;  // colour → base tile
    Ref<HexLevel> mLevel;          // the level controller on this node
    Ref<HexInfoLayer> mInfoLayer;  // the in-game display, made by StartGame
    NodeHandle mObjInfoLayer;      // its root object
    Ref<HexGameInput> mInput;      // the board input, made by StartGame
    int curLevel = 0;              // the level number the player sees; set by StartGame
    DifficultValue difficuleValue = DifficultValue::Keep;  // set by StartGame

    // The progress and outcome of the level's model (see the file comment). Counters only grow.
    int& curFinishedScore();
    int& curFinishedFrozen();
    int& curFinishedBrick();
    bool gameWin() const;  // set only by the win judgement
    bool& gameFailed();
    bool& reviving();
    // A played path is animating (the model's path player is busy).
    bool moving() const;
    LevelProgress& Progress();

    // ---- The start, the judgement, the end ----
    // Builds and opens the level (the frame task App::AsyncLoadGamePrefab runs): templates, the
    // display, the level or its save, background, cells and heaps, the loading overlay for at
    // least a second, the boss banner on every tenth level, the opening banner, the first row
    // and query, the difficulty verdict, the interstitial, the tutorial.
    Task StartGame(int virtualLevel, bool resetGame);
    // Judges win or loss (nothing while won, failed or reviving; a win is judged first).
    void CheckGame();
    // The win sequence: celebration, the board's win animation, then the skin award dialog or
    // the win screen. Also the debug strip's next button.
    void GameWin() override;
    // Destroys the display and this controller's node (the level and the board with it).
    void DestroyAll();
    // The point of the display's own rectangle over a point of the game world.
    glm::vec2 ConvertGameWorldPosToInfoLayerLocalPos(const glm::vec3& gameWorldPos) const;
    // The world point of the board's plane under a point of the display's own rectangle.
    glm::vec3 ConvertInfoLayerLocalPosToGameWorldPos(const glm::vec2& localPos) const;
    bool IsStarted() const { return mStarted; }      // the first row is dealt and the board queried
    bool StartEnded() const { return mStartEnded; }  // StartGame has ended (done or given up)

    // ---- Tutorials ----
    // The frame tasks that open the overlays of levels 1, 3, 6 and 8 (the prop tutorials give
    // one prop when none is owned) and the demonstrations of levels 58 and 61.
    Task AsyncShowTutorialLevel_1();
    Task AsyncShowTutorialHammer();
    Task AsyncShowTutorialMover();
    Task AsyncShowTutorialRefresher();
    Task AsyncShowTutorialBrick();
    Task AsyncShowTutorialFrozen();
    // The running overlay (not yet at its end), or nullptr.
    TutorialOverlay* ActiveTutorial() const;
    // What the running overlay asks for now, in screen pixels (none without one).
    TutorialHint CurrentTutorialHint() const;
    // The demonstration popup and its scene while they show.
    TutorialDemoPopup* DemoPopup() const;

    // ---- Tutorial queries ----
    bool IsTutorialLevel1() override;
    bool IsTutorialLevel1ByStepIndex(int stepIndex) override;
    Vector2Int TutorialTargetCell(int stepIndex) override;
    void InitTutorial(int stepIndex) override;
    bool IsHammerTutorial();
    bool IsMoverTutorial();
    bool IsMoverTutorialByStep(int stepIndex);
    bool IsTutorialMoverByStepIndex(int stepIndex);

    // ---- Props ----
    // Starts using a prop the player owns: the refresher deals a new easy row at once and spends
    // one (no query); the hammer and the mover open their panel ("HammerUse", "MoverUse") under
    // the display and slide its head-up part off screen, spending nothing yet. Any other value
    // raises "===> error propType:{0}". False when nothing could start (no level, no template).
    bool ReadyUseProp(PropType propType);
    void ExecutePropChangedEvent() { PropChangedEvent.Emit(); }
    // A chain of merges is under way: a search, a played path or a run in the air.
    bool BoardBusy() const;
    // A prop button may act: the level has started, is not decided, is not reviving, the board
    // is not busy and no prop panel is open.
    bool CanUseProps() const;
    // The open hammer or mover panel, or null.
    Node* PropPanel() const { return mPropPanel.Get(); }
    // The tutorials' seams into the props (see PropTutorialHooks).
    PropTutorialHooks mPropTutorial;

    // ---- Skins ----
    void OnUpdateHexSkin();
    void OnUpdateBgSkin();
    Task AsyncUpdateHexSkin(int hexSkinIndex);

    // ---- ILevelHost ----
    const LevelPrefabs& Prefabs() override { return mPrefabs; }
    // "value:{0} is error!" for a colour the maps do not hold.
    const Template& GetBaseHexPrefab(int value) override;
    const Template& GetHexPrefab(int value) override;
    bool IsExpressionSkin() override;
    bool IsHexagonNum() override;
    bool CanShowHexNum() override;
    int GetSkinBgIndex() override;
    TutorialFlags GetTutorialFlags() override;
    ITextResources& TextResources() override;
    ValueConfig& GetValueConfig() override;
    IKeyValueStore& Prefs() override;
    IUniformRandom& Random() override;
    void AsyncLoadPrefab(const std::string& alias,
                         std::function<void(std::shared_ptr<const Template>)> done) override;
    void AsyncLoadMat(const std::string& alias,
                      std::function<void(std::shared_ptr<Material>)> done) override;
    void Vibrate() override;
    Node* GetGameCamera() override;
    std::array<glm::vec3, 3> GetSelectorWorldPositions() override;
    glm::vec3 GetSelectorFromWorldPosition() override;
    glm::vec3 GetPackBoomWorldPosition() override;
    bool GetBoardFreeArea(const TargetInfo& target, BoardFreeArea& out) override;
    void PlaceSelectorRow(float screenY) override;
    void UpdateTargetInfo() override;
    void PlayEffect1(const glm::vec3& worldPosition) override;
    void PlayEffect2(const glm::vec3& worldPosition) override;
    void PlayRainbowMoveAnim(int value, const glm::vec3& worldPosition) override;
    DangerBreathe* GetDangerBreath() override;
    void OnGameFailed() override;
    // The installed GameLevelLauncher's slot, so the rules state goes from level to level; none
    // (a fresh state per level) without one.
    RulesSlot RulesStateSlot() override;

    // ---- IBoardInputHost ----
    int GetLevel() override;
    void TrackUserWatchVideo() override;
    void Tips(const std::string& msg) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Task AsyncPlayWinAnim();
    void OpenWinScreen();
    template <class Overlay>
    Overlay* FindTutorial() const;
    Task AsyncShowOverlay(const char* alias, int givePropType);
    // Whether the board has the cells (and heaps) the guided overlay points at; a level file
    // changed under its tutorial plays without it.
    bool BoardFitsTutorial(const char* alias) const;
    Task AsyncShowDemo(const char* worldAlias, const char* popupAlias, int layer);
    NodeHandle mDemoWorld;

    bool mStarted = false;
    bool mStartEnded = false;
    bool mValueConfigLoaded = false;
    ValueConfig mValueConfig;
    double mStartMs = 0;
    EventMgr* mEvents = nullptr;  // the hub the skin handlers listen to
    ScopedConnection mHexSkinConnection;
    ScopedConnection mBgSkinConnection;
    std::unique_ptr<IVideoCellRewards> mRewards;
    NodeHandle mPropPanel;
};

}  // namespace hex
