#pragma once

// The pictures of the leaderboard screens, drawn as vector art in the look of the game's other
// screens: medals for the first three places, the award boxes of the seven tiers, the row
// backgrounds, the default avatar, the tab headers, and the round frame avatars are cut to.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"

namespace hex {

class Sprite;

namespace RankArt {

std::string Medal(int place);      // 1 gold, 2 silver, 3 bronze; 100 x 100
std::string AwardBox(int tier);    // 1 (first place) .. 7; 100 x 100
std::string DefaultAvatar();       // 100 x 100
std::string Clock(Rgba8 fill);     // 100 x 100
std::string Question(Rgba8 fill);  // 100 x 100
std::string Friends(Rgba8 fill);   // 100 x 100
std::string NoSignal(Rgba8 fill);  // 100 x 100
std::string Spinner(Rgba8 fill);   // 100 x 100
// A row background: gold, silver, bronze for places 1 to 3, 0 for any other, -1 for the
// player's own row. Sliced, so that one picture fits every row width.
std::shared_ptr<Sprite> RowBackground(int place);
// A tab header, lit (the shown tab) or plain. Sliced.
std::shared_ptr<Sprite> TabBackground(bool on);

// A downloaded avatar as a round picture: the middle square of the image, scaled to 128 pixels,
// cut to a circle with a soft edge. nullptr for an empty image.
std::shared_ptr<Sprite> RoundAvatar(const Bitmap& image);

}  // namespace RankArt
}  // namespace hex
