#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"

namespace hex {

class GfxDevice;

// A picture that images show: a region of a texture with an optional nine-slice border, or vector
// art (SVG markup) rasterised at the pixel size it is shown at, so icons stay sharp at any
// output size. Shared by the images that show it (std::shared_ptr); the sprite owns the textures
// it makes and destroys them on the device they were made on. Main thread only.
//
// Sizes and borders are in canvas units: a bitmap sprite is `pixelsPerUnit` texture pixels per
// unit; a vector sprite has the size it was declared with. Borders are left, bottom, right, top.
class Sprite {
public:
    // Pixels the sprite keeps (for its grey variant) and uploads when first drawn.
    static std::shared_ptr<Sprite> FromBitmap(Bitmap image, const glm::vec4& borderPixels = {},
                                              float pixelsPerUnit = 1.0f, bool smooth = true);
    // Vector art shown `size` units large by default.
    static std::shared_ptr<Sprite> FromSvg(std::string svg, glm::vec2 size,
                                           const glm::vec4& borderUnits = {});
    // A region (pixels, origin top-left) of a texture that someone else owns.
    static std::shared_ptr<Sprite> FromTexture(TextureId texture, glm::ivec2 textureSize,
                                               const GfxRect& region,
                                               const glm::vec4& borderPixels = {},
                                               float pixelsPerUnit = 1.0f);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    glm::vec2 Size() const { return mSize; }             // native size in canvas units
    const glm::vec4& Border() const { return mBorder; }  // canvas units
    bool HasBorder() const { return mBorder != glm::vec4(0.0f); }
    bool IsVector() const { return !mSvg.empty(); }
    const std::string& Svg() const { return mSvg; }

    // What to draw: a texture and the sprite's uv rectangle in it (u0, v0 top, u1, v1 bottom).
    struct Frame {
        TextureId texture = kNoTexture;
        glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
        bool ok = false;  // false when there is nothing to draw (failed rasterisation)
    };
    // The frame for drawing at `pixelSize` output pixels (vector art is rasterised to that size
    // on first use and kept for a few sizes; bitmap sprites ignore it), grey when asked. Textures
    // are made on `device` on first use; a change of device makes them again.
    Frame Acquire(GfxDevice& device, glm::ivec2 pixelSize, bool gray);

    int RasterCount() const { return mRasterCount; }  // vector rasterisations so far

private:
    Sprite() = default;
    void DropTextures();
    static void MakeGray(const Bitmap& in, Bitmap& out);

    // Bitmap and borrowed-texture sprites.
    Bitmap mBitmap;
    bool mSmooth = true;
    TextureId mTexture = kNoTexture;
    TextureId mGrayTexture = kNoTexture;
    bool mOwnsTexture = true;
    glm::vec4 mUv{0.0f, 0.0f, 1.0f, 1.0f};
    // Vector sprites: a few rasters by pixel size, least recently used replaced first.
    std::string mSvg;
    struct Raster {
        glm::ivec2 size{0};
        TextureId texture = kNoTexture;
        TextureId grayTexture = kNoTexture;
        Bitmap pixels;  // kept for the grey variant
        std::uint64_t lastUse = 0;
        bool failed = false;
    };
    std::array<Raster, 4> mRasters{};
    std::uint64_t mUseCounter = 0;
    int mRasterCount = 0;

    glm::vec2 mSize{0.0f};
    glm::vec4 mBorder{0.0f};
    GfxDevice* mDevice = nullptr;
};

}  // namespace hex
