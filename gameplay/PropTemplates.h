#pragma once

namespace hex {

class Node;
class PropItem;

// The props' templates built in code: the hammer's and the mover's panels ("HammerUse",
// "MoverUse") and the prop dialog ("PropDialog"), and the prop buttons of the in-game display's
// bar. Laid out on the 720 x 1280 reference canvas.
namespace PropTemplates {
inline constexpr const char* kHammerUse = "Assets/Prefabs/HammerUse.prefab";
inline constexpr const char* kMoverUse = "Assets/Prefabs/MoverUse.prefab";
inline constexpr const char* kPropDialog = "Assets/Prefabs/PropDialog.prefab";
void Register();
void Unregister();
}  // namespace PropTemplates

}  // namespace hex
