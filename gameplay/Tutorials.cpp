/*
 * Steps the player through guided overlays for the first level's drags and the three props. Each
 * InitTutorial(step) hands Layout a set of Spots (a slot, a cell or a prop button), and LateUpdate
 * turns them into overlay positions again every frame, so the holes and the hand follow what they
 * point at. Progress comes from Btn_Clicked, from the hooks the hammer and mover put in the game's
 * mPropTutorial, or from outside calls to InitTutorial. The last step saves the finished flag,
 * then Finish destroys the overlay's node. Bind has to come before the first step, since Spots
 * resolve through the game.
 */
#include "gameplay/Tutorials.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/FrameTime.h"
#include "engine/log/MyLog.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/HexGame.h"
#include "gameplay/HexGameInput.h"
#include "gameplay/HexInfoLayer.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "services/app/App.h"
#include "services/data/TempLocalData.h"
#include "services/platform/SSReport.h"

namespace hex {

// ---- HandClickAnim -----------------------------------------------------------------------------

void HandClickAnim::PlayClickAnim() {
    // Stopping first means a repeated call restarts the cycle instead of leaving two tasks
    // swapping the same picture.
    StopClickAnim();
    mPlaying = true;
    mTask = StartTask(AsyncClick());
}

void HandClickAnim::StopClickAnim() {
    // mTask is only stopped while mPlaying says it was started, so this can be called at any time;
    // it still puts the default sprite back.
    if (mPlaying) StopTask(mTask);
    mPlaying = false;
    Show(false);
}

void HandClickAnim::Show(bool click) {
    mShowsClick = click;
    if (Image* image = m_image.Get()) image->SetSprite(click ? m_spClick : m_spDefault);
}

Task HandClickAnim::AsyncClick() {
    bool click = true;
    for (;;) {
        // Starts on the pressed sprite, then alternates every kSwapSeconds: pressed, default,
        // pressed. The loop has no exit of its own; StopClickAnim ends it.
        Show(click);
        click = !click;
        WaitSeconds swap{kSwapSeconds};
        co_await swap;
    }
}

// ---- TutorialOverlay ---------------------------------------------------------------------------

void TutorialOverlay::Bind(HexGame& game) {
    // Without a bound game no Spot resolves, the hand and holes stay where they are, and the prop
    // hooks of step 0 are not installed.
    mGame = &game;
}

HexGame* TutorialOverlay::Game() const {
    return mGame.Get();
}

// Turns a Spot into a point in this overlay's own rectangle, going through screen space so that
// world objects and buttons of other layers end up in the same units. False means there is nothing
// to point at right now, and `local` must not be used then.
bool TutorialOverlay::Resolve(const Spot& spot, glm::vec2& local) const {
    HexGame* game = Game();
    if (game == nullptr) return false;
    const RectTransform& rt = RectTransform::Of(const_cast<Node&>(GetNode()));
    switch (spot.kind) {
        case Spot::Kind::None:
            return false;
        case Spot::Kind::Slot: {
            HexLevel* level = game->mLevel.Get();
            App* app = App::Instance();
            Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
            if (level == nullptr || camera == nullptr) return false;
            // The heap itself where one stands in the slot (its middle, where a finger takes
            // it), else the slot's anchor.
            glm::vec3 world;
            if (const HexHeap* heap = level->GetSelectorHexHeap(spot.index)) {
                // The heap's height is its item count times the item height, and half of it is
                // added to the base: a heap of 6 items is aimed at 3 item heights up. The point
                // therefore moves as the count changes.
                const float h = static_cast<float>(heap->GetHexItemCounts()) * HexHeap::kItemHeight;
                world = heap->GetNode().Position() + glm::vec3(0.0f, h * 0.5f, 0.0f);
            } else {
                const auto anchors = game->GetSelectorWorldPositions();
                world = anchors[static_cast<std::size_t>(std::clamp(spot.index, 0, 2))];
            }
            const glm::vec3 s = camera->WorldToScreenPoint(world);
            if (!rt.ScreenToLocal({s.x, s.y}, local)) return false;
            break;
        }
        case Spot::Kind::Cell: {
            HexLevel* level = game->mLevel.Get();
            App* app = App::Instance();
            Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
            if (level == nullptr || camera == nullptr) return false;
            const glm::vec3 world = level->GetHexGroundWorldPosition(spot.cell.x, spot.cell.y);
            const glm::vec3 s = camera->WorldToScreenPoint(world);
            if (!rt.ScreenToLocal({s.x, s.y}, local)) return false;
            break;
        }
        case Spot::Kind::Prop: {
            HexInfoLayer* info = game->mInfoLayer.Get();
            if (info == nullptr) return false;
            // The index comes from PropType cast to int, so this order and the enum's must agree;
            // Extent has the same array and must change with it.
            const NodeHandle handles[3] = {info->m_rtPropHammer, info->m_rtPropMover,
                                           info->m_rtPropRefresher};
            Node* button = handles[std::clamp(spot.index, 0, 2)].Get();
            if (button == nullptr) return false;
            if (!rt.ScreenToLocal(RectTransform::Of(*button).ScreenCenter(), local)) return false;
            break;
        }
    }
    // The lift is added after the conversion, so it is in overlay units and does not depend on the
    // camera's distance or angle.
    local.y += spot.lift;
    return true;
}

// The side of the square hole for a Spot, in overlay units. Zero means no size could be found, and
// Place then keeps the size the element already has.
float TutorialOverlay::Extent(const Spot& spot) const {
    HexGame* game = Game();
    if (game == nullptr) return 0.0f;
    if (spot.kind == Spot::Kind::Prop) {
        HexInfoLayer* info = game->mInfoLayer.Get();
        const NodeHandle handles[3] = {info != nullptr ? info->m_rtPropHammer : NodeHandle{},
                                       info != nullptr ? info->m_rtPropMover : NodeHandle{},
                                       info != nullptr ? info->m_rtPropRefresher : NodeHandle{}};
        Node* button = handles[std::clamp(spot.index, 0, 2)].Get();
        if (button == nullptr) return 0.0f;
        const glm::vec2 size = RectTransform::Of(*button).Size();
        // The longer side is used so the round hole covers the whole button: for a 100 by 80
        // button the result is 100 plus the margin.
        return std::max(size.x, size.y) + kHoleMarginUnits;
    }
    if (spot.kind != Spot::Kind::Cell && spot.kind != Spot::Kind::Slot) return 0.0f;
    // A cell's (or a heap's) width on screen, in this overlay's units.
    App* app = App::Instance();
    Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
    if (camera == nullptr) return 0.0f;
    const RectTransform& rt = RectTransform::Of(const_cast<Node&>(GetNode()));
    // Projects two world points kHoleWorldDiameter apart along x and measures the gap between
    // them. They are taken at the world origin, not at the Spot, so all cells and slots get the
    // same hole size, which still follows camera and canvas changes.
    const glm::vec3 a = camera->WorldToScreenPoint(glm::vec3(0.0f));
    const glm::vec3 b = camera->WorldToScreenPoint(glm::vec3(kHoleWorldDiameter, 0.0f, 0.0f));
    glm::vec2 la, lb;
    if (!rt.ScreenToLocal({a.x, a.y}, la) || !rt.ScreenToLocal({b.x, b.y}, lb)) return 0.0f;
    return glm::length(lb - la);
}

// Sets up one step: which places show through the mask, where the hand starts and where it travels
// to. An empty hole1 hides the second hole; an empty handTo keeps the hand still. With
// blockOutside the mask catches presses and the invisible button is on; without it both let go,
// and presses reach the game's input below.
void TutorialOverlay::Layout(Spot hole0, Spot hole1, Spot handFrom, Spot handTo,
                             bool blockOutside) {
    mHole0 = hole0;
    mHole1 = hole1;
    mHandFrom = handFrom;
    mHandTo = handTo;
    // Restarting the clock makes the hand begin the new step at its start point instead of partway
    // along the path.
    mHandClock = 0.0;
    if (Node* second = m_rtUnmask1.Get()) second->SetActive(hole1.kind != Spot::Kind::None);
    if (Node* button = m_rtTransparentBtn.Get()) button->SetActive(blockOutside);
    if (HoleMask* mask = m_mask.Get()) mask->SetRaycastTarget(blockOutside);
    // Placed at once, so the new step does not show at the previous step's positions until the
    // next LateUpdate.
    Place();
}

void TutorialOverlay::LateUpdate() {
    mHandClock += Time::DeltaTime();
    Place();
}

void TutorialOverlay::Place() {
    auto put = [this](NodeHandle element, const Spot& spot) {
        Node* node = element.Get();
        glm::vec2 at;
        // An element whose Spot cannot be resolved keeps its last position and size.
        if (node == nullptr || !Resolve(spot, at)) return false;
        RectTransform& rect = RectTransform::Of(*node);
        rect.SetAnchoredPosition(at);
        const float size = Extent(spot);
        if (size > 0.0f) rect.SetSizeDelta({size, size});
        return true;
    };
    put(m_rtUnmask, mHole0);
    // The invisible button shares the first hole's Spot, so its press area matches the opening in
    // both place and size.
    put(m_rtTransparentBtn, mHole0);
    if (mHole1.kind != Spot::Kind::None) put(m_rtUnmask1, mHole1);

    Node* hand = m_rtHand.Get();
    glm::vec2 from;
    if (hand == nullptr || !Resolve(mHandFrom, from)) return;
    glm::vec2 at = from;
    glm::vec2 to;
    if (mHandTo.kind != Spot::Kind::None && Resolve(mHandTo, to)) {
        // From the start to the target at a steady speed, a pause there, and again.
        const double travel = std::max(1e-3, static_cast<double>(glm::length(to - from)) /
                                                 static_cast<double>(kHandUnitsPerSecond));
        // One cycle is the travel plus the pause. With a travel of 2 s, a clock of 1 s gives t =
        // 0.5; from 2 s until the pause ends t is held at 1, then fmod wraps and the hand jumps
        // back to the start.
        const double phase = std::fmod(mHandClock, travel + kHandPauseSeconds);
        const float t = static_cast<float>(std::min(1.0, phase / travel));
        at = from + (to - from) * t;
    }
    RectTransform::Of(*hand).SetAnchoredPosition(at);
}

// Gives the screen point where a finger has to press for a Spot, which can differ from where the
// hand is drawn. The cell branch ignores the Spot's lift, which only moves the drawing; other
// kinds use the resolved point, lift included.
bool TutorialOverlay::PressPoint(const Spot& spot, glm::vec2& screen) const {
    HexGame* game = Game();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    App* app = App::Instance();
    Camera* camera = app != nullptr ? app->mGameCamera.Get() : nullptr;
    if (spot.kind == Spot::Kind::Cell && level != nullptr && camera != nullptr) {
        // A finger over a cell is read on the drag plane, where the lifted heap travels: the
        // point of that plane the cell picks (HexLevel::GetHexGroundByWorldPosition).
        const glm::vec3 c = level->GetHexGroundWorldPosition(spot.cell.x, spot.cell.y);
        const glm::vec3 s = camera->WorldToScreenPoint(
            {c.x, HexGameInput::kOffsetHeight, c.z - HexLevel::kWorldZOffset});
        screen = {s.x, s.y};
        return true;
    }
    glm::vec2 local;
    if (!Resolve(spot, local)) return false;
    screen = RectTransform::Of(const_cast<Node&>(GetNode())).LocalToScreen(local);
    return true;
}

// Describes the gesture the current step waits for, in screen points. A finished overlay or an
// unresolved start gives the default hint.
TutorialHint TutorialOverlay::Hint() const {
    TutorialHint hint;
    if (mFinished) return hint;
    if (!PressPoint(mHandFrom, hint.from)) return hint;
    if (mHandTo.kind != Spot::Kind::None && PressPoint(mHandTo, hint.to)) {
        hint.kind = TutorialHint::Kind::Drag;
    } else {
        hint.kind = TutorialHint::Kind::Tap;
        // A tap starts and ends at the same point, so both ends are filled in either way.
        hint.to = hint.from;
    }
    return hint;
}

void TutorialOverlay::Finish() {
    // Set before Destroy because the hammer's and mover's OnDestroy read it: a finished tutorial
    // has already cleared the game's hooks and must not clear them again.
    mFinished = true;
    if (m_handAnim.Get() != nullptr) m_handAnim->StopClickAnim();
    GetNode().Destroy();
}

// ---- Level 1 -----------------------------------------------------------------------------------

void TutorialPanel_1::OnDestroy() {
    // Instance is dropped only if it still points here, so destroying an old overlay does not lose
    // a newer one that took its place.
    if (Instance == this) Instance = nullptr;
}

void TutorialPanel_1::SetTarget(int stepIndex, bool on) {
    // Out-of-range steps are ignored on purpose: InitTutorial(0) asks to switch off step -1.
    if (stepIndex < 0 || stepIndex >= static_cast<int>(kTutorialVector2IntArr.size())) return;
    HexGame* game = Game();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    HexGround* ground =
        level != nullptr
            ? level->GetHexGround(kTutorialVector2IntArr[static_cast<std::size_t>(stepIndex)])
            : nullptr;
    if (ground == nullptr) return;
    if (on) {
        ground->isTutorialTarget = true;
        ground->HightLight();
    } else {
        ground->isTutorialTarget = false;
        ground->UnhighLight();
    }
}

void TutorialPanel_1::InitTutorial(int stepIndex) {
    tutorialIndex = stepIndex;
    // The previous cell is switched off before the next is lit. At step 1, cell 0 goes dark, cell
    // 1 lights up and the hand drags from slot 1 to cell 1. A step equal to the array's size
    // switches off the last cell and falls through to the ending below.
    SetTarget(stepIndex - 1, false);
    if (stepIndex < static_cast<int>(kTutorialVector2IntArr.size())) {
        SetTarget(stepIndex, true);
        const Vector2Int target = kTutorialVector2IntArr[static_cast<std::size_t>(stepIndex)];
        // The heap and its cell show through the mask; the board input keeps everything else
        // from being taken, so the mask lets presses through.
        Layout(CellSpot(target), SlotSpot(stepIndex), SlotSpot(stepIndex), CellSpot(target), false);
        return;
    }
    SSReport::FinishTutorialLevel1();
    TempLocalData::HasFinishTutorialLevel_1(true);
    Finish();
}

// ---- The hammer --------------------------------------------------------------------------------

void TutorialHammer::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Closed partway, the overlay takes its hooks and cell restriction out of the game, which
    // would otherwise keep limiting the hammer.
    if (HexGame* game = Game(); game != nullptr && !mFinished) game->mPropTutorial.Clear();
}

