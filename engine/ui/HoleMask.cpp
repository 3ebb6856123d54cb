/*
 * Draws a tinted layer with box or elliptical holes and lets the pointer through those holes.
 * HoleRect turns each hole, fixed or following a target, into a rectangle in the mask's local
 * space; HitTest and Populate both ask it afresh, so a moving target needs no update call.
 * Populate covers everything outside the hole boxes with quads, then fills the corners around each
 * ellipse with a ring of triangles.
 */
#include "engine/ui/HoleMask.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshBuilder.h"

namespace hex {
namespace {

constexpr int kRingSegments = 32;  // a multiple of 8, so the box corners are segment ends

bool InEllipse(const UiRect& r, glm::vec2 p) {
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    // Scales the ellipse to a unit circle. In a 200 x 100 box, a point 50 right and 25 up of the
    // centre becomes (0.5, 0.5), whose squared length 0.5 is inside.
    const glm::vec2 d = (p - r.Center()) / (r.Size() * 0.5f);
    return glm::dot(d, d) <= 1.0f;
}

}  // namespace

HoleMask::HoleMask() {
    mColor = {0.0f, 0.0f, 0.0f, 0.7f};
}

void HoleMask::SetHole(int index, RectTransform* target, Shape shape) {
    if (index < 0 || index >= kMaxHoles) return;
    Hole& h = mHoles[static_cast<std::size_t>(index)];
    h.target = target;
    h.shape = shape;
    h.fixedRect = false;
    // A null target leaves the hole closed.
    h.used = target != nullptr;
}

void HoleMask::SetHoleRect(int index, const UiRect& localRect, Shape shape) {
    if (index < 0 || index >= kMaxHoles) return;
    Hole& h = mHoles[static_cast<std::size_t>(index)];
    h.target = nullptr;
    h.rect = localRect;
    h.shape = shape;
    h.fixedRect = true;
    h.used = true;
}

void HoleMask::ClearHole(int index) {
    if (index < 0 || index >= kMaxHoles) return;
    mHoles[static_cast<std::size_t>(index)] = Hole{};
}

bool HoleMask::HoleRect(int index, UiRect& out) const {
    if (index < 0 || index >= kMaxHoles) return false;
    const Hole& h = mHoles[static_cast<std::size_t>(index)];
    if (!h.used) return false;
    if (h.fixedRect) {
        out = h.rect;
        return out.width > 0.0f && out.height > 0.0f;
    }
    const RectTransform* target = h.target.Get();
    // A hole closes by itself while its target is gone or hidden, and opens again when a living
    // target is shown.
    if (!target || !target->GetNode().ActiveInHierarchy()) return false;
    glm::vec3 corners[4];
    target->GetWorldCorners(corners);
    const Node& self = GetNode();
    // Takes the box around all four corners, since a target rotated against the mask is no longer
    // axis-aligned here; the hole then becomes larger than the target.
    glm::vec2 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 p(self.InverseTransformPoint(corners[i]));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return out.width > 0.0f && out.height > 0.0f;
}

bool HoleMask::HitTest(glm::vec2 local, const UiRect& rect) const {
    if (!rect.Contains(local)) return false;
    for (int i = 0; i < kMaxHoles; ++i) {
        UiRect h;
        if (!HoleRect(i, h)) continue;
        const bool inside = mHoles[static_cast<std::size_t>(i)].shape == Shape::Circle
                                ? InEllipse(h, local)
                                : h.Contains(local);
        if (inside) return false;  // the pointer passes through the hole
    }
    return true;
}

void HoleMask::Populate(UiMeshBuilder& b, const UiRect& r) {
    if (mColor.a <= 0.0f || b.GetState().alpha <= 0.0f || !b.Visible(r)) return;
    // 1. The open holes, clipped to the layer.
    UiRect holes[kMaxHoles];
    Shape shapes[kMaxHoles];
    int count = 0;
    for (int i = 0; i < kMaxHoles; ++i) {
        UiRect h;
        if (!HoleRect(i, h)) continue;
        const float x0 = std::max(h.x, r.x), y0 = std::max(h.y, r.y);
        const float x1 = std::min(h.x + h.width, r.x + r.width);
        const float y1 = std::min(h.y + h.height, r.y + r.height);
        if (x1 <= x0 || y1 <= y0) continue;
        shapes[count] = mHoles[static_cast<std::size_t>(i)].shape;
        // A round hole keeps its whole box, because clipping it would change the centre and radii
        // of its ellipse.
        holes[count] = shapes[count] == Shape::Circle ? h : UiRect{x0, y0, x1 - x0, y1 - y0};
        ++count;
    }
    // 2. A grid over every hole edge; the cells outside all hole boxes are dark.
    float xs[2 + 2 * kMaxHoles], ys[2 + 2 * kMaxHoles];
    // Two layer edges plus two per hole is the most the arrays must take.
    int nx = 0, ny = 0;
    xs[nx++] = r.x;
    xs[nx++] = r.x + r.width;
    ys[ny++] = r.y;
    ys[ny++] = r.y + r.height;
    for (int i = 0; i < count; ++i) {
        // The unclipped box of a round hole may reach past the layer, so its edges are held to it.
        xs[nx++] = std::clamp(holes[i].x, r.x, r.x + r.width);
        xs[nx++] = std::clamp(holes[i].x + holes[i].width, r.x, r.x + r.width);
        ys[ny++] = std::clamp(holes[i].y, r.y, r.y + r.height);
        ys[ny++] = std::clamp(holes[i].y + holes[i].height, r.y, r.y + r.height);
    }
    std::sort(xs, xs + nx);
    std::sort(ys, ys + ny);
    // unique drops only neighbouring equals, hence the sort; edges that coincide would otherwise
    // make cells without area.
    nx = static_cast<int>(std::unique(xs, xs + nx) - xs);
    ny = static_cast<int>(std::unique(ys, ys + ny) - ys);
    const glm::vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    for (int j = 0; j + 1 < ny; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            // No hole edge runs through a cell, so its centre decides for all of it. A layer from
            // 0 to 100 with a hole from 30 to 50 on both axes gives 9 cells, 8 of them drawn.
            const glm::vec2 c((xs[i] + xs[i + 1]) * 0.5f, (ys[j] + ys[j + 1]) * 0.5f);
            bool inHole = false;
            for (int k = 0; k < count && !inHole; ++k) inHole = holes[k].Contains(c);
            if (!inHole)
                b.Quad(kNoTexture, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, uv,
                       mColor);
        }
    }
    // 3. Round holes: the ring between each ellipse and its box.
    for (int k = 0; k < count; ++k) {
        if (shapes[k] != Shape::Circle) continue;
        const UiRect& h = holes[k];
        const glm::vec2 c = h.Center();
        const glm::vec2 half = h.Size() * 0.5f;
        b.BeginMesh(kNoTexture);
        // One step more than there are segments: the last pair repeats the first direction and
        // closes the ring.
        for (int s = 0; s <= kRingSegments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / kRingSegments;
            const glm::vec2 d(std::cos(a), std::sin(a));
            // Stretches the direction until its larger component is 1, which puts it on the box
            // edge: at 45 degrees (0.707, 0.707) becomes the corner (1, 1). A unit vector has no
            // two zero components, so the divisor is not zero.
            const glm::vec2 box = d / std::max(std::abs(d.x), std::abs(d.y));
            b.Vertex(c + d * half, {0.0f, 0.0f}, mColor);
            b.Vertex(c + box * half, {0.0f, 0.0f}, mColor);
        }
        for (int s = 0; s < kRingSegments; ++s) {
            // Vertices alternate between ellipse (even) and box (odd), so segment 1 joins 2 and 3
            // to 4 and 5 with two triangles.
            const int e0 = 2 * s, b0 = 2 * s + 1, e1 = 2 * s + 2, b1 = 2 * s + 3;
            b.Triangle(e0, b0, b1);
            b.Triangle(e0, b1, e1);
        }
    }
}

}  // namespace hex
