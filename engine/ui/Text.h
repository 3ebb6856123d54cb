#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/GfxTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace hex {

class FontBackend;
class GfxDevice;

// A text label drawn through the current font backend (FontBackend::Current()): font size in
// canvas units, colour, 9-way alignment in the rectangle, wrapping to the rectangle's width
// (CJK-aware: breaks between any two CJK characters, at spaces in Latin text), line spacing, an
// optional best fit that shrinks the size until the text fits the rectangle, an outline, and rich
// colour runs (<color=#RRGGBB>..</color>). Lines are rendered at the output pixel size into one
// texture per label, which is made again only when the text, its style, the wrap width or the
// canvas scale changes. Without a font backend a label draws nothing. Unlike other graphics a
// label is no raycast target unless SetRaycastTarget(true). Labels show their text in the
// player's language.
class Text : public Graphic {
public:
    Text();
    ~Text() override;

    // The text as the game gives it (the game's own language); the label shows its translation
    // into the player's language (Localization), laid out again when the language changes.
    const std::string& GetText() const { return mText; }
    void SetText(std::string_view text);
    const std::string& DisplayedText();
    int FontSize() const { return mFontSize; }
    void SetFontSize(int size);
    TextAnchor Alignment() const { return mAlignment; }
    void SetAlignment(TextAnchor a) { mAlignment = a; }
    bool Wrap() const { return mWrap; }
    void SetWrap(bool wrap);  // false: lines run past the rectangle (horizontal overflow)
    float LineSpacing() const { return mLineSpacing; }
    void SetLineSpacing(float spacing) { mLineSpacing = spacing; }
    bool RichText() const { return mRich; }
    void SetRichText(bool rich);
    bool BestFit() const { return mBestFit; }
    // Shrinks the font size (down to minSize) until the text fits the rectangle; the size used is
    // at most the font size.
    void SetBestFit(bool on, int minSize = 10);
    const glm::vec4& OutlineColor() const { return mOutlineColor; }
    float OutlineWidth() const { return mOutlineWidth; }
    void SetOutline(const glm::vec4& color, float widthUnits);  // width 0: no outline

    // ---- Results of the last layout ----
    int LineCount() const { return static_cast<int>(mLines.size()); }
    std::string_view LineText(int index) const;     // plain text of one drawn line
    int UsedFontSize() const { return mUsedSize; }  // after best fit, in canvas units
    int RebuildCount() const { return mRebuilds; }  // texture builds so far (tests)

    void Populate(UiMeshBuilder& builder, const UiRect& rect) override;
    float PreferredSize(UiAxis axis, float width) override;

protected:
    void OnDestroy() override;

private:
    struct Segment {  // a colour run inside a line, in pixels of the line bitmap
        int x0, x1;
        bool hasColor;
        glm::vec4 color;
    };
    struct DrawnLine {
        GfxRect glyphs;   // in the atlas
        GfxRect outline;  // in the atlas (empty without outline)
        int segBegin, segEnd;
    };

    float CanvasScale() const;
    // Lays the text out for a wrap width and rectangle height in pixels at `scale`; true when
    // the lines changed.
    bool Layout(FontBackend& font, float scale, int wrapPx, int heightPx);
    void EnsureParsed();
    void FollowLanguage();  // a change of language counts as a change of text
    int FitSize(FontBackend& font, float scale, int wrapPx, int heightPx);
    void BuildTexture(FontBackend& font, GfxDevice& device);
    void DropTexture();

    std::string mText;
    int mFontSize = 28;
    TextAnchor mAlignment = TextAnchor::UpperLeft;
    bool mWrap = true;
    bool mRich = true;
    bool mBestFit = false;
    int mMinSize = 10;
    float mLineSpacing = 1.0f;
    glm::vec4 mOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float mOutlineWidth = 0.0f;

    // Parsed and laid out (rebuilt when the key changes).
    std::uint64_t mVersion = 1;  // bumps on every change of text or style
    struct Key {
        std::uint64_t version = 0;
        float scale = 0.0f;
        int wrapPx = 0;
        int heightPx = 0;
        const FontBackend* font = nullptr;
        friend bool operator==(const Key&, const Key&) = default;
    };
    Key mKey;
    std::uint64_t mParsedVersion = 0;
    std::uint32_t mLanguage = 0;  // the localization generation the label was laid out for
    std::string mShown;           // mText in the player's language
    std::string mPlain;
    std::vector<TextLayout::Run> mRuns;
    std::vector<TextLayout::Line> mLines;
    int mUsedSize = 0;
    int mPixelSize = 0;
    int mOutlinePx = 0;
    // Preferred width cache.
    Key mWidthKey;
    float mPreferredWidth = 0.0f;

    // Texture of the laid-out lines.
    bool mTextureDirty = true;
    GfxDevice* mDevice = nullptr;
    TextureId mTexture = kNoTexture;
    glm::ivec2 mTextureSize{0};
    std::vector<DrawnLine> mDrawn;
    std::vector<Segment> mSegments;
    int mRebuilds = 0;
};

}  // namespace hex
