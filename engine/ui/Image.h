#pragma once

#include <cstdint>
#include <memory>

#include "engine/gfx/GfxTypes.h"
#include "engine/ui/Graphic.h"

namespace hex {

class Sprite;

// A coloured rectangle or a sprite in the node's rectangle, drawn
//   Simple  stretched over the rectangle (or fitted with preserveAspect);
//   Sliced  as a nine-slice: corners keep their size, edges and centre stretch (the sprite's
//           border; borders shrink together when the rectangle is smaller than they are);
//   Filled  partly, by fillAmount in [0, 1]: horizontally, vertically, or radially over 360
//           degrees (progress bars, countdown rings).
// Vector sprites are rasterised at the output size they cover (the sprite's own size for Sliced).
class Image : public Graphic {
public:
    enum class Type : std::uint8_t { Simple, Sliced, Filled };
    enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
    // Fill origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
    // Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
    enum : int { kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1 };
    enum : int { kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3 };

    const std::shared_ptr<Sprite>& GetSprite() const { return mSprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { mSprite = std::move(sprite); }
    Type GetType() const { return mType; }
    void SetType(Type type) { mType = type; }
    bool PreserveAspect() const { return mPreserveAspect; }
    void SetPreserveAspect(bool value) { mPreserveAspect = value; }
    bool FillCenter() const { return mFillCenter; }
    void SetFillCenter(bool value) { mFillCenter = value; }
    FillMethod GetFillMethod() const { return mFillMethod; }
    void SetFillMethod(FillMethod method) { mFillMethod = method; }
    int FillOrigin() const { return mFillOrigin; }
    void SetFillOrigin(int origin) { mFillOrigin = origin; }
    bool FillClockwise() const { return mFillClockwise; }
    void SetFillClockwise(bool value) { mFillClockwise = value; }
    float FillAmount() const { return mFillAmount; }
    void SetFillAmount(float amount);  // clamped to [0, 1]
    // Sliced borders are divided by this (2 draws the corners half as large).
    float PixelsPerUnitMultiplier() const { return mPpuMultiplier; }
    void SetPixelsPerUnitMultiplier(float value) { mPpuMultiplier = value > 0.01f ? value : 0.01f; }
    void SetNativeSize();  // the rectangle takes the sprite's size

    void Populate(UiMeshBuilder& builder, const UiRect& rect) override;
    float PreferredSize(UiAxis axis, float width) override;

private:
    UiRect DrawRect(const UiRect& rect) const;  // preserveAspect applied
    void Sliced(UiMeshBuilder& b, const UiRect& r, TextureId texture, const glm::vec4& uv,
                const glm::vec4& color);
    void Filled(UiMeshBuilder& b, const UiRect& r, TextureId texture, const glm::vec4& uv,
                const glm::vec4& color);
    void Radial(UiMeshBuilder& b, const UiRect& r, TextureId texture, const glm::vec4& uv,
                const glm::vec4& color);

    std::shared_ptr<Sprite> mSprite;
    Type mType = Type::Simple;
    FillMethod mFillMethod = FillMethod::Horizontal;
    int mFillOrigin = 0;
    float mFillAmount = 1.0f;
    float mPpuMultiplier = 1.0f;
    bool mFillClockwise = true;
    bool mPreserveAspect = false;
    bool mFillCenter = true;
};

}  // namespace hex
