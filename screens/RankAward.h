#pragma once

#include <array>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/app/AppDialogViews.h"
#include "services/server/RankAwardVO.h"

namespace hex {

class Text;

// The award tiers of the boards: the ranks a tier covers and the coins a place in it earns on
// yesterday's and on last week's board. Also the rule table of the award information dialog.
struct RankAwardTier {
    int firstRank, lastRank;  // lastRank 0: every rank from firstRank on
    int dayCoins, weekCoins;
};
inline constexpr std::array<RankAwardTier, 7> kRankAwardTiers{{
    {1, 1, 100, 300},
    {2, 5, 95, 260},
    {6, 10, 90, 240},
    {11, 30, 80, 230},
    {31, 50, 70, 220},
    {51, 70, 60, 210},
    {71, 0, 50, 200},
}};
// The tier (0-based) of a rank; a rank outside every tier (0, negative) earns the last one.
int RankAwardTierIndex(int rank);

// The leaderboard award: coins for a placing on yesterday's and last week's board, shown by the
// pop-up at the home screen with the records the server says are waiting (either may be
// missing). The coins are credited when the dialog opens; the claim button only toasts and
// closes.
class RankAward : public Component, public IRankAwardView {
public:
    static constexpr const char* kDayText = "　　恭喜!您于{0},在【今日榜】排名中取得第{1}名.";
    static constexpr const char* kWeekText =
        "　　恭喜!您于{0}--{1}这一周,在【周榜】排名中取得第{2}名.";
    static constexpr const char* kClaimToast = "恭喜获得 +{0} 金币.";

    Ref<Text> m_lbDayRank, m_lbWeekRank, m_lbCoin;
    NodeHandle m_rtContent;  // scaled in when the dialog opens

    void InitRandAward(const std::optional<RankAwardVO>& dayVO,
                       const std::optional<RankAwardVO>& weekVO) override;
    void Btn_Claim();

    int AwardCoins() const { return mCoins; }

protected:
    void Start() override;

private:
    int mCoins = 0;
};

}  // namespace hex
