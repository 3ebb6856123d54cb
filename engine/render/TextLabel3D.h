#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/TextAnchor.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace hex {

class Texture;

// Text in the 3D scene (the count on a heap, the numbers of flags and locks): drawn with
// FontBackend::Current() into a texture on a quad in the node's xy plane, read from the -z side
// (x right, y up), so a label turned 90 degrees about x lies flat on the board and reads from
// the tilted camera. Lines are separated by '\n'. The texture is redrawn only when the text or
// its look changes, or when the camera's zoom asks for a much sharper or coarser raster.
//
// Sizes are in the node's units: `FontSize` is the font's pixel size expressed in world units
// (about the height of a capital plus descent), the outline width a fraction of it; the
// outline is grown evenly around the glyphs, the same width on every side. The
// material float "_OutlineWidth", when the label's material has it, overrides the outline
// width (0 turns the outline off). The label's material colour tints the whole label (its alpha
// fades it); it is unlit and seen from both sides.
class TextLabel3D : public Renderer {
public:
    static constexpr std::string_view kOutlineWidthProperty = "_OutlineWidth";

    TextLabel3D();
    ~TextLabel3D() override;

    const std::string& Text() const { return mText; }
    void SetText(std::string_view text);
    const glm::vec4& Color() const { return mColor; }
    void SetColor(const glm::vec4& color);
    float FontSize() const { return mFontSize; }
    void SetFontSize(float worldUnits);
    float OutlineWidth() const { return mOutlineWidth; }
    void SetOutlineWidth(float fractionOfFontSize);
    const glm::vec4& OutlineColor() const { return mOutlineColor; }
    void SetOutlineColor(const glm::vec4& color);
    TextAnchor Anchor() const { return mAnchor; }
    void SetAnchor(TextAnchor anchor);

    // The outline width in use: the material's "_OutlineWidth" if it has one, else the field.
    float EffectiveOutlineWidth() const;
    int RasterCount() const { return mRasterCount; }    // texture redraws so far
    int RasterPixelSize() const { return mPixelSize; }  // font pixel size of the last redraw
    glm::vec2 QuadSize() const { return mQuadSize; }    // local size of the drawn block
    // Local centre of the drawn ink (the box of visibly covered glyph pixels, outline left out);
    // the origin for a centred anchor.
    glm::vec2 InkCenter() const { return mInkCenter; }

    void Collect(RenderPass3D& pass) override;

private:
    bool Rasterize(int pixelSize, float outline);

    std::string mText;
    glm::vec4 mColor{1.0f};
    float mFontSize = 0.3f;
    float mOutlineWidth = 0.0f;
    glm::vec4 mOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    TextAnchor mAnchor = TextAnchor::MiddleCenter;

    bool mDirty = true;
    int mPixelSize = 0;
    float mRasterOutline = -1.0f;
    int mRasterCount = 0;
    glm::vec2 mQuadSize{0.0f};
    glm::vec2 mInkCenter{0.0f};
    // Scratch of the last redraw, kept for its capacity.
    std::vector<Bitmap> mGlyphs;  // per line
    std::vector<std::uint8_t> mCoverage;
    std::vector<float> mDistance;
    std::shared_ptr<Texture> mTexture;
    Mesh mQuad;
    Material mDrawMaterial;
};

}  // namespace hex
