#pragma once

// The three props' icons as SVG markup in 100 x 100 boxes: the bomb of the hammer, the mover's
// two heaps with the arrows between them, the refresher's arrows circling a tile. Every place
// that shows a prop (its button, its dialog, the sprite cache's icons) draws these.

#include <string>

namespace hex::PropIcons {

std::string Bomb();       // the hammer prop: a round bomb with a lit fuse
std::string Mover();      // two heaps and the arrows between them
std::string Refresher();  // two arrows circling a tile

// The pieces the prop art is made of: markup wrapped in a 100 x 100 SVG box, and the definition
// of a top-to-bottom linear gradient named `id`.
std::string Box(const std::string& body);
std::string Defs(const char* id, const char* top, const char* bottom);

}  // namespace hex::PropIcons
