#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/GfxDevice.h"
#include "engine/scene/Layers.h"

namespace hex {

class Material;
class Mesh;
class Renderer;
class Scene;

// What one camera sees, in the form the 3D pass uses. Screen space is the output's pixels with
// the origin at the top-left and y growing downwards (as GfxVertex and pointer events).
struct CameraView {
    // World point -> (x, y) in output pixels and z = depth in front of the camera along its
    // forward axis, in world units. Affine (orthographic).
    glm::mat4 worldToScreen{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::ivec2 outputSize{0};
    float pixelsPerUnit = 1.0f;  // output pixels per world unit, the same on both axes
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    std::uint32_t cullingMask = Layers::kAll;
    const Scene* scene = nullptr;  // only renderers of this scene; nullptr: any scene
};

// The 3D pass of one camera: collects the renderers it sees, projects every vertex on the CPU,
// culls back faces, shades each face with the fixed light, leaves out the top face of every
// prism that another prism stands on, sorts whole objects back to front (render queue first,
// then sorting order, then the depth of the object's centre) and hands the result to the device
// as 2D triangles, one draw per run of equal texture and blending. The outlines of meshes get a
// soft strip one pixel wide that fades out (anti-aliasing that every device draws alike; see
// AddSoftEdges); screen-space items keep their own edges. Upright prisms on the board
// are drawn right by their centre depth; a closed convex object that is not one (a tile turning
// over an edge, a box) is ordered exactly against everything it overlaps on screen.
//
// A camera owns one pass; its buffers are kept from frame to frame, so after the first frames
// drawing allocates nothing. Main thread only.
//
// Limits, by design: triangles are not clipped against the near and far planes (one wholly
// outside is dropped, one crossing them is drawn whole), and objects are ordered as wholes, so
// two objects that pass through each other are drawn one over the other; flat and screen-space
// objects (labels, quads, trails, bursts) go by their centre depth.
class RenderPass3D {
public:
    struct Stats {
        int renderers = 0;         // renderers collected
        int items = 0;             // objects drawn (after culling)
        int triangles = 0;         // triangles handed to the device
        int batches = 0;           // DrawTriangles calls
        int topFacesSkipped = 0;   // covered top faces left out
        int culled = 0;            // objects wholly off screen or outside the clip planes
        int exactObjects = 0;      // objects ordered exactly (not upright prisms)
        int topologicalSorts = 0;  // frames whose order needed the full topological sort
        int softEdges = 0;         // outline edges given a soft strip
    };

    RenderPass3D();
    ~RenderPass3D();
    RenderPass3D(const RenderPass3D&) = delete;
    RenderPass3D& operator=(const RenderPass3D&) = delete;

    // Draws every enabled renderer of the view's scene on its culling mask.
    void Draw(const CameraView& view, GfxDevice& device);
    // Draws the given renderers (those active, enabled and on the mask) with the view.
    void Draw(const CameraView& view, std::span<Renderer* const> renderers, GfxDevice& device);
    const Stats& LastStats() const { return mStats; }
    // Orders every frame with exact objects by the full topological sort instead of moving
    // each exact object on its own. Both give a correct order; tests check both.
    void ForceTopologicalSort(bool force) { mForceTopological = force; }
    // Soft outlines on meshes (on by default; see AddSoftEdges). Off gives the hard-edged
    // picture, pixel for pixel what a depth buffer would show, for tests that compare with one.
    void SetEdgeSmoothing(bool on) { mEdgeSmoothing = on; }
    bool EdgeSmoothing() const { return mEdgeSmoothing; }

