/*
 * Runs the home screen: one frame after the start it builds the level map from the stored level
 * and shows the banner on Android, and its button handlers pass on to App or the platform. The map
 * is a list of shared records, each carrying a callback that fills its row when the list asks for
 * it. Play destroys the panel's node, while the other buttons leave it in place.
 */
#include "screens/HomePanel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "screens/ScrollLevelTemplate.h"
#include "screens/ScrollListParam.h"
#include "screens/ScrollListUI.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/data/LevelItemConfig.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/sound/SoundMgr.h"

namespace hex {

// Static, so the press limits are shared by all panels and carry over when the home screen is
// destroyed and made again.
PQDC HomePanel::sSettingPQDC;
PQDC HomePanel::sSkinPQDC;
PQDC HomePanel::sRankPQDC;
PQDC HomePanel::sYXQPQDC;
PQDC HomePanel::sSubcribePQDC;
PQDC HomePanel::sInvitePQDC;

namespace {

void ButtonSound() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
}

}  // namespace

void HomePanel::Start() {
    StartTask(FirstFrame());
}

void HomePanel::OnDisable() {
    MyAndroid::HideBannerView();
}

Task HomePanel::FirstFrame() {
    // Done before the wait, so the button's state is settled before the map is built; without a
    // DataMgr the button stays shown.
    if (Node* subscribe = m_ObjBtnSubscribe.Get()) {
        const bool subscribed = DataMgr::Instance != nullptr && DataMgr::GameData().HasSubscribed();
        subscribe->SetActive(!subscribed);
    }
    co_await NextFrame{};
    if (App* app = App::Instance()) InitLevelList(app->m_levelcfg);
    if (MyPlatformUtils::IsAndroid()) MyAndroid::ShowBannerView();
}

void HomePanel::InitLevelList(const LevelItemConfig& levelCfg) {
    ScrollListUI* list = m_scrollListUI.Get();
    if (list == nullptr) return;
    const int stored = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
    // Starts one level before the stored one but never below 1: stored 5 gives levels 4 to 54 (51
    // records), stored 1 gives 1 to 50.
    const int first = std::max(stored - 1, 1);
    ScrollListUI::Records records;
    for (int level = first, i = 0; level <= stored + 49; ++level, ++i) {
        auto record = std::make_shared<ScrollListParam::LevelItemConfig>();
        record->index = i;
        record->rankIndex = level;
        record->rankIndexStr = std::to_string(level);
        int k = -1;
        // k receives the index of the bubble's sprite and is read only when IsBubble returns true.
        if (levelCfg.IsBubble(level, k)) {
            record->isbubble = true;
            record->sprite_assetReference = levelCfg.ar_sprites.at(static_cast<std::size_t>(k));
        }
        // Boss or Lock is only the starting choice; the tests below replace it for levels up to
        // the stored one, so a boss level keeps its Boss look only while it is still ahead.
        record->chooseidx =
            LevelItemConfig::IsBosslevel(level) ? LevelItemConfig::Boss : LevelItemConfig::Lock;
        if (level < stored)
            record->chooseidx = LevelItemConfig::Prev;
        else if (level == stored)
            record->chooseidx = LevelItemConfig::Current;
        record->pointidx = level <= stored ? 1 : 0;
        // The callback is stored inside the record, so it captures a plain pointer: a shared_ptr
        // would make the record own itself and never be freed. The pointer is valid as long as the
        // record lives, so the callback must not be copied out and kept longer.
        const ScrollListParam::LevelItemConfig* data = record.get();
        record->onUpdate = [data](Node& row) {
            const ScrollListParam* param = row.GetComponent<ScrollListParam>();
            if (param == nullptr) return;
            if (ScrollLevelTemplate* tmpl = param->GetTemplate<ScrollLevelTemplate>())
                tmpl->Init(*data);
        };
        records.push_back(std::move(record));
    }
    list->InitList(std::move(records), stored > 2 ? 3 : 2, /*reverse=*/true, /*floatflow=*/false);
}

// Falls back to level 1 without a DataMgr, as InitLevelList does, so the level started matches the
// one the map marks as current. The flag is per panel and is never reset, because the node is
// destroyed at the end.
void HomePanel::Btn_Play() {
    if (mPlayed) return;  // a second press before the screen is gone
    mPlayed = true;
    ButtonSound();
    if (App* app = App::Instance()) {
        const int level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
        app->LoadLevel(level);
    }
    GetNode().Destroy();
}

void HomePanel::Btn_Skin() {
    // The limit is checked before the sound, so a rejected press stays silent.
    if (sSkinPQDC.PreventQuickTwiceClick()) return;
    ButtonSound();
    if (App* app = App::Instance()) app->LoadSkinLayer(app->mRTDialogParent.Get());
}

void HomePanel::Btn_Setting() {
    if (sSettingPQDC.PreventQuickTwiceClick()) return;
    ButtonSound();
    if (App* app = App::Instance()) app->LoadSettingLayer();
}

void HomePanel::Btn_KeFu() {
    ButtonSound();
    MyPlatformUtils::ContactService();
}

void HomePanel::Btn_Rank() {
    ButtonSound();
    if (sRankPQDC.PreventQuickTwiceClick()) return;
    if (App* app = App::Instance()) app->LoadRankDialog(0);
}

void HomePanel::Btn_YXQDialog() {
    if (sYXQPQDC.PreventQuickTwiceClick()) return;
    if (App* app = App::Instance()) app->LoadYXQDialog();
}

void HomePanel::Btn_SubscribeDialog() {
    if (sSubcribePQDC.PreventQuickTwiceClick()) return;
    if (App* app = App::Instance()) app->LoadSubscribeDialog();
}

void HomePanel::Btn_InviteDialog() {
    if (sInvitePQDC.PreventQuickTwiceClick()) return;
    if (App* app = App::Instance()) app->LoadInviteDialog();
}

void HomePanel::Btn_TestInEditor() {
    MyLog::Info("===> Btn_TestInEditor");
}

}  // namespace hex
