#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Input.h"

namespace hex {

class Camera;
class HexGround;
class HexHeap;
class HexLevel;
class IBoardInputHost;
class IVideoCellRewards;

// The board input of a running level: turns presses, drags and releases on the game screen into
// the three board gestures — dragging a selector heap onto a free cell, turning the whole board
// about its centre with a drag that starts on a cell (snapped to a multiple of 60 degrees on
// release), and tapping a video cell to unlock it through a rewarded video or a share. During
// the first tutorial level it only accepts what the tutorial asks for.
//
// It sits on the scene object that receives the touches, one per level; Init binds it to the
// level it plays on and to its host and reward offers, which outlive it. A gesture belongs to
// the pointer that pressed until that pointer's release; a press while another pointer is down is
// ignored, and so is every event while the board snaps.
//
// Screen points are engine pointer positions: pixels from the top-left corner, y growing
// downwards. Only the board turn's sense test reads the screen with y growing upwards; it
// converts its points itself (CheckRotate), nowhere else does.
class HexGameInput : public Component, public PointerReceiver {
public:
    static constexpr float kOffset = 5.0f;         // degrees below which a turn springs back
    static constexpr float kRotFactor = 0.2f;      // degrees of turn per pixel of drag
    static constexpr float kMaxDistance = 100.0f;  // length of the pick ray
    static constexpr float kOffsetHeight = 1.03f;  // height of a lifted heap and the drag plane
    static constexpr float kRotateStartPixels = 10.0f;      // a turn starts this far from the press
    static constexpr float kSnapDegreesPerSecond = 120.0f;  // speed of the snap animation
    static constexpr double kUnlockTipsDelaySeconds = 0.1;  // real time before the unlock toast
    static constexpr const char* kUnlockTips = "解锁地图格子成功!";

    // Binds the input to its level and services. Call once, before the first event.
    void Init(HexLevel& level, IBoardInputHost& host, IVideoCellRewards& rewards);

    // ---- Pointer events ----
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    // The world point on the drag plane (height kOffsetHeight) under a screen point: from the
    // camera's near clip plane along its forward axis. Also used by the hammer and the mover.
    static glm::vec3 CalculateWorldPos(const Camera& camera, glm::vec2 screen);

    // ---- The board turn ----
    // One drag segment of a turn: starts the turn once the pointer is 10 pixels from the press,
    // then turns the board by the delta's length x 0.2 degrees in the segment's sense.
    void CheckRotate(glm::vec2 position, glm::vec2 delta);
    // The snap at the end of a turn: animates the turn that brings the board onto a multiple of
    // 60 degrees (CalculateSnapTurn).
    void OnEndCheckGround();
    // Turns the board by `degrees` at 120 degrees per second; input waits until it is done.
    void AnimaRotate(float degrees);
    // The snap turn for a gesture whose turns add up to `sumRot` degrees (signed) with the board
    // root at `currentLocalAngle` degrees (0 to 360) about the vertical axis.
    static float CalculateSnapTurn(float sumRot, float currentLocalAngle);

    // ---- State (for the tutorials, props and tests) ----
    HexHeap* SelectedHeap() const;
    HexGround* HighLightGround() const;
    bool IsGroundAniming() const { return mGroundAniming; }
    bool IsGroundRotateActive() const { return mGroundRotateActive; }
    bool IsGroundRotateStart() const { return mGroundRotateStart; }
    float SumRot() const { return mSumRot; }
    int CurrentPointerId() const { return mCurrentPointerId; }
    bool IsClockwise() const { return mCW; }
    bool IsHorizontal() const { return mHorizontal; }
    int PressedPointerCount() const { return static_cast<int>(mPressed.size()); }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    HexLevel* Level() const;
    Camera* GameCamera() const;
    bool IsGameBlocked() const;  // won, failed or reviving
    int TutorialStep() const;    // the first tutorial's step 0..2, or -1 without it
    void PickSelectorHeap(HexHeap& heap);
    void StartVideoUnlock(HexGround& ground);
    void OnVideoCellRewarded(Ref<HexGround> ground);
    void PutBack();  // the lifted heap back to its slot, the highlight off
    void TurnBoard(float degrees);
    void StepAnimaRotate(float progress, float degrees);

    Ref<HexLevel> mLevel;
    IBoardInputHost* mHost = nullptr;
    IVideoCellRewards* mRewards = nullptr;

    std::uint32_t mSelectLayerMask = 0;
    Ref<HexHeap> mSelectHeap;
    Ref<HexGround> mHighLightHexGround;
    glm::vec3 mHeapSrcPos{0.0f};
    float mSumRot = 0.0f;
    bool mGroundAniming = false;
    bool mGroundRotateActive = false;
    bool mGroundRotateStart = false;
    glm::vec2 mGroundLastTouchPoint{0.0f};  // engine screen points
    glm::vec2 mGroundBeginPoint{0.0f};
    bool mCW = false;
    bool mHorizontal = false;
    int mCurrentPointerId = -1;

    std::vector<int> mPressed;  // pointers down, as this receiver saw them
    float mAniProgress = 0.0f;  // progress of the snap animation already applied
};

}  // namespace hex
