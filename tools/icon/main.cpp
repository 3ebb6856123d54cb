// hexicon OUTDIR: draws the game's icon, a heap of hexagonal tiles on a deep blue tile, as
// OUTDIR/hexgame.svg and as PNGs of the sizes the desktop's icon theme asks for
// (OUTDIR/<n>x<n>/hexgame.png). The build runs it; the install puts the files in the hicolor
// theme. Exit code 0 when every file was written, 2 for a bad command line.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/ImageCodec.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The corner `k` (0..5) of a flat-topped hexagon seen from above at a tilt: x radius r, y radius
// r * squash.
void Corner(double cx, double cy, double r, int k, double& x, double& y) {
    constexpr double kSquash = 0.58;
    const double a = k * 3.14159265358979 / 3.0;
    x = cx + r * std::cos(a);
    y = cy + r * kSquash * std::sin(a);
}

std::string Points(const double (&xy)[][2], int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Num(xy[i][0]) + "," + Num(xy[i][1]) + " ";
    return s;
}

// The icon as SVG on a 256 x 256 canvas.
std::string IconSvg() {
    struct Tile {
        const char* top;
        const char* side;
    };
    // Bottom first: blue, yellow, red, then the green top tile.
    const Tile tiles[] = {{"#3d7bff", "#1b48b8"},
                          {"#ffd23f", "#c99a12"},
                          {"#ff5a4f", "#b8302a"},
                          {"#47d764", "#23963c"}};
    const double cx = 128, r = 86, thick = 19, base = 176;
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n"
        "<defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#6b8fc7\"/><stop offset=\"1\" stop-color=\"#2e3f66\"/>"
        "</linearGradient>"
        "<linearGradient id=\"gloss\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.35\"/>"
        "<stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/></linearGradient></defs>\n"
        "<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"52\" fill=\"url(#bg)\"/>\n";
    // The heap's shadow.
    s += "<ellipse cx=\"128\" cy=\"" + Num(base + 30) +
         "\" rx=\"92\" ry=\"26\" fill=\"#0c1426\" "
         "fill-opacity=\"0.45\"/>\n";
    const int count = static_cast<int>(sizeof tiles / sizeof tiles[0]);
    for (int i = 0; i < count; ++i) {
        const double top = base - i * thick;  // centre of this tile's top face
        // The front of the tile: the lower half of the outline and the same half one
        // thickness lower.
        double side[8][2];
        for (int k = 0; k <= 3; ++k) Corner(cx, top, r, k, side[k][0], side[k][1]);
        for (int k = 3; k >= 0; --k) {
            Corner(cx, top + thick, r, k, side[7 - k][0], side[7 - k][1]);
        }
        s += "<polygon points=\"" + Points(side, 8) + "\" fill=\"" + tiles[i].side + "\"/>\n";
        if (i == count - 1) {
            double face[6][2];
            for (int k = 0; k < 6; ++k) Corner(cx, top, r, k, face[k][0], face[k][1]);
            s += "<polygon points=\"" + Points(face, 6) + "\" fill=\"" + tiles[i].top +
                 "\" stroke=\"#1f7a33\" stroke-width=\"3\" stroke-linejoin=\"round\"/>\n";
            double shine[6][2];
            for (int k = 0; k < 6; ++k) Corner(cx, top - 4, r * 0.62, k, shine[k][0], shine[k][1]);
            s += "<polygon points=\"" + Points(shine, 6) + "\" fill=\"url(#gloss)\"/>\n";
        } else {
            // A thin light seam where this tile meets the one above.
            double seam[4][2];
            for (int k = 0; k <= 3; ++k) Corner(cx, top, r, k, seam[k][0], seam[k][1]);
            s += "<polyline points=\"" + Points(seam, 4) +
                 "\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.35\" "
                 "stroke-width=\"2\"/>\n";
        }
    }
    s += "</svg>\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hexicon OUTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    const std::string svg = IconSvg();
    {
        std::ofstream file(out / "hexgame.svg", std::ios::binary);
        file << svg;
        if (!file) {
            std::fprintf(stderr, "hexicon: cannot write %s\n", (out / "hexgame.svg").c_str());
            return 1;
        }
    }
    for (const int n : kSizes) {
        hex::Bitmap image;
        if (!hex::RasterizeSvg(svg, n, n, image)) {
            std::fprintf(stderr, "hexicon: cannot draw the %dx%d icon\n", n, n);
            return 1;
        }
        const fs::path dir = out / (std::to_string(n) + "x" + std::to_string(n));
        fs::create_directories(dir, ec);
        if (!hex::SavePng((dir / "hexgame.png").string(), image)) {
            std::fprintf(stderr, "hexicon: cannot write %s\n", (dir / "hexgame.png").c_str());
            return 1;
        }
    }
    return 0;
}
