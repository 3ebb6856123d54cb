#pragma once

#include <cstdint>

#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hex {

class RectTransform;

// A value between minValue and maxValue picked by pressing or dragging along the control. The
// fill rectangle stretches from the start to the value and the handle sits at the value (both
// by their anchors, inside their parents' rectangles: the fill area and the handle area).
// onValueChanged receives every change made by the pointer or by SetValue.
class Slider : public Selectable {
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;

    float MinValue() const { return mMin; }
    float MaxValue() const { return mMax; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return mWholeNumbers; }
    void SetWholeNumbers(bool whole);
    Direction GetDirection() const { return mDirection; }
    void SetDirection(Direction d);
    float Value() const { return mValue; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

    std::uint8_t HandledPointerEvents() const override { return kPress | kDrag; }
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void UpdateFromPointer(const UiPointerEvent& e);
    int Axis() const {
        return mDirection == Direction::LeftToRight || mDirection == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return mDirection == Direction::RightToLeft || mDirection == Direction::TopToBottom;
    }

    float mMin = 0.0f, mMax = 1.0f, mValue = 0.0f;
    bool mWholeNumbers = false;
    Direction mDirection = Direction::LeftToRight;
    Ref<RectTransform> mFill, mHandle;
};

}  // namespace hex
