/*
 * Turns leaderboard placings into coins and text. InitRandAward looks up a tier for each record
 * present, fills or hides that record's line, then credits and saves the total at once. The total
 * stays in mCoins for the toast of Btn_Claim, which adds no coins itself.
 */
#include "screens/RankAward.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/utils/MyTimeUtils.h"

namespace hex {

namespace {

// Replaces every occurrence of key, which must be three characters long, like {0}. The search
// resumes after the inserted value, so a value that contains the key cannot loop.
std::string Replace(std::string text, const char* key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, 3, value);
    return text;
}

}  // namespace

// Takes the first tier that covers the rank: 40 gives index 4 and 500 the open-ended index 6.
int RankAwardTierIndex(int rank) {
    for (std::size_t i = 0; i < kRankAwardTiers.size(); ++i) {
        const RankAwardTier& t = kRankAwardTiers[i];
        if (rank >= t.firstRank && (t.lastRank == 0 || rank <= t.lastRank))
            return static_cast<int>(i);
    }
    return static_cast<int>(kRankAwardTiers.size()) - 1;
}

void RankAward::Start() {
    if (Node* content = m_rtContent.Get()) UITool::PlayOpeningAni(*content);
}

// Day rank 3 and week rank 12 earn 95 + 230 = 325 coins. Call it once for a set of records, since
// each call credits its total again.
void RankAward::InitRandAward(const std::optional<RankAwardVO>& dayVO,
                              const std::optional<RankAwardVO>& weekVO) {
    // Step 1. Nothing yet.
    int coins = 0;
    // Step 2. The day's placing and its date.
    if (dayVO)
        coins +=
            kRankAwardTiers[static_cast<std::size_t>(RankAwardTierIndex(dayVO->rank))].dayCoins;
    if (Text* day = m_lbDayRank.Get()) {
        // The line is hidden when its record is missing, so its old text never shows.
        day->GetNode().SetActive(dayVO.has_value());
        if (dayVO) {
            day->SetText(Replace(Replace(kDayText, "{0}", MyTimeUtils::ToDateString(dayVO->timeMs)),
                                 "{1}", std::to_string(dayVO->rank)));
        }
    }
    // Step 3. The week's placing, the week given by its Monday and Sunday.
    if (weekVO)
        coins +=
            kRankAwardTiers[static_cast<std::size_t>(RankAwardTierIndex(weekVO->rank))].weekCoins;
    if (Text* week = m_lbWeekRank.Get()) {
        week->GetNode().SetActive(weekVO.has_value());
        if (weekVO) {
            // The record's time may fall anywhere in the week, so it is first taken back to the
            // week's start; six days more give the last day.
            const std::int64_t monday =
                MyTimeUtils::GetMs(MyTimeUtils::GetWeekBegin(weekVO->timeMs));
            std::string text = Replace(kWeekText, "{0}", MyTimeUtils::ToDateString(monday));
            text =
                Replace(text, "{1}", MyTimeUtils::ToDateString(monday + 6 * MyTimeUtils::kDayMs));
            week->SetText(Replace(text, "{2}", std::to_string(weekVO->rank)));
        }
    }
    // Step 4. The total, credited now whatever the player does next.
    mCoins = coins;
    if (Text* label = m_lbCoin.Get()) label->SetText("+" + std::to_string(coins));
    if (DataMgr::Instance != nullptr && coins > 0) {
        DataMgr::Instance->AddCoin(coins);
        // The server hands an award out once: it is kept even if the run ends before the next
        // save.
        DataMgr::Instance->Save();
    }
}

void RankAward::Btn_Claim() {
    RewardUtil::ButtonSound();
    RewardUtil::Toast(RewardUtil::Format(kClaimToast, mCoins));
    // Announces the coin change only now, though the balance already grew when the dialog was
    // filled.
    if (EventMgr::Instance != nullptr) EventMgr::Instance->ExecuteCoinChangeEvent();
    GetNode().Destroy();
}

}  // namespace hex
