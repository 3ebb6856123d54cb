#include "tests/render/ui/UiFakes.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/ImageCodec.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiInput.h"

namespace hex {
namespace {
// Nothing here resets these between tests, so compare the count before and after an action.
int gSvgCalls = 0;
glm::ivec2 gSvgSize{0};
}  // namespace

// The image codec of these tests: SVG markup becomes an opaque white image of the asked size.
bool RasterizeSvg(std::string_view svg, int width, int height, Bitmap& out) {
    // Counted before the checks, so refused requests show up too; on refusal `out` is left
    // untouched.
    ++gSvgCalls;
    gSvgSize = {width, height};
    if (svg.find("<svg") == std::string_view::npos || width <= 0 || height <= 0) return false;
    out.Resize(width, height);
    std::fill(out.rgba.begin(), out.rgba.end(), std::uint8_t{255});
    return true;
}
bool SavePng(const std::string&, const Bitmap&) {
    return false;
}
bool LoadImageFile(const std::string&, Bitmap&) {
    return false;
}

namespace testing {

int SvgRasterCalls() {
    return gSvgCalls;
}
glm::ivec2 LastSvgSize() {
    return gSvgSize;
}

int FakeFont::MeasureWidth(std::string_view utf8, int px) {
    int w = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Decoding moves `i` past the character; the loop has no other increment.
        const char32_t c = TextLayout::DecodeUtf8(utf8, i);
        w += c < 0x80 ? px / 2 : px;
    }
    return w;
}

bool FakeFont::RenderLine(std::string_view utf8, int px, int outline, Bitmap& out) {
    ++renders;
    const int w = MeasureWidth(utf8, px);
    const int h = LineHeight(px);
    // The outline adds a margin on both sides: "AB" at 40 px with outline 2 is 40 x 50 inside a 44
    // x 54 bitmap.
    out.Resize(w + 2 * outline, h + 2 * outline);
    int x = outline;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = TextLayout::DecodeUtf8(utf8, i);
        const int adv = c < 0x80 ? px / 2 : px;
        if (c != U' ') {
            // A glyph is a box inside its advance; its outline the same box grown by `outline`.
            const int gx0 = x + 1 - outline, gx1 = x + adv - 1 + outline;
            // Ends are exclusive. For a first ASCII glyph at 40 px with outline 2, x runs 1..22
            // and y runs 10..43.
            const int gy0 = outline + h / 5 - outline, gy1 = outline + h - h / 5 + outline;
            for (int yy = std::max(0, gy0); yy < std::min(out.height, gy1); ++yy)
                for (int xx = std::max(0, gx0); xx < std::min(out.width, gx1); ++xx)
                    out.Set(xx, yy, {255, 255, 255, 255});
        }
        x += adv;
    }
    return true;
}

TextureId FakeDevice::CreateTexture(const Bitmap& image, bool) {
    ++created;
    // Ids count up and are not reused, so a stale id cannot come to name a newer texture.
    textures[mNext] = image;
    return mNext++;
}

void FakeDevice::UpdateTexture(TextureId texture, const Bitmap& image) {
    ++updated;
    textures[texture] = image;
}

void FakeDevice::DestroyTexture(TextureId texture) {
    // Releasing "no texture" is not counted, which keeps `destroyed` comparable with `created`.
    if (texture == kNoTexture) return;
    ++destroyed;
    textures.erase(texture);
}

glm::ivec2 FakeDevice::TextureSize(TextureId texture) const {
    auto it = textures.find(texture);
    return it == textures.end() ? glm::ivec2(0) : glm::ivec2(it->second.width, it->second.height);
}

void FakeDevice::Clear(Rgba8 color) {
    // Starts a new recording even without rasterizing; textures, counters and the clip carry over.
    calls.clear();
    if (!rasterize) return;
    // The frame gets its size only here, so rasterize must be on before Clear or later draws paint
    // nothing.
    if (frame.width != mSize.x || frame.height != mSize.y) frame.Resize(mSize.x, mSize.y);
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
        frame.rgba[i] = color.r;
        frame.rgba[i + 1] = color.g;
        frame.rgba[i + 2] = color.b;
        frame.rgba[i + 3] = 255;
    }
}

void FakeDevice::SetClip(const GfxRect* rect) {
    mClipped = rect != nullptr;
    // Copied, so the caller's rectangle may go away. Null keeps the old values, so a recorded clip
    // means something only when `clipped` is set.
    if (rect) mClip = *rect;
}

std::size_t FakeDevice::TriangleCount() const {
    std::size_t n = 0;
    for (const Call& c : calls) n += c.indices.size() / 3;
    return n;
}

