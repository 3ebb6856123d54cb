/*
 * Keeps a fixed ring of timed world positions and turns it into a ribbon in screen space when
 * drawn. LateUpdate drops expired samples at the old end and appends the node's position at the
 * new end; Collect projects the survivors and emits two vertices per point. Both take their time
 * from Now, so ages only make sense while `useUnscaledTime` stays the same for the samples held.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/FrameTime.h"
#include "engine/render/RenderPass3D.h"
#include "engine/scene/Node.h"

namespace hex {

TrailRenderer::TrailRenderer() : mRing(kMaxPoints) {
    // One slot beyond the ring, for the live head that Collect adds after the samples.
    mScreen.reserve(kMaxPoints + 1);
    mAges.reserve(kMaxPoints + 1);
}

double TrailRenderer::Now() const {
    return useUnscaledTime ? Time::UnscaledTime() : Time::TimeSeconds();
}

void TrailRenderer::Clear() {
    mFirst = 0;
    mCount = 0;
}

int TrailRenderer::PositionCount() const {
    return mCount;
}

const TrailRenderer::Sample& TrailRenderer::At(int index) const {
    // Wraps past the end of the ring: with mFirst 250, index 10 is slot 260 % 256 = 4.
    return mRing[static_cast<std::size_t>((mFirst + index) % kMaxPoints)];
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    return At(index).position;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Without this, samples from before a disable could be joined to the node's new place by a
    // long streak.
    Clear();
}

void TrailRenderer::Prune(double now) {
    // Samples are appended in time order, so the loop can stop at the first one still young
    // enough.
    while (mCount > 0 && now - At(0).time > static_cast<double>(time)) {
        mFirst = (mFirst + 1) % kMaxPoints;
        --mCount;
    }
}

void TrailRenderer::LateUpdate() {
    const double now = Now();
    Prune(now);
    // Comes after Prune so that a trail which stopped emitting still shrinks.
    if (!emitting) return;
    const glm::vec3 p = GetNode().Position();
    if (mCount > 0) {
        const glm::vec3 d = p - At(mCount - 1).position;
        if (glm::dot(d, d) < minVertexDistance * minVertexDistance) return;
    }
    // When full, the oldest slot is freed and reused: mFirst 0 and mCount 256 become 1 and 255,
    // and the write lands in slot (1 + 255) % 256 = 0.
    if (mCount == kMaxPoints) {
        mFirst = (mFirst + 1) % kMaxPoints;
        --mCount;
    }
    mRing[static_cast<std::size_t>((mFirst + mCount) % kMaxPoints)] = {p, now};
    ++mCount;
}

void TrailRenderer::Collect(RenderPass3D& pass) {
    const CameraView& view = pass.View();
    const double now = Now();
    // Keeps the age division finite when `time` is zero or negative.
    const float life = time > 0.0f ? time : 1e-6f;

    // The samples oldest first, then the node itself as the head while emitting.
    mScreen.clear();
    mAges.clear();
    for (int i = 0; i < mCount; ++i) {
        const Sample& s = At(i);
        const float age = static_cast<float>(now - s.time) / life;
        if (age > 1.0f) continue;
        mScreen.push_back(glm::vec3(view.worldToScreen * glm::vec4(s.position, 1.0f)));
        mAges.push_back(std::max(0.0f, age));
    }
    if (emitting) {
        const glm::vec3 head(view.worldToScreen * glm::vec4(GetNode().Position(), 1.0f));
        // A node resting on its newest sample adds no second point at the same place on screen.
        if (mScreen.empty() || glm::vec2(head) != glm::vec2(mScreen.back())) {
            mScreen.push_back(head);
            mAges.push_back(0.0f);
        }
    }
    const int n = static_cast<int>(mScreen.size());
    if (n < 2) return;

    // The ribbon is a single screen item, so it gets one depth, the mean over its points.
    float depth = 0.0f;
    for (const glm::vec3& s : mScreen) depth += s.z;
    depth /= static_cast<float>(n);

    const Material& material = DrawMaterial();
    pass.BeginScreenItem(material, sortingOrder, Sequence(), depth);
    glm::vec2 lastNormal{0.0f, 1.0f};
    for (int i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next; at the two ends the index is
        // clamped, leaving the one adjoining segment.
        const glm::vec2 prev(mScreen[static_cast<std::size_t>(std::max(0, i - 1))]);
        const glm::vec2 next(mScreen[static_cast<std::size_t>(std::min(n - 1, i + 1))]);
        glm::vec2 dir = next - prev;
        const float len = glm::length(dir);
        // A sample on top of its neighbours keeps the previous sideways direction.
        const glm::vec2 normal = len > 1e-4f ? glm::vec2(-dir.y, dir.x) / len : lastNormal;
        lastNormal = normal;
        const float u = mAges[static_cast<std::size_t>(i)];
        // With the default widths, u = 0.5 gives 0.5 * 0.125 = 0.0625 world units to each side,
        // then scaled to pixels.
        const float halfWidth =
            0.5f * (startWidth + (endWidth - startWidth) * u) * view.pixelsPerUnit;
        const glm::vec4 c = (startColor + (endColor - startColor) * u) * material.color;
        const Rgba8 color = ToRgba8(c);
        const glm::vec2 p(mScreen[static_cast<std::size_t>(i)]);
        pass.AddScreenVertex({p + normal * halfWidth, color, glm::vec2(u, 0.0f)});
        pass.AddScreenVertex({p - normal * halfWidth, color, glm::vec2(u, 1.0f)});
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1, so i = 1 joins 0, 1, 2 and 1, 3, 2.
            const int a = 2 * (i - 1);
            pass.AddScreenTriangle(a, a + 1, a + 2);
            pass.AddScreenTriangle(a + 1, a + 3, a + 2);
        }
    }
    pass.EndScreenItem();
}

}  // namespace hex
