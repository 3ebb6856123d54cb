#pragma once

// The scene-side controller of one running level. It owns the live board model (every rule
// decision: which path, what clears, what a clear credits, when a cell opens, win and loss) and
// presents it: the cell and heap objects mirror the model's registries in the same slot order,
// and each model event (drop, step, clear, ice, board, cell opened, row dealt, win, fail) is
// turned into scene changes and animations. Played steps are animated through the model's step
// presenter seam, so a step lands when its roll animation does.
//
// One HexLevel exists per played level, inside the game template; the game controller holds it
// and implements ILevelHost for it. Its frame tasks, delayed calls and the model end with it.
//
// Index:
//   HexLevel.cpp ........ registries, drop, model events, picks, highlight, skins and labels
//   HexLevelLoad.cpp .... LoadLevel, DoInit, cells and heaps from the model, selector heaps
//   HexLevelMove.cpp .... AsyncMove, DoMove, Roll, CalculateRollDir, AsyncSelectorHeapMoveIn
//   HexLevelCamera.cpp .. camera fit, board width, coordinate helpers
//   HexLevelEffects.cpp . revive, win animation, bomb flight, background

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "board/SlotOrderedMap.h"
#include "board/StepInfo.h"
#include "board/Vector2Int.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "level/HexLevelModel.h"
#include "level/ILevelStepPresenter.h"
#include "level/LevelEvents.h"
#include "level/LevelScheduler.h"
#include "runtime/BoardComposition.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "runtime/HexSelector.h"
#include "runtime/RollDir.h"
#include "services/events/Signal.h"

