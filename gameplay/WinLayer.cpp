/*
 * Handles the screen after a won level: the first frame stores the next level, saves and uploads
 * the record and starts the multiplier needle. The needle's tween starts and stops the
 * end-of-frame task that keeps the multiplier button's labels current, so killing the tween ends
 * both. The two buttons lead to one award method, the plain one directly and the multiplied one
 * through the success callback of a video or a share. mStarted holds both buttons back until the
 * first frame's work is done, and mAwarded lets a single award through.
 */
#include "gameplay/WinLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenMgr.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnim.h"
#include "gameplay/LevelEndGame.h"
#include "services/app/App.h"
#include "services/app/DontDestroy.h"
#include "services/app/RankBoards.h"
#include "services/components/MyComponentExt.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SSParam.h"
#include "services/platform/SSReport.h"
#include "services/platform/ShareTags.h"
#include "services/platform/VideoTags.h"
#include "services/res/SpriteRes.h"
#include "services/server/MyHttp.h"
#include "services/sound/SoundMgr.h"

namespace hex {

namespace {

constexpr float kZonePercent = 14.285714f;  // 100 / 7

void PlayBtnSound() {
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
}

}  // namespace

// Shifts x from the centred range to 0..100 percent and divides by a zone's share. On a 700 wide
// track x = 0 gives 50 percent, 3.5 zones, so zone 3; x = 350 gives 7, which the clamp brings back
// to 6.
int WinLayer::ZoneOf(float x, float totalWidth) {
    // Written as a negation so that a NaN width also ends in zone 0, as does the 0 held before
    // StartMoveAnim has measured the track.
    if (!(totalWidth > 0.0f)) return 0;
    const float percent = (x + totalWidth / 2.0f) / totalWidth * 100.0f;
    const int zone = static_cast<int>(std::floor(percent / kZonePercent));
    return std::clamp(zone, 0, static_cast<int>(kTimes.size()) - 1);
}

// Without a needle x counts as 0. If StartMoveAnim found no needle or track, the width is still 0
// too, and the result is the first zone's 2.
int WinLayer::CalculateTimes() const {
    Node* needle = m_middle_random_pointo.Get();
    const float x = needle != nullptr ? RectTransform::Of(*needle).AnchoredPosition().x : 0.0f;
    return kTimes[static_cast<std::size_t>(ZoneOf(x, _totalWidth))];
}

// ---- The first frame ----

void WinLayer::Start() {
    // The offer of this screen, and the day's offer counter moves on.
    if (DontDestroy* root = DontDestroy::Instance()) _videoOrShare = root->VideoOrShare();
    DataMgr* data = DataMgr::Instance;
    if (data != nullptr) data->UpdateDailyVideoOrShareIndex();
    if (SpriteRes* sprites = SpriteRes::Instance())
        App::SetSprite(m_imgFlag.Get(),
                       _videoOrShare ? sprites->ar_spVideoIcon : sprites->ar_spShareIcon);

    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayWin();

    // The running game's level wins over the stored one. The stored level is a valid fallback only
    // here, before SetLevel below moves it on.
    const std::optional<LevelEndGame::Snapshot> game = LevelEndGame::Running();
    mLevel = game ? game->curLevel : (data != nullptr ? data->GetLevel() : 1);
    SSReport::PassLevel(mLevel);
    if (Text* label = m_lbLevel.Get()) label->SetText("第" + std::to_string(mLevel) + "关");

    RefreshSkinProgress(mLevel);

    // From here on the stored level is the next one, whatever the player does on this screen.
    if (data != nullptr) data->SetLevel(mLevel + 1);

    StartMoveAnim();
    if (Node* panel = m_parent_tr.Get()) UiAnim::PlayOpening(*panel);

    // Saved after SetLevel, so that the record already holds the next level: after a win on level
    // 12 it says 13.
    if (data != nullptr) data->Save();
    if (MyHttp* http = MyHttp::Instance()) {
        http->PassMainGame(mLevel);
        http->UploadGameData();
    }
    // The player's scores changed: every leaderboard asks the server again when next opened.
    RankBoards::ForceRefetchAll();
    MyPlatformUtils::UploadScore();

    if (MyPlatformUtils::NeedShowBannerAd(true)) MyPlatformUtils::ShowBannerAd();
    if (MyPlatformUtils::IsAndroid()) MyAndroid::OpenInterAdViewHidingBanner();
    // Set last, so that no button can pay an award and load a level before the next level is
    // stored.
    mStarted = true;
}

// The sweep loops without end, so it is killed with the screen.
void WinLayer::OnDestroy() {
    mNeedle.Kill();
}

// Shows the first skin in the configured order that is still locked. The row is hidden when every
// skin is unlocked, or when the app or the player data is absent. At level 12 with a skin that
// needs 20, the slider gets 0.6 and the text is "12/20".
void WinLayer::RefreshSkinProgress(int level) {
    Node* row = m_middle_skin_tr.Get();
    App* app = App::Instance();
    const SkinItemConfig* next = nullptr;
    if (app != nullptr && DataMgr::Instance != nullptr) {
        for (const SkinItemConfig& config : app->GetSkinTypeByLevel()) {
            if (!DataMgr::Instance->IsSkinUnlock(config)) {
                next = &config;
                break;
            }
        }
    }
    if (next == nullptr) {
        if (row != nullptr) row->SetActive(false);
        return;
    }
    if (row != nullptr) row->SetActive(true);
    // A count of 0 would divide by zero; it shows as a full bar instead.
    const float ratio = next->count > 0 ? static_cast<float>(level) / next->count : 1.0f;
    if (Slider* slider = m_middle_skin_slider.Get()) slider->SetValueWithoutNotify(ratio);
    if (Text* text = m_middle_skin_ratio.Get())
        text->SetText(std::to_string(level) + "/" + std::to_string(next->count));
    App::SetSprite(m_middle_skin_img.Get(), next->ar_sprite);
}

// ---- The needle ----

void WinLayer::StartMoveAnim() {
    Node* needle = m_middle_random_pointo.Get();
    Node* track = m_middle_random_tr.Get();
    if (needle == nullptr || track == nullptr) return;
    RectTransform& rect = RectTransform::Of(*needle);
    _totalWidth = RectTransform::Of(*track).Size().x;
    // The needle starts at the left end because the tween below is relative: its value is a
    // distance, not a target. On a 700 wide track it runs from -350 to 350 and back.
    rect.SetAnchoredPosition({-_totalWidth / 2.0f, rect.AnchoredPosition().y});

    Ref<WinLayer> self(this);
    mNeedle = UiAnim::AnchorPosX(rect, _totalWidth, kNeedleSeconds)
                  .SetRelative()
                  .SetEase(Ease::InOutQuad)
                  .SetLoops(-1, LoopType::Yoyo)
                  .SetId(TweenId::Of(needle->Handle()))
                  .OnPlay([self] {
                      // The guard keeps one check task at a time, however often the tween reports
                      // a start. The callbacks hold a Ref, so they do nothing once the screen is
                      // gone.
                      WinLayer* layer = self.Get();
                      if (layer != nullptr && !layer->mCheckTask)
                          layer->mCheckTask = layer->StartTask(layer->checkNoniusPos());
                  })
                  .OnKill([self] {
                      WinLayer* layer = self.Get();
                      if (layer == nullptr) return;
                      layer->StopTask(layer->mCheckTask);
                      // Cleared so that the guard in OnPlay would let a new task start.
                      layer->mCheckTask = {};
                  });
}

// Keeps the multiplier button in step with the zone under the needle, after the frame's tweens.
Task WinLayer::checkNoniusPos() {
    // The loop has no exit of its own; it ends when the tween's OnKill stops the task.
    while (true) {
        auto endOfFrame = EndOfFrame{};
        co_await endOfFrame;
        const int times = CalculateTimes();
        // The labels are rewritten only when the multiplier changes. m_nonius_progress begins at
        // 0, which is no zone's value, so the first pass writes them; under the middle zone they
        // read x5 and +100.
        if (times == m_nonius_progress) continue;
        m_nonius_progress = times;
        if (Text* title = m_btnAD_titletxt.Get()) title->SetText("获得x" + std::to_string(times));
        if (Text* amount = m_btnAD_lbtxt.Get())
            amount->SetText("+" + std::to_string(times * kBaseCoin));
    }
}

// ---- Buttons ----

void WinLayer::Btn_Finish() {
    // A plain award may still be taken while a video or share is pending; the late success then
    // finds mAwarded set.
    if (!mStarted || mAwarded) return;
    PlayBtnSound();
    _times = 1;
    GiveAwardAndGotoNextLevel(1);
    DontDestroy::sNeedShowInterstitialAd = MyPlatformUtils::NeedShowInterstitialAd(true);
    // A forced video that grants nothing.
    MyAndroid::RewardAdAction2([] {}, 1);
}

void WinLayer::Btn_Finish_Ad() {
    if (!mStarted || mAwarded) return;
    PlayBtnSound();
    // The needle stops where it is; its check ends with it.
    mNeedle.Kill();
    // Read now and kept in _times, because the video or share reports its success later.
    _times = CalculateTimes();
    Ref<WinLayer> self(this);
    auto onSuccess = [self] {
        if (WinLayer* layer = self.Get()) layer->OnVideoOrShareSuccess();
    };
    if (_videoOrShare) {
        // Start has already moved the stored level on, so one is taken off to report the level
        // just won: 13 stored means 12.
        const int level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() - 1 : mLevel;
        MyPlatformUtils::PlayVideo(SSParam{VideoTags::kGameFinish, level, 1}, onSuccess);
    } else {
        MyPlatformUtils::Share(ShareTags::kWin, onSuccess);
    }
}

// Does nothing if the plain award was paid in the meantime or if success is reported twice.
void WinLayer::OnVideoOrShareSuccess() {
    if (mAwarded) return;
    GiveAwardAndGotoNextLevel(_times);
}

void WinLayer::GiveAwardAndGotoNextLevel(int times) {
    // Set before anything else, so that a further press or a late callback cannot pay again.
    mAwarded = true;
    const int coins = times * kBaseCoin;
    if (DataMgr* data = DataMgr::Instance) {
        data->AddCoin(coins);
        data->Save();
    }
    // Sent after AddCoin, so that listeners that read the balance find the new one.
    if (EventMgr* events = EventMgr::Instance) events->ExecuteCoinChangeEvent();
    // On the persistent root, so that the toast outlives this screen.
    if (DontDestroy* root = DontDestroy::Instance()) {
        // The toast's callback captures only the coin count, because this screen's node is
        // destroyed below.
        MyComponentExt::DelayRun(*root, kToastDelaySeconds, [coins] {
            if (ToastUtils* toast = ToastUtils::Instance())
                toast->Tips("恭喜获得 " + std::to_string(coins) + " 金币.");
        });
    }
    // The running game is asked before LoadLevel replaces it; mLevel stands in when there is none.
    const std::optional<LevelEndGame::Snapshot> game = LevelEndGame::Running();
    const int next = (game ? game->curLevel : mLevel) + 1;
    if (App* app = App::Instance()) app->LoadLevel(next);
    GetNode().Destroy();
    MyPlatformUtils::HideBanner();
}

}  // namespace hex
