#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/Tween.h"

namespace hex {

class Image;
class Slider;
class Text;

// The win screen ("WinLayer"): the level's coins, a multiplier earned by a rewarded video (or a
// share) taken from the zone under a needle that swings over a bar of seven zones, the progress
// toward the next skin unlocked by level, then the next level. Opened by App::LoadGameWinLayer
// on the panels; destroys itself when an award is paid (the next level's load takes the game
// world with it).
//
// Its first frame stores the next level and saves the player record, so leaving the app on
// this screen loses at most the coin award. Until then the panel stays at scale 0 and no button
// answers.
class WinLayer : public Component {
public:
    static constexpr int kBaseCoin = 20;  // coins per level before the multiplier
    static constexpr std::array<int, 7> kTimes{2, 3, 4, 5, 4, 3, 2};  // the zones, left to right
    static constexpr double kNeedleSeconds = 0.8;                     // one sweep of the track
    static constexpr double kToastDelaySeconds = 0.1;

    // Set up by the template.
    NodeHandle m_parent_tr;        // the panel that opens
    NodeHandle m_middle_skin_tr;   // the skin-progress row
    Ref<Image> m_middle_skin_img;  // the skin's preview
    Ref<Slider> m_middle_skin_slider;
    Ref<Text> m_middle_skin_ratio;      // "{0}/{1}"
    NodeHandle m_middle_random_tr;      // the multiplier bar (the needle's track)
    NodeHandle m_middle_random_pointo;  // the needle
    Ref<Text> m_btnAD_titletxt;         // "获得x{0}"
    Ref<Text> m_btnAD_lbtxt;            // "+{0}"
    Ref<Image> m_imgFlag;               // video or share badge of the multiplier button
    Ref<Text> m_lbLevel;                // "第{0}关", the level just won
    // Layout only: set in the template, not changed here.
    NodeHandle m_middle_tr, m_middle_layout, m_middle_award_tr, m_middle_award_icon;
    Ref<Text> m_middle_award_lbnum;

    // The zone under a needle at anchored x on a track of width `totalWidth` centred on 0:
    // seven equal zones, the left end in zone 0 and the right end capped to 6.
    static int ZoneOf(float x, float totalWidth);
    int CalculateTimes() const;  // kTimes of the needle's zone now

    void Btn_Finish();     // the plain award
    void Btn_Finish_Ad();  // stops the needle and offers the multiplied award

    int Times() const { return _times; }
    int NoniusProgress() const { return m_nonius_progress; }
    bool VideoOffer() const { return _videoOrShare; }
    bool NeedleRunning() const { return mNeedle.IsActive(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshSkinProgress(int level);
    void StartMoveAnim();
    Task checkNoniusPos();
    void OnVideoOrShareSuccess();
    void GiveAwardAndGotoNextLevel(int times);

    int _times = 1;
    float _totalWidth = 0.0f;
    int m_nonius_progress = 0;
    bool _videoOrShare = true;
    int mLevel = 1;         // the level just won
    bool mStarted = false;  // the first frame has stored the next level
    bool mAwarded = false;  // an award is paid once
    Tween mNeedle;
    TaskHandle mCheckTask;
};

}  // namespace hex
