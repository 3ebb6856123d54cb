#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/gfx/RenderPipeline.h"
#include "engine/render/RenderPass3D.h"
#include "engine/scene/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace hex {

// An orthographic camera on a node: it looks along the node's forward axis (+z) with the node's
// up (+y) at the top of the picture and +x to the right; its position and rotation are the
// node's (scale is ignored). `orthographicSize` is half the height of the view in world units;
// the width follows the output's aspect ratio.
//
// Screen points are in output pixels with the origin at the TOP-LEFT and y growing DOWNWARDS,
// the convention of pointer events and of the device, so a pointer position goes straight into
// ScreenPointToRay and a projected point compares directly with pointer positions. Game rules
// that reason in a screen space whose y grows upwards (the sense of a board turn) convert with
// ToYUp/FromYUp. The z of a screen point is its distance in front of the
// camera along the forward axis (world units). Viewport points are screen points divided by the
// output size (0..1, also top-left origin). The output size is that of GfxDevice::Current(), or
// the reference 540 x 960 when nothing draws (ScreenSize()).
//
// While active and enabled, a camera draws itself in RenderPipeline::Current() at order
// 50 + depth (cameras draw lowest depth first), registering as soon as a pipeline exists.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // ---- Projection ----
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClipPlane = 0.3f;     // distances in front of the camera
    float farClipPlane = 1000.0f;
    std::uint32_t cullingMask = Layers::kAll;  // layers this camera draws
    std::optional<glm::vec4> clearColor;       // set: the output is cleared to it first
    // Set: the camera draws into this render texture (GfxDevice::CreateRenderTexture, owned by
    // the caller) instead of the output, cleared to `clearColor` or transparent first, and its
    // conversions use the texture's size. Nothing is drawn where the device has no render
    // textures.
    TextureId targetTexture = kNoTexture;

    int Depth() const { return mDepth; }
    void SetDepth(int depth);  // draw order among cameras, -50..49; re-registers the pass
    static int PassOrder(int depth) { return 50 + depth; }

    // The camera game code treats as the main one: the active camera marked main, else the
    // first active camera, else nullptr.
    static Camera* Main();
    void SetMain(bool isMain) { mIsMain = isMain; }
    bool IsMain() const { return mIsMain; }

    // ---- Conversions (see the class comment for the screen convention) ----
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;  // z: distance in front
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // The ray through a screen point: from the near clip plane along the forward axis.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    static glm::vec2 ToYUp(const glm::vec2& screen);  // (x, height - y)
    static glm::vec2 FromYUp(const glm::vec2& screenYUp) { return ToYUp(screenYUp); }

    glm::ivec2 PixelSize() const;  // the output size conversions use
    float Aspect() const;          // width / height of the output
    glm::vec3 Forward() const;     // world direction the camera looks in

    // ---- Drawing ----
    // The view for an output of `outputSize` pixels.
    CameraView BuildView(glm::ivec2 outputSize) const;
    // Draws what this camera sees into `device` (the pipeline pass calls this).
    void Render(GfxDevice& device);
    const RenderPass3D& Pass() const { return *mPass; }
    RenderPass3D& Pass() { return *mPass; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Register();
    void Unregister();
    glm::mat4 WorldToScreen(glm::ivec2 size) const;

    std::unique_ptr<RenderPass3D> mPass;
    RenderPipeline* mPipeline = nullptr;  // where the pass is registered
    RenderPipeline::PassId mPassId = 0;
    int mDepth = 0;
    bool mIsMain = false;
    bool mListed = false;
};

}  // namespace hex
