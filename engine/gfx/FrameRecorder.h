#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/gfx/GfxDevice.h"

namespace hex {

// Keeps a still screen from being drawn again. The frame is recorded instead of drawn (clears,
// clips and triangles, with a signature of all of it); EndFrame draws the recording on the inner
// device only when it differs from the last frame drawn there, or when told to (the window was
// exposed or resized). A texture created, changed or destroyed during the frame counts as a
// change, since the same triangles may then show something else. Texture calls go straight
// through. The recording buffers are kept, so a steady frame allocates nothing.
class FrameRecorder final : public GfxDevice {
public:
    explicit FrameRecorder(GfxDevice& inner) : mInner(inner) {}

    GfxDevice& Inner() { return mInner; }

    void BeginFrame();
    // Draws the frame on the inner device if it changed (or `force`); answers whether it did, and
    // so whether the caller should present.
    bool EndFrame(bool force = false);
    std::uint64_t Signature() const { return mHash; }  // of the frame recorded so far

    // ---- GfxDevice ----
    glm::ivec2 OutputSize() const override {
        return mTarget != kNoTexture ? mTargetSize : mInner.OutputSize();
    }
    TextureId CreateTexture(const Bitmap& image, bool smooth = true) override;
    void UpdateTexture(TextureId texture, const Bitmap& image) override;
    void DestroyTexture(TextureId texture) override;
    glm::ivec2 TextureSize(TextureId texture) const override { return mInner.TextureSize(texture); }
    // A render texture is created at once; switching targets is recorded with the drawing.
    TextureId CreateRenderTexture(int width, int height) override;
    bool SetRenderTarget(TextureId target) override;
    void Clear(Rgba8 color) override;
    void SetClip(const GfxRect* rect) override;
    void DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                       std::span<const int> indices, BlendMode mode = BlendMode::Alpha) override;
    bool ReadPixels(Bitmap& out) override { return mInner.ReadPixels(out); }
    void Present() override { mInner.Present(); }

private:
    enum class Op : std::uint8_t { Clear, Clip, NoClip, Draw, Target };
    struct Command {
        Op op;
        BlendMode mode = BlendMode::Alpha;
        Rgba8 color{};
        GfxRect rect{};
        TextureId texture = kNoTexture;
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    void Mix(const void* data, std::size_t bytes);

    GfxDevice& mInner;
    std::vector<Command> mCommands;
    std::vector<GfxVertex> mVertices;
    std::vector<int> mIndices;
    std::uint64_t mHash = 0;
    std::uint64_t mShownHash = 0;
    bool mShownAny = false;
    bool mTexturesChanged = false;
    glm::ivec2 mShownSize{0};
    TextureId mTarget = kNoTexture;  // the render texture recorded drawing goes to
    glm::ivec2 mTargetSize{0};
};

}  // namespace hex