    // ---- Called by renderers from Collect ----
    const CameraView& View() const { return mView; }
    // A mesh to project; `mesh` and `material` must stay alive until Draw returns. `exact`
    // orders a closed convex mesh exactly against the solids it overlaps even when it stands
    // upright (a translucent shell around a stack is nearer than every piece inside it, however
    // its centre compares with theirs).
    void AddMesh(const Mesh& mesh, const Material& material, const glm::mat4& localToWorld,
                 int sortingOrder, std::uint64_t sequence, bool exact = false);
    // Geometry a renderer has already put into output pixels (trails, particles), sorted as one
    // object at `depth`. Vertex numbers in AddScreenTriangle count from the item's first vertex.
    void BeginScreenItem(const Material& material, int sortingOrder, std::uint64_t sequence,
                         float depth);
    int AddScreenVertex(const GfxVertex& vertex);
    void AddScreenTriangle(int a, int b, int c);
    void EndScreenItem();

private:
    struct MeshItem;
    struct Item;
    struct Cap;
    struct Shading {
        const Mesh* mesh;
        glm::vec4 color;
        bool unlit, doubleSided;
        glm::mat3 linear;
        int first;  // into mShadeColors and mShadeFacing, one per distinct normal
    };
    const Shading& ShadingFor(const Mesh& mesh, const Material& material, const glm::mat3& linear);

    void Collect(std::span<Renderer* const> renderers);
    void FindCoveredTops();
    void ProjectMesh(const MeshItem& m);
    bool AddSoftEdges(const Mesh& mesh, bool topCovered, bool onTwin, int firstVertex);
    void SortItems();
    void RefineOrder();
    void RankFromOrder();
    void SortTopologically();
    int ScreenPlanes(int item);
    float EnterDepth(int item, glm::vec2 point);
    int ExactOrder(int a, int b);
    void Hull(int item, int& first, int& count);
    bool CommonPoint(int a, int b, glm::vec2& point);
    void Emit(GfxDevice& device);
    void Flush(GfxDevice& device, TextureId texture, BlendMode blend);

    CameraView mView;
    Stats mStats;
    std::vector<MeshItem> mMeshItems;
    std::vector<Item> mItems;
    std::vector<GfxVertex> mVertices;  // every item's vertices, in item order
    std::vector<int> mIndices;         // every item's triangles, relative to its first vertex
    std::vector<Cap> mCaps;
    std::vector<std::uint64_t> mHashKeys;
    std::vector<int> mHashHead, mHashNext;
    std::vector<glm::vec3> mProjected;  // one mesh's vertices in screen space
    std::vector<int> mRemap;            // mesh vertex -> emitted vertex, or -1
    std::vector<Shading> mShadings;     // this frame's cache of lit normals
    std::vector<Rgba8> mShadeColors;    // lit colour per distinct normal
    std::vector<char> mShadeFacing;     // front, back, or decided per triangle
    std::vector<int> mOrder;            // item indices, sorted
    int mExactItems = 0;
    std::vector<int> mRank;  // item -> place in the order
    std::vector<int> mExactList;
    std::vector<glm::vec4> mPlanes;  // screen-space face planes of solid items
    std::vector<glm::vec2> mHullPoints, mHullScratch, mClipIn, mClipOut;
    std::vector<int> mGridStart, mGridFill, mGridItems;
    std::vector<int> mEdgeFrom, mEdgeTo, mEdgeStart, mEdgeList, mInDegree, mReady, mSorted;
    std::vector<char> mPlaced;
    struct OutlineEdge {
        int a, b;     // mesh vertices, in the drawn triangle's order
        glm::vec2 n;  // outward normal on screen
    };
    std::vector<char> mTriangleDrawn;    // per mesh triangle: emitted this time
    std::vector<OutlineEdge> mOutline;   // one mesh's outline edges
    std::vector<glm::vec2> mEdgeNormal;  // per position group: sum of its outline normals
    std::vector<GfxVertex> mBatchVertices;
    std::vector<int> mBatchIndices;
    bool mInScreenItem = false;
    bool mForceTopological = false;
    bool mEdgeSmoothing = true;
    bool mUprightIsVertical = false;  // world up is straight up or down on screen
};

}  // namespace hex
