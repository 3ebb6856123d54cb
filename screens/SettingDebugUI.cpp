/*
 * Drives a panel of test tools: jumping to a level, changing coins and props, tuning the path
 * search limit and adjusting the count of watched videos. Start sets up the texts and the slider,
 * then hides the panel from players MayOpen turns down. The buttons write straight into DataMgr or
 * the running level's search, then refresh a label or send a change event, and most end with a
 * toast. Missing services and widgets are skipped, so a button may do only part of its work.
 */
#include "screens/SettingDebugUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "board/HexAlgAsync.h"
#include "engine/assets/TextResources.h"
#include "engine/scene/Node.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/HexGame.h"
#include "level/HexLevelModel.h"
#include "runtime/HexLevel.h"
#include "screens/PauseDialog.h"
#include "screens/RewardUtil.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"

namespace hex {

namespace {

// The path limit of the running level's search (each board keeps its own); the panel opens from
// the pause dialog of a level, so there is one.
int* RunningPathLimit() {
    // The result points into the running level's model, so callers fetch it anew for each use
    // instead of keeping it. HasRules has to be asked before Rules is touched.
    HexGame* game = App::hexGame();
    HexLevel* level = game != nullptr ? game->mLevel.Get() : nullptr;
    if (level == nullptr || !level->Model().HasRules()) return nullptr;
    return &level->Model().Rules().search.mCurrentLimit;
}

}  // namespace

std::vector<std::string> SettingDebugUI::AdminOpenIds() {
    std::vector<std::string> ids;
    TextResources* texts = TextResources::Current();
    if (texts == nullptr) return ids;
    const std::optional<std::string> text = texts->Load(kAdminsResource);
    if (!text) return ids;
    // With exceptions off, broken JSON yields a discarded value that fails is_object, so the
    // result is an empty list. The contains test must precede the lookup, since operator[] on a
    // const object requires the key to exist.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object() || !doc.contains("adminOpenIds") || !doc["adminOpenIds"].is_array())
        return ids;
    for (const auto& id : doc["adminOpenIds"]) {
        if (id.is_string() && id.get_ref<const std::string&>().size() == kOpenIdLength)
            ids.push_back(id.get<std::string>());
    }
    return ids;
}

// Debug mode admits everyone. Otherwise the id needs the exact length and a place in the list, so
// a missing or unreadable list admits nobody.
bool SettingDebugUI::MayOpen(const std::string& openId, bool debugMode) {
    if (debugMode) return true;
    if (openId.size() != kOpenIdLength) return false;
    const std::vector<std::string> admins = AdminOpenIds();
    return std::find(admins.begin(), admins.end(), openId) != admins.end();
}

void SettingDebugUI::Start() {
    if (Text* level = m_lbLevel.Get()) level->SetText("1");
    if (Slider* slider = m_Slider.Get()) {
        slider->SetRange(1.0f, static_cast<float>(kVirtualLevel));
        // Set without notifying, so Slider_Change does not run; the label was given its matching
        // "1" above.
        slider->SetValueWithoutNotify(1.0f);
    }
    UpdateLimit();
    if (!MayOpen(DontDestroy::sPlayerInfo.GetOpenId(), DontDestroy::sDebug)) {
        GetNode().SetActive(false);
        return;
    }
    UpdateVideoInfo();
}

// With no level running, the default limit is shown instead.
void SettingDebugUI::UpdateLimit() {
    const int* current = RunningPathLimit();
    if (Text* limit = m_lbLimit.Get())
        limit->SetText("limit:" +
                       std::to_string(current != nullptr ? *current : HexAlgAsync::kDefaultLimit));
}

void SettingDebugUI::UpdateVideoInfo() {
    DataMgr* data = DataMgr::Instance;
    Text* info = m_lbVideoInfo.Get();
    if (data == nullptr || info == nullptr) return;
    const int level = data->GetLevel();
    const int videos = data->GetWatchedVideoAdCount();
    // Videos per hundred levels: 3 videos at level 40 give 7.5, printed as 07.50. Level 0 would
    // divide by zero and shows 0.
    const double ratio = level != 0 ? videos * 100.0 / level : 0.0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "关卡:%d,已看视频:%d. 比值:%05.2f%%", level, videos, ratio);
    info->SetText(buf);
}

void SettingDebugUI::Slider_Change(float value) {
    if (Text* level = m_lbLevel.Get()) {
        char buf[32];
        // %g drops needless zeros, so 12.0 reads "12"; 12.5 stays "12.5", although Btn_Jump rounds
        // it down to 12.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
        level->SetText(buf);
    }
}

