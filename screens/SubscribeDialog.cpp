/*
 * Runs two dialogs around one subscription flow: a touch inside the button's rectangle starts the
 * platform request, and the answer arrives later as an agree or refuse event. The event
 * connections last from OnEnable to OnDisable, while touch watching starts only after the opening
 * animation has finished. The look is derived from the subscribed state in the game data, so
 * agreeing writes the data first and redraws last. The second dialog keeps this flow and replaces
 * the look and the handling of a refusal.
 */
#include "screens/SubscribeDialog.h"

#include "engine/gfx/GfxDevice.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/utils/MyUtils.h"

namespace hex {

namespace {

// Without a data manager the player counts as not subscribed.
bool Subscribed() {
    return DataMgr::Instance != nullptr && DataMgr::GameData().HasSubscribed();
}

const UiMaterial* Gray() {
    App* app = App::Instance();
    return app != nullptr ? app->m_matUIGray : nullptr;
}

}  // namespace

void SubscribeDialog::Start() {
    MyPlatformUtils::EvReport1("open_subs");
    if (Node* content = m_rtContent.Get()) {
        Tween opening = UITool::PlayOpeningAni(*content);
        // The tween may complete after the dialog is gone, so the callback goes through a checked
        // Ref instead of this. mWatching records the registration, and OnDisable undoes it only if
        // it was made.
        const Ref<SubscribeDialog> self(this);
        opening.OnComplete([self] {
            if (SubscribeDialog* d = self.Get()) {
                MyPlatformUtils::RegistTouchEnd();
                d->mWatching = true;
            }
        });
    }
    FirstLook();
}

void SubscribeDialog::OnEnable() {
    EventMgr* events = EventMgr::Instance;
    if (events == nullptr) return;
    const Ref<SubscribeDialog> self(this);
    mTouch = ScopedConnection(events->SubcribeTouchEvent,
                              events->SubcribeTouchEvent.Add([self](int x, int y) {
                                  if (SubscribeDialog* d = self.Get()) d->OnTouch(x, y);
                              }));
    mAgree = ScopedConnection(events->SubcribeAgreeEvent, events->SubcribeAgreeEvent.Add([self] {
        if (SubscribeDialog* d = self.Get()) d->OnAgree();
    }));
    mRefuse = ScopedConnection(events->SubcribeDonotAgreeEvent,
                               events->SubcribeDonotAgreeEvent.Add([self] {
                                   if (SubscribeDialog* d = self.Get()) d->OnRefuse();
                               }));
}

void SubscribeDialog::OnDisable() {
    mTouch.Reset();
    mAgree.Reset();
    mRefuse.Reset();
    if (mWatching) MyPlatformUtils::UnRegistTouchEnd();
    mWatching = false;
}

// Passes three corners as screen fractions: top left, top right, bottom left. On a 1000 x 2000
// screen, bounds from (200, 1500) to (800, 1700) give (0.2, 0.25), (0.8, 0.25) and (0.2, 0.15).
// The size check comes before the divisions, which would otherwise divide by zero.
glm::vec4 SubscribeDialog::FakeButtonBox() const {
    Node* fake = m_rtFakeBtn.Get();
    if (fake == nullptr) return glm::vec4(0.0f);
    glm::vec2 min, max;
    RectTransform::Of(*fake).ScreenBounds(min, max);
    const glm::ivec2 screen = ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return glm::vec4(0.0f);
    const glm::vec2 s(screen);
    // Screen points have y down; the box is in fractions with y up.
    return MyUtils::GetScreenBox({min.x / s.x, 1.0f - min.y / s.y},
                                 {max.x / s.x, 1.0f - min.y / s.y},
                                 {min.x / s.x, 1.0f - max.y / s.y});
}

void SubscribeDialog::OnTouch(int x, int y) {
    if (!MyPlatformUtils::Contains(FakeButtonBox(), x, y)) return;
    RewardUtil::ButtonSound();
    if (Subscribed())
        RewardUtil::Toast("已订阅!");
    else
        MyPlatformUtils::Subcribe();
}

void SubscribeDialog::OnAgree() {
    // Once the game data says subscribed, a further agree event ends here and pays no coins. The
    // toast below spells out 100 as text, so it has to change together with kAwardCoin.
    if (Subscribed() || DataMgr::Instance == nullptr) return;
    DataMgr::GameData().SubscribeSuccess();
    RewardUtil::PayCoins(kAwardCoin);
    RewardUtil::Toast("恭喜获得 100 金币!");
    UpdateLook();
}

void SubscribeDialog::OnRefuse() {
    RewardUtil::Toast("订阅失败!");
    if (DataMgr::Instance != nullptr) DataMgr::GameData().SubscribeFail();
}

void SubscribeDialog::UpdateLook() {
    const bool done = Subscribed();
    if (Text* text = m_lbBtnText.Get()) text->SetText(done ? "已订阅" : "订阅");
    // Passing nullptr takes the gray material off again; Gray() also yields nullptr when there is
    // no App, and then the button keeps its normal look.
    if (Image* button = m_imgBtn.Get()) button->SetMaterial(done ? Gray() : nullptr);
    if (Node* claimed = m_ObjClaimed.Get()) claimed->SetActive(done);
    if (Image* coin = m_imgBigCoin.Get())
        coin->SetColor(done ? glm::vec4(0.5f, 0.5f, 0.5f, 1.0f) : glm::vec4(1.0f));
}

void SubscribeDialog::Btn_Close() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

void SubscribeRejectDialog::FirstLook() {
    const bool notch = DontDestroy::sPlayerInfo.isLiuHaiPing;
    // The flag picks exactly one side, so the two button nodes are never both switched on here.
    if (Node* right = m_ObjBtnRight.Get()) right->SetActive(notch);
    if (Node* left = m_ObjBtnLeft.Get()) left->SetActive(!notch);
}

void SubscribeRejectDialog::UpdateLook() {
    const bool done = Subscribed();
    if (Image* button = m_imgBtn.Get()) button->SetMaterial(done ? Gray() : nullptr);
    if (Text* text = m_lbTextInBtn.Get()) text->SetText(done ? "已订阅" : "订阅");
    if (Node* claimed = m_ObjClaimed.Get()) claimed->SetActive(done);
}

void SubscribeRejectDialog::OnRefuse() {
    RewardUtil::Toast("订阅失败!");
}

}  // namespace hex
