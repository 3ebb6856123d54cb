#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/UiTypes.h"

namespace hex {

class RectTransform;

// A scroll view: the content rectangle moves inside the viewport rectangle with the pointer, keeps
// moving with inertia after release and slows down, and springs back when pulled past an edge
// (elastic), or stops at the edges (clamped). The viewport clips its content (a RectMask2D is
// added to it when it has none). A drag that starts on a button inside the view scrolls and the
// button does not click. Motion runs in LateUpdate on real (unscaled) time.
//
// The content's anchored position is the scroll position; for a vertical list anchored at the
// top (pivot y 1) it is 0 at the top and grows as the list scrolls down. onValueChanged
// receives the normalised position whenever the content or the view moved or changed size.
class ScrollRect : public UiBehaviour, public UiPointerHandler {
public:
    enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };

    UiEvent<glm::vec2> onValueChanged;

    RectTransform& Rect() const;  // the node's rectangle
    RectTransform* Content() const;
    void SetContent(RectTransform* content);
    RectTransform* Viewport() const;  // the viewport, or this node's rectangle
    void SetViewport(RectTransform* viewport);
    bool Horizontal() const { return mHorizontal; }
    void SetHorizontal(bool on) { mHorizontal = on; }
    bool Vertical() const { return mVertical; }
    void SetVertical(bool on) { mVertical = on; }
    MovementType GetMovementType() const { return mMovement; }
    void SetMovementType(MovementType t) { mMovement = t; }
    float Elasticity() const { return mElasticity; }  // spring-back smoothing, seconds
    void SetElasticity(float seconds) { mElasticity = seconds; }
    bool Inertia() const { return mInertia; }
    void SetInertia(bool on) { mInertia = on; }
    float DecelerationRate() const { return mDeceleration; }  // velocity factor per second
    void SetDecelerationRate(float rate) { mDeceleration = rate; }

    glm::vec2 Velocity() const { return mVelocity; }  // canvas units per second
    void SetVelocity(glm::vec2 v) { mVelocity = v; }
    void StopMovement() { mVelocity = glm::vec2(0.0f); }
    // A mouse wheel turned by `notches` (positive away from the user: toward the content's
    // start): the content glides that way, as after a flick, never faster than kMaxWheelSpeed.
    void OnScrollWheel(float notches);
    static constexpr float kWheelSpeed = 1800.0f;     // canvas units per second per notch
    static constexpr float kMaxWheelSpeed = 5400.0f;  // under one row of a list per frame
    bool IsDragging() const { return mDragging; }

    // 0 = left / bottom, 1 = right / top; 0 when the content is no larger than the view.
    glm::vec2 NormalizedPosition();
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalized(value, 1); }

    // Viewport and content bounds in the viewport's local space (after the last update).
    UiRect ViewBounds() {
        UpdateBounds();
        return mViewBounds;
    }
    UiRect ContentBounds() {
        UpdateBounds();
        return mContentBounds;
    }

    // ---- Pointer ----
    std::uint8_t HandledPointerEvents() const override { return kDrag; }
    void OnBeginDrag(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnEndDrag(const UiPointerEvent& e) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void UpdateBounds();
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    void SetNormalized(float value, int axis);
    void EnsureMask();

    Ref<RectTransform> mContent;
    Ref<RectTransform> mViewport;
    bool mHorizontal = false;
    bool mVertical = true;
    MovementType mMovement = MovementType::Elastic;
    float mElasticity = 0.1f;
    bool mInertia = true;
    float mDeceleration = 0.135f;

    glm::vec2 mVelocity{0.0f};
    bool mDragging = false;
    glm::vec2 mPointerStart{0.0f};
    glm::vec2 mContentStart{0.0f};
    UiRect mViewBounds, mContentBounds;
    // Last state reported through onValueChanged.
    bool mHasPrev = false;
    glm::vec2 mPrevPosition{0.0f};
    UiRect mPrevView, mPrevContent;
};

}  // namespace hex
