#pragma once

// The three props' icons as SVG markup in 100 x 100 boxes: the bomb of the hammer, the mover's
// two heaps with the arrows between them, the refresher's arrows circling a tile. Every place
// that shows a prop (its button, its dialog, the sprite cache's icons) draws these.

#include <string>

namespace hex::PropIcons {

std::string Bomb();       // the hammer prop: a round bomb with a lit fuse
std::string Mover();      // two heaps and the arrows between them
std::string Refresher();  // two arrows circling a tile

}  // namespace hex::PropIcons
