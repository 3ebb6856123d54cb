#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiPointerHandler.h"

namespace hex {

// Base of the controls (button, toggle, slider): interactable state and the looks. While pressed
// (pointer down and over the control) the control's subtree is darkened and/or scaled about its
// rectangle's centre; while not interactable (its own flag, or a non-interactable transparency
// group above it) the subtree is drawn with the grey disabled material (UiMaterial::UIGray) and
// the control ignores the pointer. The looks are applied while drawing; the node's own
// transform and colours are left alone, so tweens on them keep working.
class RectTransform;

class Selectable : public UiBehaviour, public UiPointerHandler {
public:
    enum class Transition : std::uint8_t { None, Darken, Scale, DarkenAndScale };

    Kind UiKind() const override { return Kind::Selectable; }

    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool value);
    bool IsInteractable() const;  // own flag and every transparency group above
    Transition GetTransition() const { return mTransition; }
    void SetTransition(Transition t) { mTransition = t; }
    float PressedScale() const { return mPressedScale; }
    void SetPressedScale(float scale) { mPressedScale = scale; }
    const glm::vec3& PressedTint() const { return mPressedTint; }
    void SetPressedTint(const glm::vec3& tint) { mPressedTint = tint; }
    bool GrayWhenDisabled() const { return mGrayWhenDisabled; }
    void SetGrayWhenDisabled(bool value) { mGrayWhenDisabled = value; }

    bool IsPressed() const;
    RectTransform& Rect() const;  // the node's rectangle (added when missing)  // pointer down on
                                  // it and over it, and interactable

    // ---- Looks, read by the draw walk ----
    float LookScale() const;
    glm::vec3 LookTint() const;
    bool LookGray() const { return mGrayWhenDisabled && !IsInteractable(); }

    // ---- Pointer ----
    std::uint8_t HandledPointerEvents() const override { return kPress; }
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnPointerUp(const UiPointerEvent& e) override;
    void OnPointerEnter(const UiPointerEvent& e) override;
    void OnPointerExit(const UiPointerEvent& e) override;

protected:
    void OnDisable() override;

    bool mInteractable = true;
    bool mPointerDown = false;
    bool mPointerInside = false;
    Transition mTransition = Transition::Darken;
    float mPressedScale = 0.92f;
    glm::vec3 mPressedTint{0.78f};
    bool mGrayWhenDisabled = true;
};

}  // namespace hex
