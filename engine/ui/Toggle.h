#pragma once

#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hex {

class Graphic;
class ToggleGroup;

// An on/off control: a click flips it (within a group: switches it on and the group's other
// toggles off; a group that does not allow switching off keeps one on). Its check graphic is
// enabled while it is on. onValueChanged receives the new state on every change made by the
// pointer or by SetIsOn (not by SetIsOnWithoutNotify).
class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return mIsOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    Graphic* CheckGraphic() const;
    void SetCheckGraphic(Graphic* graphic);
    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const UiPointerEvent& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool mIsOn = false;
    Ref<Graphic> mCheck;
    Ref<ToggleGroup> mGroup;
    bool mRegistered = false;
};

}  // namespace hex
