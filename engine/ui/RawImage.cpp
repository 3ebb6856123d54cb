/*
 * Turns a textured rectangle into quads for the mesh builder. A uv rectangle inside [0, 1], or no
 * texture, gives one quad; otherwise the area is cut at whole uv numbers and each piece gets its
 * own quad with uvs moved back into [0, 1].
 */
#include "engine/ui/RawImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiMeshBuilder.h"

namespace hex {

void RawImage::Populate(UiMeshBuilder& b, const UiRect& r) {
    if (mColor.a <= 0.0f || b.GetState().alpha <= 0.0f || !b.Visible(r)) return;
    const float u0 = mUvRect.x, v0 = mUvRect.y;
    const float u1 = mUvRect.x + mUvRect.z, v1 = mUvRect.y + mUvRect.w;
    if (mUvRect.z <= 0.0f || mUvRect.w <= 0.0f) return;
    const bool inside = u0 >= 0.0f && v0 >= 0.0f && u1 <= 1.0f && v1 <= 1.0f;
    if (inside || mTexture == kNoTexture) {
        b.Quad(mTexture, r, {u0, v0, u1, v1}, mColor);
        return;
    }
    // One quad per texture repeat crossed, at most 64 x 64.
    const float firstU = std::floor(u0), firstV = std::floor(v0);
    // For uv (0.5, 0, 2, 1), u runs from 0.5 to 2.5, so there are 3 columns: 0.5-1, 1-2 and 2-2.5.
    // On a width of 200 they take 50, 100 and 50 units.
    const int cols = static_cast<int>(std::ceil(u1) - firstU);
    const int rows = static_cast<int>(std::ceil(v1) - firstV);
    // A larger span draws nothing at all, not a cut-off part.
    if (cols > 64 || rows > 64) return;
    for (int j = 0; j < rows; ++j) {
        const float ta = std::max(v0, firstV + static_cast<float>(j));
        const float tb = std::min(v1, firstV + static_cast<float>(j + 1));
        if (tb <= ta) continue;
        for (int i = 0; i < cols; ++i) {
            const float sa = std::max(u0, firstU + static_cast<float>(i));
            const float sb = std::min(u1, firstU + static_cast<float>(i + 1));
            if (sb <= sa) continue;
            const float x0 = r.x + (sa - u0) / (u1 - u0) * r.width;
            const float x1 = r.x + (sb - u0) / (u1 - u0) * r.width;
            // v grows downwards, local y upwards.
            const float yTop = r.y + r.height - (ta - v0) / (v1 - v0) * r.height;
            const float yBottom = r.y + r.height - (tb - v0) / (v1 - v0) * r.height;
            // Subtracting the repeat's whole number keeps the sampled uvs within [0, 1].
            const float fu = firstU + static_cast<float>(i), fv = firstV + static_cast<float>(j);
            b.Quad(mTexture, {x0, yBottom, x1 - x0, yTop - yBottom},
                   {sa - fu, ta - fv, sb - fu, tb - fv}, mColor);
        }
    }
}

}  // namespace hex
