/*
 * Stores drawing calls as commands over shared vertex and index arrays while folding the same data
 * into a running hash. EndFrame compares that hash, the output size and the texture flag with what
 * was last shown, and either replays the commands in order on the inner device or leaves it
 * untouched. BeginFrame has to come before each frame's drawing, or the new commands join the old
 * ones and the hash carries on from them.
 */
#include "engine/gfx/FrameRecorder.h"

#include <cstring>

namespace hex {

namespace {
constexpr std::uint64_t kSeed = 0x9e3779b97f4a7c15ull;
}  // namespace

// A 64-bit multiply-xorshift hash, eight bytes at a time: fast enough to run over every vertex
// of a frame.
void FrameRecorder::Mix(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = mHash;
    while (bytes >= 8) {
        std::uint64_t k;
        // Copying through memcpy allows input of any alignment.
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xff51afd7ed558ccdull;
        // Multiplication carries differences only towards higher bits; this brings them back down
        // before the next block.
        h ^= h >> 32;
        p += 8;
        bytes -= 8;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, bytes);
    // Here `bytes` is 0 to 7. Putting it in the top byte tells a tail of one zero byte from no
    // tail at all, and this step runs even for empty input.
    h = (h ^ tail ^ (bytes << 56)) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 29;
    mHash = h;
}

// mTexturesChanged is deliberately not reset here: a texture touched between two frames must still
// force the next one to be drawn. EndFrame clears it.
void FrameRecorder::BeginFrame() {
    mCommands.clear();
    mVertices.clear();
    mIndices.clear();
    mHash = kSeed;
    mTarget = kNoTexture;
}

TextureId FrameRecorder::CreateTexture(const Bitmap& image, bool smooth) {
    mTexturesChanged = true;
    return mInner.CreateTexture(image, smooth);
}

void FrameRecorder::UpdateTexture(TextureId texture, const Bitmap& image) {
    mTexturesChanged = true;
    mInner.UpdateTexture(texture, image);
}

void FrameRecorder::DestroyTexture(TextureId texture) {
    mTexturesChanged = true;
    mInner.DestroyTexture(texture);
}

TextureId FrameRecorder::CreateRenderTexture(int width, int height) {
    mTexturesChanged = true;
    return mInner.CreateRenderTexture(width, height);
}

bool FrameRecorder::SetRenderTarget(TextureId target) {
    if (target == mTarget) return true;
    const glm::ivec2 size = mInner.TextureSize(target);
    // kNoTexture is exempt from the size test because it names the output, not a texture.
    if (target != kNoTexture && (size.x <= 0 || size.y <= 0)) return false;
    mTarget = target;
    // The inner device switches only at replay, so OutputSize answers from this stored size until
    // then.
    mTargetSize = size;
    Command c{Op::Target};
    c.texture = target;
    mCommands.push_back(c);
    const std::uint32_t words[2] = {4u, target};
    Mix(words, sizeof words);
    return true;
}

void FrameRecorder::Clear(Rgba8 color) {
    Command c{Op::Clear};
    c.color = color;
    mCommands.push_back(c);
    // The leading number keeps kinds of command apart in the hash: 0 clear, 1 clip, 2 no clip, 3
    // draw, 4 target.
    const std::uint8_t bytes[5] = {0, color.r, color.g, color.b, color.a};
    Mix(bytes, sizeof bytes);
}

void FrameRecorder::SetClip(const GfxRect* rect) {
    Command c{rect != nullptr ? Op::Clip : Op::NoClip};
    // Copied, since the command outlives the caller's pointer. Without a clip the rectangle stays
    // zero, which keeps the hash repeatable.
    if (rect != nullptr) c.rect = *rect;
    mCommands.push_back(c);
    const int words[5] = {rect != nullptr ? 1 : 2, c.rect.x, c.rect.y, c.rect.w, c.rect.h};
    Mix(words, sizeof words);
}

void FrameRecorder::DrawTriangles(TextureId texture, std::span<const GfxVertex> vertices,
                                  std::span<const int> indices, BlendMode mode) {
    Command c{Op::Draw};
    c.mode = mode;
    c.texture = texture;
    // Ranges are kept as offsets because the arrays may reallocate as they grow. After a first
    // draw of 4 vertices the next starts at 4, yet its indices still count from 0, as replay hands
    // over only its own subspan.
    c.firstVertex = static_cast<std::uint32_t>(mVertices.size());
    c.vertexCount = static_cast<std::uint32_t>(vertices.size());
    c.firstIndex = static_cast<std::uint32_t>(mIndices.size());
    c.indexCount = static_cast<std::uint32_t>(indices.size());
    mVertices.insert(mVertices.end(), vertices.begin(), vertices.end());
    mIndices.insert(mIndices.end(), indices.begin(), indices.end());
    mCommands.push_back(c);
    const std::uint32_t head[4] = {3u, texture, static_cast<std::uint32_t>(mode), c.vertexCount};
    Mix(head, sizeof head);
    // Hashing raw bytes works because GfxVertex, two float pairs around a 4-byte colour, has no
    // padding with undefined content.
    Mix(vertices.data(), vertices.size_bytes());
    Mix(indices.data(), indices.size_bytes());
}

bool FrameRecorder::EndFrame(bool force) {
    const bool endedOnTarget = mTarget != kNoTexture;
    // Reset before the early return, so that OutputSize reports the real output again even when
    // the frame is skipped.
    mTarget = kNoTexture;
    const glm::ivec2 size = mInner.OutputSize();
    // mShownAny covers the first frame, when there is no earlier hash to compare with.
    const bool changed =
        force || !mShownAny || mTexturesChanged || mHash != mShownHash || size != mShownSize;
    mTexturesChanged = false;
    if (!changed) return false;
    for (const Command& c : mCommands) {
        switch (c.op) {
            case Op::Clear:
                mInner.Clear(c.color);
                break;
            case Op::Clip:
                mInner.SetClip(&c.rect);
                break;
            case Op::NoClip:
                mInner.SetClip(nullptr);
                break;
            case Op::Target:
                mInner.SetRenderTarget(c.texture);
                break;
            case Op::Draw:
                mInner.DrawTriangles(
                    c.texture,
                    std::span<const GfxVertex>(mVertices).subspan(c.firstVertex, c.vertexCount),
                    std::span<const int>(mIndices).subspan(c.firstIndex, c.indexCount), c.mode);
                break;
        }
    }
    // A frame never ends on a render texture.
    if (endedOnTarget) mInner.SetRenderTarget(kNoTexture);
    // Updated only after a replay, so the comparison is with what the inner device last drew.
    mShownHash = mHash;
    mShownSize = size;
    mShownAny = true;
    return true;
}

}  // namespace hex
