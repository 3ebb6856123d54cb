#pragma once

#include <string>

namespace hex {

class AssetLoader;

// Registers the level's templates, built in code, under their asset keys (RuntimeAssets in
// LevelPrefabs.h): the cell plate, the heap, the eight base tiles and the visuals of tile skin 0
// ("Assets/Prefabs/Hex/base_<colour>.prefab", "Assets/Prefabs/Hex/hex_<colour>_0.prefab"), the
// video flag, the score lock, the wooden boards and their crack, the ice and its crack, the bomb
// and its explosion, the background, the low-space warning, the boss banner, the colour trail
// and the two display bursts. Also names the "Selectable" layer. Safe to call again (the
// templates are replaced).
void RegisterRuntimeTemplates();

// Lets `loader` load the keys above: every registered runtime template (as a Template) and the
// background materials "Assets/Materials/bg_{0}.mat" (as a Material).
void RegisterRuntimeAssets(AssetLoader& loader);

// "Assets/Prefabs/Hex/base_<colour>.prefab" and "Assets/Prefabs/Hex/hex_<colour>_<skin>.prefab"
// of a tile colour 1..8 (a colour outside is a GameError).
std::string BaseHexPrefabKey(int value);
std::string HexPrefabKey(int value, int skin);
std::string BgMaterialKey(int index);

}  // namespace hex
