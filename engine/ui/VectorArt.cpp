/*
 * Builds small SVG documents as strings for interface shapes and icons, and turns them into
 * sprites through Sprite::FromSvg. The icons are drawn in a 100 by 100 box with y pointing down,
 * while the rounded rectangles take their own size. Helpers return attribute text with a leading
 * space, so shapes are put together by plain concatenation. Later elements paint over earlier
 * ones, which the layered icons rely on.
 */
#include "engine/ui/VectorArt.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>

#include "engine/ui/Sprite.h"

namespace hex::VectorArt {
namespace {

std::string Num(float v) {
    char buf[32];
    // Two decimals are kept: 0.126 becomes 0.13 and 45 becomes 45.00.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// fill="#rrggbb" fill-opacity="a" (or the same for stroke).
std::string Paint(const char* what, Rgba8 c) {
    // Zero alpha is written as none, and full alpha leaves the opacity out. The colour {255, 128,
    // 0, 128} gives #ff8000 with opacity 128 / 255, written 0.50.
    if (c.a == 0) return std::string(" ") + what + "=\"none\"";
    char buf[96];
    std::snprintf(buf, sizeof buf, " %s=\"#%02x%02x%02x\"", what, c.r, c.g, c.b);
    std::string s = buf;
    if (c.a != 255) s += std::string(" ") + what + "-opacity=\"" + Num(c.a / 255.0f) + "\"";
    return s;
}

std::string Open(float w, float h) {
    // The viewBox equals the size, so one drawing unit is one unit of width. The element is left
    // open: the caller appends the closing tag.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
           "\" viewBox=\"0 0 " + Num(w) + " " + Num(h) + "\">";
}

std::string Square(const std::string& body) {
    return Open(100, 100) + body + "</svg>";
}

// The shapes are drawn pointing right. With y down, a positive SVG rotation turns clockwise, so
// Down is 90 and Up is 270.
float Degrees(Direction d) {
    switch (d) {
        case Direction::Right:
            return 0.0f;
        case Direction::Down:
            return 90.0f;
        case Direction::Left:
            return 180.0f;
        case Direction::Up:
            return 270.0f;
    }
    return 0.0f;
}

std::string Rotated(Direction d, const std::string& body) {
    // Turns about (50, 50), the centre of the box that Square opens.
    return "<g transform=\"rotate(" + Num(Degrees(d)) + " 50 50)\">" + body + "</g>";
}

std::string StrokeOf(Rgba8 stroke, float width) {
    // No attribute at all means no stroke in SVG, so a shape with fill none then draws nothing.
    if (stroke.a == 0 || width <= 0.0f) return "";
    return Paint("stroke", stroke) + " stroke-width=\"" + Num(width) + "\"";
}

// Reads 2 * n floats as x, y pairs. SVG closes a polygon itself, so the first point is not
// repeated.
std::string Polygon(const float* xy, int n) {
    std::string s = " points=\"";
    for (int i = 0; i < n; ++i) {
        s += Num(xy[2 * i]) + "," + Num(xy[2 * i + 1]);
        if (i + 1 < n) s += " ";
    }
    return s + "\"";
}

}  // namespace

std::string RoundedRect(float w, float h, float r, Rgba8 fill, Rgba8 stroke, float sw) {
    // A stroke is centred on the outline, so half of it would fall outside the box. With w = 100
    // and sw = 4 the rectangle runs from 2 to 98 and the stroke reaches exactly 0 and 100.
    const float in = stroke.a && sw > 0.0f ? sw * 0.5f : 0.0f;
    return Open(w, h) + "<rect x=\"" + Num(in) + "\" y=\"" + Num(in) + "\" width=\"" +
           Num(w - 2 * in) + "\" height=\"" + Num(h - 2 * in) + "\" rx=\"" + Num(r) + "\" ry=\"" +
           Num(r) + "\"" + Paint("fill", fill) + StrokeOf(stroke, sw) + "/></svg>";
}

std::string GradientRoundedRect(float w, float h, float r, Rgba8 top, Rgba8 bottom, Rgba8 stroke,
                                float sw) {
    const float in = stroke.a && sw > 0.0f ? sw * 0.5f : 0.0f;
    char stops[256];
    // Stops are written as six hex digits, so the alpha of `top` and `bottom` is not used. A
    // doubled percent sign prints one.
    std::snprintf(stops, sizeof stops,
                  // Percentages: bare numbers would be read as user units by some rasterisers.
                  "<defs><linearGradient id=\"g\" x1=\"0%%\" y1=\"0%%\" x2=\"0%%\" y2=\"100%%\">"
                  "<stop offset=\"0%%\" stop-color=\"#%02x%02x%02x\"/>"
                  "<stop offset=\"100%%\" stop-color=\"#%02x%02x%02x\"/></linearGradient></defs>",
                  top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
    return Open(w, h) + stops + "<rect x=\"" + Num(in) + "\" y=\"" + Num(in) + "\" width=\"" +
           Num(w - 2 * in) + "\" height=\"" + Num(h - 2 * in) + "\" rx=\"" + Num(r) + "\" ry=\"" +
           Num(r) + "\" fill=\"url(#g)\"" + StrokeOf(stroke, sw) + "/></svg>";
}

std::string Circle(Rgba8 fill, Rgba8 stroke, float sw) {
    const float in = stroke.a && sw > 0.0f ? sw * 0.5f : 0.0f;
    // With a stroke of 6 the radius is 47, and the outer edge lands on 50.
    return Square("<circle cx=\"50\" cy=\"50\" r=\"" + Num(50 - in) + "\"" + Paint("fill", fill) +
                  StrokeOf(stroke, sw) + "/>");
}

std::string Ring(Rgba8 color, float t) {
    // The band is a stroke about its middle line: t = 10 gives radius 45, covering 40 to 50 from
    // the centre.
    return Square("<circle cx=\"50\" cy=\"50\" r=\"" + Num(50 - t * 0.5f) + "\" fill=\"none\"" +
                  StrokeOf(color, t) + "/>");
}

std::string Star(Rgba8 fill, int points, float innerRatio, Rgba8 stroke, float sw) {
    // The upper limit matches the buffer: 12 points make 24 corners, which is 48 floats.
    points = points < 3 ? 3 : (points > 12 ? 12 : points);
    float xy[48];
    const float outer = 48.0f - (stroke.a ? sw * 0.5f : 0.0f);
    for (int i = 0; i < 2 * points; ++i) {
        const float r = i % 2 == 0 ? outer : outer * innerRatio;
        // Starts straight up and steps half a point at a time, 36 degrees for five points. Even
        // corners are tips and odd ones notches; without a stroke the first tip is at (50, 4).
        const float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / points;
        xy[2 * i] = 50.0f + r * std::cos(a);
        xy[2 * i + 1] = 52.0f + r * std::sin(a);
    }
    return Square("<polygon" + Polygon(xy, 2 * points) + Paint("fill", fill) +
                  StrokeOf(stroke, sw) + " stroke-linejoin=\"round\"/>");
}

std::string Coin(Rgba8 face, Rgba8 rim) {
    const Rgba8 shine{255, 240, 170, 255};
    float xy[20];
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 20.0f : 9.0f;
        const float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / 5;
        xy[2 * i] = 50.0f + r * std::cos(a);
        xy[2 * i + 1] = 52.0f + r * std::sin(a);
    }
    // The face sits 3 units above the rim's centre, so the rim shows 5 units at the top and 11 at
    // the bottom, which gives the coin some thickness.
    return Square("<circle cx=\"50\" cy=\"50\" r=\"48\"" + Paint("fill", rim) + "/>" +
                  "<circle cx=\"50\" cy=\"47\" r=\"40\"" + Paint("fill", face) + "/>" +
                  "<circle cx=\"50\" cy=\"47\" r=\"31\" fill=\"none\"" + StrokeOf(rim, 4) + "/>" +
                  "<polygon" + Polygon(xy, 10) + Paint("fill", rim) + "/>" +
                  "<path d=\"M22 40 A30 30 0 0 1 44 18\" fill=\"none\" stroke-linecap=\"round\"" +
                  StrokeOf(shine, 5) + "/>");
}

std::string Hexagon(Rgba8 fill, Rgba8 stroke, float sw, bool pointyTop) {
    const float r = 50.0f - (stroke.a ? sw * 0.5f : 0.0f);
    float xy[12];
    for (int i = 0; i < 6; ++i) {
        // Without the 30 degree turn a corner lies at (100, 50) when there is no stroke, and the
        // shape is 100 wide and about 86.6 high. With it a corner lies at (50, 100) and the two
        // sizes swap.
        const float a = glm::radians(60.0f * static_cast<float>(i) + (pointyTop ? 30.0f : 0.0f));
        // Flat-topped: full width, height scaled to the regular hexagon inside the box.
        xy[2 * i] = 50.0f + r * std::cos(a);
        xy[2 * i + 1] = 50.0f + r * std::sin(a);
    }
    return Square("<polygon" + Polygon(xy, 6) + Paint("fill", fill) + StrokeOf(stroke, sw) +
                  " stroke-linejoin=\"round\"/>");
}

std::string Arrow(Direction d, Rgba8 fill) {
    // The arrow is symmetric about y = 50, the shaft running from 38 to 62, so every direction
    // keeps its axis through the centre.
    return Square(Rotated(d, "<path d=\"M10 38 H55 V16 L92 50 L55 84 V62 H10 Z\"" +
                                 Paint("fill", fill) + " stroke-linejoin=\"round\"/>"));
}

std::string Chevron(Direction d, Rgba8 color, float t) {
    return Square(Rotated(d, "<polyline points=\"34,16 68,50 34,84\" fill=\"none\"" +
                                 StrokeOf(color, t) +
                                 " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"));
}

std::string CloseCross(Rgba8 color, float t) {
    // Round caps reach t / 2 past the line ends at 20 and 80, so a width up to 40 stays inside the
    // box.
    const std::string s = StrokeOf(color, t) + " stroke-linecap=\"round\"";
    return Square("<line x1=\"20\" y1=\"20\" x2=\"80\" y2=\"80\"" + s +
                  "/><line x1=\"80\" y1=\"20\" x2=\"20\" y2=\"80\"" + s + "/>");
}

std::string PlayTriangle(Rgba8 fill) {
    // The stroke in the fill colour rounds the corners and grows the triangle by 3 units on its
    // sides.
    return Square("<path d=\"M28 14 L86 50 L28 86 Z\"" + Paint("fill", fill) +
                  " stroke-linejoin=\"round\"" + StrokeOf(fill, 6) + "/>");
}

std::string Pause(Rgba8 fill) {
    const std::string p = Paint("fill", fill);
    // The bars span 22 to 42 and 58 to 78, symmetric about 50.
    return Square("<rect x=\"22\" y=\"16\" width=\"20\" height=\"68\" rx=\"6\"" + p +
                  "/><rect x=\"58\" y=\"16\" width=\"20\" height=\"68\" rx=\"6\"" + p + "/>");
}

std::string Plus(Rgba8 fill, float t) {
    // The ends lie 16 from the edge and the round caps add t / 2, so a width up to 32 fits.
    const std::string s = StrokeOf(fill, t) + " stroke-linecap=\"round\"";
    return Square("<line x1=\"50\" y1=\"16\" x2=\"50\" y2=\"84\"" + s +
                  "/><line x1=\"16\" y1=\"50\" x2=\"84\" y2=\"50\"" + s + "/>");
}

std::string Check(Rgba8 color, float t) {
    // The right end at 86 is nearest to the edge; with the round cap a width up to 28 fits.
    return Square("<polyline points=\"16,52 40,76 86,26\" fill=\"none\"" + StrokeOf(color, t) +
                  " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
}

std::string Lock(Rgba8 body, Rgba8 shackle) {
    // Translucent black darkens the body colour behind the keyhole, so it suits different body
    // colours.
    const Rgba8 hole{0, 0, 0, 150};
    return Square(
        "<path d=\"M30 46 V32 A20 20 0 0 1 70 32 V46\" fill=\"none\"" + StrokeOf(shackle, 10) +
        "/>" + "<rect x=\"18\" y=\"42\" width=\"64\" height=\"50\" rx=\"10\"" +
        Paint("fill", body) + "/>" + "<circle cx=\"50\" cy=\"62\" r=\"7\"" + Paint("fill", hole) +
        "/><rect x=\"46\" y=\"64\" width=\"8\" height=\"16\" rx=\"3\"" + Paint("fill", hole) +
        "/>");
}

std::string Hammer(Rgba8 head, Rgba8 handle) {
    // Drawn upright and then turned 40 degrees counter-clockwise. The head follows the handle and
    // covers its top, and the pale strip over the head is a highlight.
    return Square(
        "<g transform=\"rotate(-40 50 50)\">"
        "<rect x=\"44\" y=\"30\" width=\"12\" height=\"66\" rx=\"5\"" +
        Paint("fill", handle) + "/>" +
        "<rect x=\"18\" y=\"8\" width=\"64\" height=\"28\" rx=\"6\"" + Paint("fill", head) +
        "/><rect x=\"18\" y=\"8\" width=\"64\" height=\"8\" rx=\"4\" fill=\"#ffffff\" "
        "fill-opacity=\"0.35\"/></g>");
}

std::string Gear(Rgba8 fill) {
    // Eight teeth around a disc, with a hole (even-odd fill).
    std::string d;
    const int teeth = 8;
    // Four corners per tooth at radii 36, 46, 46, 36, spaced 11.25 degrees. The first tooth's tip
    // runs from 5.625 to 16.875 degrees, and its flanks slope because the base corners lie one
    // step further out.
    for (int i = 0; i < teeth * 4; ++i) {
        const int phase = i % 4;
        const float r = (phase == 1 || phase == 2) ? 46.0f : 36.0f;
        const float a = glm::two_pi<float>() * (static_cast<float>(i) - 0.5f) / (teeth * 4.0f);
        d += (i == 0 ? "M" : " L") + Num(50 + r * std::cos(a)) + " " + Num(50 + r * std::sin(a));
    }
    // The hole is two half circles, since an SVG arc with equal start and end points draws
    // nothing. Even-odd filling cuts it out whichever way it winds.
    d += " Z M50 36 A14 14 0 1 0 50 64 A14 14 0 1 0 50 36 Z";
    return Square("<path d=\"" + d + "\" fill-rule=\"evenodd\"" + Paint("fill", fill) + "/>");
}

std::string Refresh(Rgba8 color, float t) {
    // The arc goes clockwise round (50, 50) from the right, covering about 307 degrees, and the
    // arrowhead sits at its end at (68, 26).
    return Square("<path d=\"M80 50 A30 30 0 1 1 68 26\" fill=\"none\"" + StrokeOf(color, t) +
                  " stroke-linecap=\"round\"/>" + "<path d=\"M58 10 L84 20 L70 42 Z\"" +
                  Paint("fill", color) + " stroke-linejoin=\"round\"" + StrokeOf(color, 4) + "/>");
}

std::string Video(Rgba8 fill) {
    const std::string p = Paint("fill", fill);
    // The lens starts at 70, 4 units past the body's right edge at 66, so the two parts read as
    // separate.
    return Square("<rect x=\"8\" y=\"26\" width=\"58\" height=\"48\" rx=\"9\"" + p +
                  "/><path d=\"M70 44 L92 30 V70 L70 56 Z\"" + p + " stroke-linejoin=\"round\"/>");
}

std::string Share(Rgba8 fill) {
    const std::string p = Paint("fill", fill);
    const std::string s = StrokeOf(fill, 8);
    // The lines end at the centres of the dots, which hide their square ends.
    return Square("<line x1=\"28\" y1=\"50\" x2=\"72\" y2=\"24\"" + s +
                  "/><line x1=\"28\" y1=\"50\" x2=\"72\" y2=\"76\"" + s +
                  "/><circle cx=\"28\" cy=\"50\" r=\"14\"" + p +
                  "/><circle cx=\"72\" cy=\"24\" r=\"14\"" + p +
                  "/><circle cx=\"72\" cy=\"76\" r=\"14\"" + p + "/>");
}

std::string Hand(Rgba8 fill, Rgba8 outline) {
    // A pointing hand: the index finger up, a fist below.
    return Square(
        "<path d=\"M40 10 A7 7 0 0 1 54 10 V46 L60 42 A6 6 0 0 1 70 46 L72 48 A6 6 0 0 1 82 52"
        " L84 56 A6 6 0 0 1 92 62 V78 A18 18 0 0 1 74 96 H52 A18 18 0 0 1 36 86 L18 62"
        " A7 7 0 0 1 28 52 L40 62 Z\"" +
        Paint("fill", fill) + StrokeOf(outline, 4) + " stroke-linejoin=\"round\"/>");
}

std::string Swap(Rgba8 fill) {
    const std::string p = Paint("fill", fill);
    // The second arrow is the first turned by 180 degrees about (50, 50): its tip at (90, 66)
    // mirrors (10, 34). Edit both together.
    return Square("<path d=\"M10 34 L34 12 V26 H80 V42 H34 V56 Z\"" + p +
                  " stroke-linejoin=\"round\"/><path d=\"M90 66 L66 44 V58 H20 V74 H66 V88 Z\"" +
                  p + " stroke-linejoin=\"round\"/>");
}

std::shared_ptr<Sprite> ToSprite(std::string svg, glm::vec2 size, const glm::vec4& border) {
    return Sprite::FromSvg(std::move(svg), size, border);
}

std::shared_ptr<Sprite> RoundedRectSprite(float w, float h, float r, Rgba8 fill, Rgba8 stroke,
                                          float sw) {
    // The same border on all four sides takes in the rounded corner and the stroke: r = 12 with a
    // stroke of 3 gives 15, while the curve ends at 1.5 + 12 = 13.5.
    const float b = r + (stroke.a ? sw : 0.0f);
    return Sprite::FromSvg(RoundedRect(w, h, r, fill, stroke, sw), {w, h}, glm::vec4(b));
}

}  // namespace hex::VectorArt
