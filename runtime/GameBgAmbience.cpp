/*
 * Builds a vignette quad and a dozen mote quads under the level, then fits them to the main
 * camera's view after each frame's updates. A mote's place and alpha are computed from the clock
 * and constants fixed in Start, not stepped from the last frame, so a zoom, a turn or a long frame
 * cannot make them drift apart. Draw order comes from the render queues.
 */
#include "runtime/GameBgAmbience.h"

#include <cmath>

#include "engine/loop/FrameTime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "runtime/RuntimeArt.h"

namespace hex {
namespace {

// Uses floor, so a negative input wraps upwards too: -0.25 gives 0.75.
float Fract(float x) {
    return x - std::floor(x);
}

std::shared_ptr<Material> UnlitMaterial(std::shared_ptr<Texture> texture, int queue,
                                        glm::vec4 color) {
    // A new material on each call: every mote writes its own alpha into its material, so they
    // cannot share one.
    auto m = std::make_shared<Material>(color);
    m->renderQueue = queue;
    m->unlit = true;
    m->doubleSided = true;
    m->mainTexture = std::move(texture);
    return m;
}

}  // namespace

void GameBgAmbience::Start() {
    Node* level = GetNode().Parent();
    // Without a parent nothing is made, and the empty handles make LateUpdate and OnDestroy skip
    // every node.
    if (!level) return;
    Scene& scene = GetScene();
    Node& vignette = *scene.CreateNode("BgVignette", level);
    vignette.AddComponent<MeshRenderer>(
        RuntimeArt::VignetteFrame(),
        UnlitMaterial(RuntimeArt::Vignette(), kVignetteQueue, glm::vec4(1.0f)));
    mVignette = vignette.Handle();
    for (int i = 0; i < kMotes; ++i) {
        Mote& m = mMotes[static_cast<std::size_t>(i)];
        const float f = static_cast<float>(i);
        // Fractions of multiples of fixed steps scatter the motes evenly without random numbers,
        // the same on each start. Mote 1 gets about (0.118, 0.082).
        m.start = {Fract(f * 0.618034f) - 0.5f, Fract(f * 0.38197f + 0.2f) - 0.5f};
        // From 0.006 to 0.01 view heights per second, so one rise takes roughly 100 to 170 s.
        m.speed = 0.006f + 0.004f * Fract(f * 0.7549f);
        m.size = 0.035f + 0.05f * Fract(f * 0.5698f + 0.3f);
        m.phase = f * 1.7f;
        m.material =
            UnlitMaterial(RuntimeArt::Mote(), kMoteQueue, glm::vec4(1.0f, 0.93f, 0.78f, 0.0f));
        Node& node = *scene.CreateNode("BgMote", level);
        node.AddComponent<MeshRenderer>(RuntimeArt::UnitQuad(), m.material);
        m.node = node.Handle();
    }
}

void GameBgAmbience::LateUpdate() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const Node& eye = camera->GetNode();
    const glm::quat rotation = eye.Rotation();
    const glm::vec3 forward = camera->Forward();
    const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // The orthographic size is half the view's height.
    const float height = 2.0f * camera->orthographicSize;
    const float width = height * camera->Aspect();
    // In front of the camera; the render queues, not the depth, put these between the
    // background and the board.
    const glm::vec3 centre = eye.Position() + forward * 10.0f;
    if (Node* v = mVignette.Get()) {
        v->SetPosition(centre);
        v->SetRotation(rotation);
        // Two percent over the view, so no bare edge shows at the border.
        v->SetLocalScale({width * 1.02f, height * 1.02f, 1.0f});
    }
    // Unscaled, so the motes keep drifting when game time is slowed or stopped.
    const float t = static_cast<float>(Time::UnscaledTime());
    for (Mote& m : mMotes) {
        Node* node = m.node.Get();
        if (!node) continue;
        // Rises through the view and comes in again from below; drifts a little sideways.
        const float y = Fract(m.start.y + 0.5f + t * m.speed) - 0.5f;
        const float x = m.start.x + 0.03f * std::sin(t * 0.21f + m.phase);
        // The 1.1 carries the path to 0.55 view heights from the centre. The largest mote reaches
        // 0.0425 from its middle, so the jump from top to bottom happens out of view.
        node->SetPosition(centre + right * (x * width) + up * (y * height * 1.1f));
        node->SetRotation(rotation);
        const float s = m.size * height;
        node->SetLocalScale({s, s, 1.0f});
        // Fades in and out as it goes, never quite still.
        const float edge = 1.0f - std::fabs(2.0f * y);
        // `edge` is 1 at mid-height and 0 at both ends; the flicker swings between 0.2 and 1, so
        // alpha peaks at 0.22.
        m.material->color.a = 0.22f * edge * (0.6f + 0.4f * std::sin(t * 0.5f + m.phase));
    }
}

// The nodes are children of the level, not of this one, so they have to be destroyed by hand.
void GameBgAmbience::OnDestroy() {
    if (Node* v = mVignette.Get()) v->Destroy();
    for (Mote& m : mMotes)
        if (Node* n = m.node.Get()) n->Destroy();
}

}  // namespace hex
