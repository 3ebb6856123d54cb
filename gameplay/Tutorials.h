#pragma once

// The guided overlays of the first levels: placing heaps (level 1), the hammer (3), the mover
// (6) and the refresher (8). Each is a screen panel over the in-game display with a darkening
// mask with one or two holes, a pointing hand and an invisible button over the first hole; it
// makes the player perform the taught action on the real board and writes its completion flag
// only at its last step. The places of the holes, the hand and the button come from the world
// at every frame (board cells and selector slots through the game camera, the prop buttons of
// the display), so they stay on their targets at every window shape and board turn.
//
// The game controller opens them (HexGame::AsyncShowTutorial...) and answers the board and prop
// input's questions from them (IsTutorialLevel1ByStepIndex, IsMoverTutorialByStep, ...).

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "board/Vector2Int.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/task/TaskScheduler.h"

namespace hex {

class HexGame;
class HoleMask;
class Image;
class RectTransform;
class Sprite;

// The levels that open with a tutorial (the player's unbounded level number).
struct TutorialLevels {
    static constexpr int kBeginer = 1;    // placing heaps
    static constexpr int kHammer = 3;     // the hammer
    static constexpr int kMover = 6;      // the mover
    static constexpr int kRefresher = 8;  // the refresher
    static constexpr int kBrick = 58;     // the wooden-board demonstration
    static constexpr int kFrozen = 61;    // the ice demonstration
};

// The hand's press: the default and the pressed picture swapped every 0.2 s of scaled time
// while it plays.
class HandClickAnim : public Component {
public:
    static constexpr double kSwapSeconds = 0.2;

    std::shared_ptr<Sprite> m_spDefault;
    std::shared_ptr<Sprite> m_spClick;
    Ref<Image> m_image;

    // Stops a running animation and starts again with the pressed picture.
    void PlayClickAnim();
    // Stops it and shows the default picture.
    void StopClickAnim();
    bool IsPlaying() const { return mPlaying; }
    bool ShowsClick() const { return mShowsClick; }

private:
    Task AsyncClick();
    void Show(bool click);

    TaskHandle mTask{};
    bool mPlaying = false;
    bool mShowsClick = false;
};

// What the current step asks of the player, in screen pixels: a drag from `from` to `to` (a
// selector heap onto a cell, or a heap across the board) or a tap on `from`.
struct TutorialHint {
    enum class Kind { None, Drag, Tap };
    Kind kind = Kind::None;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
};

// The parts every overlay has, and the placing of them.
class TutorialOverlay : public Component {
public:
    // Hand loop speed (overlay units per second) and the pause at its end.
    static constexpr float kHandUnitsPerSecond = 500.0f;
    static constexpr double kHandPauseSeconds = 0.5;
    // Height of the hand and hole above a cell's centre in the hammer's second step.
    static constexpr float kAboveCellUnits = 20.0f;
    // A hole over a cell or a heap spans this much of the board (a cell is 1 across); one over
    // a button is the button and this margin.
    static constexpr float kHoleWorldDiameter = 1.35f;
    static constexpr float kHoleMarginUnits = 30.0f;

    int tutorialIndex = 0;
    Ref<HoleMask> m_mask;
    NodeHandle m_rtUnmask;   // the first hole
    NodeHandle m_rtUnmask1;  // the second hole (the mover's target; hidden otherwise)
    NodeHandle m_rtHand;
    Ref<HandClickAnim> m_handAnim;
    NodeHandle m_rtTransparentBtn;

    // The game whose board, row and buttons the overlay points at. Call before InitTutorial.
    void Bind(HexGame& game);
    virtual void InitTutorial(int stepIndex) = 0;
    // The press the invisible button takes (not every overlay has a use for it).
    virtual void Btn_Clicked() {}
    // The action the current step asks for (the automatic player follows it).
    TutorialHint Hint() const;

    // A place an element is put on, resolved at every frame.
    struct Spot {
        enum class Kind { None, Slot, Cell, Prop };
        Kind kind = Kind::None;
        int index = 0;      // the selector slot or the prop (PropType value)
        Vector2Int cell{};  // the board cell
        float lift = 0.0f;  // overlay units above the spot
    };
    static Spot SlotSpot(int slot) { return {Spot::Kind::Slot, slot, {}, 0.0f}; }
    static Spot CellSpot(Vector2Int cell, float lift = 0.0f) {
        return {Spot::Kind::Cell, 0, cell, lift};
    }
    static Spot PropSpot(int propType) { return {Spot::Kind::Prop, propType, {}, 0.0f}; }

    // The spot's place in this overlay's rectangle; false when it cannot be found now.
    bool Resolve(const Spot& spot, glm::vec2& local) const;
    // The width of a hole over the spot in overlay units (0: keep the template's).
    float Extent(const Spot& spot) const;
    // Where a finger presses (or lets go) to act on the spot, in screen pixels.
    bool PressPoint(const Spot& spot, glm::vec2& screen) const;
    bool Finished() const { return mFinished; }

protected:
    void LateUpdate() override;

    // The step's layout: the holes, the hand (resting on `handFrom`, or looping from it to
    // `handTo`), the button over the first hole, and whether the mask takes presses outside
    // the holes.
    void Layout(Spot hole0, Spot hole1, Spot handFrom, Spot handTo, bool blockOutside);
    void Place();
    HexGame* Game() const;
    // Ends the overlay (its node goes at the end of the frame; the queries stop seeing it now).
    void Finish();

    Ref<HexGame> mGame;
    Spot mHole0, mHole1, mHandFrom, mHandTo;
    double mHandClock = 0.0;  // scaled seconds since the hand's loop began
    bool mFinished = false;
};

// Level 1: three selector heaps onto three fixed cells, one after the other.
class TutorialPanel_1 : public TutorialOverlay {
public:
    static constexpr std::array<Vector2Int, 3> kTutorialVector2IntArr = {
        Vector2Int{3, 1}, Vector2Int{4, 1}, Vector2Int{4, 2}};
    static inline TutorialPanel_1* Instance = nullptr;

    void InitTutorial(int stepIndex) override;

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override;

private:
    void SetTarget(int stepIndex, bool on);
};

// Level 3: the hammer button, then the heap on (2, 3).
class TutorialHammer : public TutorialOverlay {
public:
    static constexpr Vector2Int sHammerTutorialPos{2, 3};
    static inline TutorialHammer* Instance = nullptr;

    void InitTutorial(int stepIndex) override;
    // Step 0: the hammer's mode opens. In step 1 the press goes to the hammer's own input.
    void Btn_Clicked() override;

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override;
};

// Level 6: the mover button, then the heap on (6, 0) onto (3, 2).
class TutorialMover : public TutorialOverlay {
public:
    static constexpr Vector2Int sBeginPos{6, 0};
    static constexpr Vector2Int sEndPos{3, 2};
    static inline TutorialMover* Instance = nullptr;

    void InitTutorial(int stepIndex) override;
    void Btn_Clicked() override;

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override;

private:
    void SetTarget(bool on);
};

// Level 8: the refresher button.
class TutorialRefresher : public TutorialOverlay {
public:
    void InitTutorial(int stepIndex) override;
    void Btn_Clicked() override;
};

}  // namespace hex
