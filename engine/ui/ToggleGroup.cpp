/*
 * Holds the registered toggles in the order they joined and switches the others off when one goes
 * on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace hex {

// Adding a toggle twice has no effect. The pointers are not owned.
void ToggleGroup::Register(Toggle& t) {
    if (std::find(mToggles.begin(), mToggles.end(), &t) == mToggles.end()) mToggles.push_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
    std::erase(mToggles, &t);
}

bool ToggleGroup::AnyTogglesOn() const {
    return FirstActiveToggle() != nullptr;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* t : mToggles) {
        if (t->IsOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // Index loop: a listener may change the group.
    for (std::size_t i = 0; i < mToggles.size(); ++i) {
        Toggle* t = mToggles[i];
        if (t == &on || !t->IsOn()) continue;
        // Written directly, because Toggle::Set can refuse to switch off the first toggle that is
        // on.
        t->mIsOn = false;
        t->UpdateGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (std::size_t i = 0; i < mToggles.size(); ++i) {
        Toggle* t = mToggles[i];
        if (!t->IsOn()) continue;
        t->mIsOn = false;
        t->UpdateGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::Start() {
    // The earliest registered toggle is chosen, and SetIsOn informs its listeners.
    if (!mAllowSwitchOff && !AnyTogglesOn() && !mToggles.empty()) mToggles.front()->SetIsOn(true);
}

}  // namespace hex
