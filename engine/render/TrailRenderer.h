#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace hex {

// A ribbon behind a moving node (the colour trail of a cleared run): the node's world position
// is sampled after the tweens of each frame and every sample lives `time` seconds. The ribbon
// faces the camera, `startWidth` wide at the node and `endWidth` at its oldest end, its colour
// running from `startColor` to `endColor` along the same way, tinted by the material colour
// (Rainbow sets that to the tile colour). Unlit. At most kMaxPoints samples are kept (the
// oldest goes first), so a trail never allocates after it is made.
class TrailRenderer : public Renderer {
public:
    static constexpr int kMaxPoints = 256;

    TrailRenderer();

    float time = 0.5f;         // seconds a sample lives
    float startWidth = 0.25f;  // world units, at the node
    float endWidth = 0.0f;     // world units, at the oldest sample
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.02f;  // a new sample once the node moved this far
    bool emitting = true;             // false: no new samples; the trail shrinks away
    bool useUnscaledTime = false;

    void Clear();                            // drops every sample
    int PositionCount() const;               // live samples
    glm::vec3 GetPosition(int index) const;  // 0 is the oldest

    void Collect(RenderPass3D& pass) override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Sample {
        glm::vec3 position;
        double time;
    };
    double Now() const;
    void Prune(double now);
    const Sample& At(int index) const;  // 0 is the oldest

    std::vector<Sample> mRing;  // kMaxPoints slots
    int mFirst = 0;
    int mCount = 0;
    std::vector<glm::vec3> mScreen;  // scratch of one draw
    std::vector<float> mAges;
};

}  // namespace hex
