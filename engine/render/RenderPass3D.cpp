// The 3D pass. Index:
//   Step 1. Collect       renderers on the mask add meshes and screen-space items
//   Step 2. Covered tops  prisms standing on prisms: the lower one's top face is left out
//   Step 3. Project       meshes to output pixels, cull, shade, keep the front faces
//   Step 4. Sort          render queue, sorting order, centre depth far to near, sequence
//   Step 5. Refine        objects that are not upright prisms (a tile rolling over an edge):
//                         exact order against what they overlap, then a topological sort
//   Step 6. Emit          runs of equal texture and blending to the device
#include "engine/render/RenderPass3D.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace hex {

struct RenderPass3D::MeshItem {
    const Mesh* mesh;
    const Material* material;
    glm::mat4 model;
    int sortingOrder;
    std::uint64_t sequence;
    bool topCovered;
    bool onTwin;  // stands on a prism of the same mesh and material colour (a run of a heap)
    bool exact;   // ordered exactly even when upright (a shell around other solids)
};

struct RenderPass3D::Item {
    int queue;
    int sortingOrder;
    float depth;
    std::uint64_t sequence;
    const Material* material;
    int firstVertex, vertexCount;
    int hullVertexCount;  // the leading vertices that outline the object (not its soft edge)
    int firstIndex, indexCount;
    glm::vec4 bounds;    // screen rectangle of the emitted vertices: min x, min y, max x, max y
    const Mesh* solid;   // a closed convex mesh, or nullptr (screen items, open meshes)
    glm::mat4 toScreen;  // of the solid
    bool exact;          // a solid that is not an upright prism: ordered exactly
    int planes;          // first of its screen-space planes in mPlanes, -1 until needed
    int hullFirst, hullCount;  // its outline in mHullPoints, -1 until needed
};

// A top face in world space, for the covering test.
struct RenderPass3D::Cap {
    int meshItem;
    glm::vec3 top, bottom, up, reference;
    float height;
    float radiusMin, radiusMax;  // the footprint's corner distance along two in-plane axes
    int symmetry;
    bool opaque;
};

namespace {

constexpr int kNoVertex = -1;  // projected, not emitted
constexpr int kNotProjected = -2;

constexpr char kFacingBack = 0;
constexpr char kFacingFront = 1;
constexpr char kFacingByTurn = 2;  // decided per triangle by the turn of its corners

constexpr std::size_t kShadingCacheSize = 32;

constexpr float kSoftEdgeWidth = 1.0f;  // pixels
constexpr float kAxisSlack = 0.05f;     // pixels across an edge's length that count as straight

// Buckets of the covering test's hash: a prism's height is 0.1 on the board, its footprint
// about 1; the test looks at the buckets a small box around a top centre touches.
constexpr float kBucketXZ = 0.25f;
constexpr float kBucketY = 0.05f;

// Buckets of screen rectangles for finding overlapping objects, in pixels.
constexpr float kGridCell = 64.0f;

std::uint64_t BucketKey(int x, int y, int z) {
    auto part = [](int v) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v) & 0x1fffffu);
    };
    return part(x) | (part(y) << 21) | (part(z) << 42);
}

std::size_t BucketSlot(std::uint64_t key, std::size_t mask) {
    key ^= key >> 29;
    key *= 0x9e3779b97f4a7c15ull;
    key ^= key >> 32;
    return static_cast<std::size_t>(key) & mask;
}

int Floor(float v) {
    return static_cast<int>(std::floor(v));
}

float MaxScale(const glm::mat4& m) {
    const float x = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
    const float y = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
    const float z = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
    return std::sqrt(std::max(x, std::max(y, z)));
}

}  // namespace

RenderPass3D::RenderPass3D() = default;
RenderPass3D::~RenderPass3D() = default;

void RenderPass3D::Draw(const CameraView& view, GfxDevice& device) {
    const std::vector<Renderer*>& all = Renderer::Enabled();
    Draw(view, std::span<Renderer* const>(all.data(), all.size()), device);
}

