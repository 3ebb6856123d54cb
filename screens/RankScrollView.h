#pragma once

#include "screens/BaseVerticalScrollView.h"
#include "services/server/RankItemData.h"

namespace hex {

// The list of one leaderboard tab: rows of RankItemUI, 100 high, filled with their record and
// the player's rank on the shown board (so the player's own row stands out). The records come
// with RefreshBy.
class RankScrollView : public BaseVerticalScrollView<RankItemData> {
public:
    int myRank = -1;

protected:
    Node* CreateCell(const RankItemData& cellData, float offsetHeight) override;
};

// The three tabs' lists go by these names in the dialog's template.
using DailyScrollView = RankScrollView;
using WeeklyScrollView = RankScrollView;
using WorldScrollView = RankScrollView;

}  // namespace hex
