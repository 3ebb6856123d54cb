/*
 * Draws coloured and textured triangles through an SDL renderer onto a window, a hidden offscreen
 * window or a memory surface. The three factories open the output, and FinishRenderer then records
 * what kind of renderer SDL delivered. Textures live in reusable slots, reached through ids that
 * Lookup checks. When mSurface is set, texture pixels stay in the slots and DrawTriangles
 * rasterizes into memory; otherwise the slots hold SDL textures and SDL_RenderGeometry draws them.
 * Both paths share the current target and clip, and changing the target drops the clip.
 */
#include "engine/platform/sdl/SdlGfxDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <SDL.h>

#if defined(HEX_SANITIZED)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/log/MyLog.h"
#include "engine/platform/sdl/SdlError.h"
#include "engine/platform/sdl/SoftwareFill.h"

namespace hex {

// The vertex layout is SDL's own, so spans of GfxVertex go to SDL_RenderGeometry uncopied.
static_assert(sizeof(GfxVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(GfxVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(GfxVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(GfxVertex, uv) == offsetof(SDL_Vertex, tex_coord));
static_assert(sizeof(Rgba8) == sizeof(SDL_Color));
static_assert(sizeof(glm::vec2) == sizeof(SDL_FPoint));

namespace {

// Texture ids: slot index + 1 in the low bits, the slot's generation above, so a destroyed id
// never names a texture made later in the same slot.
constexpr std::uint32_t kSlotBits = 20;
// Twenty slot bits leave 12 for the generation, so the masks are 0xFFFFF and 0xFFF. A slot's
// generation keeps counting beyond 12 bits and must be masked before it is packed or compared.
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1u;
constexpr std::uint32_t kGenerationMask = (1u << (32u - kSlotBits)) - 1u;

SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Opaque:
            return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

// The upper limit keeps byte counts in range: 16384 * 16384 * 4 is 1073741824, which still fits a
// 32-bit signed integer.
bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

#if defined(HEX_SANITIZED)
// The GL drivers (EGL, Mesa's DRI driver, LLVM) are unloaded when the last GL window goes,
// and LeakSanitizer can then name neither their leaked caches nor suppress them by module.
// Sanitized builds keep every such library loaded until exit.
void PinGraphicsDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            // The main program is listed with an empty name and is passed over; returning 0
            // continues the walk.
            if (name == nullptr || name[0] == '\0') return 0;
            for (const char* part : {"EGL", "GL", "dri", "gallium", "LLVM", "glapi"}) {
                if (std::strstr(name, part) != nullptr) {
                    // RTLD_NOLOAD finds only a library that is already loaded, and RTLD_NODELETE
                    // marks it to stay, so the returned handle is not needed.
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}
#else
void PinGraphicsDrivers() {}
#endif

// Checks the buffer against the stated dimensions before its raw pointer goes to SDL: a 2x3 image
// needs exactly 24 bytes.
bool SameBitmapSize(const Bitmap& image) {
    return image.rgba.size() ==
           static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u;
}

}  // namespace

// Needs no video subsystem, because the renderer draws straight into a surface in memory. The
// other methods test mSurface to choose the in-memory path. A window that fell back to SDL's
// software renderer has no mSurface and so keeps to the SDL path.
std::unique_ptr<SdlGfxDevice> SdlGfxDevice::CreateSoftware(int width, int height) {
    if (!ValidSize(width, height)) {
        MyLog::Error("software device: bad size " + std::to_string(width) + "x" +
                     std::to_string(height));
        return nullptr;
    }
    std::unique_ptr<SdlGfxDevice> device(new SdlGfxDevice());
    device->mMode = SdlGfxMode::Software;
    device->mSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (device->mSurface == nullptr) {
        LogSdlError("software device: SDL_CreateRGBSurfaceWithFormat");
        return nullptr;
    }
    device->mRenderer = SDL_CreateSoftwareRenderer(device->mSurface);
    if (device->mRenderer == nullptr) {
        LogSdlError("software device: SDL_CreateSoftwareRenderer");
        return nullptr;
    }
    if (!device->FinishRenderer()) return nullptr;
    return device;
}

std::unique_ptr<SdlGfxDevice> SdlGfxDevice::OpenWindow(const SdlWindowOptions& options) {
    if (!ValidSize(options.width, options.height)) {
        MyLog::Error("window: bad size " + std::to_string(options.width) + "x" +
                     std::to_string(options.height));
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogSdlError("window: SDL video");
        return nullptr;
    }
    std::unique_ptr<SdlGfxDevice> device(new SdlGfxDevice());
    device->mMode = SdlGfxMode::Window;
    // Set only once the video subsystem has started, so that the destructor gives back exactly the
    // reference taken here, also after a failure below.
    device->mOwnsVideo = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int width = options.width, height = options.height;
    if (const auto& p = options.placement) {
        width = p->w;
        height = p->h;
        // The window's top-left corner must be on a display that is still there.
        const SDL_Point corner{p->x, p->y};
        // If no display contains the saved corner, the position stays centred. With one display
        // spanning x 0 to 1919, a corner saved at x = 2000 is ignored; a corner at 100, 100 is
        // restored and the size is cut to the usable area.
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds;
            if (SDL_GetDisplayUsableBounds(d, &bounds) != 0) continue;
            if (SDL_PointInRect(&corner, &bounds)) {
                x = p->x;
                y = p->y;
                width = std::min(width, bounds.w);
                height = std::min(height, bounds.h);
                break;
            }
        }
        if (p->maximized) flags |= SDL_WINDOW_MAXIMIZED;
        if (p->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    device->mWindow = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (device->mWindow == nullptr) {
        LogSdlError("window: SDL_CreateWindow");
        return nullptr;
    }
    // Below this the interface cannot be read; any shape above it is laid out (PlayArea).
    SDL_SetWindowMinimumSize(device->mWindow, WindowPlacement::kMinSize, WindowPlacement::kMinSize);
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    device->mRenderer = SDL_CreateRenderer(device->mWindow, -1, rendererFlags);
    if (device->mRenderer == nullptr) {
        // Not a failure: the software renderer draws the same frames, only slower.
        MyLog::Info(std::string("window: no accelerated renderer (") + SDL_GetError() +
                    "), drawing in software");
        device->mRenderer = SDL_CreateRenderer(device->mWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (device->mRenderer == nullptr) {
        LogSdlError("window: SDL_CreateRenderer");
        return nullptr;
    }
    PinGraphicsDrivers();
    if (!device->FinishRenderer()) return nullptr;
    return device;
}

std::unique_ptr<SdlGfxDevice> SdlGfxDevice::OpenOffscreen(int width, int height) {
    if (!ValidSize(width, height)) {
        MyLog::Error("offscreen device: bad size " + std::to_string(width) + "x" +
                     std::to_string(height));
        return nullptr;
    }
    // SDL runs one video driver at a time, so if video is already up it must be the offscreen
    // driver; it cannot be swapped under whoever started it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* current = SDL_GetCurrentVideoDriver();
        if (current == nullptr || std::strcmp(current, "offscreen") != 0) {
            MyLog::Error(std::string("offscreen device: SDL video already runs on '") +
                         (current ? current : "?") + "'");
            return nullptr;
        }
    } else {
        // An override, so that an SDL_VIDEODRIVER of the environment (dummy in CI) does not win.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // Also called when video is already running: SDL counts the references, and this one belongs
    // to the device, whose destructor returns it.
    const int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The override is lifted straight after initialization, whether it worked or not, so that a
    // window opened later is not forced offscreen.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initResult != 0) {
        LogSdlError("offscreen device: SDL offscreen video driver");
        return nullptr;
    }
    std::unique_ptr<SdlGfxDevice> device(new SdlGfxDevice());
    device->mMode = SdlGfxMode::Offscreen;
    device->mOwnsVideo = true;
    device->mWindow = SDL_CreateWindow("hexgame offscreen", 0, 0, width, height,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (device->mWindow == nullptr) {
        LogSdlError("offscreen device: SDL_CreateWindow (EGL)");
        return nullptr;
    }
    device->mRenderer = SDL_CreateRenderer(device->mWindow, -1, SDL_RENDERER_ACCELERATED);
    if (device->mRenderer == nullptr) {
        LogSdlError("offscreen device: no accelerated renderer");
        return nullptr;
    }
    PinGraphicsDrivers();
    if (!device->FinishRenderer()) return nullptr;
    if (!device->mAccelerated) {
        MyLog::Error("offscreen device: renderer '" + device->mRendererName +
                     "' is not accelerated");
        return nullptr;
    }
    return device;
}

bool SdlGfxDevice::FinishRenderer() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(mRenderer, &info) != 0) {
        LogSdlError("SDL_GetRendererInfo");
        return false;
    }
    mRendererName = info.name ? info.name : "";
    // Software is recognized by flag or by name and outranks the accelerated flag. On the SDL path
    // it turns on the seam guard in DrawTriangles.
    mSoftwareRasterizer = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || mRendererName == "software";
    mAccelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0 && !mSoftwareRasterizer;
    // Taken from the renderer rather than the options, because the request may not be honoured and
    // the fallback renderer is created without it.
    mVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    return true;
}

SdlGfxDevice::~SdlGfxDevice() {
    // Textures go before the renderer that made them, the renderer before the surface or window it
    // draws on, and the video subsystem last. Handles are tested because a factory that fails
    // destroys a partly filled device.
    for (Slot& slot : mSlots) {
        if (slot.texture != nullptr) SDL_DestroyTexture(slot.texture);
    }
    if (mRenderer != nullptr && mTarget != kNoTexture) SDL_SetRenderTarget(mRenderer, nullptr);
    if (mRenderer != nullptr) SDL_DestroyRenderer(mRenderer);
    if (mSurface != nullptr) SDL_FreeSurface(mSurface);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
    if (mOwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 SdlGfxDevice::OutputSize() const {
    // While a render texture is bound, its size is the output size. Otherwise the size is in
    // pixels, which can exceed window points: 540x960 points on a display scaled by 2 are
    // 1080x1920 pixels.
    if (mTarget != kNoTexture) return mTargetSize;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(mRenderer, &w, &h) != 0) return {0, 0};
    return {w, h};
}

// ---- Textures ----

TextureId SdlGfxDevice::CreateTexture(const Bitmap& image, bool smooth) {
    if (image.Empty() || !SameBitmapSize(image) || !ValidSize(image.width, image.height)) {
        MyLog::Error("CreateTexture: bad bitmap " + std::to_string(image.width) + "x" +
                     std::to_string(image.height));
        return kNoTexture;
    }
    SDL_Texture* texture = nullptr;
    if (mSurface == nullptr) {
        // The software image samples its own copy (see DrawTriangles); the others upload.
        texture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    image.width, image.height);
        if (texture == nullptr) {
            LogSdlError("SDL_CreateTexture");
            return kNoTexture;
        }
        SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
        SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }

    const TextureId id = AddSlot(texture, image.width, image.height, smooth);
    // This copy is what the memory rasterizer samples. It follows AddSlot because only a
    // successful call provides a slot to hold it.
    if (id != kNoTexture && mSurface != nullptr) Lookup(id)->pixels = image.rgba;
    return id;
}

// Takes over the texture: the slot owns it on success, and it is destroyed here when the table is
// full, so callers have nothing to release. On the memory path the texture is null.
TextureId SdlGfxDevice::AddSlot(SDL_Texture* texture, int width, int height, bool smooth) {
    std::uint32_t index;
    if (!mFreeSlots.empty()) {
        index = mFreeSlots.back();
        mFreeSlots.pop_back();
    } else {
        // The stored number is index + 1 and must fit 20 bits, so the largest index is 1048574,
        // stored as 1048575.
        if (mSlots.size() >= kSlotMask) {
            if (texture != nullptr) SDL_DestroyTexture(texture);
            MyLog::Error("CreateTexture: too many textures");
            return kNoTexture;
        }
        index = static_cast<std::uint32_t>(mSlots.size());
        mSlots.emplace_back();
    }
    Slot& slot = mSlots[index];
    slot.live = true;
    slot.target = false;
    slot.texture = texture;
    slot.width = width;
    slot.height = height;
    slot.smooth = smooth;
    ++mLiveTextures;
    // Slot index 4 in generation 3 gives (3 << 20) | 5 = 3145733. Adding 1 keeps the low bits from
    // being 0, which Lookup refuses.
    return ((slot.generation & kGenerationMask) << kSlotBits) | (index + 1u);
}

TextureId SdlGfxDevice::CreateRenderTexture(int width, int height) {
    if (!ValidSize(width, height)) {
        MyLog::Error("CreateRenderTexture: bad size " + std::to_string(width) + "x" +
                     std::to_string(height));
        return kNoTexture;
    }
    SDL_Texture* texture = nullptr;
    if (mSurface == nullptr) {
        texture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                    width, height);
        if (texture == nullptr) {
            LogSdlError("SDL_CreateTexture (target)");
            return kNoTexture;
        }
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    const TextureId id = AddSlot(texture, width, height, true);
    if (id == kNoTexture) return id;
    Slot* slot = Lookup(id);
    slot->target = true;
    if (mSurface != nullptr) {
        // Starts as transparent black, the same state that the clear below gives an SDL target.
        slot->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u,
                            0);
    } else {
        // A new target texture holds whatever the driver left there: clear it once.
        SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
        SDL_SetRenderTarget(mRenderer, texture);
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 0);
        SDL_RenderClear(mRenderer);
        SDL_SetRenderTarget(mRenderer, previous);
    }
    return id;
}

bool SdlGfxDevice::SetRenderTarget(TextureId target) {
    // Setting the same target again returns before SetClip, so the clip is kept in that case.
    if (target == mTarget) return true;
    Slot* slot = nullptr;
    if (target != kNoTexture) {
        slot = Lookup(target);
        if (slot == nullptr || !slot->target) return false;
    }
    if (mSurface == nullptr) {
        if (SDL_SetRenderTarget(mRenderer, slot != nullptr ? slot->texture : nullptr) != 0) {
            LogSdlError("SDL_SetRenderTarget");
            return false;
        }
    } else {
        // Finishes the drawing SDL still has queued for the surface before later draws write to
        // memory directly.
        SDL_RenderFlush(mRenderer);
    }
    mTarget = target;
    mTargetSize = slot != nullptr ? glm::ivec2(slot->width, slot->height) : glm::ivec2(0);
    // The old clip was given in the previous target's coordinates and means nothing in the new
    // one.
    SetClip(nullptr);
    return true;
}

// Serves the memory path only: with no render texture bound it reads mSurface, which must not be
// null. Texture rows are packed at width * 4 bytes, while the surface states its own pitch. The
// caller fills in the clip.
FillTarget SdlGfxDevice::CurrentFillTarget() {
    FillTarget target;
    if (Slot* slot = mTarget != kNoTexture ? Lookup(mTarget) : nullptr) {
        target.pixels = slot->pixels.data();
        target.width = slot->width;
        target.height = slot->height;
        target.pitch = slot->width * 4;
    } else {
        target.pixels = static_cast<std::uint8_t*>(mSurface->pixels);
        target.width = mSurface->w;
        target.height = mSurface->h;
        target.pitch = mSurface->pitch;
    }
    return target;
}

// Turns an id back into its slot, or null if the low bits are 0 or past the table, or the slot was
// freed or reused. Id 3145733 has low bits 5, so it names index 4, and generation 3 must still be
// there.
SdlGfxDevice::Slot* SdlGfxDevice::Lookup(TextureId texture) {
    const std::uint32_t index = (texture & kSlotMask);
    if (index == 0 || index > mSlots.size()) return nullptr;
    Slot& slot = mSlots[index - 1u];
    if (!slot.live || (slot.generation & kGenerationMask) != (texture >> kSlotBits)) return nullptr;
    return &slot;
}

const SdlGfxDevice::Slot* SdlGfxDevice::Lookup(TextureId texture) const {
    return const_cast<SdlGfxDevice*>(this)->Lookup(texture);
}

void SdlGfxDevice::UpdateTexture(TextureId texture, const Bitmap& image) {
    Slot* slot = Lookup(texture);
    if (slot == nullptr) return;
    if (image.width != slot->width || image.height != slot->height || !SameBitmapSize(image)) {
        MyLog::Error("UpdateTexture: size " + std::to_string(image.width) + "x" +
                     std::to_string(image.height) + " differs from the texture's " +
                     std::to_string(slot->width) + "x" + std::to_string(slot->height));
        return;
    }
    if (slot->texture != nullptr)
        SDL_UpdateTexture(slot->texture, nullptr, image.rgba.data(), image.width * 4);
    if (mSurface != nullptr) slot->pixels.assign(image.rgba.begin(), image.rgba.end());
}

void SdlGfxDevice::DestroyTexture(TextureId texture) {
    Slot* slot = Lookup(texture);
    if (slot == nullptr) return;
    // Unbinds the target while its id is still valid; CurrentFillTarget and Clear would otherwise
    // look up a dead slot.
    if (texture == mTarget) SetRenderTarget(kNoTexture);
    if (slot->texture != nullptr) SDL_DestroyTexture(slot->texture);
    slot->texture = nullptr;
    slot->live = false;
    slot->width = slot->height = 0;
    slot->pixels.clear();
    slot->pixels.shrink_to_fit();
    // Raising the generation makes ids handed out earlier for this slot fail in Lookup, so the
    // slot can go back on the free list.
    ++slot->generation;
    mFreeSlots.push_back((texture & kSlotMask) - 1u);
    --mLiveTextures;
}

glm::ivec2 SdlGfxDevice::TextureSize(TextureId texture) const {
    const Slot* slot = Lookup(texture);
    if (slot == nullptr) return {0, 0};
    return {slot->width, slot->height};
}

// ---- Drawing ----

void SdlGfxDevice::Clear(Rgba8 color) {
    if (mTarget != kNoTexture && mSurface != nullptr) {
        // The software image's render texture is our own memory.
        Slot* slot = Lookup(mTarget);
        // Covers the whole texture whatever the clip is, as SDL_RenderClear does on the other
        // path, and replaces the pixels without blending.
        for (std::size_t i = 0; i + 3 < slot->pixels.size(); i += 4) {
            slot->pixels[i] = color.r;
            slot->pixels[i + 1] = color.g;
            slot->pixels[i + 2] = color.b;
            slot->pixels[i + 3] = color.a;
        }
        return;
    }
    SDL_SetRenderDrawColor(mRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(mRenderer);
}

void SdlGfxDevice::SetClip(const GfxRect* rect) {
    // The clip is kept twice: SDL applies its own copy to what it draws, while mHasClip and mClip
    // serve the memory rasterizer.
    mHasClip = rect != nullptr;
    if (rect == nullptr) {
        SDL_RenderSetClipRect(mRenderer, nullptr);
        return;
    }
    mClip = *rect;
    // SDL treats an empty clip rectangle as "no clipping"; an empty clip here draws nothing, so
    // it becomes a 1-pixel rectangle outside the output.
    SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
    if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(mRenderer, &r);
}

namespace {

// Whether triangles `a` and `b` (three indices each, in range) have four distinct corners that
// are the corners of an axis-aligned rectangle, all of one colour: the pairs SDL's software
// renderer would turn into a rectangle fill.
bool IsUniformScreenRectangle(std::span<const GfxVertex> vertices, const int* a, const int* b) {
    // Gathers the distinct indices of both triangles: {0, 1, 2} and {0, 2, 3} give 0, 1, 2, 3. A
    // fifth distinct index, or fewer than four, ends the test.
    int corners[4];
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        const int k = i < 3 ? a[i] : b[i - 3];
        bool seen = false;
        for (int j = 0; j < count; ++j) seen = seen || corners[j] == k;
        if (seen) continue;
        if (count == 4) return false;
        corners[count++] = k;
    }
    if (count != 4) return false;
    const GfxVertex& v0 = vertices[static_cast<std::size_t>(corners[0])];
    float xs[2] = {v0.position.x, v0.position.x};
    float ys[2] = {v0.position.y, v0.position.y};
    // Collects up to two distinct values per axis; a third means no rectangle.
    auto take = [](float value, float(&pair)[2]) {
        // A pair starts with two equal entries, meaning one value so far. The x values 10, 50, 50,
        // 10 turn it into {10, 50}, after which 70 would be refused.
        if (value == pair[0] || value == pair[1]) return true;
        if (pair[1] != pair[0]) return false;
        pair[1] = value;
        return true;
    };
    for (int j = 1; j < 4; ++j) {
        const GfxVertex& v = vertices[static_cast<std::size_t>(corners[j])];
        if (!(v.color == v0.color)) return false;
        if (!take(v.position.x, xs) || !take(v.position.y, ys)) return false;
    }
    // A pair still holding one value means the corners lie on a line and enclose no area.
    return xs[0] != xs[1] && ys[0] != ys[1];
}

}  // namespace

// Puts a degenerate triangle between neighbours that SDL's software renderer would merge into a
// rectangle fill: {0,1,2, 0,2,3} becomes {0,1,2, 0,0,0, 0,2,3}. The added triangle has no area and
// draws nothing. The result is either the caller's own span or a view of mScratchIndices, which
// the next call may overwrite, so use it at once.
std::span<const int> SdlGfxDevice::GuardRectangleSeams(std::span<const GfxVertex> vertices,
                                                       std::span<const int> indices) {
    const std::size_t triangles = indices.size() / 3;
    bool copying = false;
    // Pairs overlap: each triangle is compared with the one before it in the input, so a run of
    // three is tested as 0-1 and 1-2.
    for (std::size_t t = 1; t < triangles; ++t) {
        const int* a = &indices[(t - 1) * 3];
        const int* b = &indices[t * 3];
        const bool cut = IsUniformScreenRectangle(vertices, a, b);
        // Copying starts at the first cut and takes over the triangles before t, so input without
        // such a pair is returned uncopied.
        if (cut && !copying) {
            mScratchIndices.assign(indices.begin(),
                                   indices.begin() + static_cast<std::ptrdiff_t>(t * 3));
            copying = true;
        }
        if (!copying) continue;
        if (cut) mScratchIndices.insert(mScratchIndices.end(), {b[0], b[0], b[0]});
        mScratchIndices.insert(mScratchIndices.end(), b, b + 3);
    }
    if (!copying) return indices;
    return {mScratchIndices.data(), mScratchIndices.size()};
}

void SdlGfxDevice::DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                                 std::span<const int> indices, BlendMode mode) {
    if (vertices.empty() || indices.size() < 3) return;
    // Drops a trailing partial triangle: 8 indices become 6.
    indices = indices.first(indices.size() - indices.size() % 3);
    const auto n = static_cast<int>(vertices.size());
    // Indices are checked before anything is drawn, so one bad index drops the whole call. The
    // seam test reads vertices through them without a check of its own.
    for (int k : indices) {
        if (k < 0 || k >= n) {
            MyLog::Error("DrawTriangles: index " + std::to_string(k) + " outside " +
                         std::to_string(n) + " vertices");
            return;
        }
    }
    const Slot* slot = nullptr;
    if (texture != kNoTexture) {
        slot = Lookup(texture);
        if (slot == nullptr) return;  // a destroyed texture draws nothing rather than a blank quad
    }
    if (mSurface != nullptr) {
        // The software image: our scanline rasterizer, after whatever SDL still has queued.
        SDL_RenderFlush(mRenderer);
        FillTarget target = CurrentFillTarget();
        // A texture that is both source and target would be read while it is being written, so
        // such a draw is skipped.
        if (slot != nullptr && slot->pixels.data() == target.pixels) return;  // itself
        GfxRect clip{0, 0, target.width, target.height};
        if (mHasClip) {
            // Intersects the clip with the target: for a target 100 wide and a clip at x = 80 with
            // w = 50, x0 is 80, x1 is 100 and the width is 20. Without overlap, max turns the
            // negative size into 0.
            const int x0 = std::max(clip.x, mClip.x), y0 = std::max(clip.y, mClip.y);
            const int x1 = std::min(clip.x + clip.w, mClip.x + mClip.w);
            const int y1 = std::min(clip.y + clip.h, mClip.y + mClip.h);
            clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        target.clip = clip;
        if (slot != nullptr) {
            const FillTexture source{slot->pixels.data(), slot->width, slot->height, slot->smooth};
            FillTriangles(target, vertices, indices, mode, &source);
        } else {
            FillTriangles(target, vertices, indices, mode);
        }
        return;
    }
    SDL_Texture* t = slot != nullptr ? slot->texture : nullptr;
    if (t != nullptr) {
        SDL_SetTextureBlendMode(t, ToSdl(mode));
    } else {
        // Blending opaque colours is replacing them, and cheaper without the blend.
        if (mode == BlendMode::Alpha &&
            std::all_of(vertices.begin(), vertices.end(),
                        [](const GfxVertex& v) { return v.color.a == 255; }))
            mode = BlendMode::Opaque;
        SDL_SetRenderDrawBlendMode(mRenderer, ToSdl(mode));
    }
    // Matters for a window drawn in software; a device with its own surface has already returned
    // above.
    if (mSoftwareRasterizer) indices = GuardRectangleSeams(vertices, indices);
    SDL_RenderGeometry(mRenderer, t, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

bool SdlGfxDevice::ReadPixels(Bitmap& out) {
    const glm::ivec2 size = OutputSize();
    if (size.x <= 0 || size.y <= 0) return false;
    if (out.width != size.x || out.height != size.y || !SameBitmapSize(out)) {
        out.Resize(size.x, size.y);
    }
    if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                             size.x * 4) != 0) {
        LogSdlError("SDL_RenderReadPixels");
        return false;
    }
    // Alpha left behind by blending is overwritten, so the image read back is opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

void SdlGfxDevice::WaitIdle() {
    // Reading back one pixel makes SDL flush its queue and wait until the drawing before it is
    // done; the value itself is discarded.
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(mRenderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

void SdlGfxDevice::Present() {
    SDL_RenderPresent(mRenderer);
}

}  // namespace hex
