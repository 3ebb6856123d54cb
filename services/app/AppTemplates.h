#pragma once

namespace hex {

// The templates of the app shell, registered in code under their asset keys: the first scene
// (start-up screen), the persistent root with its services, the main scene (App, cameras, the
// two parents, the loading overlay). The keys under
// "Assets/Scenes/" are the two scenes; the loader serves them like any template once the
// session registers that prefix.
namespace AppTemplates {

inline constexpr const char* kScenePrefix = "Assets/Scenes/";
inline constexpr const char* kFirstScene = "Assets/Scenes/Loading.scene";
inline constexpr const char* kMainScene = "Assets/Scenes/Main.scene";
inline constexpr const char* kDontDestroy = "Assets/Prefabs/DontDestroy.prefab";

inline constexpr int kToastSortingOrder = 4000;  // toasts over every screen

void Register();    // all three (replacing earlier registrations of the keys)
void Unregister();  // all three

}  // namespace AppTemplates
}  // namespace hex
