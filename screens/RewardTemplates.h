#pragma once

namespace hex {

// The reward dialogs as templates under their asset keys: free coins, the daily login award,
// invitations, the two subscription offers and the game circle.
namespace RewardTemplates {

void Register();  // (replacing earlier registrations of the keys)
void Unregister();

}  // namespace RewardTemplates
}  // namespace hex
