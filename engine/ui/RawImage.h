#pragma once

#include "engine/gfx/GfxTypes.h"
#include "engine/ui/Graphic.h"

namespace hex {

// A texture drawn over the rectangle with a uv rectangle (x, y, width, height in texture units,
// y down). A uv rectangle beyond [0, 1] repeats the texture, drawn as one quad per repeat, so a
// scrolling pattern works on every device. The texture belongs to the caller.
class RawImage : public Graphic {
public:
    TextureId Texture() const { return mTexture; }
    void SetTexture(TextureId texture) { mTexture = texture; }
    const glm::vec4& UvRect() const { return mUvRect; }
    void SetUvRect(const glm::vec4& uv) { mUvRect = uv; }  // (x, y, width, height)

    void Populate(UiMeshBuilder& builder, const UiRect& rect) override;

private:
    TextureId mTexture = kNoTexture;
    glm::vec4 mUvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace hex
