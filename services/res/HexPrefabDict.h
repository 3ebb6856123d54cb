#pragma once

#include <map>
#include <memory>

#include "engine/scene/Template.h"

namespace hex {

// Tile templates by colour value (1 White .. 8 Black): the base tiles, or the tiles of one tile
// skin. An entry is null when its asset did not load as a template.
using HexPrefabDict = std::map<int, std::shared_ptr<const Template>>;

}  // namespace hex
