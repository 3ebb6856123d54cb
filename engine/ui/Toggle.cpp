/*
 * Keeps an on/off state in step with a check graphic and an optional group. Clicks and the public
 * setters go through Set, which updates the state, then the group's other toggles, then the
 * listeners. mRegistered records whether the toggle has joined its group.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace hex {

Graphic* Toggle::CheckGraphic() const {
    return mCheck.Get();
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    mCheck = graphic;
    UpdateGraphic();
}

ToggleGroup* Toggle::Group() const {
    return mGroup.Get();
}

// Leaves the old group before mGroup is overwritten. An inactive toggle only stores the group and
// joins it in OnEnable.
void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = mGroup.Get(); old && mRegistered) old->Unregister(*this);
    mRegistered = false;
    mGroup = group;
    if (group && IsActiveAndEnabled()) {
        group->Register(*this);
        mRegistered = true;
        if (mIsOn) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = mGroup.Get(); g && !mRegistered) {
        g->Register(*this);
        mRegistered = true;
        if (mIsOn) g->NotifyToggleOn(*this, true);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = mGroup.Get(); g && mRegistered) g->Unregister(*this);
    mRegistered = false;
}

void Toggle::Set(bool on, bool notify) {
    if (mIsOn == on) return;
    ToggleGroup* g = mRegistered ? mGroup.Get() : nullptr;
    // The last toggle on in a group that does not allow switching off stays on.
    if (!on && g && !g->AllowSwitchOff() && g->FirstActiveToggle() == this) return;
    mIsOn = on;
    UpdateGraphic();
    // The others go off first: with A on, clicking B reports false from A, then true from B.
    if (on && g) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(mIsOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* check = mCheck.Get()) check->SetEnabled(mIsOn);
}

void Toggle::OnPointerClick(const UiPointerEvent&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!mIsOn);
}

}  // namespace hex
