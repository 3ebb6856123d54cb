#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/data/SkinItemConfig.h"

namespace hex {

// The skin catalogue "cfgs/skins": every background and tile skin with its unlock kind, its
// count (level, price or the number on the video button) and its preview, in display order.
//
//   {"background": [{"index": 0, "unlocktype": 0, "count": 1, "sprite": "..."}, ...],
//    "hexagon":    [...]}
//
// Read strictly: the whole file is refused (one line in `error`, both lists left empty) when
// any entry is malformed, so a damaged catalogue never shows half a skin screen or offers a
// skin the player record cannot hold. Each list must hold exactly the skins the player record
// keeps (GameData::kBgSkinCount, kHexSkinCount), entry i with index i; a video skin's index must
// have a report tag (backgrounds 3..6, tiles 3..8); a level skin unlocks at 1..kMaxLevel; a coin
// skin costs 1 or more.
struct SkinCatalogue {
    static constexpr const char* kResource = "cfgs/skins";
    static constexpr int kMaxLevel = 180;

    std::vector<SkinItemConfig> background;
    std::vector<SkinItemConfig> hexagon;

    static bool Parse(std::string_view text, SkinCatalogue& out, std::string& error);
    // Whether a video unlock of this tab and index has a report tag.
    static bool HasVideoTag(SkinItemConfig::TabType tab, int index);
};

}  // namespace hex
