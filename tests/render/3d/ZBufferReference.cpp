/*
 * Draws the given renderers with a plain depth buffer and compares another picture with the
 * result, pixel by pixel. Render fills a depth and a face id per pixel and remembers each front
 * face's projected corners; CompareWithReference then uses FaceDepthAt to judge a pixel that shows
 * a different face. Render must therefore run first, with the same view as the picture.
 */
#include "ZBufferReference.h"

#include <cmath>
#include <limits>

#include "RasterDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace hex::testing {

// Infinite depth lets any finite face win a pixel. Id (0, 0) stands for "nothing here", so meshes
// need a non-zero number in uv.x.
ZBufferReference::ZBufferReference(int width, int height)
    : mWidth(width),
      mHeight(height),
      mDepth(static_cast<std::size_t>(width * height), std::numeric_limits<float>::infinity()),
      mIds(static_cast<std::size_t>(width * height), glm::ivec2(0)) {}

void ZBufferReference::Render(const CameraView& view, std::span<MeshRenderer* const> renderers) {
    std::fill(mDepth.begin(), mDepth.end(), std::numeric_limits<float>::infinity());
    std::fill(mIds.begin(), mIds.end(), glm::ivec2(0));
    mFaces.clear();
    for (MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled() || !r->GetMesh()) continue;
        const Mesh& mesh = *r->GetMesh();
        // The same product and the same multiplication as the pass, so the corners land on the
        // very same floats.
        const glm::mat4 toScreen = view.worldToScreen * r->GetNode().LocalToWorld();
        // Mirroring reverses the winding on screen, so the sign of the area is turned back below.
        const bool mirrored = glm::determinant(glm::mat3(r->GetNode().LocalToWorld())) < 0.0f;
        std::vector<glm::vec3> p(mesh.Positions().size());
        for (std::size_t v = 0; v < p.size(); ++v)
            p[v] = glm::vec3(toScreen * glm::vec4(mesh.Positions()[v], 1.0f));
        for (int t = 0; t < mesh.TriangleCount(); ++t) {
            const int ia = mesh.Indices()[static_cast<std::size_t>(3 * t)];
            const int ib = mesh.Indices()[static_cast<std::size_t>(3 * t + 1)];
            const int ic = mesh.Indices()[static_cast<std::size_t>(3 * t + 2)];
            const glm::vec3 a = p[static_cast<std::size_t>(ia)],
                            b = p[static_cast<std::size_t>(ib)],
                            c = p[static_cast<std::size_t>(ic)];
            float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (mirrored) area = -area;
            // Written as a negation so that a NaN area is skipped along with back faces and
            // edge-on ones.
            if (!(area > 0.0f)) continue;
            // Only the first corner's uv is read, so the corners of a face must all round to the
            // same id.
            const glm::vec2 uv = mesh.Uvs()[static_cast<std::size_t>(ia)];
            const glm::ivec2 id(static_cast<int>(std::lround(uv.x)),
                                static_cast<int>(std::lround(uv.y)));
            // Both triangles of a quad share this key and the later one stays, which is enough
            // because they lie in one plane.
            mFaces[{id.x, id.y}] = {a, b, c};
            RasterizeTriangle(glm::vec2(a), glm::vec2(b), glm::vec2(c), mWidth, mHeight,
                              [&](int x, int y, float l0, float l1, float l2) {
                                  const float z = a.z * l0 + b.z * l1 + c.z * l2;
                                  const std::size_t i = Index(x, y);
                                  // Strictly nearer: at equal depth the face drawn first keeps the
                                  // pixel.
                                  if (z < mDepth[i]) {
                                      mDepth[i] = z;
                                      mIds[i] = id;
                                  }
                              });
        }
    }
}

float ZBufferReference::FaceDepthAt(glm::ivec2 id, int x, int y) const {
    auto it = mFaces.find({id.x, id.y});
    // NaN fails every comparison, so the caller counts an unknown or back-facing id as wrong.
    if (it == mFaces.end()) return std::numeric_limits<float>::quiet_NaN();
    const auto& [a, b, c] = it->second;
    auto edge = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const glm::vec2 pt{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    const float area = edge(a, b, c);
    // The weights may fall outside 0 to 1 when the pixel is beyond this triangle; the depth is
    // then that of the face's plane extended to it.
    const float l0 = edge(b, c, pt) / area, l1 = edge(c, a, pt) / area, l2 = edge(a, b, pt) / area;
    return a.z * l0 + b.z * l1 + c.z * l2;
}

DepthDiff CompareWithReference(const RasterDevice& picture, const ZBufferReference& reference,
                               float tolerance) {
    DepthDiff d;
    for (int y = 0; y < reference.Height(); ++y) {
        for (int x = 0; x < reference.Width(); ++x) {
            const glm::ivec2 expected = reference.IdAt(x, y);
            const glm::ivec2 shown = picture.IdAt(x, y);
            if (expected.x != 0) ++d.drawn;
            if (shown == expected) continue;
            bool wrong = true;
            if (shown.x != 0 && expected.x != 0) {
                const float z = reference.FaceDepthAt(shown, x, y);
                // With a reference depth of 5 and a tolerance of 0.001, a face at 5.0005 passes
                // and one at 5.1 does not.
                wrong = !(z <= reference.DepthAt(x, y) + tolerance);
            }
            if (!wrong) continue;
            // The old count is tested, so only the first wrong pixel in row order is recorded.
            if (d.wrong++ == 0) {
                d.x = x;
                d.y = y;
                d.shown = shown;
                d.expected = expected;
            }
        }
    }
    return d;
}

}  // namespace hex::testing
