#pragma once

namespace hex {

// The screens around the game as templates under their asset keys: the home screen with its
// level map, the settings panel and the pause dialog.
namespace ScreenTemplates {

inline constexpr const char* kHomePanel = "Assets/Prefabs/HomePanel.prefab";
inline constexpr const char* kSettingPanel = "Assets/Prefabs/SettingPanel.prefab";
inline constexpr const char* kPauseDialog = "Assets/Prefabs/PauseDialog.prefab";
inline constexpr const char* kQuitDialog = "Assets/Prefabs/QuitDialog.prefab";

// Also the reward dialogs and the leaderboards, and the back key's action with no dialog open:
// pause in a level, the question before leaving on the home screen.
void Register();  // (replacing earlier registrations of the keys)
void Unregister();

}  // namespace ScreenTemplates
}  // namespace hex