// Step 0 waits for a press on the hammer button, step 1 for the blow on the heap, and any other
// value ends the tutorial. Btn_Clicked leads from 0 to 1 and the onPropUsed hook from 1 to 2.
void TutorialHammer::InitTutorial(int stepIndex) {
    tutorialIndex = stepIndex;
    HexGame* game = Game();
    switch (stepIndex) {
        case 0:
            Layout(PropSpot(static_cast<int>(PropType::Hammer)), {},
                   PropSpot(static_cast<int>(PropType::Hammer)), {}, true);
            if (HandClickAnim* anim = m_handAnim.Get()) anim->PlayClickAnim();
            if (game != nullptr) {
                // The hammer's panel opens over the display; this overlay stays in front, and
                // the hammer takes only the heap it shows. Its blow moves the tutorial on.
                const Ref<TutorialHammer> self(this);
                game->mPropTutorial.hammerCell = sHammerTutorialPos;
                game->mPropTutorial.onPanelOpened = [self](PropType, Node&) {
                    if (TutorialHammer* t = self.Get()) t->GetNode().SetAsLastSibling();
                };
                game->mPropTutorial.onPropUsed = [self](PropType type) {
                    TutorialHammer* t = self.Get();
                    // The step check makes a use reported outside step 1 count for nothing, so the
                    // ending is not run from the wrong step.
                    if (t != nullptr && type == PropType::Hammer && t->tutorialIndex == 1)
                        t->InitTutorial(2);
                };
            }
            break;
        case 1:
            if (HandClickAnim* anim = m_handAnim.Get()) anim->PlayClickAnim();
            // The press goes through to the hammer's own input, which takes only this cell.
            Layout(CellSpot(sHammerTutorialPos, kAboveCellUnits), {},
                   CellSpot(sHammerTutorialPos, kAboveCellUnits), {}, false);
            break;
        default:
            // Cleared here, before Finish, because OnDestroy leaves the hooks alone once mFinished
            // is set.
            if (game != nullptr) game->mPropTutorial.Clear();
            TempLocalData::HasFinishTutorialHammer(true);
            Finish();
            break;
    }
}

