/*
 * Fills in the level label and shows the banner when the panel is enabled, hides the banner when
 * it is disabled, and on a play press starts the stored level and destroys its own node.
 */
#include "services/app/TemporaryHomePanel.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyAndroid.h"
#include "services/sound/SoundMgr.h"

namespace hex {

void TemporaryHomePanel::OnEnable() {
    const int level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
    if (Text* label = m_lbLevel.Get()) {
        std::string text = kLevelFormat;
        // Level 7 gives "第7关". The format must contain {0}, or replace throws.
        text.replace(text.find("{0}"), 3, std::to_string(level));
        label->SetText(text);
    }
    MyAndroid::ShowBannerView();
}

void TemporaryHomePanel::OnDisable() {
    MyAndroid::HideBannerView();
}

void TemporaryHomePanel::Btn_Play() {
    if (mPlayed) return;  // a second press before the screen is gone
    // Never cleared again, so one panel instance starts at most one level.
    mPlayed = true;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    if (App* app = App::Instance()) {
        const int level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
        app->LoadLevel(level);
    }
    GetNode().Destroy();
}

}  // namespace hex