void FakeDevice::DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                               std::span<const int> indices, BlendMode) {
    // Recorded before the rasterize check, with copies of the spans, so geometry can be inspected
    // after the caller's buffers are gone.
    calls.push_back({texture,
                     mClipped,
                     mClip,
                     {vertices.begin(), vertices.end()},
                     {indices.begin(), indices.end()}});
    if (!rasterize || frame.Empty()) return;
    const Bitmap* tex = nullptr;
    if (texture != kNoTexture) {
        auto it = textures.find(texture);
        // An unknown id leaves `tex` null, and the triangle is drawn in its vertex colours alone.
        if (it != textures.end()) tex = &it->second;
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Raster(vertices[static_cast<std::size_t>(indices[i])],
               vertices[static_cast<std::size_t>(indices[i + 1])],
               vertices[static_cast<std::size_t>(indices[i + 2])], tex);
    }
}

void FakeDevice::Raster(const GfxVertex& a, const GfxVertex& b, const GfxVertex& c,
                        const Bitmap* tex) {
    // Twice the signed area. The weights below divide by it, so its sign cancels and either
    // winding is drawn.
    const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                       (b.position.y - a.position.y) * (c.position.x - a.position.x);
    if (std::abs(area) < 1e-6f) return;
    int x0 = static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x})));
    int y0 = static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y})));
    int x1 = static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x})));
    int y1 = static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y})));
    x0 = std::max(x0, mClipped ? mClip.x : 0);
    y0 = std::max(y0, mClipped ? mClip.y : 0);
    x1 = std::min(x1, mClipped ? mClip.x + mClip.w : frame.width);
    y1 = std::min(y1, mClipped ? mClip.y + mClip.h : frame.height);
    x1 = std::min(x1, frame.width);
    y1 = std::min(y1, frame.height);
    for (int y = std::max(0, y0); y < y1; ++y) {
        for (int x = std::max(0, x0); x < x1; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            // Each weight is the share of the area opposite its corner. For (0,0), (10,0), (0,10)
            // and p = (2.5, 2.5): 50/100, 25/100 and the remaining 0.25.
            const float w0 = ((b.position.x - p.x) * (c.position.y - p.y) -
                              (b.position.y - p.y) * (c.position.x - p.x)) /
                             area;
            const float w1 = ((c.position.x - p.x) * (a.position.y - p.y) -
                              (c.position.y - p.y) * (a.position.x - p.x)) /
                             area;
            const float w2 = 1.0f - w0 - w1;
            // The small tolerance keeps pixel centres lying on an edge despite rounding, so
            // triangles sharing an edge leave no gap.
            if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) continue;
            glm::vec4 col = ToVec4(a.color) * w0 + ToVec4(b.color) * w1 + ToVec4(c.color) * w2;
            if (tex && !tex->Empty()) {
                const glm::vec2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
                // With a width of 4, u = 0.5 picks texel 2, and u = 1.0 gives 4, clamped to 3.
                const int tx = std::clamp(static_cast<int>(uv.x * tex->width), 0, tex->width - 1);
                const int ty = std::clamp(static_cast<int>(uv.y * tex->height), 0, tex->height - 1);
                col *= ToVec4(tex->At(tx, ty));
            }
            const glm::vec4 dst = ToVec4(frame.At(x, y));
            const glm::vec3 rgb = glm::vec3(col) * col.a + glm::vec3(dst) * (1.0f - col.a);
            frame.Set(x, y, ToRgba8(glm::vec4(rgb, 1.0f)));
        }
    }
}

UiHarness::UiHarness(glm::ivec2 output, double step) : device(output) {
    mPreviousDevice = GfxDevice::SetCurrent(&device);
    mPreviousFont = FontBackend::SetCurrent(&font);
    // The back stack and fallback are global, so leftovers from an earlier test are dropped before
    // the new scene exists.
    BackStack::Clear();
    UiInput::SetBackFallback({});
    h = std::make_unique<Harness>(step);
    // The hook captures `this`, so the harness must stay at one address while `h` lives.
    h->Loop().SetRenderHook([this] {
        pipeline.RenderFrame(device);
        device.Present();
    });
}

UiHarness::~UiHarness() {
    h.reset();  // the scene and its canvases go first; they take their pass out of the pipeline
    BackStack::Clear();
    UiInput::SetBackFallback({});
    // Put back while the fakes still exist, so the current pointers never refer to destroyed
    // members.
    FontBackend::SetCurrent(mPreviousFont);
    GfxDevice::SetCurrent(mPreviousDevice);
}

glm::vec2 UiHarness::Screen(glm::vec2 canvas) const {
    const glm::vec2 out(device.OutputSize());
    // At 360 x 640 the scale is 0.5, so canvas (0, 300) becomes (180, (640 - 300) * 0.5) = (180,
    // 170).
    const float s = out.x / 720.0f;
    return {(canvas.x + 360.0f) * s, (out.y / s * 0.5f - canvas.y) * s};
}

}  // namespace testing
}  // namespace hex
