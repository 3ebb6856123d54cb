/*
 * Turns a stored bitmap, a borrowed texture or SVG markup into a texture ready to draw. The
 * factories only record the data; Acquire makes textures on demand and keeps them for later draws.
 * Vector art goes through a small cache keyed by pixel size, and its pixels are kept so a grey
 * copy or a new device needs no second rasterisation. mDevice records where the textures live, and
 * Acquire and DropTextures both check it before handles are used or destroyed.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/ImageCodec.h"
#include "engine/log/MyLog.h"

namespace hex {
namespace {

// Upper limit for each side of a raster, not for its total pixel count.
constexpr int kMaxRasterPixels = 4096;

}  // namespace

std::shared_ptr<Sprite> Sprite::FromBitmap(Bitmap image, const glm::vec4& borderPixels,
                                           float pixelsPerUnit, bool smooth) {
    std::shared_ptr<Sprite> s(new Sprite());
    // A zero or negative density falls back to 1, which also avoids dividing by zero; 200 pixels
    // at 100 per unit give a size of 2.
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    s->mSize = glm::vec2(static_cast<float>(image.width), static_cast<float>(image.height)) / ppu;
    s->mBorder = borderPixels / ppu;
    s->mBitmap = std::move(image);
    s->mSmooth = smooth;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromSvg(std::string svg, glm::vec2 size,
                                        const glm::vec4& borderUnits) {
    std::shared_ptr<Sprite> s(new Sprite());
    s->mSvg = std::move(svg);
    s->mSize = size;
    s->mBorder = borderUnits;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(TextureId texture, glm::ivec2 textureSize,
                                            const GfxRect& region, const glm::vec4& borderPixels,
                                            float pixelsPerUnit) {
    std::shared_ptr<Sprite> s(new Sprite());
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    s->mTexture = texture;
    // Keeps DropTextures from destroying the caller's texture.
    s->mOwnsTexture = false;
    s->mSize = glm::vec2(static_cast<float>(region.w), static_cast<float>(region.h)) / ppu;
    s->mBorder = borderPixels / ppu;
    if (textureSize.x > 0 && textureSize.y > 0) {
        const glm::vec2 ts(textureSize);
        // A region at x 64, 32 wide, in a 256 wide texture gets u from 0.25 to 0.375.
        s->mUv = {region.x / ts.x, region.y / ts.y, (region.x + region.w) / ts.x,
                  (region.y + region.h) / ts.y};
    }
    return s;
}

Sprite::~Sprite() {
    DropTextures();
}

void Sprite::DropTextures() {
    // A texture can only be destroyed on the device that made it, and only while it lives.
    GfxDevice* device = mDevice && GfxDevice::Current() == mDevice ? mDevice : nullptr;
    auto drop = [device](TextureId& t) {
        if (device && t != kNoTexture) device->DestroyTexture(t);
        t = kNoTexture;
    };
    if (mOwnsTexture) drop(mTexture);
    drop(mGrayTexture);
    for (Raster& r : mRasters) {
        drop(r.texture);
        drop(r.grayTexture);
        r.size = glm::ivec2(0);
        r.failed = false;
    }
    mDevice = nullptr;
}

void Sprite::MakeGray(const Bitmap& in, Bitmap& out) {
    out.Resize(in.width, in.height);
    const std::size_t n = in.rgba.size();
    for (std::size_t i = 0; i + 3 < n; i += 4) {
        // The three weights add up to 1, so white stays 255; adding 0.5 rounds to nearest, and
        // pure red 255 gives 76.
        const float lum = 0.299f * in.rgba[i] + 0.587f * in.rgba[i + 1] + 0.114f * in.rgba[i + 2];
        const auto g = static_cast<std::uint8_t>(std::min(255.0f, lum + 0.5f));
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = g;
        out.rgba[i + 3] = in.rgba[i + 3];
    }
}

Sprite::Frame Sprite::Acquire(GfxDevice& device, glm::ivec2 pixelSize, bool gray) {
    if (mDevice != &device) {
        if (mDevice) {
            // Textures of another device are unusable here; forget them (bitmaps are kept).
            if (mOwnsTexture) mTexture = kNoTexture;
            mGrayTexture = kNoTexture;
            for (Raster& r : mRasters) r.texture = r.grayTexture = kNoTexture;
        }
        mDevice = &device;
    }
    Frame f;
    if (!IsVector()) {
        if (mOwnsTexture && mTexture == kNoTexture && !mBitmap.Empty())
            mTexture = device.CreateTexture(mBitmap, mSmooth);
        f.texture = mTexture;
        f.uv = mUv;
        // A borrowed texture has no pixels here, so a grey request gets the normal texture.
        if (gray && !mBitmap.Empty()) {
            if (mGrayTexture == kNoTexture) {
                Bitmap g;
                MakeGray(mBitmap, g);
                mGrayTexture = device.CreateTexture(g, mSmooth);
            }
            f.texture = mGrayTexture;
        }
        f.ok = f.texture != kNoTexture;
        return f;
    }

    // The lower bound of 1 also keeps an unused slot, whose size is 0, from matching.
    pixelSize = glm::clamp(pixelSize, glm::ivec2(1), glm::ivec2(kMaxRasterPixels));
    ++mUseCounter;
    Raster* slot = nullptr;
    for (Raster& r : mRasters) {
        if (r.size == pixelSize) {
            slot = &r;
            break;
        }
    }
    if (!slot) {
        // Unused slots have lastUse 0 and go first; after that the raster with the oldest use is
        // replaced.
        slot = &mRasters[0];
        for (Raster& r : mRasters) {
            if (r.lastUse < slot->lastUse) slot = &r;
        }
        if (slot->texture != kNoTexture) device.DestroyTexture(slot->texture);
        if (slot->grayTexture != kNoTexture) device.DestroyTexture(slot->grayTexture);
        slot->texture = slot->grayTexture = kNoTexture;
        slot->size = pixelSize;
        slot->failed = false;
        ++mRasterCount;
        if (RasterizeSvg(mSvg, pixelSize.x, pixelSize.y, slot->pixels) && !slot->pixels.Empty()) {
            slot->texture = device.CreateTexture(slot->pixels, true);
        } else {
            // The failure stays in the slot, so asking for this size again returns an empty frame
            // without rasterising or logging again until the slot is reused.
            slot->failed = true;
            MyLog::Error("===> svg sprite failed to rasterise at " + std::to_string(pixelSize.x) +
                         "x" + std::to_string(pixelSize.y));
        }
    }
    slot->lastUse = mUseCounter;
    if (slot->failed) return f;
    // After a device change the handle is gone but the pixels remain, so only an upload is needed.
    if (slot->texture == kNoTexture) slot->texture = device.CreateTexture(slot->pixels, true);
    f.texture = slot->texture;
    if (gray) {
        if (slot->grayTexture == kNoTexture) {
            Bitmap g;
            MakeGray(slot->pixels, g);
            slot->grayTexture = device.CreateTexture(g, true);
        }
        f.texture = slot->grayTexture;
    }
    f.ok = f.texture != kNoTexture;
    return f;
}

}  // namespace hex
