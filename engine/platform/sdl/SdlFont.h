#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/FontBackend.h"

typedef struct _TTF_Font TTF_Font;

namespace hex {

// Text through SDL2_ttf from one font file (the WenQuanYi Micro Hei face of the Debian package
// by default, which covers the game's Chinese texts). Opened faces are cached per pixel size and
// outline width for the font's lifetime. Owned by the app (or a test); it does not make itself
// current. Holds a reference on SDL_ttf while it lives. Main thread only.
class SdlFont final : public FontBackend {
public:
    static constexpr std::string_view kFamily = "WenQuanYi Micro Hei";
    static constexpr std::string_view kFallbackPath =
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // The game's font: fontconfig's match for kFamily, else kFallbackPath. nullptr (and a log
    // line) when neither can be opened.
    static std::unique_ptr<SdlFont> Open();
    // A given font file and face. nullptr (and a log line) when it cannot be opened.
    static std::unique_ptr<SdlFont> OpenFile(const std::string& path, int faceIndex = 0);

    struct FontFile {
        std::string path;
        int faceIndex = 0;
    };
    // The file fontconfig matches for `family`, or an empty path when fontconfig finds no face of
    // that family (its closest match of another family does not count).
    static FontFile FindFamily(std::string_view family);

    ~SdlFont() override;
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;

    const std::string& Path() const { return mPath; }
    int FaceIndex() const { return mFaceIndex; }

    // ---- FontBackend ----
    int Ascent(int pixelSize) override;
    int LineHeight(int pixelSize) override;
    int MeasureWidth(std::string_view utf8, int pixelSize) override;
    bool RenderLine(std::string_view utf8, int pixelSize, int outlinePixels, Bitmap& out) override;

private:
    SdlFont(std::string path, int faceIndex) : mPath(std::move(path)), mFaceIndex(faceIndex) {}
    TTF_Font* FaceAt(int pixelSize, int outlinePixels);  // nullptr when the size cannot be opened
    const char* Terminated(std::string_view utf8);       // a NUL-terminated copy in mText

    struct CachedFace {
        int pixelSize;
        int outline;
        TTF_Font* font;
    };
    std::string mPath;
    int mFaceIndex;
    std::vector<CachedFace> mFaces;
    std::string mText;
};

}  // namespace hex
