/*
 * Runs the screen that offers a revive, a replay or giving up once a level is stuck. Start settles
 * whether the revive costs a video or a share and fills in the targets still missing from a
 * snapshot of the running level. The three buttons check mClosed first, and Close sets it, so a
 * screen leads to one outcome only. The revive is the one choice that waits: the screen stays open
 * until the video or share reports success, and the player can still replay or give up meanwhile.
 */
#include "gameplay/ReviveLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/scene/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenMgr.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnim.h"
#include "gameplay/LevelEndGame.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SSParam.h"
#include "services/platform/ShareTags.h"
#include "services/platform/VideoTags.h"
#include "services/res/SpriteRes.h"
#include "services/sound/SoundMgr.h"

namespace hex {

namespace {

void PlayBtnSound() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
}

// A target row shows only while the target is not met; its label (hidden rows' too) carries the
// target less the progress.
void ShowRow(NodeHandle row, Ref<Text> label, int target, int done) {
    // With a target of 100 and 70 done the row shows 30; at 100 or more done it is hidden, so a
    // zero or negative remainder is not seen.
    if (Node* node = row.Get()) node->SetActive(done < target);
    if (Text* text = label.Get()) text->SetText(std::to_string(target - done));
}

// The engine's approximate equality of two floats.
bool Approximately(float a, float b) {
    // The tolerance grows with the larger value but has a floor of about 9.5e-7. Without the floor
    // two zeros would not count as equal, since the comparison is strict.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::epsilon() * 8.0f);
}

}  // namespace

void ReviveLayer::Start() {
    // The channel is read once and kept, so the icon and Btn_Video agree for as long as the screen
    // is open. It is read before the daily index is updated, as the update could change the
    // answer.
    if (DontDestroy* root = DontDestroy::Instance()) _videoOrShare = root->VideoOrShare();
    if (DataMgr* data = DataMgr::Instance) data->UpdateDailyVideoOrShareIndex();
    if (SpriteRes* sprites = SpriteRes::Instance())
        App::SetSprite(m_imgFlag.Get(),
                       _videoOrShare ? sprites->ar_spVideoIcon : sprites->ar_spShareIcon);

    m_CanvasGroup = GetNode().GetComponent<CanvasGroup>();

    // Without a running level the rows keep what the template gave them.
    if (const std::optional<LevelEndGame::Snapshot> game = LevelEndGame::Running()) {
        ShowRow(m_ObjNormal, m_lbScore, game->target.score, game->curFinishedScore);
        ShowRow(m_ObjFrozen, m_lbFrozen, game->target.frozen, game->curFinishedFrozen);
        ShowRow(m_ObjBoard, m_lbBoard, game->target.board, game->curFinishedBrick);
    }

    if (Node* panel = m_bg_parent.Get()) UiAnim::PlayOpening(*panel);

    if (MyPlatformUtils::NeedShowBannerAd(false)) MyPlatformUtils::ShowBannerAd();
    if (MyPlatformUtils::IsAndroid()) MyAndroid::OpenInterAdViewHidingBanner();
}

void ReviveLayer::Btn_Video() {
    if (mClosed) return;
    PlayBtnSound();
    // The answer may come after this screen has been destroyed, so the callback holds a Ref and
    // does nothing once it no longer resolves.
    Ref<ReviveLayer> self(this);
    auto onSuccess = [self] {
        if (ReviveLayer* layer = self.Get()) layer->OnVideoOrShareSuccess();
    };
    if (_videoOrShare) {
        const int level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
        MyPlatformUtils::PlayVideo(SSParam{VideoTags::kRevive, level, 1}, onSuccess);
    } else {
        MyPlatformUtils::Share(ShareTags::kRevive, onSuccess);
    }
}

void ReviveLayer::OnVideoOrShareSuccess() {
    // A success that arrives after a replay, a give-up or an earlier success must not start
    // another revive.
    if (mClosed) return;
    Close();
    LevelEndGame::StartRevive();
    if (DontDestroy::sDifficuleInfo) DontDestroy::sDifficuleInfo->TrackUserWatchVideo();
}

void ReviveLayer::Btn_Replay() {
    if (mClosed) return;
    PlayBtnSound();
    Close();
    // The level number is taken before LoadLevel replaces the running level. It falls back to the
    // saved level, and to 1 without a DataMgr.
    const std::optional<LevelEndGame::Snapshot> game = LevelEndGame::Running();
    const int level =
        game ? game->curLevel : (DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1);
    if (App* app = App::Instance()) app->LoadLevel(level, /*resetGame=*/true);
    if (DontDestroy::sDifficuleInfo) DontDestroy::sDifficuleInfo->TrackUserRetry();
    DontDestroy::sNeedShowInterstitialAd = MyPlatformUtils::NeedShowInterstitialAd(false);
    // A forced video that grants nothing.
    MyAndroid::RewardAdAction2([] {}, 1);
}

void ReviveLayer::Btn_Close() {
    if (mClosed) return;
    PlayBtnSound();
    Close();
    if (App* app = App::Instance()) app->LoadGameFailLayer();
}

void ReviveLayer::Close() {
    // Set before the node is destroyed, so that a press or callback which still reaches this
    // object returns at once.
    mClosed = true;
    GetNode().Destroy();
    MyPlatformUtils::HideBanner();
}

void ReviveLayer::AnimAlphaTo(float endAlpha) {
    CanvasGroup* group = m_CanvasGroup.Get();
    if (group == nullptr) return;
    // The group itself identifies the fade, which is how the next call finds and stops this one.
    const TweenId id = TweenId::Of(group);
    // The old fade is stopped even when the alpha already matches; otherwise a fade just passing
    // through endAlpha would carry on to its own end.
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->KillById(id);
    if (Approximately(group->Alpha(), endAlpha)) return;
    UiAnim::Fade(*group, endAlpha, kFadeSeconds).SetEase(Ease::Linear).SetId(id);
}

}  // namespace hex
