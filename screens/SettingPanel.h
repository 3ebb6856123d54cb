#pragma once

#include "engine/scene/Handle.h"
#include "screens/SettingToggles.h"

namespace hex {

class Text;

// The settings panel opened from the home screen: the four toggles, the player's ID (copied on
// request), the version, and the privacy policy and user agreement.
class SettingPanel : public SettingToggles {
public:
    Ref<Text> m_lbtitle, m_lbOpenId, m_lbVersion;

    void Btn_Back();
    void Btn_Copy();
    void Btn_OpenPrivacyPolicy();
    void Btn_OpenUserAgreement();

protected:
    void Start() override;
};

}  // namespace hex
