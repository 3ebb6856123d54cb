#pragma once

namespace hex {

// The level-end screens, built in code under their asset keys: "Assets/Prefabs/WinLayer.prefab",
// "Assets/Prefabs/ReviveLayer.prefab" and "Assets/Prefabs/FailLayer.prefab" (the catalogue
// aliases "WinLayer", "ReviveLayer", "FailLayer"). Button nodes carry their handlers' names
// (Btn_Finish, Btn_Finish_Ad, Btn_Video, Btn_Replay, Btn_Close). Safe to call again (the
// templates are replaced).
namespace LevelEndTemplates {

inline constexpr const char* kWinLayer = "Assets/Prefabs/WinLayer.prefab";
inline constexpr const char* kReviveLayer = "Assets/Prefabs/ReviveLayer.prefab";
inline constexpr const char* kFailLayer = "Assets/Prefabs/FailLayer.prefab";

void Register();
void Unregister();

}  // namespace LevelEndTemplates
}  // namespace hex