void SettingDebugUI::Btn_Jump() {
    RewardUtil::ButtonSound();
    const float value = m_Slider.Get() != nullptr ? m_Slider->Value() : 1.0f;
    // Rounded down and held between 1 and kVirtualLevel; without a slider the jump goes to level
    // 1.
    int level = std::min(static_cast<int>(std::floor(value)), kVirtualLevel);
    if (level < 2) level = 1;
    if (PauseDialog* pause = GetNode().GetComponentInParent<PauseDialog>()) pause->Close();
    // The stored level is changed before loading, so the saved progress and the level being opened
    // agree.
    if (DataMgr* data = DataMgr::Instance) data->SetLevel(level);
    if (App* app = App::Instance()) app->LoadLevel(level);
}

void SettingDebugUI::Btn_AddCoin() {
    if (DataMgr* data = DataMgr::Instance) data->AddCoin(10000);
    // Sent after the balance has changed, so that listeners can read the new amount.
    if (EventMgr::Instance != nullptr) EventMgr::Instance->ExecuteCoinChangeEvent();
    RewardUtil::Toast("恭喜添加 10000 金币!");
}

void SettingDebugUI::Btn_ClearCoin() {
    RewardUtil::ButtonSound();
    // Clears by spending exactly the current balance.
    if (DataMgr* data = DataMgr::Instance) data->UseCoin(data->GetCoin());
    if (EventMgr::Instance != nullptr) EventMgr::Instance->ExecuteCoinChangeEvent();
    RewardUtil::Toast("清空 金币!");
}

// Shared by the three add buttons. The amount is fixed here while the callers' toasts spell out "+
// 5", so the two must change together. Without a running game the count still changes, but no
// event is sent.
void SettingDebugUI::AddProp(PropType type, const char* toast) {
    RewardUtil::ButtonSound();
    if (DataMgr* data = DataMgr::Instance) data->AddProp(type, 5);
    if (HexGame* game = App::hexGame()) game->ExecutePropChangedEvent();
    RewardUtil::Toast(toast);
}

// Removes exactly the count held, then announces it through the game as AddProp does.
void SettingDebugUI::ClearProp(PropType type, const char* toast) {
    RewardUtil::ButtonSound();
    if (DataMgr* data = DataMgr::Instance) data->MinusProp(type, data->GetPropCount(type));
    if (HexGame* game = App::hexGame()) game->ExecutePropChangedEvent();
    RewardUtil::Toast(toast);
}

void SettingDebugUI::Btn_AddHammer() {
    AddProp(PropType::Hammer, "恭喜添加 锤子 + 5");
}
void SettingDebugUI::Btn_AddMover() {
    AddProp(PropType::Mover, "恭喜添加 交换 + 5");
}
void SettingDebugUI::Btn_AddRefresher() {
    AddProp(PropType::Refresher, "恭喜添加 刷新 + 5");
}
void SettingDebugUI::Btn_ClearHammer() {
    ClearProp(PropType::Hammer, "清空炸弹道具.");
}
void SettingDebugUI::Btn_ClearMover() {
    ClearProp(PropType::Mover, "清空交换道具.");
}
void SettingDebugUI::Btn_ClearRefresher() {
    ClearProp(PropType::Refresher, "清空刷新道具.");
}

// Changes the running level's search only; with no level there is just the button sound.
void SettingDebugUI::Btn_LimitAdd() {
    RewardUtil::ButtonSound();
    int* limit = RunningPathLimit();
    if (limit == nullptr) return;
    *limit += 50;
    UpdateLimit();
    RewardUtil::Toast("====>限制更新!");
}

void SettingDebugUI::Btn_LimitMinus() {
    RewardUtil::ButtonSound();
    int* limit = RunningPathLimit();
    if (limit == nullptr) return;
    // Refusing at 50 or less keeps the limit above zero: 100 goes to 50 and stops there, 60 goes
    // to 10.
    if (*limit <= 50) {
        RewardUtil::Toast("====>限制已达到最低值!");
        return;
    }
    *limit -= 50;
    UpdateLimit();
    RewardUtil::Toast("====>限制更新!");
}

void SettingDebugUI::Btn_VideoAdd() {
    if (DataMgr* data = DataMgr::Instance) data->AddWatchVideoAdCount(1);
    UpdateVideoInfo();
    RewardUtil::Toast("增加视频次数成功!");
}

void SettingDebugUI::Btn_VideoMinus() {
    DataMgr* data = DataMgr::Instance;
    // At zero the button does nothing, not even a toast, so the count cannot be pushed below zero
    // here.
    if (data == nullptr || data->GetWatchedVideoAdCount() <= 0) return;
    data->AddWatchVideoAdCount(-1);
    UpdateVideoInfo();
    RewardUtil::Toast("减少视频次数成功!");
}

}  // namespace hex
