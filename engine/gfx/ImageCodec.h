#pragma once

#include <string>
#include <string_view>

#include "engine/gfx/GfxTypes.h"

namespace hex {

// Image files and vector art, implemented by the platform layer.

// Writes `image` as a PNG with alpha forced opaque. False (and a log line) on failure.
bool SavePng(const std::string& path, const Bitmap& image);
// Reads a PNG or JPEG file into RGBA. False on failure.
bool LoadImageFile(const std::string& path, Bitmap& out);
// Rasterises SVG markup at exactly width x height pixels, so icons stay sharp at any size.
bool RasterizeSvg(std::string_view svg, int width, int height, Bitmap& out);

}  // namespace hex
