/*
 * Maps world points to output pixels with one orthographic scale, and the conversions back invert
 * that same mapping. Enabling a camera puts it in a process-wide list, which Main() searches, and
 * registers a pass with the current pipeline; that pass leads through Render and BuildView to the
 * RenderPass3D. List entry and pass are tracked apart, because a pipeline may appear after the
 * camera or be replaced, and LateUpdate then moves the pass without touching the list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/GfxDevice.h"
#include "engine/scene/Node.h"

namespace hex {
namespace {

// Raw pointers in the order the cameras were enabled; a camera disabled and enabled again goes to
// the back. Each camera must take itself out before it dies, or Main() would read freed memory.
std::vector<Camera*>& ActiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::Camera() : mPass(std::make_unique<RenderPass3D>()) {}

// Repeats the work of OnDisable for a camera destroyed while still enabled; after a normal disable
// both steps find nothing to do.
Camera::~Camera() {
    Unregister();
    if (mListed) std::erase(ActiveCameras(), this);
}

void Camera::SetDepth(int depth) {
    // The clamp keeps PassOrder within 0..99: a depth of 80 becomes 49 and draws at order 99.
    depth = std::clamp(depth, -50, 49);
    if (depth == mDepth) return;
    mDepth = depth;
    // The order is handed over in AddPass, so a registered pass has to be removed and added again.
    // Without a pipeline the new depth simply waits for the next Register.
    if (mPipeline) {
        Unregister();
        Register();
    }
}

Camera* Camera::Main() {
    const auto& cameras = ActiveCameras();
    for (Camera* c : cameras) {
        if (c->mIsMain) return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() {
    if (!mListed) {
        ActiveCameras().push_back(this);
        mListed = true;
    }
    Register();
}

void Camera::OnDisable() {
    Unregister();
    if (mListed) {
        std::erase(ActiveCameras(), this);
        mListed = false;
    }
}

void Camera::LateUpdate() {
    // A pipeline made after the camera was enabled (or a newer one) picks the camera up here.
    if (mPipeline != RenderPipeline::Current()) {
        // If the current pipeline has become null, Unregister clears mPipeline and Register
        // returns at once, so later frames compare equal and do nothing.
        Unregister();
        Register();
    }
}

void Camera::Register() {
    RenderPipeline* pipeline = RenderPipeline::Current();
    if (pipeline == nullptr || mPipeline == pipeline) return;
    mPipeline = pipeline;
    // The pass holds a handle, not the camera, so a pass that outlives the camera draws nothing.
    const ComponentHandle self = Handle();
    mPassId = pipeline->AddPass(PassOrder(mDepth), [self](GfxDevice& device) {
        // A handle that yields null makes the cast yield null too, and the pass is skipped.
        if (auto* camera = dynamic_cast<Camera*>(self.Get())) camera->Render(device);
    });
}

void Camera::Unregister() {
    // A pipeline that is no longer current may be gone; only the current one is known alive.
    if (mPipeline != nullptr && mPipeline == RenderPipeline::Current())
        mPipeline->RemovePass(mPassId);
    // Cleared even when no pass was removed; otherwise mPipeline would keep pointing at the old
    // pipeline.
    mPipeline = nullptr;
    mPassId = 0;
}

glm::ivec2 Camera::PixelSize() const {
    const GfxDevice* device = GfxDevice::Current();
    if (targetTexture != kNoTexture && device != nullptr) {
        const glm::ivec2 size = device->TextureSize(targetTexture);
        // A texture without a usable size falls through to the screen size, which keeps zero out
        // of the divisions in the conversions.
        if (size.x > 0 && size.y > 0) return size;
    }
    return ScreenSize();
}

float Camera::Aspect() const {
    const glm::ivec2 size = PixelSize();
    return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

glm::vec3 Camera::Forward() const {
    return GetNode().Forward();
}

// Example: with a 540 x 960 output and orthographicSize 5 the scale is 960 / 10 = 96 pixels per
// unit. A point 1 right and 2 up from the camera lands at x = 270 + 96 = 366 and y = 480 - 192 =
// 288. orthographicSize must not be zero.
glm::mat4 Camera::WorldToScreen(glm::ivec2 size) const {
    const Node& node = GetNode();
    const glm::quat rotation = node.Rotation();
    const glm::vec3 position = node.Position();
    // View space: x right, y up, z forward (depth), the camera at the origin.
    const glm::mat4 view =
        glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.0f), -position);
    // Orthographic projection straight into output pixels, y flipped to grow downwards; depth
    // stays in world units.
    const float ppu = static_cast<float>(size.y) / (2.0f * orthographicSize);
    // glm matrices are indexed column first, so [3][0] and [3][1] are the translation that puts
    // the camera's axis at the centre of the output.
    glm::mat4 toPixels(1.0f);
    toPixels[0][0] = ppu;
    toPixels[1][1] = -ppu;
    toPixels[3][0] = static_cast<float>(size.x) * 0.5f;
    toPixels[3][1] = static_cast<float>(size.y) * 0.5f;
    return toPixels * view;
}

CameraView Camera::BuildView(glm::ivec2 outputSize) const {
    CameraView v;
    v.worldToScreen = WorldToScreen(outputSize);
    v.position = GetNode().Position();
    v.forward = Forward();
    v.outputSize = outputSize;
    v.pixelsPerUnit = static_cast<float>(outputSize.y) / (2.0f * orthographicSize);
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.cullingMask = cullingMask;
    v.scene = &GetScene();
    return v;
}

void Camera::Render(GfxDevice& device) {
    if (targetTexture != kNoTexture) {
        // The target is switched before the clear and before OutputSize() is read, and is reset
        // after drawing so that later passes do not land in the texture.
        if (!device.SetRenderTarget(targetTexture)) return;
        device.Clear(clearColor ? ToRgba8(*clearColor) : Rgba8{0, 0, 0, 0});
        mPass->Draw(BuildView(device.OutputSize()), device);
        device.SetRenderTarget(kNoTexture);
        return;
    }
    // Without a clear colour the output keeps what earlier passes drew, which lets cameras stack
    // by depth.
    if (clearColor) device.Clear(ToRgba8(*clearColor));
    mPass->Draw(BuildView(device.OutputSize()), device);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToScreen(PixelSize()) * glm::vec4(world, 1.0f));
}

// Inverts WorldToScreen step by step: with the same 540 x 960 view, (366, 288, z) gives the local
// point (1, 2, z), which is then rotated and moved by the node.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::ivec2 size = PixelSize();
    const float ppu = static_cast<float>(size.y) / (2.0f * orthographicSize);
    const glm::vec3 local{(screen.x - static_cast<float>(size.x) * 0.5f) / ppu,
                          (static_cast<float>(size.y) * 0.5f - screen.y) / ppu, screen.z};
    const Node& node = GetNode();
    return node.Position() + node.Rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 s = WorldToScreenPoint(world);
    const glm::vec2 size(PixelSize());
    return {s.x / size.x, s.y / size.y, s.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::vec2 size(PixelSize());
    return ScreenToWorldPoint({viewport.x * size.x, viewport.y * size.y, viewport.z});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // In an orthographic view the rays are parallel, so only the origin depends on the screen
    // point.
    ray.direction = glm::normalize(Forward());
    return ray;
}

// Flips about the screen height, not the height of a target texture. Applying it twice gives the
// point back, which is why FromYUp can call it: 288 of 960 becomes 672, and 672 becomes 288.
glm::vec2 Camera::ToYUp(const glm::vec2& screen) {
    return {screen.x, static_cast<float>(ScreenSize().y) - screen.y};
}

}  // namespace hex
