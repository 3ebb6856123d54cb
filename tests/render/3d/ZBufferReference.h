#pragma once

#include <array>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderPass3D.h"

namespace hex {
class MeshRenderer;
}

namespace hex::testing {

// The picture the 3D pass should make, drawn the plain way: every front face of every given
// renderer, projected with the same view matrix as the pass, kept per pixel only where it is
// nearer than what is there (a depth buffer). No sorting and no face is left out. Each pixel
// remembers the rounded uv of its nearest face (tests give their meshes uvs that name object and
// face) and that face's depth.
class ZBufferReference {
public:
    ZBufferReference(int width, int height);

    void Render(const CameraView& view, std::span<MeshRenderer* const> renderers);

    glm::ivec2 IdAt(int x, int y) const { return mIds[Index(x, y)]; }
    float DepthAt(int x, int y) const { return mDepth[Index(x, y)]; }
    // Depth at pixel (x, y)'s centre of the plane of the face named `id`, as last projected.
    float FaceDepthAt(glm::ivec2 id, int x, int y) const;
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * mWidth + x); }
    int mWidth, mHeight;
    std::vector<float> mDepth;
    std::vector<glm::ivec2> mIds;
    std::map<std::pair<int, int>, std::array<glm::vec3, 3>> mFaces;  // one triangle per face
};

// Pixels where a picture disagrees with the reference: a pixel is wrong when it shows a face
// that lies behind the reference's face there by more than `tolerance` (world units along the
// view), or shows something where the reference shows nothing or the other way round.
struct DepthDiff {
    int wrong = 0;
    int drawn = 0;       // pixels the reference covers
    int x = -1, y = -1;  // the first wrong pixel
    glm::ivec2 shown{0}, expected{0};
};
DepthDiff CompareWithReference(const class RasterDevice& picture, const ZBufferReference& reference,
                               float tolerance = 1e-3f);

}  // namespace hex::testing
