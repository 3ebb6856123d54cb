#pragma once

#include <string>

namespace hex {

// The configuration record of one skin, one per skin in the app's catalogues (background skins
// and tile skins, in display order). The player data reads `tabtype` and `index`; the skin
// screens read the rest. Kinds outside the enumerations are programming errors where read.
struct SkinItemConfig {
    enum class TabType : int { BackGround = 0, Hexagon = 1 };
    enum class UnlockType : int { Level = 0, Video = 1, Share = 2, Coin = 3 };

    int index = 0;  // slot in its tab: position in the unlock array, the stored applied index
    TabType tabtype = TabType::BackGround;
    UnlockType unlocktype = UnlockType::Level;
    // Level: the level that unlocks it; Coin: the price; Video: the number on the button.
    int count = 0;
    std::string ar_sprite;  // asset key of the preview image
};

}  // namespace hex