void RenderPass3D::Draw(const CameraView& view, std::span<Renderer* const> renderers,
                        GfxDevice& device) {
    mView = view;
    {
        const glm::vec2 up(view.worldToScreen * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
        mUprightIsVertical = std::fabs(up.x) * 1000.0f <= std::fabs(up.y);
    }
    mStats = {};
    mMeshItems.clear();
    mItems.clear();
    mVertices.clear();
    mIndices.clear();
    if (view.outputSize.x <= 0 || view.outputSize.y <= 0) return;

    mExactItems = 0;
    mShadings.clear();
    mShadeColors.clear();
    mShadeFacing.clear();
    Collect(renderers);
    FindCoveredTops();
    for (const MeshItem& m : mMeshItems) ProjectMesh(m);
    SortItems();
    mStats.exactObjects = mExactItems;
    if (mExactItems > 0) RefineOrder();
    Emit(device);
    mStats.items = static_cast<int>(mItems.size());
}

// Step 1. Collect. Screen-space items are made at once; meshes wait for Step 2.
void RenderPass3D::Collect(std::span<Renderer* const> renderers) {
    for (Renderer* r : renderers) {
        if (r == nullptr || !r->IsActiveAndEnabled()) continue;
        const Node& node = r->GetNode();
        if ((Layers::MaskOf(node.Layer()) & mView.cullingMask) == 0) continue;
        if (mView.scene != nullptr && &node.GetScene() != mView.scene) continue;
        ++mStats.renderers;
        r->Collect(*this);
        assert(!mInScreenItem && "a renderer left a screen item open");
    }
}

void RenderPass3D::AddMesh(const Mesh& mesh, const Material& material,
                           const glm::mat4& localToWorld, int sortingOrder, std::uint64_t sequence,
                           bool exact) {
    if (mesh.TriangleCount() == 0) return;
    mMeshItems.push_back(
        {&mesh, &material, localToWorld, sortingOrder, sequence, false, false, exact});
}

void RenderPass3D::BeginScreenItem(const Material& material, int sortingOrder,
                                   std::uint64_t sequence, float depth) {
    assert(!mInScreenItem);
    mInScreenItem = true;
    const int v = static_cast<int>(mVertices.size());
    const int i = static_cast<int>(mIndices.size());
    mItems.push_back({material.renderQueue, sortingOrder, depth, sequence, &material, v, 0, 0, i, 0,
                      glm::vec4(1e30f, 1e30f, -1e30f, -1e30f), nullptr, glm::mat4(1.0f), false, -1,
                      -1, -1});
}

int RenderPass3D::AddScreenVertex(const GfxVertex& vertex) {
    assert(mInScreenItem);
    Item& item = mItems.back();
    mVertices.push_back(vertex);
    item.bounds = glm::vec4(glm::min(glm::vec2(item.bounds), vertex.position),
                            glm::max(glm::vec2(item.bounds.z, item.bounds.w), vertex.position));
    item.hullVertexCount = item.vertexCount + 1;
    return item.vertexCount++;
}

void RenderPass3D::AddScreenTriangle(int a, int b, int c) {
    assert(mInScreenItem);
    Item& item = mItems.back();
    assert(a >= 0 && b >= 0 && c >= 0 && a < item.vertexCount && b < item.vertexCount &&
           c < item.vertexCount);
    mIndices.push_back(a);
    mIndices.push_back(b);
    mIndices.push_back(c);
    item.indexCount += 3;
}

void RenderPass3D::EndScreenItem() {
    assert(mInScreenItem);
    mInScreenItem = false;
    const Item& item = mItems.back();
    if (item.indexCount == 0 || !std::isfinite(item.depth)) {
        mVertices.resize(static_cast<std::size_t>(item.firstVertex));
        mIndices.resize(static_cast<std::size_t>(item.firstIndex));
        mItems.pop_back();
    }
}

// Step 2. Covered tops. A prism's top face is hidden when an opaque prism of the same shape
// stands on it: the upper one's bottom centre lies on the lower one's top centre (within a
// tenth of their height), both stand upright along the same axis, and the upper footprint is at
// least as large and turned the same way (or so large that its inner circle covers the lower
// footprint whatever the turn). Tiles in a heap meet this exactly; a tile in flight, tilted or
// shrinking while it is cleared does not, so the top under it shows. The upper prisms' bottom
// centres go into a hash of small buckets, so the test is linear in the number of prisms.
void RenderPass3D::FindCoveredTops() {
    mCaps.clear();
    for (std::size_t i = 0; i < mMeshItems.size(); ++i) {
        const MeshItem& m = mMeshItems[i];
        const auto& face = m.mesh->GetTopFace();
        if (!face || face->triangleCount <= 0) continue;
        Cap cap;
        cap.meshItem = static_cast<int>(i);
        cap.top = glm::vec3(m.model * glm::vec4(face->topCenter, 1.0f));
        cap.bottom = glm::vec3(m.model * glm::vec4(face->bottomCenter, 1.0f));
        const glm::vec3 axis = cap.top - cap.bottom;
        cap.height = glm::length(axis);
        if (!(cap.height > 1e-6f)) continue;
        cap.up = axis / cap.height;
        const glm::mat3 linear(m.model);
        const glm::vec3 localAxis = face->topCenter - face->bottomCenter;
        const glm::vec3 localUp =
            glm::length(localAxis) > 0.0f ? glm::normalize(localAxis) : glm::vec3(0, 1, 0);
        auto inPlane = [&](const glm::vec3& local) {
            const glm::vec3 w = linear * (local * face->radius);
            return w - cap.up * glm::dot(w, cap.up);
        };
        const glm::vec3 corner = inPlane(face->reference);
        const glm::vec3 across = inPlane(glm::cross(localUp, face->reference));
        const float r1 = glm::length(corner), r2 = glm::length(across);
        if (!(r1 > 1e-6f)) continue;
        cap.reference = corner / r1;
        cap.radiusMin = std::min(r1, r2);
        cap.radiusMax = std::max(r1, r2);
        cap.symmetry = face->symmetry;
        cap.opaque = m.material->IsOpaque();
        mCaps.push_back(cap);
    }
    if (mCaps.size() < 2) return;

    std::size_t slots = 16;
    while (slots < mCaps.size() * 2) slots *= 2;
    const std::size_t mask = slots - 1;
    mHashKeys.assign(slots, 0);
    mHashHead.assign(slots, -1);
    mHashNext.assign(mCaps.size(), -1);
    for (std::size_t c = 0; c < mCaps.size(); ++c) {
        const Cap& cap = mCaps[c];
        if (!cap.opaque) continue;
        const std::uint64_t key =
            BucketKey(Floor(cap.bottom.x / kBucketXZ), Floor(cap.bottom.y / kBucketY),
                      Floor(cap.bottom.z / kBucketXZ));
        std::size_t s = BucketSlot(key, mask);
        while (mHashHead[s] >= 0 && mHashKeys[s] != key) s = (s + 1) & mask;
        mHashKeys[s] = key;
        mHashNext[c] = mHashHead[s];
        mHashHead[s] = static_cast<int>(c);
    }

    constexpr float kTurnTolerance = 0.01f;  // radians
    for (std::size_t c = 0; c < mCaps.size(); ++c) {
        const Cap& lower = mCaps[c];
        const float tol = lower.height * 0.1f + 1e-5f;
        const int x0 = Floor((lower.top.x - tol) / kBucketXZ),
                  x1 = Floor((lower.top.x + tol) / kBucketXZ);
        const int y0 = Floor((lower.top.y - tol) / kBucketY),
                  y1 = Floor((lower.top.y + tol) / kBucketY);
        const int z0 = Floor((lower.top.z - tol) / kBucketXZ),
                  z1 = Floor((lower.top.z + tol) / kBucketXZ);
        bool covered = false;
        for (int x = x0; x <= x1 && !covered; ++x) {
            for (int y = y0; y <= y1 && !covered; ++y) {
                for (int z = z0; z <= z1 && !covered; ++z) {
                    const std::uint64_t key = BucketKey(x, y, z);
                    std::size_t s = BucketSlot(key, mask);
                    while (mHashHead[s] >= 0 && mHashKeys[s] != key) s = (s + 1) & mask;
                    for (int u = mHashHead[s]; u >= 0 && !covered;
                         u = mHashNext[static_cast<std::size_t>(u)]) {
                        if (static_cast<std::size_t>(u) == c) continue;
                        const Cap& upper = mCaps[static_cast<std::size_t>(u)];
                        const glm::vec3 gap = upper.bottom - lower.top;
                        if (glm::dot(gap, gap) > tol * tol) continue;
                        if (glm::dot(upper.up, lower.up) < 0.9995f) continue;
                        if (upper.symmetry != lower.symmetry) continue;
                        if (upper.radiusMin < lower.radiusMax * 0.999f) continue;
                        const float step = upper.symmetry > 0
                                               ? 6.2831853f / static_cast<float>(upper.symmetry)
                                               : 0.0f;
                        if (step > 0.0f &&
                            upper.radiusMin * std::cos(step * 0.5f) < lower.radiusMax) {
                            const float turn = std::atan2(
                                glm::dot(glm::cross(lower.reference, upper.reference), lower.up),
                                glm::dot(lower.reference, upper.reference));
                            float off = std::fmod(std::fabs(turn), step);
                            off = std::min(off, step - off);
                            if (off > kTurnTolerance) continue;
                        }
                        covered = true;
                        MeshItem& top = mMeshItems[static_cast<std::size_t>(upper.meshItem)];
                        const MeshItem& under =
                            mMeshItems[static_cast<std::size_t>(lower.meshItem)];
                        top.onTwin = top.mesh == under.mesh &&
                                     top.material->color == under.material->color &&
                                     top.material->mainTexture == under.material->mainTexture;
                    }
                }
            }
        }
        if (covered) {
            mMeshItems[static_cast<std::size_t>(lower.meshItem)].topCovered = true;
            ++mStats.topFacesSkipped;
        }
    }
}

// Step 3. Project. Every vertex goes through one affine matrix into output pixels. Faces are
// culled by their normals, once per distinct normal (a face is seen when its normal points
// against the view direction, which holds for mirrored objects too); a face without a usable
// normal, or on a double-sided material, goes by the turn of its corners on screen instead.
// Only the corners of faces that are kept are projected and emitted.
void RenderPass3D::ProjectMesh(const MeshItem& m) {
    const Mesh& mesh = *m.mesh;
    const Material& material = *m.material;
    const glm::mat4 toScreen = mView.worldToScreen * m.model;

    // Whole-object culling with the bounding sphere.
    const glm::vec4 centre = toScreen * glm::vec4(mesh.BoundsCenter(), 1.0f);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return;
    const float radiusWorld = mesh.BoundsRadius() * MaxScale(m.model);
    const float radiusPx = radiusWorld * mView.pixelsPerUnit;
    if (centre.x + radiusPx < 0.0f || centre.y + radiusPx < 0.0f ||
        centre.x - radiusPx > static_cast<float>(mView.outputSize.x) ||
        centre.y - radiusPx > static_cast<float>(mView.outputSize.y) ||
        centre.z + radiusWorld < mView.nearClip || centre.z - radiusWorld > mView.farClip) {
        ++mStats.culled;
        return;
    }
    const bool straddlesClip =
        centre.z - radiusWorld < mView.nearClip || centre.z + radiusWorld > mView.farClip;

    // Light and facing once per distinct normal, shared by every object with the same mesh,
    // material colour and turn (the tiles of one colour on a board).
    const glm::mat3 linear(m.model);
    const bool mirrored = glm::determinant(linear) < 0.0f;
    const Shading& shading = ShadingFor(mesh, material, linear);
    const Rgba8* groupColors = mShadeColors.data() + shading.first;
    const char* groupFacing = mShadeFacing.data() + shading.first;

    const std::vector<glm::vec3>& positions = mesh.Positions();
    const std::size_t vertexCount = positions.size();
    if (mProjected.size() < vertexCount) {
        mProjected.resize(vertexCount);
        mRemap.resize(vertexCount);
    }
    std::fill(mRemap.begin(), mRemap.begin() + static_cast<std::ptrdiff_t>(vertexCount),
              kNotProjected);
    // A prism in the middle of a run of one colour, upright under a camera that shows upright
    // lines upright, has no edge left to soften (see AddSoftEdges): its loop is skipped.
    bool upright = false;
    if (const auto& face = mesh.GetTopFace()) {
        const glm::vec3 up = linear * (face->topCenter - face->bottomCenter);
        const float len = glm::length(up);
        upright = len > 0.0f && up.y / len > 0.99999f;
    }
    const bool smooth = mEdgeSmoothing && material.blend != BlendMode::Opaque &&
                        !(upright && m.topCovered && m.onTwin && mUprightIsVertical);
    if (smooth) mTriangleDrawn.assign(static_cast<std::size_t>(mesh.TriangleCount()), 0);

    const std::vector<int>& indices = mesh.Indices();
    const std::vector<glm::vec2>& uvs = mesh.Uvs();
    const std::vector<int>& group = mesh.NormalGroup();
    int skipFirst = 0, skipEnd = 0;
    if (m.topCovered) {
        skipFirst = mesh.GetTopFace()->firstTriangle;
        skipEnd = skipFirst + mesh.GetTopFace()->triangleCount;
    }
    const int firstVertex = static_cast<int>(mVertices.size());
    const int firstIndex = static_cast<int>(mIndices.size());
    const int triangles = mesh.TriangleCount();
    const float nearClip = mView.nearClip, farClip = mView.farClip;
    glm::vec2 lo(1e30f), hi(-1e30f);
    // The view is orthographic: projecting is affine.
    const glm::mat3 toScreenLinear(toScreen);
    const glm::vec3 toScreenOffset(toScreen[3]);
    auto project = [&](int v) -> const glm::vec3& {
        const std::size_t i = static_cast<std::size_t>(v);
        if (mRemap[i] == kNotProjected) {
            mProjected[i] = toScreenLinear * positions[i] + toScreenOffset;
            mRemap[i] = kNoVertex;
        }
        return mProjected[i];
    };
    for (int t = 0; t < triangles; ++t) {
        if (t >= skipFirst && t < skipEnd) continue;
        const int ia = indices[static_cast<std::size_t>(3 * t)];
        const char facing = groupFacing[group[static_cast<std::size_t>(ia)]];
        if (facing == kFacingBack) continue;
        const int ib = indices[static_cast<std::size_t>(3 * t + 1)];
        const int ic = indices[static_cast<std::size_t>(3 * t + 2)];
        const glm::vec3& a = project(ia);
        const glm::vec3& b = project(ib);
        const glm::vec3& c = project(ic);
        if (facing == kFacingByTurn) {
            float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (mirrored) area = -area;
            if (!(area > 0.0f) && !(material.doubleSided && area < 0.0f)) continue;
        }
        if (straddlesClip && ((a.z < nearClip && b.z < nearClip && c.z < nearClip) ||
                              (a.z > farClip && b.z > farClip && c.z > farClip)))
            continue;
        for (int corner : {ia, ib, ic}) {
            const std::size_t cv = static_cast<std::size_t>(corner);
            if (mRemap[cv] == kNoVertex) {
                mRemap[cv] = static_cast<int>(mVertices.size()) - firstVertex;
                const glm::vec2 p(mProjected[cv]);
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                // Written field by field in place: a vertex built aside and copied in is read
                // back before its parts have landed, which stalls the copy.
                GfxVertex& out = mVertices.emplace_back();
                out.position = p;
                out.color = groupColors[group[cv]];
                out.uv = uvs[cv] * material.mainTextureScale + material.mainTextureOffset;
            }
            mIndices.push_back(mRemap[cv]);
        }
        if (smooth) mTriangleDrawn[static_cast<std::size_t>(t)] = 1;
    }
    if (static_cast<int>(mIndices.size()) == firstIndex) return;
    const int hullVertexCount = static_cast<int>(mVertices.size()) - firstVertex;
    if (smooth && AddSoftEdges(mesh, m.topCovered, m.onTwin, firstVertex)) {
        lo -= glm::vec2(2.0f * kSoftEdgeWidth);
        hi += glm::vec2(2.0f * kSoftEdgeWidth);
    }
    const int indexCount = static_cast<int>(mIndices.size()) - firstIndex;
    // Upright prisms (tiles and cell plates at rest, standing on the board) keep the centre
    // order among themselves; any other closed convex mesh, and a shell asked to be, is ordered
    // exactly where it overlaps something.
    const bool exact = mesh.IsConvexSolid() && (!upright || m.exact);
    if (exact) ++mExactItems;
    mItems.push_back({material.renderQueue, m.sortingOrder, centre.z, m.sequence, &material,
                      firstVertex, static_cast<int>(mVertices.size()) - firstVertex,
                      hullVertexCount, firstIndex, indexCount, glm::vec4(lo, hi),
                      mesh.IsConvexSolid() ? &mesh : nullptr, toScreen, exact, -1, -1, -1});
}

// Step 3b. Soft edges. Point sampling puts a pixel wholly in or out of a face, so an outline
// against whatever lies behind steps from one colour to the other. Along every edge where one
// side of the surface is drawn and the other is not (the object's outline on screen), a strip
// one pixel wide is added outside, in the drawn face's colour with its opacity falling to zero
// across the strip: the blend then gives each pixel beside the edge about the share of it the
// object covers, the same in every device, with nothing extra to set up in any of them. Edges
// inside the drawn surface get no strip, so faces of one object meet without a seam; strips go
// outside the object only, so two objects that meet never let the background through. Corners
// of the strip are mitred, so neighbouring strips meet without a notch or an overlap. Left
// alone: edges in the upper half of a prism another prism stands on (that one hides them), in
// the lower half of a prism standing on its twin (one colour meets itself there) and edges
// along a pixel axis (upright sides of a board seen without roll: straight lines show no
// steps). Returns whether any strip was added.
bool RenderPass3D::AddSoftEdges(const Mesh& mesh, bool topCovered, bool onTwin, int firstVertex) {
    const std::vector<int>& indices = mesh.Indices();
    const std::vector<int>& group = mesh.PositionGroup();
    const std::vector<glm::vec3>& positions = mesh.Positions();
    if (group.size() != positions.size()) return false;
    // A prism under another hides its upper half behind it; one standing on its twin meets it
    // in one colour along its lower half. Edges wholly in such a half need no strip.
    glm::vec3 axis(0.0f);
    float middle = 0.0f;
    if ((topCovered || onTwin) && mesh.GetTopFace()) {
        const Mesh::TopFace& top = *mesh.GetTopFace();
        axis = top.topCenter - top.bottomCenter;
        middle = glm::dot(axis, (top.topCenter + top.bottomCenter) * 0.5f);
    }
    const bool halves = glm::dot(axis, axis) > 0.0f;
    auto hiddenHalf = [&](int v) {
        const float along = glm::dot(axis, positions[static_cast<std::size_t>(v)]);
        return along > middle ? topCovered : onTwin;
    };
    if (mEdgeNormal.size() < group.size()) mEdgeNormal.resize(group.size(), glm::vec2(0.0f));
    mOutline.clear();
    for (const Mesh::Edge& e : mesh.Edges()) {
        const bool drawn0 = mTriangleDrawn[static_cast<std::size_t>(e.t0)] != 0;
        const bool drawn1 = e.t1 >= 0 && mTriangleDrawn[static_cast<std::size_t>(e.t1)] != 0;
        if (drawn0 == drawn1) continue;
        const std::size_t t = static_cast<std::size_t>(drawn0 ? e.t0 : e.t1);
        const std::size_t slot = static_cast<std::size_t>(drawn0 ? e.slot0 : e.slot1);
        const int ia = indices[3 * t + slot];
        const int ib = indices[3 * t + (slot + 1) % 3];
        const int ic = indices[3 * t + (slot + 2) % 3];
        if (halves && hiddenHalf(ia) && hiddenHalf(ib)) continue;
        const glm::vec2 a(mProjected[static_cast<std::size_t>(ia)]);
        const glm::vec2 b(mProjected[static_cast<std::size_t>(ib)]);
        const glm::vec2 c(mProjected[static_cast<std::size_t>(ic)]);
        const glm::vec2 d = b - a;
        // An edge along a pixel axis shows no steps: it needs no strip (and a rectangle on
        // pixel bounds keeps its crisp border).
        if (!(std::fabs(d.x) >= kAxisSlack && std::fabs(d.y) >= kAxisSlack)) continue;
        const float length2 = glm::dot(d, d);
        glm::vec2 n = glm::vec2(d.y, -d.x) / std::sqrt(length2);
        if (glm::dot(n, c - a) > 0.0f) n = -n;  // away from the face
        mOutline.push_back({ia, ib, n});
        ++mStats.softEdges;
        mEdgeNormal[static_cast<std::size_t>(group[static_cast<std::size_t>(ia)])] += n;
        mEdgeNormal[static_cast<std::size_t>(group[static_cast<std::size_t>(ib)])] += n;
    }
    if (mOutline.empty()) return false;
    // The strip's outer corner: along the mean of the normals met there, as far as keeps the
    // strip one pixel wide on both edges (limited at sharp corners).
    auto outer = [&](int v, glm::vec2 n) {
        const glm::vec2 sum =
            mEdgeNormal[static_cast<std::size_t>(group[static_cast<std::size_t>(v)])];
        const float length = glm::length(sum);
        const glm::vec2 m = length > 1e-3f ? sum / length : n;
        const float along = std::max(glm::dot(m, n), 0.5f);
        return glm::vec2(mProjected[static_cast<std::size_t>(v)]) + m * (kSoftEdgeWidth / along);
    };
    for (const OutlineEdge& e : mOutline) {
        const int innerA = mRemap[static_cast<std::size_t>(e.a)];
        const int innerB = mRemap[static_cast<std::size_t>(e.b)];
        const int outerA = static_cast<int>(mVertices.size()) - firstVertex;
        const int outerB = outerA + 1;
        mVertices.resize(mVertices.size() + 2);
        GfxVertex* out = mVertices.data() + firstVertex + outerA;
        for (int k = 0; k < 2; ++k) {
            const GfxVertex& inner =
                mVertices[static_cast<std::size_t>(firstVertex + (k == 0 ? innerA : innerB))];
            out[k].position = outer(k == 0 ? e.a : e.b, e.n);
            out[k].color = {inner.color.r, inner.color.g, inner.color.b, 0};
            out[k].uv = inner.uv;
        }
        mIndices.insert(mIndices.end(), {innerA, innerB, outerB, innerA, outerB, outerA});
    }
    for (const OutlineEdge& e : mOutline) {
        mEdgeNormal[static_cast<std::size_t>(group[static_cast<std::size_t>(e.a)])] =
            glm::vec2(0.0f);
        mEdgeNormal[static_cast<std::size_t>(group[static_cast<std::size_t>(e.b)])] =
            glm::vec2(0.0f);
    }
    return true;
}

// The lit colours and facings of a mesh's distinct normals for one material colour and one
// linear transform, from a small cache that lives for one Draw (the view direction is fixed
// within it).
const RenderPass3D::Shading& RenderPass3D::ShadingFor(const Mesh& mesh, const Material& material,
                                                      const glm::mat3& linear) {
    for (const Shading& s : mShadings) {
        if (s.mesh == &mesh && s.color == material.color && s.unlit == material.unlit &&
            s.doubleSided == material.doubleSided && s.linear == linear)
            return s;
    }
    if (mShadings.size() >= kShadingCacheSize) {
        mShadings.clear();
        mShadeColors.clear();
        mShadeFacing.clear();
    }
    Shading s{&mesh,          material.color,
              material.unlit, material.doubleSided,
              linear,         static_cast<int>(mShadeColors.size())};
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const SceneLight& light = SceneLight::Current();
    const Rgba8 flat = ToRgba8(material.color);
    for (const glm::vec3& local : mesh.GroupNormals()) {
        glm::vec3 n = normalMatrix * local;
        const float len = glm::length(n);
        if (len > 0.0f) n /= len;
        mShadeColors.push_back(material.unlit ? flat : light.Shade(material.color, n));
        const float facing = glm::dot(n, mView.forward);
        mShadeFacing.push_back(material.doubleSided || !(len > 0.0f) ? kFacingByTurn
                               : facing < 0.0f                       ? kFacingFront
                                                                     : kFacingBack);
    }
    mShadings.push_back(s);
    return mShadings.back();
}

// Step 4. Sort. Lower render queues first whatever their depth; within a queue, lower sorting
// orders first; then far to near by the depth of each object's centre; the sequence keeps ties
// stable.
void RenderPass3D::SortItems() {
    mOrder.resize(mItems.size());
    for (std::size_t i = 0; i < mOrder.size(); ++i) mOrder[i] = static_cast<int>(i);
    const std::vector<Item>& items = mItems;
    std::sort(mOrder.begin(), mOrder.end(), [&items](int l, int r) {
        const Item& a = items[static_cast<std::size_t>(l)];
        const Item& b = items[static_cast<std::size_t>(r)];
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

// Step 5. Refine. Two closed convex objects that do not pass through each other are in the
// same order along every view ray that meets both, so one shared point of their screen shapes
// decides which is in front: the depth where the ray enters each is found from its face
// planes, moved into screen space (x, y in pixels, z depth).
//
// Usually each exact object can simply move to a place in the centre order that is after
// everything it must cover and before everything that covers it; the relative order of all
// other objects stays. When no such place exists (a chain of constraints through several
// objects), the whole order is rebuilt as a topological sort (SortTopologically).
void RenderPass3D::RefineOrder() {
    const std::size_t n = mOrder.size();
    if (n < 2) return;
    RankFromOrder();
    mPlanes.clear();
    mHullPoints.clear();
    for (Item& item : mItems) item.planes = item.hullFirst = item.hullCount = -1;

    if (mForceTopological) {
        SortTopologically();
        return;
    }
    mExactList.clear();
    for (int index : mOrder)
        if (mItems[static_cast<std::size_t>(index)].exact) mExactList.push_back(index);
    for (int e : mExactList) {
        const Item& ie = mItems[static_cast<std::size_t>(e)];
        int lower = -1,
            upper = static_cast<int>(n);  // must come after rank `lower`, before `upper`
        for (std::size_t j = 0; j < mItems.size(); ++j) {
            if (static_cast<int>(j) == e) continue;
            const Item& ij = mItems[j];
            if (ij.bounds.x > ie.bounds.z || ie.bounds.x > ij.bounds.z ||
                ij.bounds.y > ie.bounds.w || ie.bounds.y > ij.bounds.w)
                continue;
            const int rank = mRank[j];
            int order;  // -1: e first
            if (ij.solid && ij.queue == ie.queue && ij.sortingOrder == ie.sortingOrder) {
                order = ExactOrder(e, static_cast<int>(j));
                if (order == 0) continue;
            } else {
                order = mRank[static_cast<std::size_t>(e)] < rank ? -1 : 1;
            }
            if (order < 0)
                upper = std::min(upper, rank);
            else
                lower = std::max(lower, rank);
        }
        if (lower >= upper) {
            SortItems();
            SortTopologically();
            return;
        }
        const int at = mRank[static_cast<std::size_t>(e)];
        if (at > lower && at < upper) continue;
        // Move e to just after `lower` or just before `upper`; the objects in between shift.
        const int to = at <= lower ? lower : upper;
        if (at < to)
            std::rotate(mOrder.begin() + at, mOrder.begin() + at + 1, mOrder.begin() + to + 1);
        else
            std::rotate(mOrder.begin() + to, mOrder.begin() + at, mOrder.begin() + at + 1);
        for (int r = std::min(at, to); r <= std::max(at, to); ++r)
            mRank[static_cast<std::size_t>(mOrder[static_cast<std::size_t>(r)])] = r;
    }
}

void RenderPass3D::RankFromOrder() {
    mRank.resize(mOrder.size());
    for (std::size_t r = 0; r < mOrder.size(); ++r)
        mRank[static_cast<std::size_t>(mOrder[r])] = static_cast<int>(r);
}

// Every pair of objects whose screen rectangles overlap gets an edge "drawn before": pairs with
// an exact object take the exact order, all others the centre order. A topological sort that
// always takes the earliest object in the centre order then keeps the centre order wherever
// no exact pair says otherwise. A cycle (objects that pass through each other) is broken by
// taking the earliest remaining one.
void RenderPass3D::SortTopologically() {
    const std::size_t n = mOrder.size();
    RankFromOrder();
    ++mStats.topologicalSorts;

    // 1. Screen rectangles into a grid of buckets; each overlapping pair is met once, in the
    // bucket holding the top-left corner of the two rectangles' overlap.
    const float cell = kGridCell;
    const int cols =
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(mView.outputSize.x) / cell)));
    const int rows =
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(mView.outputSize.y) / cell)));
    auto cellOf = [&](float v, int count) {
        return std::clamp(static_cast<int>(std::floor(v / cell)), 0, count - 1);
    };
    mGridStart.assign(static_cast<std::size_t>(cols * rows + 1), 0);
    for (const Item& item : mItems)
        for (int y = cellOf(item.bounds.y, rows); y <= cellOf(item.bounds.w, rows); ++y)
            for (int x = cellOf(item.bounds.x, cols); x <= cellOf(item.bounds.z, cols); ++x)
                ++mGridStart[static_cast<std::size_t>(y * cols + x + 1)];
    for (std::size_t c = 1; c < mGridStart.size(); ++c) mGridStart[c] += mGridStart[c - 1];
    mGridItems.resize(static_cast<std::size_t>(mGridStart.back()));
    mGridFill.assign(mGridStart.begin(), mGridStart.end() - 1);
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        const Item& item = mItems[i];
        for (int y = cellOf(item.bounds.y, rows); y <= cellOf(item.bounds.w, rows); ++y)
            for (int x = cellOf(item.bounds.x, cols); x <= cellOf(item.bounds.z, cols); ++x)
                mGridItems[static_cast<std::size_t>(
                    mGridFill[static_cast<std::size_t>(y * cols + x)]++)] = static_cast<int>(i);
    }

    // 2. Edges.
    mEdgeFrom.clear();
    mEdgeTo.clear();
    for (int c = 0; c < cols * rows; ++c) {
        const int begin = mGridStart[static_cast<std::size_t>(c)],
                  end = mGridStart[static_cast<std::size_t>(c + 1)];
        const int cx = c % cols, cy = c / cols;
        for (int p = begin; p < end; ++p) {
            const int i = mGridItems[static_cast<std::size_t>(p)];
            const Item& a = mItems[static_cast<std::size_t>(i)];
            for (int q = p + 1; q < end; ++q) {
                const int j = mGridItems[static_cast<std::size_t>(q)];
                const Item& b = mItems[static_cast<std::size_t>(j)];
                const float left = std::max(a.bounds.x, b.bounds.x),
                            top = std::max(a.bounds.y, b.bounds.y);
                if (left > std::min(a.bounds.z, b.bounds.z) ||
                    top > std::min(a.bounds.w, b.bounds.w))
                    continue;
                if (cellOf(left, cols) != cx || cellOf(top, rows) != cy) continue;
                int first =
                    mRank[static_cast<std::size_t>(i)] < mRank[static_cast<std::size_t>(j)] ? i : j;
                if ((a.exact || b.exact) && a.solid && b.solid && a.queue == b.queue &&
                    a.sortingOrder == b.sortingOrder) {
                    const int order = ExactOrder(i, j);
                    if (order == 0) continue;  // the shapes do not overlap after all
                    first = order < 0 ? i : j;
                }
                mEdgeFrom.push_back(first);
                mEdgeTo.push_back(first == i ? j : i);
            }
        }
    }

    // 3. Topological sort, earliest in the centre order first.
    mInDegree.assign(n, 0);
    mEdgeStart.assign(n + 1, 0);
    for (std::size_t e = 0; e < mEdgeFrom.size(); ++e) {
        ++mInDegree[static_cast<std::size_t>(mEdgeTo[e])];
        ++mEdgeStart[static_cast<std::size_t>(mEdgeFrom[e] + 1)];
    }
    for (std::size_t v = 1; v <= n; ++v) mEdgeStart[v] += mEdgeStart[v - 1];
    mEdgeList.resize(mEdgeFrom.size());
    mGridFill.assign(mEdgeStart.begin(), mEdgeStart.end() - 1);
    for (std::size_t e = 0; e < mEdgeFrom.size(); ++e)
        mEdgeList[static_cast<std::size_t>(mGridFill[static_cast<std::size_t>(mEdgeFrom[e])]++)] =
            mEdgeTo[e];

    auto later = [this](int a, int b) {
        return mRank[static_cast<std::size_t>(a)] > mRank[static_cast<std::size_t>(b)];
    };
    mReady.clear();
    for (std::size_t v = 0; v < n; ++v)
        if (mInDegree[v] == 0) mReady.push_back(static_cast<int>(v));
    std::make_heap(mReady.begin(), mReady.end(), later);
    mPlaced.assign(n, 0);
    mSorted.resize(n);
    std::size_t out = 0;
    std::size_t scan = 0;  // for breaking cycles: the earliest not yet placed, in rank order
    while (out < n) {
        int v;
        if (!mReady.empty()) {
            std::pop_heap(mReady.begin(), mReady.end(), later);
            v = mReady.back();
            mReady.pop_back();
        } else {
            while (mPlaced[static_cast<std::size_t>(mOrder[scan])]) ++scan;
            v = mOrder[scan];
        }
        if (mPlaced[static_cast<std::size_t>(v)]) continue;
        mPlaced[static_cast<std::size_t>(v)] = 1;
        mSorted[out++] = v;
        for (int e = mEdgeStart[static_cast<std::size_t>(v)];
             e < mEdgeStart[static_cast<std::size_t>(v + 1)]; ++e) {
            const int w = mEdgeList[static_cast<std::size_t>(e)];
            if (--mInDegree[static_cast<std::size_t>(w)] == 0 &&
                !mPlaced[static_cast<std::size_t>(w)]) {
                mReady.push_back(w);
                std::push_heap(mReady.begin(), mReady.end(), later);
            }
        }
    }
    mOrder.swap(mSorted);
}

