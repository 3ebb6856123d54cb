#include "engine/render/Texture.h"

#include <utility>

#include "engine/gfx/GfxDevice.h"

namespace hex {

Texture::Texture(Bitmap image, bool smooth) : mImage(std::move(image)), mSmooth(smooth) {}

std::shared_ptr<Texture> Texture::FromDevice(TextureId id, glm::ivec2 size) {
    std::shared_ptr<Texture> t(new Texture());
    t->mOwned = false;
    t->mId = id;
    t->mExternalSize = size;
    t->mChanged = false;
    return t;
}

Texture::~Texture() {
    Release();
}

void Texture::Release() {
    // Only the current device is known to be alive; a texture of a device that is gone went
    // with it.
    if (mOwned && mId != kNoTexture && mDevice != nullptr && GfxDevice::Current() == mDevice)
        mDevice->DestroyTexture(mId);
    if (mOwned) {
        mId = kNoTexture;
        mDevice = nullptr;
    }
}

void Texture::SetImage(Bitmap image) {
    mImage = std::move(image);
    mChanged = true;
}

glm::ivec2 Texture::Size() const {
    if (!mOwned) return mExternalSize;
    return {mImage.width, mImage.height};
}

TextureId Texture::Resolve(GfxDevice& device) {
    if (!mOwned) return mId;
    if (mImage.Empty()) return kNoTexture;
    const glm::ivec2 size{mImage.width, mImage.height};
    // A device that was replaced by another one at the same address, or that dropped its
    // textures, no longer answers the size it was given.
    const bool valid =
        mId != kNoTexture && mDevice == &device && device.TextureSize(mId) == mUploadedSize;
    if (valid && !mChanged) return mId;
    if (valid && size == mUploadedSize) {
        device.UpdateTexture(mId, mImage);
    } else {
        if (valid) device.DestroyTexture(mId);
        mId = device.CreateTexture(mImage, mSmooth);
        mDevice = &device;
        mUploadedSize = size;
    }
    mChanged = false;
    return mId;
}

}  // namespace hex
