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
    Ref<Text> m_lbLanguage;  // the language choice, on its button

    void Btn_Back();
    void Btn_Copy();
    void Btn_OpenPrivacyPolicy();
    void Btn_OpenUserAgreement();
    // The texts in the system's language, in Chinese or in English, in turn; kept in the store.
    void Btn_Language();

protected:
    void Start() override;
};

}  // namespace hex
