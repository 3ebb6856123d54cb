/*
 * Turns a sprite or a plain colour into geometry for the UI mesh builder and reports the sprite's
 * size to layout. Populate is the entry point: it drops images that would show nothing, fits the
 * rectangle with DrawRect, acquires a sprite frame at the pixel size needed, then passes texture,
 * uv and colour to a plain quad, Sliced, Filled or Radial. Positions have y going up while v runs
 * down from the top, so the helpers flip the vertical texture coordinate.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMeshBuilder.h"

namespace hex {
namespace {

// The uv of a local point of `r` for a sprite uv rectangle (v0 at the top).
glm::vec2 UvAt(const UiRect& r, const glm::vec4& uv, glm::vec2 p) {
    // A rectangle without width or height yields fraction 0 here rather than a division by zero.
    const float fx = r.width > 0.0f ? (p.x - r.x) / r.width : 0.0f;
    const float fy = r.height > 0.0f ? (r.y + r.height - p.y) / r.height : 0.0f;
    return {uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy};
}

glm::ivec2 PixelSize(glm::vec2 units, float scale) {
    return {static_cast<int>(std::lround(units.x * scale)),
            static_cast<int>(std::lround(units.y * scale))};
}

}  // namespace

void Image::SetFillAmount(float amount) {
    mFillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!mSprite) return;
    Rect().SetSize(mSprite->Size());
}

float Image::PreferredSize(UiAxis axis, float) {
    // Without a sprite the result is negative; LayoutUtility::PreferredSize takes the maximum with
    // 0, so such an image asks for no space.
    if (!mSprite) return -1.0f;
    return axis == UiAxis::Horizontal ? mSprite->Size().x : mSprite->Size().y;
}

UiRect Image::DrawRect(const UiRect& rect) const {
    // Sliced is left out because its borders already keep the corners from distorting.
    if (!mPreserveAspect || !mSprite || mType == Type::Sliced) return rect;
    const glm::vec2 s = mSprite->Size();
    if (s.x <= 0.0f || s.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
    const float spriteAspect = s.x / s.y;
    const float rectAspect = rect.width / rect.height;
    UiRect r = rect;
    // The wider shape decides which side is kept. A 200x100 sprite in a 100x100 rectangle has
    // aspect 2 against 1, so the width stays 100, the height becomes 50 and y moves up by 25 to
    // centre it.
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    } else {
        r.width = rect.height * spriteAspect;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    }
    return r;
}

void Image::Populate(UiMeshBuilder& b, const UiRect& rect) {
    // The cheap rejections come before Acquire, so an invisible or empty image does not request a
    // frame.
    if (mColor.a <= 0.0f || b.GetState().alpha <= 0.0f) return;
    const UiRect r = DrawRect(rect);
    if (!b.Visible(r)) return;
    if (mType == Type::Filled && mFillAmount <= 0.0f) return;
    const bool gray = b.GetState().gray;
    TextureId texture = kNoTexture;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    if (mSprite) {
        // A sliced sprite is requested at its own size over the multiplier, not at the rectangle's
        // size, so its corners match the scale at which Sliced draws them.
        const glm::vec2 units =
            mType == Type::Sliced ? mSprite->Size() / mPpuMultiplier : glm::vec2(r.width, r.height);
        const Sprite::Frame f =
            mSprite->Acquire(b.Device(), PixelSize(units, b.CanvasScale()), gray);
        // With no usable frame nothing is drawn, not even the plain colour.
        if (!f.ok) return;
        texture = f.texture;
        uv = f.uv;
    }
    switch (mType) {
        case Type::Simple:
            b.Quad(texture, r, uv, mColor);
            break;
        case Type::Sliced:
            // Sliced dereferences mSprite without a check, so this test must stay in front of it.
            // A missing sprite or border falls back to one stretched quad.
            if (mSprite && mSprite->HasBorder()) {
                Sliced(b, r, texture, uv, mColor);
            } else {
                b.Quad(texture, r, uv, mColor);
            }
            break;
        case Type::Filled:
            if (mFillMethod == FillMethod::Radial360) {
                Radial(b, r, texture, uv, mColor);
            } else {
                Filled(b, r, texture, uv, mColor);
            }
            break;
    }
}

void Image::Sliced(UiMeshBuilder& b, const UiRect& r, TextureId texture, const glm::vec4& uv,
                   const glm::vec4& color) {
    const glm::vec2 size = mSprite->Size();
    const glm::vec4 border = mSprite->Border();  // l, b, r, t in sprite units
    glm::vec4 shown = border / mPpuMultiplier;
    // Corners larger than the rectangle shrink together so opposite corners meet.
    if (shown.x + shown.z > r.width && shown.x + shown.z > 0.0f) {
        const float k = r.width / (shown.x + shown.z);
        shown.x *= k;
        shown.z *= k;
    }
    if (shown.y + shown.w > r.height && shown.y + shown.w > 0.0f) {
        const float k = r.height / (shown.y + shown.w);
        shown.y *= k;
        shown.w *= k;
    }
    const float xs[4] = {r.x, r.x + shown.x, r.x + r.width - shown.z, r.x + r.width};
    const float ys[4] = {r.y, r.y + shown.y, r.y + r.height - shown.w, r.y + r.height};
    const float du = uv.z - uv.x, dv = uv.w - uv.y;
    // The uv cuts use the unscaled border over the sprite size, so shrinking the corners on screen
    // squeezes the same texture area instead of cropping it.
    const float us[4] = {uv.x, uv.x + du * (size.x > 0 ? border.x / size.x : 0.0f),
                         uv.z - du * (size.x > 0 ? border.z / size.x : 0.0f), uv.z};
    // v runs from the top: ys[0] is the bottom edge.
    const float vs[4] = {uv.w, uv.w - dv * (size.y > 0 ? border.y / size.y : 0.0f),
                         uv.y + dv * (size.y > 0 ? border.w / size.y : 0.0f), uv.y};
    b.BeginMesh(texture);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) b.Vertex({xs[i], ys[j]}, {us[i], vs[j]}, color);
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !mFillCenter) continue;
            // Columns and rows that collapsed to nothing, such as a zero border, add no triangles.
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            const int v0 = j * 4 + i;  // bottom-left of the cell
            // Vertices were added row by row, four to a row, so +1 is the neighbour to the right,
            // +4 the one above and +5 the opposite corner.
            b.Triangle(v0, v0 + 1, v0 + 5);
            b.Triangle(v0, v0 + 5, v0 + 4);
        }
    }
}

void Image::Filled(UiMeshBuilder& b, const UiRect& r, TextureId texture, const glm::vec4& uv,
                   const glm::vec4& color) {
    UiRect part = r;
    if (mFillMethod == FillMethod::Horizontal) {
        // The part is cut off, not squeezed. With width 200, amount 0.25 and the right origin it
        // is 50 wide and starts at r.x + 150, and UvAt then gives it the last quarter of the u
        // range.
        part.width = r.width * mFillAmount;
        if (mFillOrigin == kOriginRight) part.x = r.x + r.width - part.width;
    } else {
        part.height = r.height * mFillAmount;
        if (mFillOrigin == kOriginTop) part.y = r.y + r.height - part.height;
    }
    const glm::vec2 uvMin = UvAt(r, uv, {part.x, part.y + part.height});
    const glm::vec2 uvMax = UvAt(r, uv, {part.x + part.width, part.y});
    b.Quad(texture, part, {uvMin.x, uvMin.y, uvMax.x, uvMax.y}, color);
}

void Image::Radial(UiMeshBuilder& b, const UiRect& r, TextureId texture, const glm::vec4& uv,
                   const glm::vec4& color) {
    // A full circle needs no fan; below this point the sweep stays under 360 degrees.
    if (mFillAmount >= 1.0f) {
        b.Quad(texture, r, uv, color);
        return;
    }
    // Angles in degrees, counter-clockwise from +x (y up). The fan runs from the origin's
    // direction over 360 * fillAmount, clockwise or not, through every corner it passes.
    static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kStart[std::clamp(mFillOrigin, 0, 3)];
    const float sweep = 360.0f * mFillAmount * (mFillClockwise ? -1.0f : 1.0f);
    const glm::vec2 c = r.Center();
    const glm::vec2 half(r.width * 0.5f, r.height * 0.5f);
    auto boundary = [&](float degrees) {
        const float a = glm::radians(degrees);
        glm::vec2 d(std::cos(a), std::sin(a));
        // Dividing by the larger component pushes the direction out to the square's edge, so 45
        // degrees becomes (1, 1) and lands exactly on a corner once scaled by half. Sine and
        // cosine are not both zero, so the divisor is not either.
        d /= std::max(std::abs(d.x), std::abs(d.y));  // onto the unit square
        return c + d * half;
    };
    // At most a start, four corners and an end are needed; the n < 6 bound in the loop keeps a
    // slot free for the end point.
    glm::vec2 points[7];
    int n = 0;
    points[n++] = boundary(start);
    // Corners sit at 45 + 90k degrees.
    const float dir = sweep < 0.0f ? -1.0f : 1.0f;
    // Finds the first corner strictly past the start in the sweep's direction. Clockwise from 270
    // gives ceil(2.5 - 1) * 90 + 45 = 225. At amount 0.25 the sweep is -90, so 225 is added (45 <
    // 90), 135 is not, and the fan ends at 180.
    float corner = dir > 0.0f ? std::floor((start - 45.0f) / 90.0f + 1.0f) * 90.0f + 45.0f
                              : std::ceil((start - 45.0f) / 90.0f - 1.0f) * 90.0f + 45.0f;
    while ((corner - start) * dir < std::abs(sweep) && n < 6) {
        points[n++] = boundary(corner);
        corner += 90.0f * dir;
    }
    points[n++] = boundary(start + sweep);
    b.BeginMesh(texture);
    b.Vertex(c, UvAt(r, uv, c), color);
    for (int i = 0; i < n; ++i) b.Vertex(points[i], UvAt(r, uv, points[i]), color);
    // Vertex 0 is the centre, so points[i] is vertex i + 1 and n points make n - 1 triangles.
    for (int i = 1; i < n; ++i) b.Triangle(0, i, i + 1);
}

}  // namespace hex
