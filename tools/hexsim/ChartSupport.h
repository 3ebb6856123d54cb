#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hex {

// An RGBA image in memory, rows top first, 4 bytes per pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage(int w, int h, std::uint32_t rgba);
    // Pixels outside the image are ignored.
    void Set(int x, int y, std::uint32_t rgba);
    std::uint32_t Get(int x, int y) const;
    // Half-open rectangle [x0, x1) x [y0, y1), clipped to the image.
    void FillRect(int x0, int y0, int x1, int y1, std::uint32_t rgba);
    // A horizontal line from x0 to x1 (inclusive); dashed with `dash` > 0 pixels on, dash off.
    void HLine(int x0, int x1, int y, std::uint32_t rgba, int dash = 0);
    void VLine(int x, int y0, int y1, std::uint32_t rgba);
    // A line between two points (Bresenham), `thickness` pixels wide.
    void Line(int x0, int y0, int x1, int y1, std::uint32_t rgba, int thickness = 1);
    // Decimal digits (and '%', '-') from a 5x7 pixel font, each pixel `scale` pixels square, the
    // text's top left corner at (x, y). Returns the width drawn.
    int Text(int x, int y, const std::string& text, std::uint32_t rgba, int scale = 1);
    static int TextWidth(const std::string& text, int scale = 1);
};

// A PNG file of the image: 8-bit RGBA, no interlace, every row with filter 0 and the whole
// image as one zlib stream. False with one line in `error` when the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
// The same PNG as bytes.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);

// One bar of the win-rate chart.
struct WinRatePoint {
    int level = 0;
    double winRate = 0;  // 0..1
};
// The win rate by level: one bar per level (boss levels, every tenth, in a darker colour), the
// y axis in percent with ticks every 10 and labels every 20, level labels every 10 levels, and
// the curve's bands as dashed lines over the levels they cover (the 25 % floor in red).
RgbaImage DrawWinRateChart(const std::vector<WinRatePoint>& points);

}  // namespace hex