// The screen-space face planes of a solid item: inside where dot(n, (x, y, depth)) <= w.
int RenderPass3D::ScreenPlanes(int index) {
    Item& item = mItems[static_cast<std::size_t>(index)];
    if (item.planes >= 0) return item.planes;
    item.planes = static_cast<int>(mPlanes.size());
    const glm::mat3 linear(item.toScreen);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const glm::vec3 offset(item.toScreen[3]);
    for (const glm::vec4& plane : item.solid->Planes()) {
        const glm::vec3 normal = normalMatrix * glm::vec3(plane);
        mPlanes.push_back(glm::vec4(normal, plane.w + glm::dot(normal, offset)));
    }
    return item.planes;
}

// Depth where the view ray through screen point `p` enters the solid, or NaN if it misses.
float RenderPass3D::EnterDepth(int index, glm::vec2 p) {
    const int first = ScreenPlanes(index);
    const int count =
        static_cast<int>(mItems[static_cast<std::size_t>(index)].solid->Planes().size());
    float enter = -1e30f, leave = 1e30f;
    for (int k = first; k < first + count; ++k) {
        const glm::vec4& plane = mPlanes[static_cast<std::size_t>(k)];
        const float rest = plane.w - plane.x * p.x - plane.y * p.y;
        if (plane.z < 0.0f)
            enter = std::max(enter, rest / plane.z);
        else if (plane.z > 0.0f)
            leave = std::min(leave, rest / plane.z);
        else if (rest < 0.0f)
            return std::numeric_limits<float>::quiet_NaN();
    }
    const float slack = 1e-4f * (1.0f + std::fabs(enter));
    return enter <= leave + slack ? enter : std::numeric_limits<float>::quiet_NaN();
}

