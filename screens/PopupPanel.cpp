/*
 * Pays the daily free coins for a video or a share. The stored daily count drives the whole panel:
 * Refresh draws the button and bar from it, Btn_ShowAd refuses further claims by it, and OnClaimed
 * picks the award and raises it. ChooseOffer decides which of the two ways the next tap uses.
 */
#include "screens/PopupPanel.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/components/MyComponentExt.h"
#include "services/data/DataMgr.h"
#include "services/data/TempLocalData.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/ShareTags.h"
#include "services/platform/VideoTags.h"
#include "services/res/SpriteRes.h"

namespace hex {

PQDC PopupPanel::sShowAdPQDC;

void PopupPanel::Start() {
    if (Node* content = m_dailyCoin_tr.Get()) UITool::PlayOpeningAni(*content);
    ChooseOffer();
}

// Without a root object the offer falls back to the video. The choice is copied before the daily
// index is updated, so that update affects later choices at the earliest.
void PopupPanel::ChooseOffer() {
    DontDestroy* root = DontDestroy::Instance();
    _videoOrShare = root == nullptr || root->VideoOrShare() ? 1 : 0;
    if (DataMgr::Instance != nullptr) DataMgr::Instance->UpdateDailyVideoOrShareIndex();
    if (SpriteRes* sprites = SpriteRes::Instance())
        App::SetSprite(m_imgFlag.Get(),
                       _videoOrShare == 1 ? sprites->ar_spVideoIcon : sprites->ar_spShareIcon);
}

void PopupPanel::Refresh() {
    const int count = TempLocalData::DailyClaimedFreeCoinCount();
    if (Image* button = m_dailyCoin_adbtn.Get()) {
        App* app = App::Instance();
        button->SetMaterial(count > 1 && app != nullptr ? app->m_matUIGray : nullptr);
    }
    // The double modulo keeps the index within 0 to 2 even for a negative count: -1 gives 2.
    // Counts 0, 1 and 2 fill 0, 0.43 and 1.
    if (Image* fill = m_dailyCoin_progress_fill.Get())
        fill->SetFillAmount(m_percentarr[((count % 3) + 3) % 3]);
}

void PopupPanel::Btn_ShowAd() {
    RewardUtil::ButtonSound();
    // The click guard is static, so all panels share it.
    if (sShowAdPQDC.PreventQuickTwiceClick()) return;
    if (TempLocalData::DailyClaimedFreeCoinCount() > 1) {
        RewardUtil::Toast(m_toastTips);
        return;
    }
    const Ref<PopupPanel> self(this);
    auto done = [self] {
        if (PopupPanel* panel = self.Get()) panel->OnClaimed();
    };
    if (_videoOrShare == 1) {
        SSParam param;
        param.type = VideoTags::kFreeDalayCoin;
        param.level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
        param.gameMode = 1;
        MyPlatformUtils::PlayVideo(param, done);
    } else {
        MyPlatformUtils::Share(ShareTags::kFreeCoin, done);
    }
}

void PopupPanel::OnClaimed() {
    // The count is read afresh, as it may have changed since the tap.
    const int count = TempLocalData::DailyClaimedFreeCoinCount();
    if (count >= kPlayadMaxcount) return;  // a late answer after the day's claims
    const int award = count == 0 ? 100 : 120;
    RewardUtil::PayCoins(award);
    RewardUtil::ToastLater(RewardUtil::Format(kAwardToast, award));
    // Stored before Refresh, which reads the count back to draw the bar and gray the button.
    TempLocalData::DailyClaimedFreeCoinCount(count + 1);
    Refresh();
    MyComponentExt::DelayRun(*this, 0.2, [this] { ChooseOffer(); });
}

void PopupPanel::Btn_Close() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

}  // namespace hex
