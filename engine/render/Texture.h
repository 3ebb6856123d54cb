#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"

namespace hex {

class GfxDevice;

// A texture a material can carry: either pixels kept on the CPU (a Bitmap) that are uploaded to
// the device on first use and again after each change, or a texture the device already holds
// (not owned). Shared by the materials that use it (std::shared_ptr); main thread only.
//
// The device copy is made lazily by Resolve, so textures can be built before any device exists
// (templates, tests without drawing) and survive a change of device: when asked by another
// device, or when the device no longer knows the texture, it is uploaded again.
class Texture {
public:
    explicit Texture(Bitmap image, bool smooth = true);
    // A texture the device made elsewhere; `size` in pixels. The id is never destroyed here.
    static std::shared_ptr<Texture> FromDevice(TextureId id, glm::ivec2 size);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const Bitmap& Image() const { return mImage; }
    void SetImage(Bitmap image);            // new pixels, uploaded on next use
    Bitmap& EditImage() { return mImage; }  // edit in place, then MarkChanged()
    void MarkChanged() { mChanged = true; }
    glm::ivec2 Size() const;  // in pixels
    bool Smooth() const { return mSmooth; }

    // The device texture for drawing on `device`, uploading or refreshing it as needed;
    // kNoTexture for an empty image.
    TextureId Resolve(GfxDevice& device);

private:
    Texture() = default;
    void Release();

    Bitmap mImage;
    bool mSmooth = true;
    bool mChanged = true;
    bool mOwned = true;  // false for FromDevice
    glm::ivec2 mExternalSize{0};
    GfxDevice* mDevice = nullptr;  // where mId lives
    TextureId mId = kNoTexture;
    glm::ivec2 mUploadedSize{0};
};

}  // namespace hex
