#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"

namespace hex {

class Sprite;

// Vector icons and button shapes as SVG markup, for sprites that stay sharp at any output size
// (Sprite::FromSvg rasterises them at the size they are shown at). Every shape fills its view
// box; square icons use a 100 x 100 box. Colours are straight RGBA; alpha becomes opacity.
namespace VectorArt {

enum class Direction { Right, Down, Left, Up };

// A w x h box with corner radius r, filled, with an optional stroke inside the edge. As a
// nine-slice sprite its border is the radius (plus the stroke).
std::string RoundedRect(float w, float h, float r, Rgba8 fill, Rgba8 stroke = {0, 0, 0, 0},
                        float strokeWidth = 0.0f);
// The same box with a vertical gradient from `top` to `bottom` (glossy buttons).
std::string GradientRoundedRect(float w, float h, float r, Rgba8 top, Rgba8 bottom,
                                Rgba8 stroke = {0, 0, 0, 0}, float strokeWidth = 0.0f);
std::string Circle(Rgba8 fill, Rgba8 stroke = {0, 0, 0, 0}, float strokeWidth = 0.0f);
std::string Ring(Rgba8 color, float thickness);  // thickness in box units (of 100)
std::string Star(Rgba8 fill, int points = 5, float innerRatio = 0.48f, Rgba8 stroke = {0, 0, 0, 0},
                 float strokeWidth = 0.0f);
std::string Coin(Rgba8 face = {255, 204, 51, 255}, Rgba8 rim = {214, 140, 20, 255});
// A hexagon with flat top and bottom (pointyTop: corners up and down).
std::string Hexagon(Rgba8 fill, Rgba8 stroke = {0, 0, 0, 0}, float strokeWidth = 0.0f,
                    bool pointyTop = false);
std::string Arrow(Direction d, Rgba8 fill);  // a solid arrow
std::string Chevron(Direction d, Rgba8 color, float thickness = 12.0f);
std::string CloseCross(Rgba8 color, float thickness = 14.0f);  // an X
std::string PlayTriangle(Rgba8 fill);
std::string Pause(Rgba8 fill);
std::string Plus(Rgba8 fill, float thickness = 16.0f);
std::string Check(Rgba8 color, float thickness = 14.0f);
std::string Lock(Rgba8 body, Rgba8 shackle);
std::string Hammer(Rgba8 head = {150, 160, 175, 255}, Rgba8 handle = {176, 112, 56, 255});
std::string Gear(Rgba8 fill);                               // settings
std::string Refresh(Rgba8 color, float thickness = 12.0f);  // circling arrow
std::string Video(Rgba8 fill);                              // a film camera
std::string Share(Rgba8 fill);
std::string Hand(Rgba8 fill = {255, 255, 255, 255}, Rgba8 outline = {60, 60, 60, 255});
std::string Swap(Rgba8 fill);  // two opposed arrows (the mover)

// A sprite of vector art shown `size` units large (border in units, for nine-slicing).
std::shared_ptr<Sprite> ToSprite(std::string svg, glm::vec2 size, const glm::vec4& border = {});
// A nine-slice rounded box sprite: border = radius + stroke on every side.
std::shared_ptr<Sprite> RoundedRectSprite(float w, float h, float r, Rgba8 fill,
                                          Rgba8 stroke = {0, 0, 0, 0}, float strokeWidth = 0.0f);

}  // namespace VectorArt
}  // namespace hex
