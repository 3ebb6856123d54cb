/*
 * Stores triangle geometry and derives from it what can be computed once: welded corners, shared
 * edges, a bounding sphere, groups of equal normals and, for convex closed shapes, the face
 * planes. Vertices must be set before triangles, because indices are checked against the current
 * vertex count. New or transformed vertices rebuild everything through Derive, while new triangles
 * rebuild only the edges, since the other data depends on vertices alone.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace hex {

// Empty normals or uvs are allowed and become zeros. The length check throws before a member is
// changed, so a refused call leaves the mesh as it was.
void Mesh::SetVertices(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                       std::vector<glm::vec2> uvs) {
    const std::size_t n = positions.size();
    if ((!normals.empty() && normals.size() != n) || (!uvs.empty() && uvs.size() != n))
        throw std::invalid_argument("mesh vertex arrays differ in length: " + std::to_string(n) +
                                    " positions, " + std::to_string(normals.size()) + " normals, " +
                                    std::to_string(uvs.size()) + " uvs");
    mPositions = std::move(positions);
    mNormals = std::move(normals);
    mUvs = std::move(uvs);
    mNormals.resize(n, glm::vec3(0.0f));
    mUvs.resize(n, glm::vec2(0.0f));
    // Indices from an earlier SetTriangles are kept; if they no longer fit the new vertices, the
    // mesh has no edges until triangles are set again.
    Derive();
}

void Mesh::SetTriangles(std::vector<int> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh index count " + std::to_string(indices.size()) +
                                    " is not a multiple of 3");
    for (int i : indices) {
        if (i < 0 || i >= VertexCount())
            throw std::invalid_argument("mesh index " + std::to_string(i) + " outside " +
                                        std::to_string(VertexCount()) + " vertices");
    }
    // Reached only when every index is valid, so a throw leaves the previous triangles in place.
    mIndices = std::move(indices);
    DeriveEdges();
}

void Mesh::Transform(const glm::mat4& transform) {
    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular under uneven scaling, and needs an
    // invertible transform. Example: scaling x by 2 turns the surface direction (1, -1, 0) into
    // (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0), whose dot product is still 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (glm::vec3& p : mPositions) p = glm::vec3(transform * glm::vec4(p, 1.0f));
    for (glm::vec3& n : mNormals) {
        const glm::vec3 t = normalMatrix * n;
        const float len = glm::length(t);
        // A zero normal stays zero instead of being divided by its length.
        n = len > 0.0f ? t / len : t;
    }
    // A negative determinant means mirroring, which reverses the winding of each triangle;
    // swapping two corners restores it. This comes before Derive because the edge slots depend on
    // corner order.
    if (glm::determinant(linear) < 0.0f) {
        for (std::size_t i = 0; i + 2 < mIndices.size(); i += 3)
            std::swap(mIndices[i + 1], mIndices[i + 2]);
    }
    if (mTopFace) {
        TopFace& top = *mTopFace;
        top.topCenter = glm::vec3(transform * glm::vec4(top.topCenter, 1.0f));
        top.bottomCenter = glm::vec3(transform * glm::vec4(top.bottomCenter, 1.0f));
        // Direction and radius are transformed as one vector, without the translation. Reference
        // (1, 0, 0) with radius 2 under a scale of 3 gives (6, 0, 0), hence radius 6 and the same
        // direction. A radius of zero keeps the old direction.
        const glm::vec3 corner = linear * (top.reference * top.radius);
        top.radius = glm::length(corner);
        top.reference = top.radius > 0.0f ? corner / top.radius : top.reference;
    }
    Derive();
}

// Flat-shaded faces repeat a position with different normals, so their triangles may share no
// index. Comparing welded positions instead still finds the edge between them.
void Mesh::DeriveEdges() {
    mEdges.clear();
    const std::size_t n = mPositions.size();
    // Corners welded by exact position: sort the vertex numbers by position, first of each run.
    std::vector<int> byPosition(n);
    for (std::size_t v = 0; v < n; ++v) byPosition[v] = static_cast<int>(v);
    auto less = [this](int a, int b) {
        const glm::vec3& p = mPositions[static_cast<std::size_t>(a)];
        const glm::vec3& q = mPositions[static_cast<std::size_t>(b)];
        if (p.x != q.x) return p.x < q.x;
        if (p.y != q.y) return p.y < q.y;
        if (p.z != q.z) return p.z < q.z;
        // The tie on the vertex number puts the lowest one first in each run, and that number
        // names the group: vertices 2, 5 and 7 at one point all get group 2.
        return a < b;
    };
    std::sort(byPosition.begin(), byPosition.end(), less);
    mPositionGroup.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const int v = byPosition[k];
        const bool same = k > 0 && mPositions[static_cast<std::size_t>(byPosition[k - 1])] ==
                                       mPositions[static_cast<std::size_t>(v)];
        mPositionGroup[static_cast<std::size_t>(v)] =
            same ? mPositionGroup[static_cast<std::size_t>(byPosition[k - 1])] : v;
    }
    // The position groups are complete at this point; only the edge list stays empty.
    for (int i : mIndices)
        if (i < 0 || static_cast<std::size_t>(i) >= n) return;  // vertices replaced first
    // Each triangle edge under the key (lower group, higher group); equal keys are one edge.
    struct Side {
        std::uint64_t key;
        // Slot k is the side from corner k to corner (k + 1) % 3, so slot 2 closes the triangle.
        int triangle, slot;
    };
    std::vector<Side> sides;
    sides.reserve(mIndices.size());
    for (std::size_t t = 0; t * 3 + 2 < mIndices.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const auto a = static_cast<std::uint32_t>(mPositionGroup[static_cast<std::size_t>(
                mIndices[t * 3 + static_cast<std::size_t>(k)])]);
            const auto b = static_cast<std::uint32_t>(mPositionGroup[static_cast<std::size_t>(
                mIndices[t * 3 + static_cast<std::size_t>((k + 1) % 3)])]);
            if (a == b) continue;  // a degenerate corner pair
            // Ordering the two groups makes the key independent of direction: sides 3 to 7 and 7
            // to 3, as neighbouring triangles usually run them, get the same key.
            const std::uint64_t key =
                (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
            sides.push_back({key, static_cast<int>(t), k});
        }
    }
    // Stability keeps sides of one key in triangle order, so t0 is the earlier triangle.
    std::stable_sort(sides.begin(), sides.end(),
                     [](const Side& a, const Side& b) { return a.key < b.key; });
    for (std::size_t k = 0; k < sides.size();) {
        std::size_t end = k + 1;
        while (end < sides.size() && sides[end].key == sides[k].key) ++end;
        Edge e;
        e.t0 = sides[k].triangle;
        e.slot0 = sides[k].slot;
        // A border edge has one side and leaves t1 and slot1 at their defaults. Where more than
        // two triangles meet, the first two are recorded.
        if (end - k >= 2) {
            e.t1 = sides[k + 1].triangle;
            e.slot1 = sides[k + 1].slot;
        }
        mEdges.push_back(e);
        k = end;
    }
}

void Mesh::Derive() {
    DeriveEdges();
    // Bounding sphere about the box centre: loose, but cheap and stable.
    if (mPositions.empty()) {
        mBoundsCenter = glm::vec3(0.0f);
        mBoundsRadius = 0.0f;
    } else {
        glm::vec3 lo = mPositions.front(), hi = mPositions.front();
        for (const glm::vec3& p : mPositions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        mBoundsCenter = (lo + hi) * 0.5f;
        float r2 = 0.0f;
        for (const glm::vec3& p : mPositions) {
            const glm::vec3 d = p - mBoundsCenter;
            r2 = std::max(r2, glm::dot(d, d));
        }
        mBoundsRadius = std::sqrt(r2);
    }
    // Flat meshes repeat each face normal on the face's corners; neighbouring vertices of one
    // face come one after another, so comparing with the groups found so far is short.
    mGroupNormals.clear();
    mNormalGroup.assign(mPositions.size(), 0);
    for (std::size_t v = 0; v < mNormals.size(); ++v) {
        const glm::vec3& n = mNormals[v];
        int found = -1;
        for (std::size_t g = mGroupNormals.size(); g-- > 0;) {
            // The comparison is exact, so normals that differ only by rounding form separate
            // groups.
            if (mGroupNormals[g] == n) {
                found = static_cast<int>(g);
                break;
            }
        }
        if (found < 0) {
            found = static_cast<int>(mGroupNormals.size());
            mGroupNormals.push_back(n);
        }
        mNormalGroup[v] = found;
    }

    // Convex and closed: every corner lies inside every face plane, and the normals point
    // every way (a flat quad's single normal leaves the solid open).
    mPlanes.clear();
    mConvexSolid = false;
    for (std::size_t g = 0; g < mGroupNormals.size(); ++g) {
        const glm::vec3 n = mGroupNormals[g];
        if (glm::dot(n, n) < 0.5f) return;  // no usable normal
        // The plane is pushed out to the farthest corner of its group: with normal (0, 1, 0) and
        // corners at y = 1 and y = 3 the offset is 3.
        float offset = -1e30f;
        for (std::size_t v = 0; v < mPositions.size(); ++v)
            if (mNormalGroup[v] == static_cast<int>(g))
                offset = std::max(offset, glm::dot(n, mPositions[v]));
        mPlanes.push_back(glm::vec4(n, offset));
    }
    // The slack grows with the mesh, as rounding errors do: a radius of 9 allows 0.001.
    const float tolerance = 1e-4f * (1.0f + mBoundsRadius);
    for (const glm::vec4& plane : mPlanes)
        for (const glm::vec3& p : mPositions)
            if (glm::dot(glm::vec3(plane), p) > plane.w + tolerance) {
                mPlanes.clear();
                return;
            }
    static const glm::vec3 kDirections[] = {
        {1, 0, 0},    {-1, 0, 0}, {0, 1, 0},   {0, -1, 0}, {0, 0, 1},   {0, 0, -1}, {1, 1, 1},
        {-1, -1, -1}, {1, -1, 1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {-1, 1, 1}, {1, -1, -1}};
    // Samples the six axis directions and eight diagonals; each needs a plane facing clearly
    // towards it. A flat quad with normal (0, 1, 0) already fails at (1, 0, 0), and so does an
    // empty mesh, which has no planes.
    for (const glm::vec3& d : kDirections) {
        bool bounded = false;
        for (const glm::vec4& plane : mPlanes)
            bounded = bounded || glm::dot(glm::vec3(plane), d) > 0.05f;
        if (!bounded) {
            mPlanes.clear();
            return;
        }
    }
    mConvexSolid = true;
}

}  // namespace hex
