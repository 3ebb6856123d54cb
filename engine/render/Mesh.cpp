#include "engine/render/Mesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace hex {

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
    mIndices = std::move(indices);
}

void Mesh::Transform(const glm::mat4& transform) {
    const glm::mat3 linear(transform);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (glm::vec3& p : mPositions) p = glm::vec3(transform * glm::vec4(p, 1.0f));
    for (glm::vec3& n : mNormals) {
        const glm::vec3 t = normalMatrix * n;
        const float len = glm::length(t);
        n = len > 0.0f ? t / len : t;
    }
    if (glm::determinant(linear) < 0.0f) {
        for (std::size_t i = 0; i + 2 < mIndices.size(); i += 3)
            std::swap(mIndices[i + 1], mIndices[i + 2]);
    }
    if (mTopFace) {
        TopFace& top = *mTopFace;
        top.topCenter = glm::vec3(transform * glm::vec4(top.topCenter, 1.0f));
        top.bottomCenter = glm::vec3(transform * glm::vec4(top.bottomCenter, 1.0f));
        const glm::vec3 corner = linear * (top.reference * top.radius);
        top.radius = glm::length(corner);
        top.reference = top.radius > 0.0f ? corner / top.radius : top.reference;
    }
    Derive();
}

void Mesh::Derive() {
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
        float offset = -1e30f;
        for (std::size_t v = 0; v < mPositions.size(); ++v)
            if (mNormalGroup[v] == static_cast<int>(g))
                offset = std::max(offset, glm::dot(n, mPositions[v]));
        mPlanes.push_back(glm::vec4(n, offset));
    }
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
