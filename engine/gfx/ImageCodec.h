#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/gfx/GfxTypes.h"

namespace hex {

// Image files and vector art, implemented by the platform layer.

// Writes `image` as a PNG with alpha forced opaque. False (and a log line) on failure.
bool SavePng(const std::string& path, const Bitmap& image);
// Reads a PNG or JPEG file into RGBA. False on failure.
bool LoadImageFile(const std::string& path, Bitmap& out);
// Decodes a PNG or JPEG held in memory (a downloaded picture: other formats are refused, and so
// are pictures over 8192 pixels a side). False on failure.
bool DecodeImage(std::span<const std::uint8_t> bytes, Bitmap& out);
// Rasterises SVG markup at exactly width x height pixels, so icons stay sharp at any size.
bool RasterizeSvg(std::string_view svg, int width, int height, Bitmap& out);

}  // namespace hex
