/*
 * Turns a string into coloured quads cut from one texture that holds its rendered lines. Data runs
 * through stages: translation and markup parsing, line breaking at a pixel size, rendering into an
 * atlas, then quads. Setters here that affect the lines raise mVersion, the parse and layout
 * compare it with the version they last used, and mTextureDirty passes a new layout on to the
 * atlas. Populate drives the stages in that order, while PreferredSize stops after measuring or
 * layout. Colours are applied to the quads and never reach the atlas.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/FontBackend.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshBuilder.h"

namespace hex {
namespace {

constexpr int kAtlasGap = 2;  // empty pixels between lines of the atlas (smooth sampling)

int Px(float units, float scale) {
    return static_cast<int>(std::lround(units * scale));
}

}  // namespace

Text::Text() {
    // Labels let the pointer through unless asked: a score over the board must not block drags.
    mRaycastTarget = false;
    mSegments.reserve(4);
}

Text::~Text() {
    DropTexture();
}

void Text::OnDestroy() {
    DropTexture();
}

void Text::DropTexture() {
    // The texture is destroyed only if its device is still the current one; otherwise the handle
    // is just forgotten. Either way the dirty flag makes the next visible draw render the lines
    // again.
    if (mDevice && mTexture != kNoTexture && GfxDevice::Current() == mDevice)
        mDevice->DestroyTexture(mTexture);
    mTexture = kNoTexture;
    mTextureSize = glm::ivec2(0);
    mDevice = nullptr;
    mTextureDirty = true;
}

void Text::SetText(std::string_view text) {
    if (text == mText) return;
    mText.assign(text);
    ++mVersion;
}

void Text::SetFontSize(int size) {
    size = std::max(1, size);
    if (size == mFontSize) return;
    mFontSize = size;
    ++mVersion;
}

void Text::SetWrap(bool wrap) {
    if (wrap == mWrap) return;
    mWrap = wrap;
    ++mVersion;
}

void Text::SetRichText(bool rich) {
    if (rich == mRich) return;
    mRich = rich;
    ++mVersion;
}

void Text::SetBestFit(bool on, int minSize) {
    minSize = std::max(1, minSize);
    if (on == mBestFit && minSize == mMinSize) return;
    mBestFit = on;
    mMinSize = minSize;
    ++mVersion;
}

void Text::SetOutline(const glm::vec4& color, float widthUnits) {
    mOutlineColor = color;
    widthUnits = std::max(0.0f, widthUnits);
    // Only the width raises the version, because the outline colour is applied to the quads while
    // the width changes the rendered bitmaps.
    if (widthUnits == mOutlineWidth) return;
    mOutlineWidth = widthUnits;
    ++mVersion;
}

std::string_view Text::LineText(int index) const {
    if (index < 0 || index >= LineCount()) return {};
    const TextLayout::Line& l = mLines[static_cast<std::size_t>(index)];
    return std::string_view(mPlain).substr(l.begin, l.end - l.begin);
}

float Text::CanvasScale() const {
    if (const Canvas* canvas = Rect().RootCanvas()) return canvas->Scale();
    return static_cast<float>(ScreenSize().x) / Canvas::kReferenceWidth;
}

int Text::FitSize(FontBackend& font, float scale, int widthPx, int heightPx) {
    // The largest size in [minSize, fontSize] whose lines fit the rectangle (binary search:
    // a smaller size never needs more room).
    std::vector<TextLayout::Line> lines;
    auto fits = [&](int size) {
        const int px = std::max(1, Px(static_cast<float>(size), scale));
        TextLayout::BreakLines(mPlain, mWrap ? widthPx : 0, font, px, lines);
        const int lh = font.LineHeight(px);
        const int n = static_cast<int>(lines.size());
        // The last line adds a full line height without spacing: three lines of 20 pixels at
        // spacing 1.5 make 2 * 20 * 1.5 + 20 = 80.
        const float block = n > 0 ? (n - 1) * lh * mLineSpacing + lh : 0.0f;
        if (block > static_cast<float>(heightPx) + 0.5f) return false;
        for (const TextLayout::Line& l : lines) {
            if (l.width > widthPx) return false;
        }
        return true;
    };
    int lo = std::min(mMinSize, mFontSize), hi = mFontSize;
    if (fits(hi)) return hi;
    while (lo < hi) {
        // Rounding up guarantees progress: with lo 10 and hi 11, rounding down would pick 10 again
        // and loop forever when it fits.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // When nothing fits this is the lower limit itself, so the text may still overflow.
    return lo;
}

void Text::FollowLanguage() {
    const std::uint32_t language = Localization::Generation();
    // A new language raises the version, which makes the parse, the layout and the measured width
    // all stale at once.
    if (language == mLanguage) return;
    mLanguage = language;
    ++mVersion;
}

const std::string& Text::DisplayedText() {
    EnsureParsed();
    return mShown;
}

void Text::EnsureParsed() {
    FollowLanguage();
    if (mParsedVersion == mVersion) return;
    mShown = Localization::Translate(mText);
    // mPlain and mRuns are replaced together because the runs index into mPlain; mLines does too,
    // and is stale until Layout runs.
    TextLayout::ParseRich(mShown, mRich, mPlain, mRuns);
    mParsedVersion = mVersion;
}

bool Text::Layout(FontBackend& font, float scale, int widthPx, int heightPx) {
    // Width counts only when it can change the lines, and height only under best fit, so resizing
    // an unwrapped label keeps its layout. Callers run FollowLanguage first: EnsureParsed could
    // otherwise raise mVersion after the key copied it, and the stored key would be out of date at
    // once.
    Key key{mVersion, scale, (mWrap || mBestFit) ? widthPx : 0, mBestFit ? heightPx : 0, &font};
    if (key == mKey) return false;
    EnsureParsed();
    mUsedSize = mBestFit ? FitSize(font, scale, widthPx, heightPx) : mFontSize;
    mPixelSize = std::max(1, Px(static_cast<float>(mUsedSize), scale));
    mOutlinePx = mOutlineWidth > 0.0f ? std::max(1, Px(mOutlineWidth, scale)) : 0;
    TextLayout::BreakLines(mPlain, mWrap ? widthPx : 0, font, mPixelSize, mLines);
    mKey = key;
    mTextureDirty = true;
    return true;
}

float Text::PreferredSize(UiAxis axis, float width) {
    FontBackend* font = FontBackend::Current();
    if (!font || mText.empty()) return 0.0f;
    FollowLanguage();
    const float scale = CanvasScale();
    if (axis == UiAxis::Horizontal) {
        // The width has a key of its own, apart from the layout's, because it ignores wrapping and
        // best fit and is measured at mFontSize.
        const Key key{mVersion, scale, 0, 0, font};
        if (!(key == mWidthKey)) {
            EnsureParsed();
            const int px = std::max(1, Px(static_cast<float>(mFontSize), scale));
            int widest = 0;
            std::size_t start = 0;
            // For two letters, a newline and two letters, start takes the values 0, 3 and 6, and 6
            // ends the loop.
            while (start <= mPlain.size()) {
                std::size_t end = mPlain.find('\n', start);
                if (end == std::string::npos) end = mPlain.size();
                if (end > start)
                    widest = std::max(widest,
                                      font->MeasureWidth(
                                          std::string_view(mPlain).substr(start, end - start), px));
                start = end + 1;
            }
            mPreferredWidth = static_cast<float>(widest) / scale;
            mWidthKey = key;
        }
        return mPreferredWidth;
    }
    // The height of the last layout is passed back, so under best fit this query does not change
    // the key by height alone.
    Layout(*font, scale, Px(width, scale), mKey.heightPx);
    if (mLines.empty()) return 0.0f;
    const float lh = static_cast<float>(font->LineHeight(mPixelSize));
    return ((static_cast<float>(mLines.size()) - 1.0f) * lh * mLineSpacing + lh) / scale;
}

void Text::BuildTexture(FontBackend& font, GfxDevice& device) {
    ++mRebuilds;
    const std::size_t n = mLines.size();
    std::vector<Bitmap> glyphs(n), outlines(mOutlinePx > 0 ? n : 0);
    int width = 0, height = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view line = LineText(static_cast<int>(i));
        if (!line.empty() && !font.RenderLine(line, mPixelSize, 0, glyphs[i])) glyphs[i] = Bitmap{};
        width = std::max(width, glyphs[i].width);
        // Glyph and outline bitmaps of 20 and 24 pixels take 48 rows with their gaps. An empty
        // bitmap still adds a gap that blit does not use, so the atlas can be taller than needed
        // but never shorter.
        height += glyphs[i].height + kAtlasGap;
        if (mOutlinePx > 0) {
            if (!line.empty() && !font.RenderLine(line, mPixelSize, mOutlinePx, outlines[i]))
                outlines[i] = Bitmap{};
            width = std::max(width, outlines[i].width);
            height += outlines[i].height + kAtlasGap;
        }
    }
    mDrawn.assign(n, DrawnLine{});
    mSegments.clear();
    Bitmap atlas;
    if (width > 0 && height > 0) atlas.Resize(width, height);
    int y = 0;
    auto blit = [&](const Bitmap& src, GfxRect& where) {
        where = {0, y, src.width, src.height};
        for (int row = 0; row < src.height; ++row) {
            // Rows are copied one at a time because the atlas can be wider than this bitmap.
            std::memcpy(
                &atlas.rgba[(static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width)) *
                            4u],
                &src.rgba[static_cast<std::size_t>(row) * static_cast<std::size_t>(src.width) * 4u],
                static_cast<std::size_t>(src.width) * 4u);
        }
        y += src.height + kAtlasGap;
    };
    for (std::size_t i = 0; i < n; ++i) {
        DrawnLine& d = mDrawn[i];
        if (!glyphs[i].Empty()) blit(glyphs[i], d.glyphs);
        if (mOutlinePx > 0 && !outlines[i].Empty()) blit(outlines[i], d.outline);
        // Colour runs of this line, as pixel spans of its bitmap.
        const TextLayout::Line& line = mLines[i];
        d.segBegin = static_cast<int>(mSegments.size());
        for (const TextLayout::Run& run : mRuns) {
            const std::size_t b = std::max(run.begin, line.begin);
            const std::size_t e = std::min(run.end, line.end);
            if (b >= e) continue;
            const std::string_view plain(mPlain);
            // Both edges are measured from the line's start, so adjoining runs share the same
            // edge.
            const int x0 =
                b == line.begin
                    ? 0
                    : font.MeasureWidth(plain.substr(line.begin, b - line.begin), mPixelSize);
            const int x1 =
                e == line.end
                    ? d.glyphs.w
                    : font.MeasureWidth(plain.substr(line.begin, e - line.begin), mPixelSize);
            mSegments.push_back({x0, std::max(x0, x1), run.hasColor, run.color});
        }
        // The line's last span is stretched to the bitmap's edge so the measured width cannot cut
        // off the final glyph. The segBegin check keeps a line without spans from widening the
        // previous line's.
        if (!mSegments.empty() && static_cast<int>(mSegments.size()) > d.segBegin)
            mSegments.back().x1 = std::max(mSegments.back().x1, d.glyphs.w);
        d.segEnd = static_cast<int>(mSegments.size());
    }

    // DropTexture sets mTextureDirty, so the flag may be cleared only at the end.
    if (mDevice != &device) {
        DropTexture();
        mDevice = &device;
    }
    if (atlas.Empty()) {
        if (mTexture != kNoTexture) device.DestroyTexture(mTexture);
        mTexture = kNoTexture;
        mTextureSize = glm::ivec2(0);
    } else if (mTexture != kNoTexture && mTextureSize == glm::ivec2(width, height)) {
        device.UpdateTexture(mTexture, atlas);
    } else {
        if (mTexture != kNoTexture) device.DestroyTexture(mTexture);
        mTexture = device.CreateTexture(atlas, true);
        mTextureSize = {width, height};
    }
    mTextureDirty = false;
}

void Text::Populate(UiMeshBuilder& b, const UiRect& rect) {
    FontBackend* font = FontBackend::Current();
    if (!font || mText.empty()) return;
    FollowLanguage();
    const float scale = b.CanvasScale();
    if (scale <= 0.0f) return;
    Layout(*font, scale, Px(rect.width, scale), Px(rect.height, scale));
    if (mLines.empty()) return;
    const UiMeshBuilder::State& state = b.GetState();
    if (mColor.a <= 0.0f || state.alpha <= 0.0f) return;

    const float lh = static_cast<float>(font->LineHeight(mPixelSize));
    const float step = lh * mLineSpacing / scale;
    const float block = (static_cast<float>(mLines.size()) - 1.0f) * step + lh / scale;
    // Here y grows upward. With y 0, height 100, a block of 40 and an alignment factor of 0.5, top
    // is 100 - 30 = 70 and the lines run down to 30.
    const float top = rect.y + rect.height - (rect.height - block) * AlignYFromTop(mAlignment);
    float widest = 0.0f;
    for (const TextLayout::Line& l : mLines) widest = std::max(widest, static_cast<float>(l.width));
    const float blockX = rect.x + (rect.width - widest / scale) * AlignX(mAlignment);
    const float o = static_cast<float>(mOutlinePx) / scale;
    // The test comes before BuildTexture, so a label outside the view renders no bitmaps; the box
    // is padded by the outline on each side.
    if (!b.Visible({blockX - o, top - block - o, widest / scale + 2 * o, block + 2 * o})) return;

    if (mTextureDirty || mDevice != &b.Device()) BuildTexture(*font, b.Device());
    if (mTexture == kNoTexture) return;
    const glm::vec2 ts(mTextureSize);
    auto uvOf = [&](const GfxRect& r, float x0, float x1) {
        return glm::vec4((r.x + x0) / ts.x, r.y / ts.y, (r.x + x1) / ts.x, (r.y + r.h) / ts.y);
    };
    // Outlines of every line first, so no outline covers the glyphs of a neighbouring line.
    if (mOutlinePx > 0) {
        // The text's alpha multiplies the outline's, so both fade together.
        const glm::vec4 oc(glm::vec3(mOutlineColor), mOutlineColor.a * mColor.a);
        for (std::size_t i = 0; i < mDrawn.size(); ++i) {
            const DrawnLine& d = mDrawn[i];
            if (d.outline.w <= 0) continue;
            const float lineTop = top - static_cast<float>(i) * step;
            const float x = rect.x + (rect.width - d.glyphs.w / scale) * AlignX(mAlignment);
            const UiRect q{x - o, lineTop + o - d.outline.h / scale, d.outline.w / scale,
                           d.outline.h / scale};
            b.Quad(mTexture, q, uvOf(d.outline, 0.0f, static_cast<float>(d.outline.w)), oc);
        }
    }
    for (std::size_t i = 0; i < mDrawn.size(); ++i) {
        const DrawnLine& d = mDrawn[i];
        if (d.glyphs.w <= 0) continue;
        const float lineTop = top - static_cast<float>(i) * step;
        const float x = rect.x + (rect.width - d.glyphs.w / scale) * AlignX(mAlignment);
        const float h = d.glyphs.h / scale;
        for (int s = d.segBegin; s < d.segEnd; ++s) {
            const Segment& seg = mSegments[static_cast<std::size_t>(s)];
            // Measured spans can differ from the rendered width, and the clamp keeps the uv inside
            // this line's bitmap.
            const float x0 = static_cast<float>(std::clamp(seg.x0, 0, d.glyphs.w));
            const float x1 = static_cast<float>(std::clamp(seg.x1, 0, d.glyphs.w));
            if (x1 <= x0) continue;
            const glm::vec4 c =
                seg.hasColor ? glm::vec4(glm::vec3(seg.color), seg.color.a * mColor.a) : mColor;
            b.Quad(mTexture, {x + x0 / scale, lineTop - h, (x1 - x0) / scale, h},
                   uvOf(d.glyphs, x0, x1), c);
        }
    }
}

}  // namespace hex
