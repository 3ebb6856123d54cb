/*
 * Shows whether the daily coins are claimed, then, once the opening animation ends, has the
 * platform place its button over a placeholder node. The platform's callback pays the coins and
 * destroys the dialog; closing by button pays nothing. The claimed flag in DataMgr drives both the
 * look and the payment.
 */
#include "screens/YXQDialog.h"

#include "engine/gfx/GfxDevice.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyPlatformUtils.h"

namespace hex {

void YXQDialog::Start() {
    UpdateLook();
    Node* content = m_rtContent.Get();
    if (content == nullptr) return;
    // Both callbacks can run after the dialog is gone, so they hold a Ref and test Get() first.
    const Ref<YXQDialog> self(this);
    UITool::PlayOpeningAni(*content).OnComplete([self] {
        YXQDialog* d = self.Get();
        Node* fake = d != nullptr ? d->m_rtFakeBtn.Get() : nullptr;
        if (fake == nullptr) return;
        glm::vec2 min, max;
        RectTransform::Of(*fake).ScreenBounds(min, max);
        MyPlatformUtils::ShowYXQ(min.x, min.y, max.x - min.x, max.y - min.y, [self] {
            if (YXQDialog* dialog = self.Get()) dialog->OnVisited();
        });
    });
}

void YXQDialog::OnDisable() {
    MyPlatformUtils::HideYXQ();
}

void YXQDialog::UpdateLook() {
    const bool claimed =
        DataMgr::Instance != nullptr && DataMgr::Instance->IsDailyYQXAwardClaimed();
    if (Node* mark = m_ObjClaimed.Get()) mark->SetActive(claimed);
    if (Image* coin = m_imgBigCoin.Get())
        coin->SetColor(claimed ? glm::vec4(0.5f, 0.5f, 0.5f, 1.0f) : glm::vec4(1.0f));
}

void YXQDialog::OnVisited() {
    // The flag is set before paying, so a repeated callback finds it set and pays nothing.
    if (DataMgr* data = DataMgr::Instance; data != nullptr && !data->IsDailyYQXAwardClaimed()) {
        data->SetDailyYQXAwardClaimed(true);
        RewardUtil::PayCoins(kAwardCoin);
    }
    GetNode().Destroy();
}

void YXQDialog::Btn_Close() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

}  // namespace hex
