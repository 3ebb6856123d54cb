/*
 * Loads the stored settings into the four toggles and writes later changes back through DataMgr.
 * FirstFrame sets the toggles while m_isInitFinish is still false, so a handler called by this
 * makes no sound, vibration or toast. The handlers also compare with the stored value, so that
 * loading a value does not store it again.
 */
#include "screens/SettingToggles.h"

#include "engine/scene/Node.h"
#include "engine/ui/Toggle.h"
#include "screens/UITool.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/sound/SoundMgr.h"

namespace hex {

namespace {

bool Stored(setType kind) {
    // Without a DataMgr a setting reads as off.
    return DataMgr::Instance != nullptr &&
           DataMgr::Instance->GetSettingValue(static_cast<int>(kind));
}

}  // namespace

void SettingToggles::Start() {
    StartTask(FirstFrame());
}

Task SettingToggles::FirstFrame() {
    if (Node* middle = m_middle_tr.Get()) UITool::PlayOpeningAni(*middle);
    if (Toggle* t = m_toggle_music.Get()) t->SetIsOn(Stored(setType::Music));
    if (Toggle* t = m_toggle_seffset.Get()) t->SetIsOn(Stored(setType::SoundEffset));
    if (Toggle* t = m_toggle_shake.Get()) t->SetIsOn(Stored(setType::Shake));
    const bool canShow = DataMgr::Instance != nullptr && DataMgr::Instance->CanShowHexNum();
    // A skin without numbers shows the toggle off but leaves the stored choice alone, so it
    // returns with a skin that has them.
    if (Toggle* t = m_toggle_shownum.Get()) t->SetIsOn(canShow && Stored(setType::HexagonNum));
    // Must follow the last SetIsOn, or loading would sound like presses.
    m_isInitFinish = true;
    if (MyPlatformUtils::IsAndroid()) MyAndroid::OpenInterAdViewHidingBanner();
    co_return;
}

void SettingToggles::Toggle_Music(bool ison) {
    if (m_isInitFinish && SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
    if (DataMgr* data = DataMgr::Instance; data != nullptr && ison != Stored(setType::Music))
        data->SetMusic(ison);
}

void SettingToggles::Toggle_SoundEffset(bool ison) {
    if (m_isInitFinish && SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
    if (DataMgr* data = DataMgr::Instance; data != nullptr && ison != Stored(setType::SoundEffset))
        data->SettSoundEffset(ison);
}

void SettingToggles::Toggle_Shake(bool ison) {
    if (m_isInitFinish && SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
    if (DataMgr* data = DataMgr::Instance; data != nullptr && ison != Stored(setType::Shake))
        data->SetShake(ison);
    // Only a player's own switch to on shakes; the silent initial setting does not.
    if (ison && m_isInitFinish) MyPlatformUtils::Vibrate();
}

void SettingToggles::Toggle_HexagonNum(bool ison) {
    if (m_isInitFinish && SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
    DataMgr* data = DataMgr::Instance;
    if (data == nullptr) return;
    if (data->CanShowHexNum()) {
        if (ison != Stored(setType::HexagonNum)) data->SetHexagonNum(ison);
    } else if (ison) {
        if (m_isInitFinish) {
            if (ToastUtils* toast = ToastUtils::Instance()) toast->Tips(m_tips_hexnum);
        }
        // The refused switch goes back without notifying; otherwise this handler would run again
        // and sound twice.
        if (Toggle* t = m_toggle_shownum.Get()) t->SetIsOnWithoutNotify(false);
    }
    // Reached after a refusal or an unchanged value too, so an override must bear repeated calls.
    OnHexagonNumChanged();
}

void SettingToggles::Close() {
    GetNode().Destroy();
}

}  // namespace hex
