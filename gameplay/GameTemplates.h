#pragma once

namespace hex {

// The game's own templates under their asset keys (the catalogue aliases "Game", "infoLayer",
// "OpeningPanel") and the props' templates (PropTemplates). Safe to call again (the templates are
// replaced).
namespace GameTemplates {
inline constexpr const char* kGame = "Assets/Prefabs/Game.prefab";
inline constexpr const char* kInfoLayer = "Assets/Prefabs/infoLayer.prefab";
inline constexpr const char* kOpeningPanel = "Assets/Prefabs/OpeningPanel.prefab";
void Register();
void Unregister();
}  // namespace GameTemplates

}  // namespace hex
