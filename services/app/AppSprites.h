#pragma once

namespace hex {

class AssetLoader;
class SpriteRes;

// The icons the sprite cache hands out (prop, target and offer badges), drawn as vector art and
// served by the loader under their asset keys. The skin previews come with the skins.
namespace AppSprites {

inline constexpr const char* kVideoIcon = "Assets/Textures/icon_video.png";
inline constexpr const char* kShareIcon = "Assets/Textures/icon_share.png";
inline constexpr const char* kHammerIcon = "Assets/Textures/icon_hammer.png";
inline constexpr const char* kMoverIcon = "Assets/Textures/icon_mover.png";
inline constexpr const char* kRefresherIcon = "Assets/Textures/icon_refresher.png";
inline constexpr const char* kBoardIcon = "Assets/Textures/icon_board.png";
inline constexpr const char* kFrozenIcon = "Assets/Textures/icon_frozen.png";
// The picture bubbles over some level stones of the home screen's map.
inline constexpr const char* kBubbleGift = "Assets/Textures/bubble_gift.png";
inline constexpr const char* kBubbleChest = "Assets/Textures/bubble_chest.png";
inline constexpr const char* kBubbleCoins = "Assets/Textures/bubble_coins.png";

void Register(AssetLoader& loader);      // each key loads as its sprite
void SetReferences(SpriteRes& sprites);  // the sprite cache's references to them

}  // namespace AppSprites
}  // namespace hex