namespace hex {

class GameCameraController;
class HexGround;
class HexHeap;
class HexItem;
class ILevelHost;
class Node;
class RotateAdapter;

class HexLevel : public Component,
                 public ILevelObserver,
                 public ILevelScheduler,
                 public ILevelStepPresenter {
public:
    // ---- Constants ----
    static constexpr float kWorldZOffset = 0.5f;  // z shift of the nearest-cell pick
    static constexpr int kMaxHeapCountUpperBound = 7;
    static constexpr float kRollTime = 0.4f;         // seconds one tile takes to roll over
    static constexpr float kRadius = 0.5f;           // cell radius of the layout
    static constexpr float kDelayTimeUnit = 0.05f;   // seconds between the tiles of one run
    static constexpr float kMoveStartDelay = 0.08f;  // pause before a run starts moving
    static constexpr float kCellHeight = -0.05f;     // cells sit just below the heaps
    static constexpr int kSelectorCount = HexSelector::kCount;

    float kVerticalRadius = 0.4330127f;  // half the vertical cell pitch

    HexLevel();
    ~HexLevel() override;

    // ---- Setting up (the game controller's start sequence, in this order) ----
    // Binds the level to its host and creates the live board model. Call once, before LoadLevel.
    void Init(ILevelHost& host);
    // Chooses the level data (the in-level save unless `resetGame` or a tutorial ignores it,
    // else the level file), the colour table, and sizes the rotate adapter and the camera.
    // False with `error` when the level file is missing or unreadable.
    bool LoadLevel(int virtualLevel, bool resetGame, std::string& error);
    // Takes the selector places from the display, builds the cells and starting heaps (model and
    // objects), resets the merge driver and subscribes OnEnterBg.
    void DoInit();
    // The level's own first selector heaps, else a generated row.
    void InitSelectors();
    void QueryAll();

    // ---- The merge cycle (entry points; the model decides) ----
    // Places a selector heap on a free Normal cell and starts the merge cycle.
    void DropHeap(HexHeap& heap, HexGround& ground);
    void DoRun(std::span<const StepInfo> steps);
    void DoCheckDismiss(std::vector<Vector2Int>& dismissList);
    void CheckGroundScore();
    void CheckDangerBreathAnim();
    void GenSelectableHeaps(bool ignoreIndex);
    void ReGenSelectorHeaps();  // the refresher: an easy row replaces the present one
    // Opens a Video cell after a successful video or share.
    void VideoToNormalGround(HexGround& ground);

    // ---- Registries ----
    // Takes a heap off the board and destroys its object (a broken heap credits nothing).
    void RemoveHexHeap(HexHeap& heap);
    void UpdateHexHeap(HexHeap& heap, int rowIndex, int colIndex);  // the mover
    void ExchangeHexHeap(HexHeap& a, HexHeap& b);                   // the mover
    HexGround* GetHexGround(Vector2Int cell) const;
    HexHeap* GetHexHeap(int rowIndex, int colIndex) const;
    bool HasHexHeap(int rowIndex, int colIndex) const;
    HexHeap* GetSelectorHexHeap(int index) const { return mHexSelector.GetHeap(index); }
    void GetSelectorListHeap(std::vector<HexHeap*>& list) const {
        mHexSelector.GetValidSelectorHexHeapList(list);
    }
    HexSelector& Selector() { return mHexSelector; }
    const TargetInfo& GetTargetInfo() const { return mModel->GetTargetInfo(); }
    bool HasScoreTarget() const { return mModel->HasScoreTarget(); }
    bool HasSpace() const { return mModel->HasSpace(); }
    int GetRestGridCount() const { return mModel->GetRestGridCount(); }
    void GetAroundFrozenAndBoard(int rowIndex, int colIndex, std::vector<HexHeap*>& frozens,
                                 std::vector<HexGround*>& boards) const;
    int GetAroundFrozenAndBoardCount(int rowIndex, int colIndex) const;
    // Every cell / board heap in registry order (fn must not add or remove).
    template <class Fn>
    void ForEachGround(Fn&& fn) const;
    template <class Fn>
    void ForEachHeap(Fn&& fn) const;
    std::size_t GroundCount() const { return mGroundDict.Count(); }
    std::size_t HeapCount() const { return mHeapDict.Count(); }

    // ---- Picks ----
    using GroundPredicate = std::function<bool(const HexGround&)>;
    // The nearest cell to a world point (shifted by kWorldZOffset in z) that `ignore` does not
    // reject, within 0.5; the first cell wins a tie.
    HexGround* GetHexGroundByWorldPosition(const glm::vec3& worldPosition,
                                           const GroundPredicate& ignore = {}) const;
    // The nearest unfrozen board heap by the same rule (the mover).
    HexHeap* SelectHeapInGround(const glm::vec3& worldPosition) const;
    // The drop target under a dragged heap: the nearest free Normal cell, highlighted; every
    // other Normal cell is un-highlighted.
    HexGround* CheckHightLight(const glm::vec3& worldPosition);

    // ---- Labels and skins ----
    void UpdateAllHexagonNum();  // the show-numbers setting changed
    void UpdateHexSkin();        // a tile skin was loaded
    void OnEnterBg();            // the app went to the background: save the level in progress

    // ---- Move and roll animation ----
    // One played step: the roll of the source's top run onto the target, then the model lands it.
    Task AsyncMove(StepInfo step, std::uint64_t ticket);
    // Moves the source's top run onto the destination tile by tile; ends when the last lands.
    Task DoMove(Ref<HexHeap> from, Ref<HexHeap> to);
    // One tile's flip over the shared edge towards `dst` (local to its new heap) after `delay`.
    static Sequence Roll(float delay, Node& tile, RollDir dir, const glm::vec3& dst);
    static RollDir CalculateRollDir(const HexHeap& from, const HexHeap& to);
    static RollDir CalculateRollDir(Vector2Int from, Vector2Int to);
    // Slides the heaps of a new selector row in, 0.2 s apart.
    Task AsyncSelectorHeapMoveIn();

    // ---- Camera and layout ----
    void UpdateCamera(float mapWorldWidth, bool init = false);
    // Places and fits the camera again for the screen's current shape (a resized window).
    void RefitCamera();
    // On a screen wider than 9:16, the smallest orthographic size that shows a board `w` wide as
    // wide as a 9:16 screen does (0 up to 9:16, where the fits themselves hold the board).
    static float BoardFitSize(float w, float aspect);
    // The screen layout of the board and the selector row from the last start fit with a
    // display (null without one: the camera then keeps the plain fit by width).
    const BoardLayout* GetBoardLayout() const { return mHasLayout ? &mBoardLayout : nullptr; }
    float GetMapWorldWidth() const;
    glm::vec3 GetHexGroundWorldPosition(int rowIndex, int colIndex) const;
    glm::vec3 TransformWorldPosToGroundLocalPos(const glm::vec3& worldPosition) const;
    glm::quat GetHexGroundParentRotation() const;
    RotateAdapter* rotateAdpater();
    GameCameraController* gameCameraController();
    // The layout position of a cell under the board root (height 0).
    static glm::vec3 CellLocalPosition(int rowIndex, int colIndex);
    // The start view with a display: the layout's size, the focus moved so that the board
    // centre lands where the layout puts it, the selector row placed under the board.
    void ComposeStartView(GameCameraController& camera, const BoardFreeArea& area);
    // The pixels per unit at which the turned board stays in the free area, or 0.
    float FitTurnedBoardNow(GameCameraController& camera) const;

    // ---- Revive, win, bomb, background ----
    bool CanDebugRevive() const { return mModel->CanDebugRevive(); }
    Task AsyncRevive();
    Task PlayOne(float delay, Ref<HexHeap> heap, std::function<void()> callback);
    // Turns the board 60 degrees and widens the view by 3 in 1 s, breaks every heap, and calls
    // back 1.2 s later.
    void PlayWinAnim(std::function<void()> callback);
    Task AsyncPlayBoomAnim(glm::vec3 dst);
    Task AsyncInitBg();
    void UpdateBg();

    // ---- Access ----
    HexLevelModel& Model() { return *mModel; }
    const HexLevelModel& Model() const { return *mModel; }
    ILevelHost& Host() const { return *mHost; }
    bool IsInited() const { return mInited; }
    Node* GroundParent() const { return m_tGroundParent.Get(); }
    Node* SelectorParent() const { return m_tSelectorParent.Get(); }
    Node* DismissParent() const { return m_tDismissParent.Get(); }
    Node* RotateAdapterNode() const { return m_tRoatateAdapter.Get(); }
    Node* GameBg() const { return m_tGameBg.Get(); }
    // True while a played step's tiles are in the air.
    bool IsPresentingStep() const { return mMovingTo.Get() != nullptr; }

    // ---- Fields of the level (positions filled by DoInit and LoadLevel) ----
    std::array<glm::vec3, kSelectorCount> mInitSelectorWorldPosArr{};
    glm::vec3 mInitSelectorFromWorldPos{0.0f};
    glm::vec3 mInitPackBoomWorldPos{0.0f};
    glm::vec3 mInitCenterWorldPos{0.0f};
    BoardLayout mBoardLayout;
    BoardFreeArea mBoardFreeArea;
    bool mHasLayout = false;

    // ---- ILevelObserver / ILevelScheduler / ILevelStepPresenter (the model calls these) ----
    void OnLevelEvent(const LevelEvent& event) override;
    void RunNextFrame(std::function<void()> fn) override;
    void DelayRun(double delaySeconds, std::function<void()> fn) override;
    void PresentStep(const StepInfo& step, int count, int colour, std::uint64_t ticket) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using GroundDict = SlotOrderedMap<Vector2Int, Ref<HexGround>, Vector2IntHash>;
    using HeapDict = SlotOrderedMap<Vector2Int, Ref<HexHeap>, Vector2IntHash>;

    // Building objects from the model.
    HexGround& CreateGroundObject(const HexGroundModel& model);
    HexHeap& CreateBoardHeapObject(const HexHeapModel& model);
    HexHeap& CreateSelectHeap(const std::vector<int>& values);
    void CreateSelectorRow(bool destroyOld);
    void PlaceOnCell(HexHeap& heap, int rowIndex, int colIndex) const;

    // Model events.
    void OnDrop(Vector2Int cell, int slot);
    void OnHeapRemoved(Vector2Int cell, bool broken);
    void OnHeapMoved(Vector2Int from, Vector2Int to);
    void OnHeapsExchanged(Vector2Int a, Vector2Int b);
    void OnCellOpened(Vector2Int cell, int formerType);
    HexHeap& RequireHeap(Vector2Int cell, const char* what) const;
    HexGround& RequireGround(Vector2Int cell, const char* what) const;

    HexGround* PickGround(const glm::vec3& worldPosition, const GroundPredicate& ignore) const;
    void RefreshLabelRotations();

    ILevelHost* mHost = nullptr;
    std::unique_ptr<HexLevelModel> mModel;
    std::weak_ptr<std::unique_ptr<RulesState>> mRulesSlot;  // the host's, see ILevelHost

    NodeHandle m_tGroundParent;
    NodeHandle m_tSelectorParent;
    NodeHandle m_tRoatateAdapter;
    NodeHandle m_tDismissParent;
    NodeHandle m_tGameBg;
    Ref<RotateAdapter> mRotateAdapter;
    Ref<GameCameraController> mGameCameraController;

    GroundDict mGroundDict;
    HeapDict mHeapDict;
    HexSelector mHexSelector;
    bool mInited = false;
    ScopedConnection mEnterBgConnection;

    // The step being presented: its source (kept alive past its removal from the registry until
    // the run has left it) and target, and the run while it is in the air.
    Ref<HexHeap> mMovingFrom;
    Ref<HexHeap> mMovingTo;
    std::vector<HexItem*> mMovingRun;
    bool mMovingLanded = false;
    void LandMovingRun();

    // Scratch of the picks and the revive (capacity kept).
    mutable std::vector<Vector2Int> mScratchCells;
};

template <class Fn>
void HexLevel::ForEachGround(Fn&& fn) const {
    mGroundDict.ForEach([&](const Vector2Int&, const Ref<HexGround>& g) {
        if (HexGround* ground = g.Get()) fn(*ground);
    });
}

template <class Fn>
void HexLevel::ForEachHeap(Fn&& fn) const {
    mHeapDict.ForEach([&](const Vector2Int&, const Ref<HexHeap>& h) {
        if (HexHeap* heap = h.Get()) fn(*heap);
    });
}

}  // namespace hex
