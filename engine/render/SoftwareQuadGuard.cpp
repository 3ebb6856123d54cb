#include "engine/render/SoftwareQuadGuard.h"

namespace hex {
namespace {

// SDL's own test: of the current triangle (k0, k1, k2), A is the corner up and left of the
// others, B the one down and right, C the remaining one; C2 is the previous triangle's corner
// that is neither A nor B. The pair is a rectangle when both A-B-C and A-B-C2 have a right
// angle in the axis directions. The exact comparisons are SDL's.
bool IsScreenRectangle(std::span<const GfxVertex> v, const int prev[3], int k0, int k1, int k2,
                       int& c2) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) {
        if (prev[j] == k0 || prev[j] == k1 || prev[j] == k2) ++shared;
    }
    if (shared != 2) return false;
    auto x = [&](int k) { return v[static_cast<std::size_t>(k)].position.x; };
    auto y = [&](int k) { return v[static_cast<std::size_t>(k)].position.y; };
    // The test below needs two corners of this triangle on one row or one column; most
    // triangles of a tilted view have none.
    if (x(k0) != x(k1) && x(k1) != x(k2) && x(k0) != x(k2) && y(k0) != y(k1) && y(k1) != y(k2) &&
        y(k0) != y(k2))
        return false;
    int a, b, c;
    if (x(k0) <= x(k1) && y(k0) <= y(k1))
        a = (x(k0) <= x(k2) && y(k0) <= y(k2)) ? k0 : k2;
    else
        a = (x(k1) <= x(k2) && y(k1) <= y(k2)) ? k1 : k2;
    if (x(k0) >= x(k1) && y(k0) >= y(k1))
        b = (x(k0) >= x(k2) && y(k0) >= y(k2)) ? k0 : k2;
    else
        b = (x(k1) >= x(k2) && y(k1) >= y(k2)) ? k1 : k2;
    if (k0 != a && k0 != b)
        c = k0;
    else if (k1 != a && k1 != b)
        c = k1;
    else
        c = k2;
    if (prev[0] != a && prev[0] != b)
        c2 = prev[0];
    else if (prev[1] != a && prev[1] != b)
        c2 = prev[1];
    else
        c2 = prev[2];
    auto rightAngle = [&](int corner) {
        return (x(a) == x(corner) && y(b) == y(corner)) || (y(a) == y(corner) && x(b) == x(corner));
    };
    return rightAngle(c) && rightAngle(c2);
}

}  // namespace

int BreakScreenRectangles(std::span<GfxVertex> vertices, std::span<const int> indices) {
    int broken = 0;
    int prev[3] = {-1, -1, -1};
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int k0 = indices[i], k1 = indices[i + 1], k2 = indices[i + 2];
        int c2 = -1;
        if (prev[0] >= 0 && IsScreenRectangle(vertices, prev, k0, k1, k2, c2)) {
            const Rgba8 first = vertices[static_cast<std::size_t>(k0)].color;
            const bool uniform = vertices[static_cast<std::size_t>(k1)].color == first &&
                                 vertices[static_cast<std::size_t>(k2)].color == first &&
                                 vertices[static_cast<std::size_t>(c2)].color == first;
            if (uniform) {
                Rgba8& c = vertices[static_cast<std::size_t>(c2)].color;
                c.r = c.r < 255 ? static_cast<std::uint8_t>(c.r + 1)
                                : static_cast<std::uint8_t>(c.r - 1);
                ++broken;
            }
        }
        // Since no pair is ever taken as a rectangle, SDL moves on one triangle at a time.
        prev[0] = k0;
        prev[1] = k1;
        prev[2] = k2;
    }
    return broken;
}

}  // namespace hex