// The outline of an item on screen: the convex hull of its emitted corners (for a convex solid
// that is exactly its screen shape), counter-clockwise, cached for the frame in mHullPoints.
void RenderPass3D::Hull(int index, int& first, int& count) {
    Item& item = mItems[static_cast<std::size_t>(index)];
    if (item.hullFirst < 0) {
        mHullScratch.clear();
        for (int v = item.firstVertex; v < item.firstVertex + item.hullVertexCount; ++v)
            mHullScratch.push_back(mVertices[static_cast<std::size_t>(v)].position);
        std::sort(mHullScratch.begin(), mHullScratch.end(),
                  [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        auto turn = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
            return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
        };
        item.hullFirst = static_cast<int>(mHullPoints.size());
        const std::size_t n = mHullScratch.size();
        // Andrew's monotone chain: the lower chain, then the upper one.
        for (int pass = 0; pass < 2; ++pass) {
            const std::size_t chainStart = mHullPoints.size();
            for (std::size_t k = 0; k < n; ++k) {
                const glm::vec2 p = mHullScratch[pass == 0 ? k : n - 1 - k];
                while (mHullPoints.size() >= chainStart + 2 &&
                       turn(mHullPoints[mHullPoints.size() - 2], mHullPoints.back(), p) <= 0.0f)
                    mHullPoints.pop_back();
                mHullPoints.push_back(p);
            }
            mHullPoints.pop_back();  // each chain's last point starts the other
        }
        item.hullCount = static_cast<int>(mHullPoints.size()) - item.hullFirst;
    }
    first = item.hullFirst;
    count = item.hullCount;
}

// A point inside both items' screen shapes: the outline of one clipped by the other's edges
// (both convex), and the clipped polygon's mean. False when they do not overlap.
bool RenderPass3D::CommonPoint(int a, int b, glm::vec2& point) {
    int fa, na, fb, nb;
    Hull(a, fa, na);
    Hull(b, fb, nb);
    if (na < 3 || nb < 3) return false;
    mClipIn.assign(mHullPoints.begin() + fa, mHullPoints.begin() + fa + na);
    for (int e = 0; e < nb && !mClipIn.empty(); ++e) {
        const glm::vec2 e0 = mHullPoints[static_cast<std::size_t>(fb + e)];
        const glm::vec2 e1 = mHullPoints[static_cast<std::size_t>(fb + (e + 1) % nb)];
        const glm::vec2 edge = e1 - e0;
        auto side = [&](glm::vec2 p) { return edge.x * (p.y - e0.y) - edge.y * (p.x - e0.x); };
        mClipOut.clear();
        for (std::size_t k = 0; k < mClipIn.size(); ++k) {
            const glm::vec2 p = mClipIn[k], q = mClipIn[(k + 1) % mClipIn.size()];
            const float sp = side(p), sq = side(q);
            if (sp >= 0.0f) mClipOut.push_back(p);
            if ((sp >= 0.0f) != (sq >= 0.0f)) mClipOut.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        mClipIn.swap(mClipOut);
    }
    if (mClipIn.size() < 3) return false;
    float area = 0.0f;
    glm::vec2 sum(0.0f);
    for (std::size_t k = 0; k < mClipIn.size(); ++k) {
        const glm::vec2 p = mClipIn[k], q = mClipIn[(k + 1) % mClipIn.size()];
        area += p.x * q.y - q.x * p.y;
        sum += p;
    }
    if (std::fabs(area) < 1e-3f) return false;  // touching edges, no shared pixel to speak of
    point = sum / static_cast<float>(mClipIn.size());
    return true;
}

// -1 when item a goes first (it is behind b where they overlap), +1 when b goes first, 0 when
// their screen shapes do not overlap.
int RenderPass3D::ExactOrder(int a, int b) {
    glm::vec2 p;
    if (!CommonPoint(a, b, p)) return 0;
    const float da = EnterDepth(a, p);
    const float db = EnterDepth(b, p);
    if (std::isnan(da) || std::isnan(db)) return 0;
    return da >= db ? -1 : 1;  // the farther one first
}

// Step 6. Emit. Items are copied in sorted order into one batch while texture and blending
// stay the same; a change flushes the batch. Each batch holds only its own vertices, as devices
// may look at every vertex they are given.
void RenderPass3D::Emit(GfxDevice& device) {
    mBatchVertices.clear();
    mBatchIndices.clear();
    TextureId batchTexture = kNoTexture;
    BlendMode batchBlend = BlendMode::Alpha;
    for (int index : mOrder) {
        const Item& item = mItems[static_cast<std::size_t>(index)];
        const Material& material = *item.material;
        const TextureId texture =
            material.mainTexture ? material.mainTexture->Resolve(device) : kNoTexture;
        if (!mBatchIndices.empty() && (texture != batchTexture || material.blend != batchBlend))
            Flush(device, batchTexture, batchBlend);
        batchTexture = texture;
        batchBlend = material.blend;
        const int base = static_cast<int>(mBatchVertices.size());
        const auto first = mVertices.begin() + item.firstVertex;
        mBatchVertices.insert(mBatchVertices.end(), first, first + item.vertexCount);
        const int* local = mIndices.data() + item.firstIndex;
        const std::size_t at = mBatchIndices.size();
        mBatchIndices.resize(at + static_cast<std::size_t>(item.indexCount));
        int* out = mBatchIndices.data() + at;
        for (int i = 0; i < item.indexCount; ++i) out[i] = base + local[i];
    }
    if (!mBatchIndices.empty()) Flush(device, batchTexture, batchBlend);
}

void RenderPass3D::Flush(GfxDevice& device, TextureId texture, BlendMode blend) {
    device.DrawTriangles(texture, mBatchVertices, mBatchIndices, blend);
    mStats.triangles += static_cast<int>(mBatchIndices.size() / 3);
    ++mStats.batches;
    mBatchVertices.clear();
    mBatchIndices.clear();
}

}  // namespace hex
