/*
 * Offers one prop, either free for a video or a share, or for coins. InitPropDialog fixes the prop
 * that the price, texts and both purchase buttons refer to, so it has to run before a button is
 * used. Start picks the free channel once, which keeps the flag and the free button in agreement.
 * Both ways of getting the prop save the data before announcing the change; the free one also goes
 * straight on to using the prop.
 */
#include "gameplay/PropDialog.h"

#include "board/GameError.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/HexGame.h"
#include "gameplay/PropArt.h"
#include "gameplay/PropItem.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SSParam.h"
#include "services/platform/ShareTags.h"
#include "services/res/SpriteRes.h"
#include "services/sound/SoundMgr.h"

namespace hex {

void PropDialog::Start() {
    if (Node* content = m_rtContent.Get()) {
        // Starts from nothing and grows with a slight overshoot. The tween ignores the time scale,
        // so the dialog opens even when game time is stopped.
        content->SetLocalScale(glm::vec3(0.0f));
        Tweens::Scale(*content, 1.0f, kOpenSeconds)
            .SetEase(Ease::OutBack)
            .SetUnscaled()
            .SetLink(content->Handle());
    }
    // The channel of this opening, then today's counter moves on.
    DontDestroy* root = DontDestroy::Instance();
    // Read before the counter is advanced, so this opening uses the current turn and the next one
    // gets the following turn.
    _videoOrShare = root != nullptr ? root->VideoOrShare() : MyPlatformUtils::IsVideoOK();
    if (DataMgr::Instance != nullptr) DataMgr::Instance->UpdateDailyVideoOrShareIndex();
    if (Image* flag = m_imgFlag.Get()) {
        flag->SetSprite(_videoOrShare ? PropArt::VideoFlagSprite() : PropArt::ShareFlagSprite());
        // The sprite cache's badges, as the other offers show them, once they are at hand.
        if (SpriteRes* sprites = SpriteRes::Instance())
            App::SetSprite(flag, _videoOrShare ? sprites->ar_spVideoIcon : sprites->ar_spShareIcon);
    }
    // The bridge's interstitial view: the banner hides once it has loaded and shows again when
    // it closes.
    if (MyPlatformUtils::IsAndroid()) MyAndroid::OpenInterAdViewHidingBanner();
}

void PropDialog::InitPropDialog(PropType type) {
    // The type is checked before anything is stored or shown, so a bad value does not reach the
    // widgets.
    switch (type) {
        case PropType::Hammer:
        case PropType::Mover:
        case PropType::Refresher:
            break;
        default:
            PropItem::RaiseBadType("unknow propType:{0}", type);
    }
    mPropType = type;
    if (Text* price = m_lbPrice.Get()) price->SetText(std::to_string(PropItem::GetPropPrice(type)));
    if (Text* title = m_lbTitle.Get()) title->SetText(PropArt::Title(type));
    if (Text* desc = m_lbDesc.Get()) desc->SetText(PropArt::Description(type));
    if (Image* icon = m_imgPropIcon.Get()) icon->SetSprite(PropArt::IconSprite(type));
}

void PropDialog::Btn_Close() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    // Marks the dialog as dismissed for a video or share still under way; its success callback
    // then grants nothing.
    mClosed = true;
    GetNode().Destroy();
}

void PropDialog::Btn_Free() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    // Success can be reported long after the click. The reference covers a dialog that has gone,
    // and mClosed one that is closed but still reachable, so a second success cannot grant the
    // prop twice.
    const Ref<PropDialog> self(this);
    auto onSuccess = [self] {
        if (PropDialog* dialog = self.Get(); dialog != nullptr && !dialog->mClosed)
            dialog->OnFreeProp();
    };
    if (_videoOrShare) {
        SSParam param;
        param.type = PropItem::GetPropVideoTag(mPropType);
        param.level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
        param.gameMode = 1;
        MyPlatformUtils::PlayVideo(param, onSuccess);
    } else {
        MyPlatformUtils::Share(ShareTags::kFreeProp, onSuccess);
    }
}

void PropDialog::OnFreeProp() {
    HexGame* game = HexGame::Instance();
    if (game != nullptr) game->TrackUserWatchVideo();
    if (DataMgr::Instance != nullptr) {
        // Added and saved before the event and ReadyUseProp(), so both find the new prop in the
        // player's data.
        DataMgr::Instance->AddProp(mPropType, 1);
        DataMgr::Instance->Save();
    }
    mClosed = true;
    GetNode().Destroy();
    if (game == nullptr) return;
    game->ExecutePropChangedEvent();
    // mPropType is read after Destroy(), so the component has to stay alive until this method
    // ends.
    game->ReadyUseProp(mPropType);
}

void PropDialog::Btn_Coin() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    DataMgr* data = DataMgr::Instance;
    HexGame* game = HexGame::Instance();
    const int price = PropItem::GetPropPrice(mPropType);
    // Having exactly the price is enough: at a price of 100, 100 coins buy the prop and 99 bring
    // up the tip. A refusal leaves the dialog open, so the free button can still be used.
    if (data == nullptr || data->GetCoin() < price) {
        if (game != nullptr) game->Tips(kNoCoinTips);
        return;
    }
    // Payment and prop go into the same save, and the coin and prop events follow it, so displays
    // refresh from the final numbers. The bought prop is kept for later and not used at once.
    data->UseCoin(price);
    data->AddProp(mPropType, 1);
    data->Save();
    if (EventMgr* events = EventMgr::Instance) events->ExecuteCoinChangeEvent();
    if (game != nullptr) game->ExecutePropChangedEvent();
    mClosed = true;
    GetNode().Destroy();
}

}  // namespace hex
