#pragma once

#include <memory>

#include "engine/gfx/GfxTypes.h"

namespace hex {

class Mesh;
class Texture;

// The level's art made in code: small textures drawn pixel by pixel (soft shadows, icons, the
// background) and the few meshes the render layer's builders do not make. Made once and shared;
// never freed (textures may still sit on a device at exit).
namespace RuntimeArt {

// The circumradius of a cell plate: neighbours' centres are 0.866 apart, so their facing edges
// keep a gap of about 0.05 between them.
inline constexpr float kCellRadius = 0.47f;

// A cell plate, y up, top at y 0.05 and bottom at -0.05: a lit rim round a slightly recessed
// face, planar uvs over the top (the hexagon fills the square), the sides reading the top rows.
std::shared_ptr<Mesh> CellPlate();
// Its warm, lightly mottled stone (tinted by the cell's colour).
std::shared_ptr<Texture> CellTexture();

// Wooden boards: hexagonal slabs of planks, each layer a little smaller than the one below it
// and all well inside their cell (the base one's corners 0.44 from the centre).
inline constexpr int kMaxBoardLayers = 5;
inline constexpr float kBoardBaseRadius = 0.44f;
inline constexpr float kBoardThickness = 0.04f;
float BoardRadius(int layer);
// The slab of board `layer` (0 the bottom), centred on its origin; planar uvs on the top.
std::shared_ptr<Mesh> BoardSlab(int layer);
// Planks with grain, joints, nails and a dark border, in one of three wood tones.
std::shared_ptr<Texture> BoardTexture(int tone);
// One loose plank of the breaking-board effect (a box's faces each read all of it).
std::shared_ptr<Texture> PlankTexture();

// The ice round a frozen heap: a prism spanning y 0..1 whose sides and cap read an atlas of
// frosted, translucent ice, cracked more for every layer lost (`layersLeft` 3, 2, 1).
std::shared_ptr<Mesh> IceBlock();
std::shared_ptr<Texture> IceTexture(int layersLeft);

// The background's depth: a dark warm vignette over the view (clear in the middle, darkest in
// the corners), the frame mesh it is drawn on (a unit square in xy facing -z, open in the
// middle), a soft round mote of light, a unit quad in xy facing -z.
std::shared_ptr<Texture> Vignette();
std::shared_ptr<Mesh> VignetteFrame();
std::shared_ptr<Texture> Mote();
std::shared_ptr<Mesh> UnitQuad();

// The speech bubble of the video cell's first-sight hint, and its tail (pointing down, its top
// edge meeting the bubble's lower border), drawn apart so the bubble can move aside.
std::shared_ptr<Texture> HintBubble();
std::shared_ptr<Texture> HintTail();

// A round contact shadow: black, dense in the middle (the part a heap stands on) and just past
// its edge, then fading out softly towards the rim.
std::shared_ptr<Texture> ContactShadow();
// The video cell's badge: an orange disc in a white ring with a white play triangle.
std::shared_ptr<Texture> VideoIcon();
// The score cell's icon: a golden padlock.
std::shared_ptr<Texture> LockIcon();
// The board background of skin `index` (SkinArt::Background).
std::shared_ptr<Texture> Background(int index);
// A soft glow for the low-space warning: transparent in the middle, red towards the edges.
std::shared_ptr<Texture> DangerVignette();
// Paints the next of the level's textures not made yet (the obstacles' ice layers, board tones,
// planks and hint bubble, then the cells', shadows' and icons' art), so that the first level to
// show one does not stall on painting it: a loading screen calls this once a frame until it
// answers false (everything is made). Each call paints one texture, at most a few tens of ms.
bool BakeNext();
// How many of those textures are made.
int BakedCount();
int BakeTotal();

// A smooth sphere of `radius` about the origin.
std::shared_ptr<Mesh> Sphere(float radius, int slices = 14, int stacks = 9);
// A flat regular hexagon in the xz plane facing up (corner on +x), for a glow or a marker.
std::shared_ptr<Mesh> FlatHexagon(float radius);

}  // namespace RuntimeArt

}  // namespace hex
