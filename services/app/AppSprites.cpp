#include "services/app/AppSprites.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VectorArt.h"
#include "services/res/SpriteRes.h"

namespace hex::AppSprites {

namespace {

constexpr glm::vec2 kIconSize{96.0f, 96.0f};

void Icon(AssetLoader& loader, const char* key, std::function<std::string()> svg) {
    loader.Register(key, [svg = std::move(svg)](const std::string&) {
        return LoadedAsset::Of(VectorArt::ToSprite(svg(), kIconSize));
    });
}

}  // namespace

void Register(AssetLoader& loader) {
    const Rgba8 white{255, 255, 255, 255};
    Icon(loader, kVideoIcon, [white] { return VectorArt::Video(white); });
    Icon(loader, kShareIcon, [white] { return VectorArt::Share(white); });
    Icon(loader, kHammerIcon, [] { return VectorArt::Hammer(); });
    Icon(loader, kMoverIcon, [white] { return VectorArt::Swap(white); });
    Icon(loader, kRefresherIcon, [white] { return VectorArt::Refresh(white); });
    Icon(loader, kBoardIcon, [] {
        return VectorArt::RoundedRect(100.0f, 100.0f, 14.0f, Rgba8{176, 112, 56, 255},
                                      Rgba8{110, 66, 30, 255}, 8.0f);
    });
    Icon(loader, kFrozenIcon, [] {
        return VectorArt::Hexagon(Rgba8{170, 225, 255, 255}, Rgba8{90, 160, 220, 255}, 8.0f);
    });
}

void SetReferences(SpriteRes& sprites) {
    sprites.ar_spVideoIcon = kVideoIcon;
    sprites.ar_spShareIcon = kShareIcon;
    sprites.ar_spHammerIcon = kHammerIcon;
    sprites.ar_spMoverIcon = kMoverIcon;
    sprites.ar_spRefresherIcon = kRefresherIcon;
    sprites.ar_spBoardIcon = kBoardIcon;
    sprites.ar_spFrozenIcon = kFrozenIcon;
}

}  // namespace hex::AppSprites
