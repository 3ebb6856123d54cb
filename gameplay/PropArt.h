#pragma once

// The props' look: their icons (the bomb of the hammer, the mover's swap, the refresher's
// circling arrows), the dialog's words for each prop, and the flags of the free button. Vector
// art in 100 x 100 boxes, in the palette of the other screens.

#include <memory>
#include <string>

#include "services/data/PropType.h"

namespace hex {

class Sprite;

namespace PropArt {

std::string BombIcon();       // the hammer prop: a round bomb with a lit fuse
std::string MoverIcon();      // two heaps and the arrows between them
std::string RefresherIcon();  // two arrows circling a tile
std::string Icon(PropType type);
std::string LockIcon();   // the padlock of a locked prop button
std::string PlusBadge();  // the green plus of a prop the player has none of
std::string Crosshair();  // the hammer panel's aim mark
std::string HandDrag();   // the mover panel's hint

// The dialog's title and description of each prop.
const char* Title(PropType type);
const char* Description(PropType type);

std::shared_ptr<Sprite> IconSprite(PropType type);
std::shared_ptr<Sprite> VideoFlagSprite();
std::shared_ptr<Sprite> ShareFlagSprite();

}  // namespace PropArt
}  // namespace hex
