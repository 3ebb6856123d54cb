#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/LoadedAsset.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace hex {

class Sprite;

// The icon and skin-preview sprites: asset references (asset keys) set on the component when the
// persistent root is built, warmed in the loader at start-up, and turned into sprites on first
// request, then kept. A single component on the persistent root (static Instance), beside
// AssetRefMgrString. Main thread only.
class SpriteRes : public Component, public SingleInstance<SpriteRes> {
public:
    using SpriteCallback = std::function<void(std::shared_ptr<Sprite> sprite)>;

    std::string ar_spVideoIcon;                // rewarded-video badge
    std::string ar_spShareIcon;                // share badge
    std::vector<std::string> ar_spBgSkinArr;   // one preview per background skin
    std::vector<std::string> ar_spHexSkinArr;  // one preview per tile skin
    std::string ar_spHammerIcon, ar_spMoverIcon, ar_spRefresherIcon;  // prop icons
    std::string ar_spBoardIcon, ar_spFrozenIcon;                      // target icons

    // Asks the loader for every reference (hammer, mover, refresher, board, frozen, video,
    // share, the background previews, the tile previews), only to have them loaded.
    void InitSpriteRes();

    // The reference's sprite: at once when made before; otherwise once loaded, made from the
    // whole texture (a reference that already loads as a sprite is used as it is). Anything
    // else logs "===> get sprite error!" and does not call back.
    void GetSprite(const std::string& assetReference, SpriteCallback callback);

private:
    std::function<void(const LoadedAsset&)> _emptyAction = [](const LoadedAsset&) {};
    std::unordered_map<std::string, std::shared_ptr<Sprite>> mSpriteDict =
        std::unordered_map<std::string, std::shared_ptr<Sprite>>(20);
};

}  // namespace hex