void TutorialHammer::Btn_Clicked() {
    HexGame* game = Game();
    if (game == nullptr || mFinished || tutorialIndex != 0) return;
    // If the game refuses the prop, the tutorial stays on step 0 and the button can be pressed
    // again.
    if (!game->ReadyUseProp(PropType::Hammer)) return;
    GetNode().SetAsLastSibling();
    InitTutorial(1);
}

// ---- The mover ---------------------------------------------------------------------------------

void TutorialMover::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (HexGame* game = Game(); game != nullptr && !mFinished) game->mPropTutorial.Clear();
}

// Marks or unmarks the cell the heap must be moved to. Does nothing while the level or the cell is
// not available.
void TutorialMover::SetTarget(bool on) {
    HexGame* game = Game();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    HexGround* ground = level != nullptr ? level->GetHexGround(sEndPos) : nullptr;
    if (ground == nullptr) return;
    ground->isTutorialTarget = on;
    if (on)
        ground->HightLight();
    else
        ground->UnhighLight();
}

// Follows the hammer's steps, but the middle one is a drag between two cells instead of a tap. The
// hooks go in at step 0 so that they are in place when Btn_Clicked calls ReadyUseProp.
void TutorialMover::InitTutorial(int stepIndex) {
    tutorialIndex = stepIndex;
    switch (stepIndex) {
        case 0:
            Layout(PropSpot(static_cast<int>(PropType::Mover)), {},
                   PropSpot(static_cast<int>(PropType::Mover)), {}, true);
            if (HandClickAnim* anim = m_handAnim.Get()) anim->PlayClickAnim();
            if (HexGame* game = Game()) {
                const Ref<TutorialMover> self(this);
                game->mPropTutorial.onPanelOpened = [self](PropType, Node&) {
                    if (TutorialMover* t = self.Get()) t->GetNode().SetAsLastSibling();
                };
                game->mPropTutorial.onPropUsed = [self](PropType type) {
                    TutorialMover* t = self.Get();
                    if (t != nullptr && type == PropType::Mover && t->tutorialIndex == 1)
                        t->InitTutorial(2);
                };
            }
            break;
        case 1:
            // The tapping animation ends here because the hand now shows a drag: it keeps the
            // default sprite and Place moves it between the two cells.
            if (HandClickAnim* anim = m_handAnim.Get()) anim->StopClickAnim();
            // The drag runs through the mover's own input: the mask lets it pass and the mover
            // takes only the heap on the first hole and a release on the second.
            Layout(CellSpot(sBeginPos), CellSpot(sEndPos), CellSpot(sBeginPos), CellSpot(sEndPos),
                   false);
            SetTarget(true);
            if (HexGame* game = Game()) {
                game->mPropTutorial.moverBeginPos = sBeginPos;
                game->mPropTutorial.moverEndPos = sEndPos;
            }
            break;
        default:
            // The target cell belongs to the level, not to the overlay, so its mark has to be
            // taken off before the overlay goes.
            SetTarget(false);
            if (HexGame* game = Game()) game->mPropTutorial.Clear();
            TempLocalData::HasFinishTutorialMover(true);
            Finish();
            break;
    }
}

