/*
 * Fills in the panel's ID, version and language texts once, when it starts, then leaves the
 * toggles to the base class. After that the buttons work on their own: they close the panel, copy
 * the ID, open the Android documents or step the language choice, which is kept in the preference
 * store.
 */
#include "screens/SettingPanel.h"

#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "services/app/AppLanguage.h"
#include "services/app/DontDestroy.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/sound/SoundMgr.h"

namespace hex {

void SettingPanel::Start() {
    const PlayerInfo& player = DontDestroy::sPlayerInfo;
    if (Text* id = m_lbOpenId.Get()) id->SetText("ID:" + player.GetOpenId());
    if (Text* version = m_lbVersion.Get()) version->SetText("Version:" + player.version);
    if (Text* language = m_lbLanguage.Get()) {
        const PrefStore* prefs = PrefStore::Current();
        // Without a store the name is that of an empty choice, std::nullopt.
        language->SetText(AppLanguage::ChoiceName(
            prefs != nullptr ? AppLanguage::StoredChoice(*prefs) : std::nullopt));
    }
    // Starts the task that sets the toggles; without it m_isInitFinish stays false and they stay
    // silent.
    SettingToggles::Start();
}

void SettingPanel::Btn_Back() {
    if (SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
    Close();
}

void SettingPanel::Btn_Copy() {
    if (SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
    MyPlatformUtils::SetClipboard(DontDestroy::sPlayerInfo.GetOpenId());
}

void SettingPanel::Btn_OpenPrivacyPolicy() {
    if (MyPlatformUtils::IsAndroid()) MyAndroid::OpenPrivacyPolicy();
}

void SettingPanel::Btn_OpenUserAgreement() {
    if (MyPlatformUtils::IsAndroid()) MyAndroid::OpenUserAgreement();
}

void SettingPanel::Btn_Language() {
    if (SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
    PrefStore* prefs = PrefStore::Current();
    // With no store to keep a choice, the text stays as it is.
    if (prefs == nullptr) return;
    const std::optional<Language> choice = AppLanguage::ChooseNext(*prefs);
    if (Text* language = m_lbLanguage.Get()) language->SetText(AppLanguage::ChoiceName(choice));
}

}  // namespace hex
