#pragma once

namespace hex {

// The tutorials' templates under their asset keys: the four guided overlays ("TutorialPanel_1",
// "TutorialHammer", "TutorialMover", "TutorialRefresher"), the two demonstration popups
// ("TutorialBrick", "TutorialFrozen") and their small scenes ("brick_world", "frozen_world").
// Safe to call again (the templates are replaced).
namespace TutorialTemplates {
inline constexpr const char* kTutorialPanel_1 = "Assets/Prefabs/TutorialPanel_1.prefab";
inline constexpr const char* kTutorialHammer = "Assets/Prefabs/TutorialHammer.prefab";
inline constexpr const char* kTutorialMover = "Assets/Prefabs/TutorialMover.prefab";
inline constexpr const char* kTutorialRefresher = "Assets/Prefabs/TutorialRefresher.prefab";
inline constexpr const char* kTutorialBrick = "Assets/Prefabs/TutorialBrick.prefab";
inline constexpr const char* kTutorialFrozen = "Assets/Prefabs/TutorialFrozen.prefab";
inline constexpr const char* kBrickWorld = "Assets/Prefabs/brick_world.prefab";
inline constexpr const char* kFrozenWorld = "Assets/Prefabs/frozen_world.prefab";
void Register();
void Unregister();
}  // namespace TutorialTemplates

}  // namespace hex