void TutorialMover::Btn_Clicked() {
    HexGame* game = Game();
    if (game == nullptr || mFinished || tutorialIndex != 0) return;
    if (!game->ReadyUseProp(PropType::Mover)) return;
    // Brings the overlay back in front of whatever using the prop has just opened, so the mask and
    // hand of step 1 stay visible.
    GetNode().SetAsLastSibling();
    InitTutorial(1);
}

// ---- The refresher -----------------------------------------------------------------------------

void TutorialRefresher::InitTutorial(int stepIndex) {
    tutorialIndex = stepIndex;
    if (stepIndex == 0) {
        Layout(PropSpot(static_cast<int>(PropType::Refresher)), {},
               PropSpot(static_cast<int>(PropType::Refresher)), {}, true);
        if (HandClickAnim* anim = m_handAnim.Get()) anim->PlayClickAnim();
        return;
    }
    TempLocalData::HasFinishTutorialRefresher(true);
    Finish();
}

void TutorialRefresher::Btn_Clicked() {
    HexGame* game = Game();
    if (game == nullptr || mFinished || tutorialIndex != 0) return;
    // A refused use leaves step 0 up and the flag unsaved; an accepted one finishes the tutorial
    // straight away.
    if (!game->ReadyUseProp(PropType::Refresher)) return;
    InitTutorial(1);
}

}  // namespace hex
