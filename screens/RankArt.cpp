/*
 * Builds the leaderboard pictures in two ways. Medals, boxes and icons are returned as SVG text:
 * each function joins shapes in a 100 by 100 space, turns its colours into hex strings and wraps
 * the result with Box. Row and tab backgrounds and round avatars come back as finished sprites.
 * Within an SVG, later shapes paint over earlier ones, so the order of the pieces is part of the
 * drawing.
 */
#include "screens/RankArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Sprite.h"
#include "engine/ui/VectorArt.h"

namespace hex::RankArt {

namespace {

// Formats a colour for an SVG attribute, for example 255, 240, 150 as #fff096. Alpha is dropped,
// so a shape that should be translucent needs its own fill-opacity. The text takes 8 bytes with
// its terminator, which fits the buffer.
std::string Hex(Rgba8 c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Wraps shapes in the root element. The body is inserted as it is, so it must already be
// well-formed SVG with coordinates from 0 to 100.
std::string Box(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 "
           "100 100\">" +
           body + "</svg>";
}

struct Metal {
    Rgba8 light, face, edge;
};
constexpr Metal kGold{{255, 240, 150, 255}, {250, 196, 40, 255}, {186, 118, 10, 255}};
constexpr Metal kSilver{{246, 250, 255, 255}, {192, 204, 220, 255}, {118, 132, 156, 255}};
constexpr Metal kBronze{{255, 212, 170, 255}, {220, 138, 76, 255}, {146, 78, 34, 255}};

// Places other than 1 and 2 get bronze.
const Metal& MetalOf(int place) {
    return place == 1 ? kGold : place == 2 ? kSilver : kBronze;
}

// The numerals 1 to 3 as strokes in a 100 box, centred on (50, 50).
std::string Numeral(int n, const std::string& color) {
    // Any number other than 1 or 2 draws the 3, matching the fallback in MetalOf.
    const char* d = n == 1   ? "M43 38 L53 31 L53 69"
                    : n == 2 ? "M40 40 Q41 30 51 30 Q61 30 61 40 Q61 48 41 69 L62 69"
                             : "M40 35 Q49 27 58 33 Q63 41 51 48 Q64 53 59 63 Q50 73 40 65";
    return "<path d=\"" + std::string(d) + "\" fill=\"none\" stroke=\"" + color +
           "\" stroke-width=\"8\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}

}  // namespace

// Ribbon colour, metal and numeral are each chosen from place with the third look as the fallback,
// so they agree for any input.
std::string Medal(int place) {
    const Metal& m = MetalOf(place);
    const Rgba8 ribbonA = place == 1   ? Rgba8{230, 60, 60, 255}
                          : place == 2 ? Rgba8{60, 120, 230, 255}
                                       : Rgba8{40, 170, 90, 255};
    const std::string r = Hex(ribbonA);
    // The rim has radius 38 and the face 32, which leaves a ring 6 wide. The disc is centred at y
    // 46 while Numeral centres its strokes at 50, hence the shift by -4.
    return Box(
        // The ribbon tails behind the disc.
        "<path d=\"M30 56 L18 92 L32 86 L40 98 L48 62 Z\" fill=\"" + r +
        "\"/><path d=\"M70 56 L82 92 L68 86 L60 98 L52 62 Z\" fill=\"" + r +
        "\"/>"
        // The disc: rim, face, a lit upper half and the numeral.
        "<circle cx=\"50\" cy=\"46\" r=\"38\" fill=\"" +
        Hex(m.edge) + "\"/><circle cx=\"50\" cy=\"46\" r=\"32\" fill=\"" + Hex(m.face) +
        "\"/><path d=\"M22 40 Q26 16 50 14 Q74 16 78 40 Q64 30 50 30 Q36 30 22 40 Z\" fill=\"" +
        Hex(m.light) + "\" fill-opacity=\"0.7\"/>" + "<g transform=\"translate(0,-4)\">" +
        Numeral(place, Hex(m.edge)) + "</g>");
}

std::string AwardBox(int tier) {
    // From the richest to the plainest: purple and gold, gold, silver-blue, red, green, teal,
    // wood.
    struct Look {
        Rgba8 body, lid, band, shine;
    };
    static const Look kLooks[7] = {
        {{150, 70, 220, 255}, {186, 110, 250, 255}, {255, 206, 60, 255}, {255, 250, 200, 255}},
        {{240, 170, 30, 255}, {255, 206, 70, 255}, {196, 110, 20, 255}, {255, 250, 200, 255}},
        {{90, 150, 230, 255}, {130, 190, 255, 255}, {220, 230, 245, 255}, {255, 255, 255, 255}},
        {{220, 70, 60, 255}, {250, 110, 96, 255}, {255, 210, 90, 255}, {255, 240, 220, 255}},
        {{50, 170, 90, 255}, {96, 210, 120, 255}, {240, 220, 110, 255}, {240, 255, 230, 255}},
        {{40, 160, 170, 255}, {80, 200, 206, 255}, {210, 240, 240, 255}, {240, 255, 255, 255}},
        {{170, 110, 60, 255}, {200, 140, 84, 255}, {120, 74, 36, 255}, {250, 230, 200, 255}},
    };
    // Out-of-range tiers take the nearest look: 0 uses the first entry and 9 the seventh.
    const Look& l = kLooks[std::clamp(tier, 1, 7) - 1];
    // Painted from back to front: shadow, body, lid, cross band, upright band, clasp and gloss.
    // The lid reaches down to y 48 and the body starts at 44, so the band from 44 to 52 has to
    // come after both to cover the seam.
    std::string svg =
        "<ellipse cx=\"50\" cy=\"90\" rx=\"38\" ry=\"6\" fill=\"#000000\" fill-opacity=\"0.18\"/>"
        "<rect x=\"12\" y=\"44\" width=\"76\" height=\"44\" rx=\"6\" fill=\"" +
        Hex(l.body) +
        "\"/>"
        "<path d=\"M12 48 Q12 22 50 20 Q88 22 88 48 Z\" fill=\"" +
        Hex(l.lid) + "\"/><rect x=\"12\" y=\"44\" width=\"76\" height=\"8\" fill=\"" + Hex(l.band) +
        "\"/><rect x=\"44\" y=\"20\" width=\"12\" height=\"68\" fill=\"" + Hex(l.band) +
        "\"/><rect x=\"40\" y=\"46\" width=\"20\" height=\"18\" rx=\"4\" fill=\"" + Hex(l.shine) +
        "\" stroke=\"" + Hex(l.band) +
        "\" stroke-width=\"3\"/>"
        "<path d=\"M20 40 Q24 28 38 25\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.55\" "
        "stroke-width=\"4\" stroke-linecap=\"round\"/>";
    // Tests the tier as passed, before clamping, so 0 or less also gets sparkles along with the
    // first look.
    if (tier <= 2) {  // sparkles over the best boxes
        svg +=
            "<path d=\"M84 10 L87 18 L95 21 L87 24 L84 32 L81 24 L73 21 L81 18 Z\" "
            "fill=\"#fff6b0\"/><path d=\"M14 12 L16 17 L21 19 L16 21 L14 26 L12 21 L7 19 L12 17 "
            "Z\" fill=\"#fff6b0\"/>";
    }
    return Box(svg);
}

std::string DefaultAvatar() {
    return Box(
        "<circle cx=\"50\" cy=\"50\" r=\"48\" fill=\"#bfe3ff\"/>"
        "<circle cx=\"50\" cy=\"40\" r=\"18\" fill=\"#ffffff\"/>"
        "<path d=\"M18 84 Q22 60 50 60 Q78 60 82 84 Q68 96 50 96 Q32 96 18 84 Z\" "
        "fill=\"#ffffff\"/>"
        "<circle cx=\"50\" cy=\"50\" r=\"46\" fill=\"none\" stroke=\"#7fb6e8\" "
        "stroke-width=\"4\"/>");
}

std::string Clock(Rgba8 fill) {
    const std::string f = Hex(fill);
    return Box("<circle cx=\"50\" cy=\"50\" r=\"38\" fill=\"none\" stroke=\"" + f +
               "\" stroke-width=\"10\"/><path d=\"M50 28 L50 52 L66 62\" fill=\"none\" stroke=\"" +
               f + "\" stroke-width=\"9\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
}

std::string Question(Rgba8 fill) {
    const std::string f = Hex(fill);
    return Box(
        "<path d=\"M34 36 Q34 16 50 16 Q68 16 68 34 Q68 46 54 52 Q50 55 50 64\" "
        "fill=\"none\" stroke=\"" +
        f +
        "\" stroke-width=\"12\" stroke-linecap=\"round\"/><circle cx=\"50\" cy=\"82\" "
        "r=\"8\" fill=\"" +
        f + "\"/>");
}

// The right-hand figure uses the same colour at 0.7 opacity, which sets it behind the other
// without a second colour.
std::string Friends(Rgba8 fill) {
    const std::string f = Hex(fill);
    return Box("<circle cx=\"36\" cy=\"34\" r=\"14\" fill=\"" + f +
               "\"/><path d=\"M10 78 Q12 54 36 54 Q60 54 62 78 Z\" fill=\"" + f +
               "\"/><circle cx=\"68\" cy=\"38\" r=\"12\" fill=\"" + f +
               "\" fill-opacity=\"0.7\"/><path d=\"M50 78 Q52 58 68 58 Q88 58 90 78 Z\" "
               "fill=\"" +
               f + "\" fill-opacity=\"0.7\"/>");
}

// The slash keeps its own red whatever fill is passed, and comes last so that it crosses the arcs
// and the dot.
std::string NoSignal(Rgba8 fill) {
    const std::string f = Hex(fill);
    return Box("<path d=\"M14 44 Q50 12 86 44\" fill=\"none\" stroke=\"" + f +
               "\" stroke-width=\"9\" stroke-linecap=\"round\"/><path d=\"M28 58 Q50 38 72 58\" "
               "fill=\"none\" stroke=\"" +
               f +
               "\" stroke-width=\"9\" stroke-linecap=\"round\"/><circle cx=\"50\" cy=\"74\" "
               "r=\"8\" fill=\"" +
               f +
               "\"/><path d=\"M16 86 L84 18\" stroke=\"#e04a3c\" stroke-width=\"10\" "
               "stroke-linecap=\"round\"/>");
}

// Draws one still frame of eight dots that grow and become more solid clockwise; turning it is
// left to the caller.
std::string Spinner(Rgba8 fill) {
    std::string body;
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees from the top: sine for x and minus cosine for y put dot 0 at (50,
        // 16) and dot 2 at (84, 50).
        const double a = i * 3.14159265358979 / 4.0;
        char buf[200];
        // From dot 0 to dot 7 the radius goes from 6.0 to 10.2 and the opacity from 0.25 to 1.00.
        // The largest dot ends 44.2 from the centre, inside the box.
        std::snprintf(buf, sizeof buf,
                      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\" "
                      "fill-opacity=\"%.2f\"/>",
                      50.0 + 34.0 * std::sin(a), 50.0 - 34.0 * std::cos(a), 6.0 + i * 0.6,
                      Hex(fill).c_str(), 0.25 + 0.75 * i / 7.0);
        body += buf;
    }
    return Box(body);
}

std::shared_ptr<Sprite> RowBackground(int place) {
    // These cream colours stay for place 0 and for places above 3; the branches below replace all
    // three together.
    Rgba8 top{255, 250, 238, 255}, bottom{250, 236, 210, 255}, edge{226, 196, 150, 255};
    if (place == 1) {
        top = {255, 240, 170, 255}, bottom = {255, 214, 96, 255}, edge = {214, 150, 30, 255};
    } else if (place == 2) {
        top = {246, 249, 255, 255}, bottom = {212, 222, 238, 255}, edge = {150, 164, 190, 255};
    } else if (place == 3) {
        top = {255, 228, 204, 255}, bottom = {240, 184, 140, 255}, edge = {190, 116, 64, 255};
    } else if (place < 0) {
        top = {214, 246, 206, 255}, bottom = {150, 222, 136, 255}, edge = {46, 160, 70, 255};
    }
    // The slice border of 30 is wider than the corner radius of 24, so the corners stay out of the
    // part that stretches. Keep it so when changing the radius.
    return VectorArt::ToSprite(
        VectorArt::GradientRoundedRect(120.0f, 92.0f, 24.0f, top, bottom, edge, 4.0f),
        {120.0f, 92.0f}, glm::vec4(30.0f));
}

std::shared_ptr<Sprite> TabBackground(bool on) {
    const Rgba8 top = on ? Rgba8{255, 204, 84, 255} : Rgba8{244, 226, 196, 255};
    const Rgba8 bottom = on ? Rgba8{242, 132, 30, 255} : Rgba8{226, 200, 160, 255};
    const Rgba8 edge = on ? Rgba8{176, 82, 12, 255} : Rgba8{196, 162, 116, 255};
    // Both states share size, radius and border, so switching tabs changes colours only.
    return VectorArt::ToSprite(
        VectorArt::GradientRoundedRect(100.0f, 80.0f, 26.0f, top, bottom, edge, 4.0f),
        {100.0f, 80.0f}, glm::vec4(30.0f));
}

// Crops, scales and masks in one pass over the output pixels, averaging the source pixels behind
// each one.
std::shared_ptr<Sprite> RoundAvatar(const Bitmap& image) {
    if (image.Empty()) return nullptr;
    constexpr int kSize = 128;
    const int side = std::min(image.width, image.height);
    // Centres the square on the longer side: a 200 by 100 image gives side 100, x0 50 and y0 0.
    const int x0 = (image.width - side) / 2, y0 = (image.height - side) / 2;
    Bitmap out;
    out.Resize(kSize, kSize);
    // Source pixels per output pixel. A side of 256 gives 2, so each output pixel averages a 2 by
    // 2 block; a side below 128 gives less than 1.
    const double scale = static_cast<double>(side) / kSize;
    const double radius = kSize / 2.0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // A box filter over the source pixels this one covers.
            const int sx0 = x0 + static_cast<int>(x * scale);
            const int sy0 = y0 + static_cast<int>(y * scale);
            // Forces at least one source column. With a side of 100, x 0 would otherwise span 0 to
            // 0 and sample nothing; the next line does the same for rows.
            const int sx1 = std::max(sx0 + 1, x0 + static_cast<int>((x + 1) * scale));
            const int sy1 = std::max(sy0 + 1, y0 + static_cast<int>((y + 1) * scale));
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned n = 0;
            for (int sy = sy0; sy < sy1 && sy < image.height; ++sy) {
                for (int sx = sx0; sx < sx1 && sx < image.width; ++sx) {
                    const Rgba8 c = image.At(sx, sy);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                    ++n;
                }
            }
            // Keeps the divisions below defined if no source pixel was counted.
            if (n == 0) n = 1;
            // Measured from the pixel's centre, hence the 0.5. At x 127, y 63 the distance is
            // about 63.5 of a radius of 64, so cover is about a half; at a corner it is about 90
            // and cover is 0.
            const double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
            const double cover = std::clamp(radius - d, 0.0, 1.0);  // a one-pixel soft edge
            // Cover scales alpha alone; the colours are left unmultiplied, so the edge fades
            // without darkening.
            out.Set(x, y,
                    {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                     static_cast<std::uint8_t>(sum[2] / n),
                     static_cast<std::uint8_t>(sum[3] / n * cover)});
        }
    }
    return Sprite::FromBitmap(std::move(out));
}

}  // namespace hex::RankArt
