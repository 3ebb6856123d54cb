/*
 * Draws the app's icons and map bubbles from SVG text and ties them to asset keys. Register gives
 * the loader a function for each key that turns the drawing into a sprite when called;
 * SetReferences then puts the same icon keys into the sprite cache. Both use the constants from
 * the header, so a key changed there stays matched on both sides.
 */
#include "services/app/AppSprites.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VectorArt.h"
#include "services/res/PropIcons.h"
#include "services/res/SpriteRes.h"

namespace hex::AppSprites {

namespace {

constexpr glm::vec2 kIconSize{96.0f, 96.0f};

// Takes a function rather than finished text, so the SVG is built when the loader calls it, not at
// registration.
void Icon(AssetLoader& loader, const char* key, std::function<std::string()> svg) {
    loader.Register(key, [svg = std::move(svg)](const std::string&) {
        return LoadedAsset::Of(VectorArt::ToSprite(svg(), kIconSize));
    });
}

// A bubble picture: drawn wider than tall, as the map fits it into its 100 x 50 bubble.
void Bubble(AssetLoader& loader, const char* key, std::string svg, glm::vec2 size) {
    loader.Register(key, [svg = std::move(svg), size](const std::string&) {
        return LoadedAsset::Of(VectorArt::ToSprite(svg, size));
    });
}

// Later shapes paint over earlier ones, so the ribbon and bow come after the box and lid. The
// ribbon is centred: 54 plus half of 12 is 60, half the width.
constexpr const char* kGiftSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"80\" viewBox=\"0 0 120 80\">"
    "<rect x=\"30\" y=\"30\" width=\"60\" height=\"46\" rx=\"6\" fill=\"#ef5a6f\" "
    "stroke=\"#b8324a\" stroke-width=\"4\"/>"
    "<rect x=\"24\" y=\"20\" width=\"72\" height=\"16\" rx=\"5\" fill=\"#ff7d8f\" "
    "stroke=\"#b8324a\" stroke-width=\"4\"/>"
    "<rect x=\"54\" y=\"20\" width=\"12\" height=\"56\" fill=\"#ffd34d\"/>"
    "<path d=\"M60 20 C48 2 30 8 40 20 Z M60 20 C72 2 90 8 80 20 Z\" fill=\"#ffd34d\" "
    "stroke=\"#c98f16\" stroke-width=\"3\"/>"
    "</svg>";
// The yellow band, from y 32 to 40, is drawn after the body and lid to cover the seam where they
// meet.
constexpr const char* kChestSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"140\" height=\"80\" viewBox=\"0 0 140 80\">"
    "<rect x=\"26\" y=\"34\" width=\"88\" height=\"42\" rx=\"6\" fill=\"#b8743a\" "
    "stroke=\"#6e3f18\" stroke-width=\"4\"/>"
    "<path d=\"M26 36 Q70 -2 114 36 Z\" fill=\"#d38d4a\" stroke=\"#6e3f18\" stroke-width=\"4\"/>"
    "<rect x=\"26\" y=\"32\" width=\"88\" height=\"8\" fill=\"#ffcc33\"/>"
    "<rect x=\"62\" y=\"38\" width=\"16\" height=\"20\" rx=\"3\" fill=\"#ffcc33\" "
    "stroke=\"#a8740e\" stroke-width=\"2\"/>"
    "<circle cx=\"18\" cy=\"20\" r=\"5\" fill=\"#fff3a8\"/><circle cx=\"124\" cy=\"14\" r=\"4\" "
    "fill=\"#fff3a8\"/>"
    "</svg>";
// Each coin is a dark ellipse with a bright one 6 units higher, which leaves a rim showing. The
// top coin comes last so that it overlaps the other two.
constexpr const char* kCoinsSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"70\" viewBox=\"0 0 120 70\">"
    "<ellipse cx=\"38\" cy=\"52\" rx=\"26\" ry=\"12\" fill=\"#d68c14\"/><ellipse cx=\"38\" "
    "cy=\"46\" rx=\"26\" ry=\"12\" fill=\"#ffcc33\" stroke=\"#d68c14\" stroke-width=\"3\"/>"
    "<ellipse cx=\"80\" cy=\"52\" rx=\"26\" ry=\"12\" fill=\"#d68c14\"/><ellipse cx=\"80\" "
    "cy=\"46\" rx=\"26\" ry=\"12\" fill=\"#ffcc33\" stroke=\"#d68c14\" stroke-width=\"3\"/>"
    "<ellipse cx=\"60\" cy=\"32\" rx=\"26\" ry=\"12\" fill=\"#d68c14\"/><ellipse cx=\"60\" "
    "cy=\"26\" rx=\"26\" ry=\"12\" fill=\"#ffe066\" stroke=\"#d68c14\" stroke-width=\"3\"/>"
    "</svg>";

}  // namespace

void Register(AssetLoader& loader) {
    const Rgba8 white{255, 255, 255, 255};
    Icon(loader, kVideoIcon, [white] { return VectorArt::Video(white); });
    Icon(loader, kShareIcon, [white] { return VectorArt::Share(white); });
    // The hammer key shows the drawing from PropIcons::Bomb; key and picture differ in name.
    Icon(loader, kHammerIcon, [] { return PropIcons::Bomb(); });
    Icon(loader, kMoverIcon, [] { return PropIcons::Mover(); });
    Icon(loader, kRefresherIcon, [] { return PropIcons::Refresher(); });
    Icon(loader, kBoardIcon, [] {
        return VectorArt::RoundedRect(100.0f, 100.0f, 14.0f, Rgba8{176, 112, 56, 255},
                                      Rgba8{110, 66, 30, 255}, 8.0f);
    });
    Icon(loader, kFrozenIcon, [] {
        return VectorArt::Hexagon(Rgba8{170, 225, 255, 255}, Rgba8{90, 160, 220, 255}, 8.0f);
    });
    // Each size repeats the width and height in its SVG, so change both together. Fitted into 100
    // x 50 in proportion, 120 x 80 becomes 75 x 50 and 140 x 80 becomes 87.5 x 50.
    Bubble(loader, kBubbleGift, kGiftSvg, {120.0f, 80.0f});
    Bubble(loader, kBubbleChest, kChestSvg, {140.0f, 80.0f});
    Bubble(loader, kBubbleCoins, kCoinsSvg, {120.0f, 70.0f});
}

// Covers the seven icons only; the bubble keys get no reference here and are reached by key.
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
