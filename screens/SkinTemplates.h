#pragma once

namespace hex {

// The skin screen "SkinPanel" and the skin award dialog "SkinAwardDialog" as templates under
// their asset keys.
namespace SkinTemplates {

inline constexpr const char* kSkinPanel = "Assets/Prefabs/SkinPanel.prefab";
inline constexpr const char* kSkinAwardDialog = "Assets/Prefabs/SkinAwardDialog.prefab";

void Register();  // (replacing earlier registrations of the keys)
void Unregister();

}  // namespace SkinTemplates
}  // namespace hex
