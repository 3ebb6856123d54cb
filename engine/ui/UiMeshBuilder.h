#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"
#include "engine/ui/UiTypes.h"

namespace hex {

class GfxDevice;

// Collects the triangles of one interface frame and hands them to the device in painter's order,
// one DrawTriangles per run of equal texture and clip rectangle. Graphics emit vertices in their
// own local plane (canvas units); the builder maps them to output pixels with the current
// graphic's transform and multiplies in the inherited alpha and tint (transparency groups,
// pressed looks). The buffers are kept from frame to frame, so an unchanged tree draws without
// allocating. Owned by the interface system; graphics see it during Populate only.
class UiMeshBuilder {
public:
    UiMeshBuilder();

    // ---- Frame (the interface system) ----
    void BeginFrame(GfxDevice& device);
    void EndFrame();  // flushes and restores the full-output clip

    // ---- State of the graphic being drawn (the tree walk) ----
    struct State {
        UiAffine transform;    // local -> output pixels
        float alpha = 1.0f;    // transparency groups
        glm::vec3 tint{1.0f};  // pressed darkening
        bool gray = false;     // the grey disabled material
        bool clipped = false;  // a mask rectangle applies
        GfxRect clip;          // in output pixels
    };
    void SetState(const State& state) { mState = state; }
    const State& GetState() const { return mState; }
    float CanvasScale() const { return mCanvasScale; }  // output pixels per canvas unit
    void SetCanvasScale(float scale) { mCanvasScale = scale; }
    GfxDevice& Device() const { return *mDevice; }

    // True when the local rectangle can show inside the clip and the output.
    bool Visible(const UiRect& local) const;

    // ---- Emission ----
    // Starts a mesh with `texture` (kNoTexture: colours only); its vertices are then numbered
    // from 0 for Triangle().
    void BeginMesh(TextureId texture);
    void Vertex(glm::vec2 local, glm::vec2 uv, const glm::vec4& color);
    void Triangle(int a, int b, int c);
    // An axis-aligned local rectangle; `uv` = (u0, v0, u1, v1) with v0 at the rectangle's top.
    void Quad(TextureId texture, const UiRect& rect, const glm::vec4& uv, const glm::vec4& color);
    // The colour a vertex of `color` gets (alpha, tint and grey applied).
    Rgba8 FinalColor(const glm::vec4& color) const;

    // ---- Figures of the last frame ----
    std::size_t DrawCalls() const { return mDrawCalls; }
    std::size_t Triangles() const { return mTriangles; }

private:
    void Flush();

    GfxDevice* mDevice = nullptr;
    State mState;
    float mCanvasScale = 1.0f;
    std::vector<GfxVertex> mVertices;
    std::vector<int> mIndices;
    TextureId mTexture = kNoTexture;
    bool mBatchClipped = false;
    GfxRect mBatchClip;
    bool mDeviceClipped = false;
    GfxRect mDeviceClip;
    int mMeshBase = 0;
    glm::ivec2 mOutput{0};
    std::size_t mDrawCalls = 0;
    std::size_t mTriangles = 0;
};

}  // namespace hex
