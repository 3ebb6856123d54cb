#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace hex {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff). Toggles join it with
// Toggle::SetGroup and are members while they are enabled.
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return mAllowSwitchOff; }
    void SetAllowSwitchOff(bool value) { mAllowSwitchOff = value; }

    bool AnyTogglesOn() const;
    Toggle* FirstActiveToggle() const;  // the toggle that is on, or nullptr
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& Toggles() const { return mToggles; }

protected:
    void Start() override;  // with no toggle on and no switching off, turns the first one on

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyToggleOn(Toggle& on, bool notify);

    std::vector<Toggle*> mToggles;  // members: enabled toggles of this group
    bool mAllowSwitchOff = false;
};

}  // namespace hex
