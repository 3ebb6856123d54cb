// The image codec of engine/gfx/ImageCodec.h over SDL2_image.
#include "engine/gfx/ImageCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/log/MyLog.h"
#include "engine/platform/sdl/SdlError.h"

namespace hex {

namespace {

// The static's initialiser runs IMG_Init on the first call only. Its result is ignored, so a
// decoder that fails to load shows up later as a failed load or save.
void EnsureImageInit() {
    static const bool once = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)once;
}

// Both sides are widened to size_t before multiplying, so the product is not computed in int.
bool SameBitmapSize(const Bitmap& image) {
    return image.rgba.size() ==
           static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u;
}

// Copies any surface into `out` as RGBA. False on failure.
bool SurfaceToBitmap(SDL_Surface* surface, Bitmap& out) {
    // `out` is resized before the conversion because SDL_ConvertPixels writes straight into its
    // buffer. A failed conversion therefore leaves `out` already changed.
    out.Resize(surface->w, surface->h);
    // A surface without pixels counts as success and yields an empty bitmap.
    if (surface->w == 0 || surface->h == 0) return true;
    // The source rows may be padded, hence the surface's own pitch; the destination is tightly
    // packed at 4 bytes a pixel.
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                          surface->w * 4) != 0) {
        LogSdlError("image: SDL_ConvertPixels");
        return false;
    }
    return true;
}

}  // namespace

bool SavePng(const std::string& path, const Bitmap& image) {
    if (image.Empty() || !SameBitmapSize(image)) {
        MyLog::Error("SavePng: empty or malformed image for " + path);
        return false;
    }
    EnsureImageInit();
    std::vector<std::uint8_t> opaque(image.rgba);
    // Alpha is the fourth byte of each pixel: two pixels are 8 bytes, so i takes 3 and 7. Working
    // on a copy keeps the caller's image as it was.
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    // The surface borrows the vector's memory, so `opaque` must outlive it, and SDL_FreeSurface
    // does not free those pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        opaque.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        LogSdlError("SavePng: surface for " + path);
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) LogSdlError("SavePng: cannot write " + path);
    SDL_FreeSurface(surface);
    return ok;
}

bool LoadImageFile(const std::string& path, Bitmap& out) {
    EnsureImageInit();
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        LogSdlError("LoadImageFile: cannot read " + path);
        return false;
    }
    const bool ok = SurfaceToBitmap(surface, out);
    SDL_FreeSurface(surface);
    return ok;
}

bool DecodeImage(std::span<const std::uint8_t> bytes, Bitmap& out) {
    // The upper bound is there because SDL_RWFromConstMem takes its size as an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        MyLog::Error("DecodeImage: no picture in " + std::to_string(bytes.size()) + " bytes");
        return false;
    }
    EnsureImageInit();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        LogSdlError("DecodeImage: SDL_RWFromConstMem");
        return false;
    }
    SDL_Surface* surface = nullptr;
    // Other formats SDL_image could read are refused here. The 0 keeps IMG_Load_RW from closing
    // the stream, so the single SDL_RWclose below serves every outcome.
    if (IMG_isPNG(rw) != 0 || IMG_isJPG(rw) != 0) surface = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (surface == nullptr) {
        MyLog::Error("DecodeImage: not a readable PNG or JPEG picture");
        return false;
    }
    // Checked after decoding but before the copy, which caps the bitmap at 8192 x 8192 x 4 bytes,
    // or 256 MiB.
    const bool fits = surface->w <= 8192 && surface->h <= 8192;
    const bool ok = fits && SurfaceToBitmap(surface, out);
    SDL_FreeSurface(surface);
    if (!fits) MyLog::Error("DecodeImage: picture too large");
    return ok;
}

bool RasterizeSvg(std::string_view svg, int width, int height, Bitmap& out) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || svg.empty()) {
        MyLog::Error("RasterizeSvg: bad size " + std::to_string(width) + "x" +
                     std::to_string(height) + " or empty markup");
        return false;
    }
    EnsureImageInit();
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (rw == nullptr) {
        LogSdlError("RasterizeSvg: SDL_RWFromConstMem");
        return false;
    }
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (surface == nullptr) {
        LogSdlError("RasterizeSvg: cannot rasterise the markup");
        return false;
    }
    // Converting into a local bitmap leaves `out` untouched if the conversion fails.
    Bitmap raster;
    const bool ok = SurfaceToBitmap(surface, raster);
    SDL_FreeSurface(surface);
    if (!ok) return false;
    if (raster.width == width && raster.height == height) {
        out = std::move(raster);
        return true;
    }
    // SDL_image keeps the drawing's aspect ratio; centre it in the asked size so callers always
    // get exactly width x height.
    out.Resize(width, height);
    // A drawing twice as wide as high, asked for at 200x200, comes back as 200x100: ox is 0, oy is
    // 50, and it fills rows 50 to 149.
    const int ox = (width - raster.width) / 2;
    const int oy = (height - raster.height) / 2;
    for (int y = 0; y < raster.height; ++y) {
        const int ty = y + oy;
        // The offsets go negative if the raster is larger than asked. At 203 wide for 200, ox is
        // -1, so source columns 0, 201 and 202 are dropped.
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < raster.width; ++x) {
            const int tx = x + ox;
            if (tx < 0 || tx >= width) continue;
            out.Set(tx, ty, raster.At(x, y));
        }
    }
    return true;
}

}  // namespace hex
