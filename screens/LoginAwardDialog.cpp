/*
 * Offers the daily login coins and pays them from the callback of a share, not from the tap
 * itself. Both the dialog's own flag and the saved daily flag must be clear for a payment.
 */
#include "screens/LoginAwardDialog.h"

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/ShareTags.h"

namespace hex {

void LoginAwardDialog::Start() {
    if (Text* coin = m_lbCoin.Get()) coin->SetText(RewardUtil::Format("X{0}", kAwardCoin));
    if (Node* content = m_rtContent.Get()) UITool::PlayOpeningAni(*content);
}

void LoginAwardDialog::Btn_Share() {
    RewardUtil::ButtonSound();
    // The callback looks the dialog up again through this handle, so an answer after the dialog is
    // gone pays nothing.
    const Ref<LoginAwardDialog> self(this);
    MyPlatformUtils::Share(ShareTags::kLoginAward, [self] {
        LoginAwardDialog* dialog = self.Get();
        DataMgr* data = DataMgr::Instance;
        // One award a day, however many shares answer.
        if (dialog == nullptr || dialog->mClaimed || data == nullptr ||
            data->HasClaimedDailyLoginAward())
            return;
        // Both flags are set before the coins are paid, so a repeated answer stops at the check
        // above.
        dialog->mClaimed = true;
        data->SetClaimedDailyLoginAward(true);
        RewardUtil::PayCoins(kAwardCoin);
        dialog->GetNode().Destroy();
        RewardUtil::ToastLater(RewardUtil::Format(kAwardToast, kAwardCoin));
    });
}

void LoginAwardDialog::Btn_Close() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

}  // namespace hex
