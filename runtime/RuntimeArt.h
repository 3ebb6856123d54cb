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

// A round contact shadow: black, dense in the middle (the part a heap stands on) and just past
// its edge, then fading out softly towards the rim.
std::shared_ptr<Texture> ContactShadow();
// The video cell's icon: a rounded white card with an orange play triangle.
std::shared_ptr<Texture> VideoIcon();
// The score cell's icon: a golden padlock.
std::shared_ptr<Texture> LockIcon();
// The board background of skin `index` (SkinArt::Background).
std::shared_ptr<Texture> Background(int index);
// A soft glow for the low-space warning: transparent in the middle, red towards the edges.
std::shared_ptr<Texture> DangerVignette();
// A smooth sphere of `radius` about the origin.
std::shared_ptr<Mesh> Sphere(float radius, int slices = 14, int stacks = 9);
// A flat regular hexagon in the xz plane facing up (corner on +x), for a glow or a marker.
std::shared_ptr<Mesh> FlatHexagon(float radius);

}  // namespace RuntimeArt

}  // namespace hex
