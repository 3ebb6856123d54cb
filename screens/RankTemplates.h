#pragma once

namespace hex {

// The leaderboard screens as templates under their asset keys: the dialog with its four tabs
// and its rows, the award information and the award pop-up.
namespace RankTemplates {

inline constexpr const char* kRankDialog = "Assets/Prefabs/RankDialog.prefab";
inline constexpr const char* kRankAwardInfoDialog = "Assets/Prefabs/RankAwardInfoDialog.prefab";
inline constexpr const char* kRankAward = "Assets/Prefabs/rk_Award.prefab";

void Register();  // (replacing earlier registrations of the keys)
void Unregister();

}  // namespace RankTemplates
}  // namespace hex
