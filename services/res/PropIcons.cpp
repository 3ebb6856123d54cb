/*
 * Writes the prop icons as SVG text, built anew on each call. Box supplies the 100 by 100 frame,
 * Defs a gradient and Tile a single heap tile, and the icon functions join these with fixed
 * shapes. SVG paints in document order, so the order of the joined pieces decides what covers
 * what.
 */
#include "services/res/PropIcons.h"

namespace hex::PropIcons {
namespace {

// One small tile of a heap, seen from the side: a hexagonal prism slice.
std::string Tile(float x, float y, const char* face, const char* side) {
    // Drops the fraction, so coordinates are written as whole numbers.
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    // Tile(24, 62) spans x 10 to 38, its face y 56 to 68; the side follows the face's lower edge 5
    // units down, to y 73.
    return "<polygon points=\"" + n(x - 14) + "," + n(y) + " " + n(x - 7) + "," + n(y - 6) + " " +
           n(x + 7) + "," + n(y - 6) + " " + n(x + 14) + "," + n(y) + " " + n(x + 7) + "," +
           n(y + 6) + " " + n(x - 7) + "," + n(y + 6) + "\" fill=\"" + face + "\"/>" +
           "<path d=\"M" + n(x - 14) + " " + n(y) + " L" + n(x - 14) + " " + n(y + 5) + " L" +
           n(x - 7) + " " + n(y + 11) + " L" + n(x + 7) + " " + n(y + 11) + " L" + n(x + 14) + " " +
           n(y + 5) + " L" + n(x + 14) + " " + n(y) + " L" + n(x + 7) + " " + n(y + 6) + " L" +
           n(x - 7) + " " + n(y + 6) + " Z\" fill=\"" + side + "\"/>";
}

}  // namespace

std::string Box(const std::string& body) {
    // View box and size are equal, so one unit in body is one pixel at natural size. The body goes
    // in unescaped and must be valid SVG.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 "
           "100 100\">" +
           body + "</svg>";
}

std::string Defs(const char* id, const char* top, const char* bottom) {
    // Both x values are 0%, so the colour changes only downwards, from top to bottom.
    return std::string("<defs><linearGradient id=\"") + id +
           "\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0%\" stop-color=\"" + top +
           "\"/><stop offset=\"100%\" stop-color=\"" + bottom + "\"/></linearGradient></defs>";
}

std::string Bomb() {
    // The id given to Defs must match url(#b) in the circle, or the body loses its gradient. The
    // cap turns about its own centre, 63,26. The spark touches the upper and right edges of the
    // view box, so moving it further that way would cut it off.
    return Box(Defs("b", "#5a6478", "#1e2432") +
               // The body, its cap and the shine.
               "<circle cx=\"44\" cy=\"58\" r=\"34\" fill=\"url(#b)\" stroke=\"#10141e\" "
               "stroke-width=\"4\"/>"
               "<rect x=\"52\" y=\"18\" width=\"22\" height=\"16\" rx=\"4\" "
               "transform=\"rotate(40 63 26)\" fill=\"#8a94a8\" stroke=\"#10141e\" "
               "stroke-width=\"3\"/>"
               "<ellipse cx=\"32\" cy=\"44\" rx=\"10\" ry=\"7\" transform=\"rotate(-35 32 44)\" "
               "fill=\"#ffffff\" fill-opacity=\"0.55\"/>"
               // The fuse and its spark.
               "<path d=\"M70 18 Q76 6 88 10\" fill=\"none\" stroke=\"#c89050\" "
               "stroke-width=\"5\" stroke-linecap=\"round\"/>"
               "<polygon points=\"88,0 92,8 100,8 94,13 97,21 88,16 80,21 83,13 77,8 85,8\" "
               "fill=\"#ffd23c\" stroke=\"#ff7a1a\" stroke-width=\"2\"/>");
}

std::string Mover() {
    // Each heap is listed from the bottom up: the tile at y 52 has a side reaching y 63 and so
    // covers part of the face at y 62, which starts at 56.
    return Box(Tile(24, 62, "#ff6f5e", "#c4403a") + Tile(24, 52, "#ff6f5e", "#c4403a") +
               Tile(76, 62, "#5aa0ff", "#2f64c4") + Tile(76, 52, "#5aa0ff", "#2f64c4") +
               Tile(76, 42, "#5aa0ff", "#2f64c4") +
               // The arrows over and under: left to right above, right to left below.
               "<path d=\"M28 32 Q50 8 72 26\" fill=\"none\" stroke=\"#ffb020\" "
               "stroke-width=\"8\" stroke-linecap=\"round\"/>"
               "<polygon points=\"78,14 80,36 60,30\" fill=\"#ffb020\"/>"
               "<path d=\"M72 86 Q50 100 28 84\" fill=\"none\" stroke=\"#3cc06a\" "
               "stroke-width=\"8\" stroke-linecap=\"round\"/>"
               "<polygon points=\"20,92 22,72 40,84\" fill=\"#3cc06a\"/>");
}

std::string Refresher() {
    // The second arrow is the first turned half round about 50,51: 22,46 becomes 78,56. Keep that
    // symmetry when moving either. The ends of each arc lie about 56 apart, so a radius under 28
    // could not span them and would be scaled up by the renderer.
    return Box(Tile(50, 48, "#ffd04a", "#d49a18") + Tile(50, 58, "#7ad860", "#3c9a3a") +
               "<path d=\"M22 46 A30 30 0 0 1 74 26\" fill=\"none\" stroke=\"#3cb0ff\" "
               "stroke-width=\"9\" stroke-linecap=\"round\"/>"
               "<polygon points=\"84,14 84,40 62,32\" fill=\"#3cb0ff\"/>"
               "<path d=\"M78 56 A30 30 0 0 1 26 76\" fill=\"none\" stroke=\"#3cb0ff\" "
               "stroke-width=\"9\" stroke-linecap=\"round\"/>"
               "<polygon points=\"16,88 16,62 38,70\" fill=\"#3cb0ff\"/>");
}

}  // namespace hex::PropIcons
