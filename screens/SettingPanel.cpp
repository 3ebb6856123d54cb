#include "screens/SettingPanel.h"

#include <string>

#include "engine/ui/Text.h"
#include "services/app/DontDestroy.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/sound/SoundMgr.h"

namespace hex {

void SettingPanel::Start() {
    const PlayerInfo& player = DontDestroy::sPlayerInfo;
    if (Text* id = m_lbOpenId.Get()) id->SetText("ID:" + player.GetOpenId());
    if (Text* version = m_lbVersion.Get()) version->SetText("Version:" + player.version);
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

}  // namespace hex
