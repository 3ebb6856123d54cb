#pragma once

#include <string>

namespace hex {

class AssetLoader;

// Makes the template registry loadable by asset key: every key under `prefix` loads as the
// template registered under it (a Template asset, copied from the registry), and fails to load
// when no template has that key. The app registers it once on its loader at start-up.
void RegisterTemplateAssets(AssetLoader& loader, std::string prefix = "Assets/Prefabs/");

}  // namespace hex
