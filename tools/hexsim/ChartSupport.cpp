/*
 * Draws the win-rate chart into a buffer of RGBA pixels and turns it into a PNG file.
 * DrawWinRateChart lays down grid, bars, band lines and axes in that order, later ones over
 * earlier ones. The drawing calls all end in Set, which drops pixels outside the image, so shapes
 * may overhang the edges. EncodePng packs the rows into PNG chunks with zlib, and WritePng stores
 * them. Colours are 0xRRGGBBAA numbers, and y grows downwards.
 */
#include "tools/hexsim/ChartSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

#include "level/LevelData.h"

namespace hex {
namespace {

// 5x7 glyphs, one row per byte, the leftmost pixel in bit 4.
struct Glyph {
    char c;
    std::uint8_t rows[7];
};
// Only the characters the chart prints; another one needs an entry here, or Text leaves a blank in
// its place.
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One more than the glyph width, which leaves an empty column between characters.
constexpr int kGlyphAdvance = 6;

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Most significant byte first, as PNG requires: 300 becomes 00 00 01 2C.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Appends one PNG chunk: data length, type, data, CRC. The length counts the data alone, while the
// CRC covers type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // An offset and not a pointer, since the inserts below may move the vector's storage.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// The curve's bands by real level: the win rates each stretch of levels is held to.
struct Band {
    int first, last;
    double low, high;
};
// Both level bounds are inclusive. A low of 0 or a high of 1 is an edge of the plot and gets no
// line, so the first band shows only its lower one.
constexpr Band kBands[] = {{1, 10, 0.95, 1.0}, {11, 60, 0.70, 0.95}, {61, 180, 0.45, 0.85}};
constexpr double kFloor = 0.25;

constexpr std::uint32_t kBackground = 0xFFFFFFFF;
constexpr std::uint32_t kAxis = 0x303030FF;
constexpr std::uint32_t kGrid = 0xE4E4E4FF;
// The validation test finds the bars by this exact colour, so nothing else in the chart may use
// it.
constexpr std::uint32_t kBar = 0x3B7DD8FF;
constexpr std::uint32_t kBossBar = 0x7A2E9EFF;
constexpr std::uint32_t kBandLine = 0x2E9E44FF;
constexpr std::uint32_t kFloorLine = 0xD03030FF;

}  // namespace

RgbaImage::RgbaImage(int w, int h, std::uint32_t rgba) : width(w), height(h) {
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    FillRect(0, 0, w, h, rgba);
}

void RgbaImage::Set(int x, int y, std::uint32_t rgba) {
    // All clipping rests on this check; without it the index below would leave the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4];
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

// Unlike Set this does not check the range: the caller must pass a position inside the image.
std::uint32_t RgbaImage::Get(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)) *
                                    4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// x1 and y1 are exclusive, so an empty or reversed rectangle draws nothing. Clipping first also
// keeps the loops short for large rectangles.
void RgbaImage::FillRect(int x0, int y0, int x1, int y1, std::uint32_t rgba) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width), y1 = std::min(y1, height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Set(x, y, rgba);
}

// Both ends are included. A dash of 4 draws x0 to x0 + 3, skips the next four and so on; zero or
// less gives a solid line.
void RgbaImage::HLine(int x0, int x1, int y, std::uint32_t rgba, int dash) {
    for (int x = x0; x <= x1; ++x)
        if (dash <= 0 || ((x - x0) / dash) % 2 == 0) Set(x, y, rgba);
}

void RgbaImage::VLine(int x, int y0, int y1, std::uint32_t rgba) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) Set(x, y, rgba);
}

// Bresenham's line with integers only: err tracks the distance from the ideal line and decides
// whether x, y or both step. From (0,0) to (2,1) it visits (0,0), (1,1) and (2,1). Both end points
// are drawn.
void RgbaImage::Line(int x0, int y0, int x1, int y1, std::uint32_t rgba, int thickness) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // Stamps a square around the point: thickness 3 covers x0 - 1 to x0 + 1, thickness 2
        // covers x0 - 1 and x0.
        FillRect(x0 - thickness / 2, y0 - thickness / 2, x0 - thickness / 2 + thickness,
                 y0 - thickness / 2 + thickness, rgba);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// Draws from the top left corner (x, y), each glyph pixel as a square of scale by scale. The
// result includes the gap after the last character: "100" at scale 1 returns 18, while TextWidth
// gives the visible 17.
int RgbaImage::Text(int x, int y, const std::string& text, std::uint32_t rgba, int scale) {
    int pen = x;
    for (char c : text) {
        if (const Glyph* g = FindGlyph(c))
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (g->rows[row] & (0x10 >> col))
                        FillRect(pen + col * scale, y + row * scale, pen + (col + 1) * scale,
                                 y + (row + 1) * scale, rgba);
        pen += kGlyphAdvance * scale;
    }
    return pen - x;
}

