/*
 * Finds a font file through fontconfig and renders single lines of text from it with SDL_ttf.
 * Opening goes from a family name to a file to a trial face. After that, measuring and rendering
 * both ask FaceAt for a face of the given size and outline, which is opened on first use and kept
 * until the destructor. Text passes through one shared buffer, mText, so each conversion replaces
 * the one before it.
 */
#include "engine/platform/sdl/SdlFont.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/log/MyLog.h"
#include "engine/platform/sdl/SdlError.h"

namespace hex {

namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
constexpr int kMaxOutline = 64;

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
}

}  // namespace

SdlFont::FontFile SdlFont::FindFamily(std::string_view family) {
    FontFile result;
    if (FcInit() != FcTrue) return result;
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult matchResult = FcResultNoMatch;
    // FcFontMatch returns the nearest font even when the family is absent, so a match alone proves
    // nothing and its names are compared below.
    FcPattern* match = FcFontMatch(nullptr, pattern, &matchResult);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0;
        bool sameFamily = false;
        FcChar8* matchedFamily = nullptr;
        // A face lists its family names in several languages; any of them may be the asked one.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch;
             ++i) {
            if (FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(name.c_str())) ==
                0) {
                sameFamily = true;
                break;
            }
        }
        if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            // The path is copied before FcPatternDestroy, because file points into the match.
            result.path = reinterpret_cast<const char*>(file);
            result.faceIndex = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

std::unique_ptr<SdlFont> SdlFont::Open() {
    FontFile found = FindFamily(kFamily);
    if (!found.path.empty()) {
        // A matched file that fails to open also falls through to the fallback path; OpenFile has
        // then logged the reason.
        if (auto font = OpenFile(found.path, found.faceIndex)) return font;
    } else {
        MyLog::Info("font: fontconfig has no '" + std::string(kFamily) + "', trying " +
                    std::string(kFallbackPath));
    }
    return OpenFile(std::string(kFallbackPath), 0);
}

std::unique_ptr<SdlFont> SdlFont::OpenFile(const std::string& path, int faceIndex) {
    // SDL_ttf counts its initializations. The SdlFont object takes over this one and gives it back
    // in its destructor, also when the trial face below fails.
    if (TTF_Init() != 0) {
        LogSdlError("font: TTF_Init");
        return nullptr;
    }
    std::unique_ptr<SdlFont> font(new SdlFont(path, faceIndex));
    // Opening one size proves the file and face are usable before anyone relies on them.
    if (font->FaceAt(16, 0) == nullptr) return nullptr;
    return font;
}

SdlFont::~SdlFont() {
    // Faces are closed before TTF_Quit, which may shut down the library they depend on.
    for (CachedFace& face : mFaces) TTF_CloseFont(face.font);
    TTF_Quit();
}

TTF_Font* SdlFont::FaceAt(int pixelSize, int outlinePixels) {
    // Clamping before the lookup lets out-of-range requests share a cached face: 600 and 512 both
    // find the 512 entry, and 0 finds size 1.
    pixelSize = ClampSize(pixelSize);
    outlinePixels = std::clamp(outlinePixels, 0, kMaxOutline);
    for (const CachedFace& face : mFaces) {
        if (face.pixelSize == pixelSize && face.outline == outlinePixels) return face.font;
    }
    TTF_Font* font = TTF_OpenFontIndex(mPath.c_str(), pixelSize, mFaceIndex);
    if (font == nullptr) {
        LogSdlError("font: cannot open " + mPath + " at " + std::to_string(pixelSize) + " px");
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The outline is a setting of the TTF_Font itself, so each width gets its own opened face
    // instead of one being switched back and forth.
    if (outlinePixels > 0) TTF_SetFontOutline(font, outlinePixels);
    mFaces.push_back({pixelSize, outlinePixels, font});
    return font;
}

const char* SdlFont::Terminated(std::string_view utf8) {
    // Text stops at an embedded NUL, as it would for any C string.
    const std::size_t nul = utf8.find('\0');
    if (nul != std::string_view::npos) utf8 = utf8.substr(0, nul);
    mText.assign(utf8.data(), utf8.size());
    return mText.c_str();
}

int SdlFont::Ascent(int pixelSize) {
    TTF_Font* font = FaceAt(pixelSize, 0);
    return font ? TTF_FontAscent(font) : 0;
}

int SdlFont::LineHeight(int pixelSize) {
    TTF_Font* font = FaceAt(pixelSize, 0);
    return font ? TTF_FontLineSkip(font) : 0;
}

int SdlFont::MeasureWidth(std::string_view utf8, int pixelSize) {
    // The width is that of the face without an outline; a bitmap rendered with an outline is
    // larger.
    TTF_Font* font = FaceAt(pixelSize, 0);
    if (font == nullptr || utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, Terminated(utf8), &w, &h) != 0) return 0;
    return w;
}

bool SdlFont::RenderLine(std::string_view utf8, int pixelSize, int outlinePixels, Bitmap& out) {
    TTF_Font* font = FaceAt(pixelSize, outlinePixels);
    if (font == nullptr) return false;
    const char* text = Terminated(utf8);
    // Empty text, or text that begins with a NUL, succeeds with a 0x0 bitmap, because SDL_ttf
    // reports zero width as an error.
    if (text[0] == '\0') {
        out.Resize(0, 0);
        return true;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) {
        LogSdlError("font: TTF_RenderUTF8_Blended");
        return false;
    }
    // Blended output is ARGB8888 with the glyph coverage in alpha; the result is white with that
    // alpha, so the drawing colour alone tints it.
    out.Resize(surface->w, surface->h);
    const bool locked = SDL_MUSTLOCK(surface) ? SDL_LockSurface(surface) == 0 : true;
    if (locked) {
        for (int y = 0; y < surface->h; ++y) {
            // Surface rows are pitch bytes apart, which may exceed width * 4, while the bitmap's
            // rows are packed.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) +
                static_cast<std::ptrdiff_t>(y) * surface->pitch);
            std::uint8_t* dst =
                &out.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w) * 4u];
            for (int x = 0; x < surface->w; ++x) {
                dst[0] = dst[1] = dst[2] = 255;
                // Alpha is the top byte: 0x80FFFFFF >> 24 gives 0x80, about half coverage.
                dst[3] = static_cast<std::uint8_t>(row[x] >> 24);
                dst += 4;
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return locked;
}

}  // namespace hex
