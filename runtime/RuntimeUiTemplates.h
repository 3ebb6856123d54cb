#pragma once

namespace hex {

// The level's interface templates: "Assets/Prefabs/DangerBreathe.prefab" (the low-space
// warning, a full-screen red glow) and "Assets/Prefabs/BossComing.prefab" (the boss banner).
// Called by RegisterRuntimeTemplates.
void RegisterRuntimeUiTemplates();

}  // namespace hex
