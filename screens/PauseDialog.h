#pragma once

#include "screens/SettingToggles.h"

namespace hex {

// The pause dialog over a running level: the four toggles, go on, go home (the level kept for
// later) or play the level again from its start. Opened on the in-game display; gone with it.
class PauseDialog : public SettingToggles {
public:
    void Btn_Close();
    void Btn_BackHome();
    void Btn_RePlay();

protected:
    void OnHexagonNumChanged() override;
};

}  // namespace hex
