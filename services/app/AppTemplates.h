#pragma once

namespace hex {

// The templates of the app shell, registered in code under their asset keys: the first scene
// (start-up screen), the persistent root with its services, the main scene (App, cameras, the
// two parents, the loading overlay) and the temporary home screen. The keys under
// "Assets/Scenes/" are the two scenes; the loader serves them like any template once the
// session registers that prefix.
namespace AppTemplates {

inline constexpr const char* kScenePrefix = "Assets/Scenes/";
inline constexpr const char* kFirstScene = "Assets/Scenes/Loading.scene";
inline constexpr const char* kMainScene = "Assets/Scenes/Main.scene";
inline constexpr const char* kDontDestroy = "Assets/Prefabs/DontDestroy.prefab";
// TEMPORARY: the stand-in home screen, until the real home screen registers this key.
inline constexpr const char* kHomePanel = "Assets/Prefabs/HomePanel.prefab";

inline constexpr int kToastSortingOrder = 4000;  // toasts over every screen

void Register();    // all four (replacing earlier registrations of the keys)
void Unregister();  // all four

}  // namespace AppTemplates
}  // namespace hex
