/*
 * Batches interface triangles into few draw calls. Between BeginFrame and EndFrame, each graphic's
 * state is set first, then BeginMesh, Vertex and Triangle add to the shared buffers, and Flush
 * draws them when the texture or clip changes. The batch's clip is kept apart from the one last
 * sent to the device, so that the device is told only about changes.
 */
#include "engine/ui/UiMeshBuilder.h"

#include <algorithm>

#include "engine/gfx/GfxDevice.h"

namespace hex {

UiMeshBuilder::UiMeshBuilder() {
    // Room for 1024 quads: 4 vertices and 6 indices each. Larger frames simply grow the buffers.
    mVertices.reserve(4096);
    mIndices.reserve(6144);
}

void UiMeshBuilder::BeginFrame(GfxDevice& device) {
    mDevice = &device;
    mOutput = device.OutputSize();
    mVertices.clear();
    mIndices.clear();
    mTexture = kNoTexture;
    mBatchClipped = false;
    // Assumes that the device starts the frame with no clip, the state in which EndFrame leaves
    // it.
    mDeviceClipped = false;
    mDrawCalls = 0;
    mTriangles = 0;
    mState = State{};
}

void UiMeshBuilder::EndFrame() {
    Flush();
    // This must follow Flush, which may itself set a clip for the last batch.
    if (mDevice && mDeviceClipped) {
        mDevice->SetClip(nullptr);
        mDeviceClipped = false;
    }
    mDevice = nullptr;
}

void UiMeshBuilder::Flush() {
    if (!mDevice || mIndices.empty()) {
        mVertices.clear();
        mIndices.clear();
        return;
    }
    // The rectangles are compared only when both sides are clipped; with clipping off, their old
    // values mean nothing.
    if (mBatchClipped != mDeviceClipped || (mBatchClipped && !(mBatchClip == mDeviceClip))) {
        mDevice->SetClip(mBatchClipped ? &mBatchClip : nullptr);
        mDeviceClipped = mBatchClipped;
        mDeviceClip = mBatchClip;
    }
    mDevice->DrawTriangles(mTexture, mVertices, mIndices, BlendMode::Alpha);
    ++mDrawCalls;
    mTriangles += mIndices.size() / 3;
    mVertices.clear();
    mIndices.clear();
}

bool UiMeshBuilder::Visible(const UiRect& r) const {
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    // All four corners are mapped because the transform may rotate. The test uses the box around
    // them, so a rotated rectangle may pass although only its box reaches the clip.
    const UiAffine& a = mState.transform;
    const glm::vec2 c0 = a.Apply(r.Min());
    const glm::vec2 c1 = a.Apply({r.x, r.y + r.height});
    const glm::vec2 c2 = a.Apply(r.Max());
    const glm::vec2 c3 = a.Apply({r.x + r.width, r.y});
    const glm::vec2 lo = glm::min(glm::min(c0, c1), glm::min(c2, c3));
    const glm::vec2 hi = glm::max(glm::max(c0, c1), glm::max(c2, c3));
    float x0 = 0.0f, y0 = 0.0f, x1 = static_cast<float>(mOutput.x),
          y1 = static_cast<float>(mOutput.y);
    if (mState.clipped) {
        x0 = std::max(x0, static_cast<float>(mState.clip.x));
        y0 = std::max(y0, static_cast<float>(mState.clip.y));
        x1 = std::min(x1, static_cast<float>(mState.clip.x + mState.clip.w));
        y1 = std::min(y1, static_cast<float>(mState.clip.y + mState.clip.h));
    }
    // Touching an edge does not count as visible, and neither does a box thinner than 0.001
    // pixels, such as that of a node scaled to 0.
    return hi.x > x0 && hi.y > y0 && lo.x < x1 && lo.y < y1 && hi.x - lo.x > 1e-3f &&
           hi.y - lo.y > 1e-3f;
}

Rgba8 UiMeshBuilder::FinalColor(const glm::vec4& color) const {
    glm::vec4 c(glm::vec3(color) * mState.tint, color.a * mState.alpha);
    if (mState.gray) {
        // Grey is computed after the tint, so pressed darkening still shows. Pure red becomes
        // 0.299 in all three channels; white stays 1.
        const float lum = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        c = glm::vec4(lum, lum, lum, c.a);
    }
    return ToRgba8(c);
}

void UiMeshBuilder::BeginMesh(TextureId texture) {
    const bool sameClip =
        mBatchClipped == mState.clipped && (!mState.clipped || mBatchClip == mState.clip);
    // The flush has to come before the fields below change, since Flush draws the waiting
    // triangles with the old texture and clip.
    if (!mIndices.empty() && (texture != mTexture || !sameClip)) Flush();
    if (mIndices.empty()) mVertices.clear();  // vertices of a mesh that emitted no triangles
    mTexture = texture;
    mBatchClipped = mState.clipped;
    mBatchClip = mState.clip;
    // Lets meshes share one buffer: for a second quad in a batch the base is 4, so Triangle(0, 2,
    // 3) stores 4, 6, 7.
    mMeshBase = static_cast<int>(mVertices.size());
}

void UiMeshBuilder::Vertex(glm::vec2 local, glm::vec2 uv, const glm::vec4& color) {
    // Transform and colour are applied at once, so a later SetState does not affect vertices
    // already added.
    mVertices.push_back({mState.transform.Apply(local), FinalColor(color), uv});
}

void UiMeshBuilder::Triangle(int a, int b, int c) {
    mIndices.push_back(mMeshBase + a);
    mIndices.push_back(mMeshBase + b);
    mIndices.push_back(mMeshBase + c);
}

void UiMeshBuilder::Quad(TextureId texture, const UiRect& r, const glm::vec4& uv,
                         const glm::vec4& color) {
    BeginMesh(texture);
    Vertex({r.x, r.y + r.height}, {uv.x, uv.y}, color);            // top-left
    Vertex({r.x + r.width, r.y + r.height}, {uv.z, uv.y}, color);  // top-right
    Vertex({r.x + r.width, r.y}, {uv.z, uv.w}, color);             // bottom-right
    Vertex({r.x, r.y}, {uv.x, uv.w}, color);                       // bottom-left
    Triangle(0, 1, 2);
    Triangle(0, 2, 3);
}

}  // namespace hex