int RgbaImage::TextWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(image.width));
    PutU32(header, static_cast<std::uint32_t>(image.height));
    // The first two numbers are what lets each pixel be stored as its four bytes unchanged.
    header.insert(header.end(),
                  {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace
    PutChunk(out, "IHDR", header);

    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        const auto row = image.pixels.begin() +
                         static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // compressBound gives the worst case, so the buffer is large enough; compress2 then sets
    // packedSize to the real length, and the buffer is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
              Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    const std::vector<std::uint8_t> bytes = EncodePng(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may fail to reach the disk only at closing, so its result counts too. Closing
    // stands apart from the write check so that it also happens after a short write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

RgbaImage DrawWinRateChart(const std::vector<WinRatePoint>& points) {
    // At least 1, so that an empty list does not divide by zero and still gives a chart frame.
    const int n = std::max<int>(1, static_cast<int>(points.size()));
    // Bars share about 1080 pixels: 180 levels get 6 each, 20 levels are held to 24, and beyond
    // 540 levels the minimum of 2 makes the image wider instead.
    const int pitch = std::clamp(1080 / n, 2, 24);
    // From a pitch of 4 upwards one pixel is left as a gap between bars.
    const int barWidth = std::max(1, pitch - (pitch >= 4 ? 1 : 0));
    constexpr int kLeft = 44, kRight = 16, kTop = 16, kBottom = 34, kPlotHeight = 400;
    const int plotWidth = n * pitch;
    RgbaImage img(kLeft + plotWidth + kRight, kTop + kPlotHeight + kBottom, kBackground);
    // Turns a rate into a pixel row, with 1 at the top: 1.0 gives 16, 0.25 gives 316 and 0 gives
    // 416. Rates outside 0 to 1 are clamped.
    auto yOf = [&](double rate) {
        return kTop + static_cast<int>((1.0 - std::clamp(rate, 0.0, 1.0)) * kPlotHeight + 0.5);
    };

    // Grid and y axis: ticks every 10 %, labels every 20 %.
    for (int p = 0; p <= 100; p += 10) {
        const int y = yOf(p / 100.0);
        img.HLine(kLeft, kLeft + plotWidth - 1, y, kGrid);
        img.HLine(kLeft - 4, kLeft - 1, y, kAxis);
        if (p % 20 == 0) {
            const std::string label = std::to_string(p);
            img.Text(kLeft - 7 - RgbaImage::TextWidth(label), y - 3, label, kAxis);
        }
    }

    for (std::size_t i = 0; i < points.size(); ++i) {
        const int x = kLeft + static_cast<int>(i) * pitch;
        const bool boss = points[i].level % 10 == 0;
        // The bottom is exclusive, so the + 1 includes the zero row, and a rate of 0 still shows
        // one row of pixels.
        img.FillRect(x, yOf(points[i].winRate), x + barWidth, yOf(0) + 1, boss ? kBossBar : kBar);
    }

    // Bands over the levels they cover, and the floor, dashed 4 on, 4 off.
    for (int x = kLeft; x < kLeft + plotWidth; ++x) {
        const auto i = static_cast<std::size_t>((x - kLeft) / pitch);
        // The dashes follow the image's x and not the bar's, so they run on evenly whatever the
        // pitch.
        if ((x / 4) % 2 != 0 || i >= points.size()) continue;
        // Bands are looked up by the level this returns, while bar colours and labels use the
        // point's own level.
        const int real = CalculateLoadedLevel(points[i].level);
        for (const Band& b : kBands) {
            if (real < b.first || real > b.last) continue;
            if (b.low > 0) img.Set(x, yOf(b.low), kBandLine);
            if (b.high < 1) img.Set(x, yOf(b.high), kBandLine);
        }
        img.Set(x, yOf(kFloor), kFloorLine);
    }

    // Axes, level ticks every level that is a multiple of 10, labels under them.
    img.VLine(kLeft - 1, kTop, yOf(0), kAxis);
    img.HLine(kLeft - 1, kLeft + plotWidth, yOf(0) + 1, kAxis);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].level % 10 != 0) continue;
        // The middle of the bar, under which tick and label are centred.
        const int x = kLeft + static_cast<int>(i) * pitch + barWidth / 2;
        img.VLine(x, yOf(0) + 2, yOf(0) + 6, kAxis);
        const std::string label = std::to_string(points[i].level);
        img.Text(x - RgbaImage::TextWidth(label) / 2, yOf(0) + 10, label, kAxis);
    }
    return img;
}

}  // namespace hex
