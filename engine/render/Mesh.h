#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace hex {

// Triangle geometry in a node's local space: positions, normals and uvs per vertex, three
// indices per triangle. A triangle is a front face when its corners wind counter-clockwise seen
// from outside, i.e. cross(b - a, c - a) points out of the surface; back faces are culled.
// Shading is per vertex normal, so flat faces carry their own copies of their corners (the
// builders in MeshShapes.h make meshes that way: every face flat, bevels included).
//
// A mesh may mark its top face: the triangles of a flat upward cap plus the centres of the top
// and the bottom, the cap's radius and its turn symmetry. The 3D pass leaves out the top face
// of a prism that another opaque prism of the same footprint stands on (a tile under a tile).
//
// Meshes are immutable once shared (std::shared_ptr<const Mesh> in renderers); the derived data
// (bounds, normal groups) is recomputed by every setter.
class Mesh {
public:
    struct TopFace {
        int firstTriangle = 0;  // the cap's triangles: [firstTriangle, firstTriangle + count)
        int triangleCount = 0;
        glm::vec3 topCenter{0.0f};              // centre of the cap, local space
        glm::vec3 bottomCenter{0.0f};           // centre of the opposite face
        glm::vec3 reference{1.0f, 0.0f, 0.0f};  // local direction of one corner of the cap
        float radius = 0.0f;                    // distance from the centre to that corner
        int symmetry = 6;  // the footprint looks the same after a 360/symmetry turn
    };

    // Replaces the vertices; `normals` and `uvs` are either empty (zero normals, zero uvs) or as
    // long as `positions`.
    void SetVertices(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                     std::vector<glm::vec2> uvs);
    void SetTriangles(std::vector<int> indices);  // three per triangle, each < VertexCount()
    void SetTopFace(const TopFace& top) { mTopFace = top; }
    void ClearTopFace() { mTopFace.reset(); }
    // Bakes `transform` into positions, normals and the top face (e.g. to fit a template's
    // scale); a mirroring transform also flips the winding so front faces stay front faces.
    void Transform(const glm::mat4& transform);

    const std::vector<glm::vec3>& Positions() const { return mPositions; }
    const std::vector<glm::vec3>& Normals() const { return mNormals; }
    const std::vector<glm::vec2>& Uvs() const { return mUvs; }
    const std::vector<int>& Indices() const { return mIndices; }
    int VertexCount() const { return static_cast<int>(mPositions.size()); }
    int TriangleCount() const { return static_cast<int>(mIndices.size() / 3); }
    const std::optional<TopFace>& GetTopFace() const { return mTopFace; }

    // Derived data the pass reads: a bounding sphere, and the distinct normals with each
    // vertex's index into them (lighting is computed once per distinct normal).
    glm::vec3 BoundsCenter() const { return mBoundsCenter; }
    float BoundsRadius() const { return mBoundsRadius; }
    const std::vector<glm::vec3>& GroupNormals() const { return mGroupNormals; }
    const std::vector<int>& NormalGroup() const { return mNormalGroup; }  // per vertex
    // A closed convex mesh (prisms, boxes) is the intersection of its face planes, one per
    // distinct normal: xyz the outward normal, w the offset (inside: dot(n, p) <= w). The pass
    // orders such meshes exactly against each other where they overlap on screen.
    bool IsConvexSolid() const { return mConvexSolid; }
    const std::vector<glm::vec4>& Planes() const { return mPlanes; }

    // Every edge of the surface once, with the triangles on its two sides, corners matched by
    // position (flat faces carry their own copies of a corner, so indices alone would make every
    // face border an open edge). The pass draws soft fringes along the edges where exactly one
    // side is drawn: the outline of the object on screen. `slot` k names the triangle's edge
    // from its corner k to corner (k + 1) % 3; an open edge has `t1` = -1; an edge shared by
    // more than two triangles keeps the first two.
    struct Edge {
        int t0 = -1, slot0 = 0;
        int t1 = -1, slot1 = 0;
    };
    const std::vector<Edge>& Edges() const { return mEdges; }
    // Per vertex, the lowest vertex index at the same position.
    const std::vector<int>& PositionGroup() const { return mPositionGroup; }

private:
    void Derive();
    void DeriveEdges();

    std::vector<glm::vec3> mPositions, mNormals;
    std::vector<glm::vec2> mUvs;
    std::vector<int> mIndices;
    std::optional<TopFace> mTopFace;
    glm::vec3 mBoundsCenter{0.0f};
    float mBoundsRadius = 0.0f;
    std::vector<glm::vec3> mGroupNormals;
    std::vector<int> mNormalGroup;
    std::vector<glm::vec4> mPlanes;
    bool mConvexSolid = false;
    std::vector<Edge> mEdges;
    std::vector<int> mPositionGroup;
};

}  // namespace hex
