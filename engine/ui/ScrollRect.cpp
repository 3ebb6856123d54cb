/*
 * Moves a content rectangle behind a viewport by dragging, wheel, inertia and an elastic pull back
 * to the edges. Drag events position the content directly, while the wheel only adds to mVelocity
 * and LateUpdate turns that into movement. All limits come from mViewBounds and mContentBounds,
 * both in the viewport's space, so UpdateBounds has to run before CalculateOffset is asked for a
 * correction. At the end of LateUpdate the state is compared with the last recorded one and
 * onValueChanged fires on a difference.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/loop/FrameTime.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace hex {
namespace {

// How far content pulled `overStretch` past an edge moves: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    // The result approaches viewSize but never reaches it. Pulled 100 past the edge of a 500 view,
    // the content moves 500 * (1 - 1 / 1.11), about 49.5.
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / ((std::abs(overStretch) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (overStretch < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0.0f) == (out > target)) {  // overshot
        out = target;
        velocity = dt > 0.0f ? (out - target) / dt : 0.0f;
    }
    return out;
}

}  // namespace

RectTransform& ScrollRect::Rect() const {
    return RectTransform::Of(GetNode());
}

RectTransform* ScrollRect::Content() const {
    return mContent.Get();
}

void ScrollRect::SetContent(RectTransform* content) {
    mContent = content;
    // Forgets the previous position, so the swap is not measured as drag speed and raises no
    // change event by itself.
    mHasPrev = false;
}

// Without an explicit viewport the node's own rectangle serves, which is why Awake makes sure
// there is one before it adds the mask.
RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = mViewport.Get()) return v;
    return GetNode().GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    mViewport = viewport;
    mHasPrev = false;
    EnsureMask();
}

void ScrollRect::Awake() {
    RectTransform::Of(GetNode());
    EnsureMask();
}

void ScrollRect::EnsureMask() {
    if (RectTransform* v = Viewport(); v && !v->GetNode().GetComponent<RectMask2D>())
        v->GetNode().AddComponent<RectMask2D>();
}

// A drag cut short here does not resume: OnDrag ignores events until the next OnBeginDrag.
void ScrollRect::OnDisable() {
    mDragging = false;
    mVelocity = glm::vec2(0.0f);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = Viewport();
    RectTransform* content = mContent.Get();
    mViewBounds = view ? view->Rect() : UiRect{};
    if (!view || !content) {
        mContentBounds = mViewBounds;
        return;
    }
    // The content's corners in the viewport's space.
    const glm::mat4 toView = view->GetNode().WorldToLocal() * content->GetNode().LocalToWorld();
    const UiRect r = content->Rect();
    const glm::vec2 corners[4] = {r.Min(), {r.x, r.y + r.height}, r.Max(), {r.x + r.width, r.y}};
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec2& c : corners) {
        const glm::vec2 p(toView * glm::vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view behaves as if it filled the view from its pivot's side.
    glm::vec2 size = hi - lo, center = (lo + hi) * 0.5f;
    const glm::vec2 excess = mViewBounds.Size() - size;
    const glm::vec2 pivot = content->Pivot();
    for (int a = 0; a < 2; ++a) {
        if (excess[a] > 0.0f) {
            // Content 300 high with its pivot at the top, in a view of 500, has an excess of 200,
            // so the centre drops by 100 and the size becomes 500. Content resting at the view's
            // top then matches the view exactly and needs no correction.
            center[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = mViewBounds.Size()[a];
        }
    }
    mContentBounds = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

// Returns what must be added to a move of `delta` so that no gap opens at an edge. As UpdateBounds
// makes the content at least as large as the view, only one side per axis can show a gap. The
// 0.001 margin ignores rounding noise. A change of anchored position counts as the same distance
// in the viewport's space, which needs a content parent that is not scaled or rotated against the
// viewport.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (mMovement == MovementType::Unrestricted) return offset;
    const glm::vec2 lo = mContentBounds.Min() + delta;
    const glm::vec2 hi = mContentBounds.Max() + delta;
    if (mHorizontal) {
        const float minOffset = mViewBounds.x - lo.x;
        const float maxOffset = mViewBounds.x + mViewBounds.width - hi.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (mVertical) {
        // With the view from -250 to 250 and the content from -700 to 200, there is a gap of 50 at
        // the top, so the offset is +50.
        const float minOffset = mViewBounds.y - lo.y;
        const float maxOffset = mViewBounds.y + mViewBounds.height - hi.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

// Keeps the current value on an axis that does not scroll. The bounds are renewed right away
// because LateUpdate compares them afterwards.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* content = mContent.Get();
    if (!content) return;
    const glm::vec2 current = content->AnchoredPosition();
    if (!mHorizontal) position.x = current.x;
    if (!mVertical) position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// 0 means the lower or left edges meet, 1 the upper or right ones. For content from -650 to 250
// and a view from -250 to 250, the offset is 400 of 400 hidden, so 1. During an elastic pull the
// value can leave this range.
glm::vec2 ScrollRect::NormalizedPosition() {
    UpdateBounds();
    glm::vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = mContentBounds.Size()[a] - mViewBounds.Size()[a];
        const float offset = mViewBounds.Min()[a] - mContentBounds.Min()[a];
        if (hidden > 0.001f) {
            out[a] = offset / hidden;
        } else {
            out[a] = offset > 0.001f ? 1.0f : 0.0f;
        }
    }
    return out;
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* content = mContent.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = mContentBounds.Size()[axis] - mViewBounds.Size()[axis];
    const float minPosition = mViewBounds.Min()[axis] - value * hidden;
    glm::vec2 p = content->AnchoredPosition();
    // Shifts the anchored position by the distance the content's lower edge has to travel, so the
    // content's anchors and pivot do not matter.
    const float next = p[axis] + minPosition - mContentBounds.Min()[axis];
    if (std::abs(next - p[axis]) > 0.01f) {
        p[axis] = next;
        content->SetAnchoredPosition(p);
        // Left-over speed would carry the content away from the requested place.
        mVelocity[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::OnBeginDrag(const UiPointerEvent& e) {
    RectTransform* view = Viewport();
    if (!IsActiveAndEnabled() || !view || !mContent.Get()) return;
    UpdateBounds();
    if (!view->ScreenToLocal(e.position, mPointerStart)) return;
    // OnDrag measures from this pair of starting points.
    mContentStart = mContent->AnchoredPosition();
    mDragging = true;
}

void ScrollRect::OnDrag(const UiPointerEvent& e) {
    RectTransform* view = Viewport();
    if (!mDragging || !IsActiveAndEnabled() || !view || !mContent.Get()) return;
    glm::vec2 local;
    if (!view->ScreenToLocal(e.position, local)) return;
    UpdateBounds();
    // Built from the drag's start, not from the last event, so rounding does not add up and the
    // elastic pull below always works from the full pointer distance.
    glm::vec2 position = mContentStart + (local - mPointerStart);
    const glm::vec2 offset = CalculateOffset(position - mContent->AnchoredPosition());
    position += offset;
    if (mMovement == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a) {
            // The offset has just put the content at the edge; this gives back the damped part of
            // the pull. Pulled 100 too far in a view of 500, it ends about 49.5 past the edge.
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], mViewBounds.Size()[a]);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScrollWheel(float notches) {
    if (!IsActiveAndEnabled() || mDragging || !mContent.Get()) return;
    // Vertical scrolling takes the wheel when both axes are on.
    const int axis = mVertical ? 1 : 0;
    if (!mVertical && !mHorizontal) return;
    // Away from the user shows what lies above (vertical) or before (horizontal) the view.
    const float push = mVertical ? -notches * kWheelSpeed : notches * kWheelSpeed;
    mVelocity[axis] = std::clamp(mVelocity[axis] + push, -kMaxWheelSpeed, kMaxWheelSpeed);
}

// mVelocity is kept, so LateUpdate can carry on with the speed measured during the drag.
void ScrollRect::OnEndDrag(const UiPointerEvent&) {
    mDragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = mContent.Get();
    if (!content) return;
    UpdateBounds();
    const float dt = static_cast<float>(Time::UnscaledDeltaTime());
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!mDragging && dt > 0.0f && (offset != glm::vec2(0.0f) || mVelocity != glm::vec2(0.0f))) {
        glm::vec2 position = content->AnchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // Past an edge the spring takes over from inertia and starts with the current speed,
            // so a fling slows and returns without a jump.
            if (mMovement == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = mVelocity[a];
                const float target = position[a] + offset[a];
                position[a] = SmoothDamp(position[a], target, speed, mElasticity, dt);
                if (std::abs(speed) < 1.0f) {
                    speed = 0.0f;
                    // The spring's tail creeps; close to the edge it settles on it.
                    if (std::abs(target - position[a]) < 0.5f) position[a] = target;
                }
                mVelocity[a] = speed;
            } else if (mInertia) {
                // mDeceleration is the share of speed left after one second, whatever the frame
                // rate: at 0.25, half a second leaves 0.5.
                mVelocity[a] *= std::pow(mDeceleration, dt);
                if (std::abs(mVelocity[a]) < 1.0f) mVelocity[a] = 0.0f;
                position[a] += mVelocity[a] * dt;
            } else {
                mVelocity[a] = 0.0f;
            }
        }
        if (mMovement == MovementType::Clamped) {
            // The bounds still describe the current position, so the planned move is passed as the
            // delta.
            position += CalculateOffset(position - content->AnchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (mDragging && mInertia && dt > 0.0f) {
        const glm::vec2 now = content->AnchoredPosition();
        const glm::vec2 v = mHasPrev ? (now - mPrevPosition) / dt : glm::vec2(0.0f);
        // Smooths the measured speed: a frame of 1/60 s takes in about 17% of the new value, one
        // of 0.1 s or more all of it. Holding the pointer still pulls the speed towards 0, so a
        // release after a pause does not fling.
        mVelocity = glm::mix(mVelocity, v, std::min(1.0f, dt * 10.0f));
    }
    const glm::vec2 now = content->AnchoredPosition();
    // Comparing the bounds as well catches a resized view or content whose position stayed the
    // same.
    if (!mHasPrev || now != mPrevPosition || !(mViewBounds == mPrevView) ||
        !(mContentBounds == mPrevContent)) {
        const bool first = !mHasPrev;
        mHasPrev = true;
        // Recorded before the event fires, so a move made by a listener shows up as a change in
        // the next LateUpdate.
        mPrevPosition = now;
        mPrevView = mViewBounds;
        mPrevContent = mContentBounds;
        if (!first) onValueChanged.Invoke(NormalizedPosition());
    }
}

}  // namespace hex
