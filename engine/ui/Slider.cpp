/*
 * Keeps a value inside a range and mirrors it in the anchors of a fill and a handle. A press or
 * drag becomes a fraction of the area under the pointer, then a value, and passes through Set,
 * which clamps, stores, moves the visuals and last notifies. Setters that change the range,
 * rounding or direction refresh the visuals themselves, since Set returns early when the value is
 * unchanged.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace hex {

void Slider::SetRange(float min, float max) {
    mMin = min;
    mMax = max;
    Set(mValue, true);
    // The same value can sit at another fraction: 5 is 0.5 of 0 to 10 but 0.25 of 0 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    mWholeNumbers = whole;
    Set(mValue, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    mDirection = d;
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // The limits may be given in descending order, and std::clamp needs them ascending.
    const float lo = std::min(mMin, mMax), hi = std::max(mMin, mMax);
    v = std::clamp(v, lo, hi);
    if (mWholeNumbers) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    // Equal limits would divide by zero.
    if (mMax == mMin) return 0.0f;
    return std::clamp((mValue - mMin) / (mMax - mMin), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(mMin + (mMax - mMin) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Set(float value, bool notify) {
    const float v = Clamp(value);
    if (v == mValue) return;
    mValue = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(mValue);
}

void Slider::SetFillRect(RectTransform* fill) {
    mFill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    mHandle = handle;
    UpdateVisuals();
}

void Slider::OnEnable() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = Axis();
    const float t = NormalizedValue();
    if (RectTransform* fill = mFill.Get()) {
        glm::vec2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
        // At t 0.25 a reversed fill spans 0.75 to 1 and the handle sits at 0.75; the cross axis
        // keeps its anchors.
        lo[a] = Reversed() ? 1.0f - t : 0.0f;
        hi[a] = Reversed() ? 1.0f : t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = mHandle.Get()) {
        glm::vec2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
        lo[a] = hi[a] = Reversed() ? 1.0f - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::UpdateFromPointer(const UiPointerEvent& e) {
    // The area the value runs over: the handle's parent, else the fill's, else the slider.
    const RectTransform* area = nullptr;
    for (RectTransform* part : {mHandle.Get(), mFill.Get()}) {
        if (!part || area) continue;
        if (Node* parent = part->GetNode().Parent()) area = parent->GetComponent<RectTransform>();
    }
    if (!area) area = GetNode().GetComponent<RectTransform>();
    if (!area) return;
    glm::vec2 local;
    if (!area->ScreenToLocal(e.position, local)) return;
    const UiRect r = area->Rect();
    const int a = Axis();
    const float size = a == 0 ? r.width : r.height;
    if (size <= 0.0f) return;
    // With r.x -100 and width 200, a local x of -50 gives 0.25, or 0.75 when reversed.
    float t = (local[a] - (a == 0 ? r.x : r.y)) / size;
    if (Reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const UiPointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    UpdateFromPointer(e);
}

void Slider::OnDrag(const UiPointerEvent& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateFromPointer(e);
}

}  // namespace hex
