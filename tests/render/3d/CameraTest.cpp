#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "RasterDevice.h"
#include "engine/gfx/RenderPipeline.h"
#include "engine/render/Camera.h"
#include "engine/scene/Collider.h"
#include "engine/scene/Node.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

constexpr float kPitch = 57.6f;

// The game camera as a level places it: 57.6 degrees down, 17 units back from its focus.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = GfxDevice::SetCurrent(&device);
        Node* node = h.GetScene().CreateNode("GameCamera");
        node->SetRotation(glm::angleAxis(glm::radians(kPitch), glm::vec3(1, 0, 0)));
        node->SetPosition(focus - node->Forward() * 17.0f);
        camera = node->AddComponent<Camera>();
        camera->orthographicSize = 6.0f;
    }
    void TearDown() override { GfxDevice::SetCurrent(previous); }

    testing::Harness h{0.1};
    testing::RasterDevice device{720, 1280};
    GfxDevice* previous = nullptr;
    glm::vec3 focus{1.5f, 0.0f, -2.0f};
    Camera* camera = nullptr;
};

TEST_F(CameraTest, FocusProjectsToTheCentreSeventeenUnitsAway) {
    const glm::vec3 s = camera->WorldToScreenPoint(focus);
    EXPECT_NEAR(s.x, 360.0f, 1e-3f);
    EXPECT_NEAR(s.y, 640.0f, 1e-3f);
    EXPECT_NEAR(s.z, 17.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenIsTopLeftWithYDownAndOrthographicSizeIsHalfTheHeight) {
    const glm::vec3 up = camera->GetNode().Up();
    const glm::vec3 right = camera->GetNode().Right();
    // Half the height above the focus along the camera's up is the top edge of the output.
    const glm::vec3 top = camera->WorldToScreenPoint(focus + up * 6.0f);
    const glm::vec3 bottom = camera->WorldToScreenPoint(focus - up * 6.0f);
    EXPECT_NEAR(top.y, 0.0f, 1e-3f);
    EXPECT_NEAR(bottom.y, 1280.0f, 1e-3f);
    // The width follows the aspect: 6 * 720 / 1280 to either side.
    EXPECT_NEAR(camera->WorldToScreenPoint(focus + right * 3.375f).x, 720.0f, 1e-3f);
    EXPECT_NEAR(camera->WorldToScreenPoint(focus - right * 3.375f).x, 0.0f, 1e-3f);
    // On the board: +x is to the right, the far side (+z) is higher up the screen.
    EXPECT_GT(camera->WorldToScreenPoint(focus + glm::vec3(1, 0, 0)).x, 360.0f);
    EXPECT_LT(camera->WorldToScreenPoint(focus + glm::vec3(0, 0, 1)).y, 640.0f);
    EXPECT_LT(camera->WorldToScreenPoint(focus + glm::vec3(0, 1, 0)).y, 640.0f);
    // The y-up screen space, for rules that reason in it.
    EXPECT_EQ(Camera::ToYUp({10.0f, 1000.0f}), glm::vec2(10.0f, 280.0f));
    EXPECT_EQ(Camera::FromYUp(Camera::ToYUp({10.0f, 1000.0f})), glm::vec2(10.0f, 1000.0f));
}

TEST_F(CameraTest, ConversionsRoundTrip) {
    const glm::vec3 worlds[] = {{0, 0, 0}, {3, 1.03f, -5}, {-2.5f, 4, 2}, {100, -3, 7}};
    for (const glm::vec3& w : worlds) {
        const glm::vec3 s = camera->WorldToScreenPoint(w);
        const glm::vec3 back = camera->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, w), 0.0f, 1e-3f) << w.x << "," << w.y << "," << w.z;
        const glm::vec3 v = camera->WorldToViewportPoint(w);
        EXPECT_NEAR(v.x * 720.0f, s.x, 1e-2f);
        EXPECT_NEAR(v.y * 1280.0f, s.y, 1e-2f);
        EXPECT_NEAR(glm::distance(camera->ViewportToWorldPoint(v), w), 0.0f, 1e-3f);
    }
    // Screen points at other depths land on the same pixel.
    const glm::vec3 s{123.0f, 456.0f, 0.0f};
    for (float z : {0.3f, 5.0f, 40.0f}) {
        const glm::vec3 w = camera->ScreenToWorldPoint({s.x, s.y, z});
        const glm::vec3 again = camera->WorldToScreenPoint(w);
        EXPECT_NEAR(again.x, s.x, 1e-2f);
        EXPECT_NEAR(again.y, s.y, 1e-2f);
        EXPECT_NEAR(again.z, z, 1e-3f);
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndRunAlongTheView) {
    camera->nearClipPlane = 0.3f;
    const glm::vec2 press{200.0f, 900.0f};
    const Ray ray = camera->ScreenPointToRay(press);
    const glm::vec3 forward = camera->Forward();
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(ray.direction, forward), 1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, -std::sin(glm::radians(kPitch)), 1e-5f);  // looking down
    EXPECT_GT(forward.z, 0.0f);                                      // and towards +z
    EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, 0.3f, 1e-4f);

    // The drag plane of the board input: the ray's point at height 1.03 is under the pointer.
    const float distance = (1.03f - ray.origin.y) / ray.direction.y;
    const glm::vec3 onPlane = ray.origin + ray.direction * distance;
    EXPECT_NEAR(onPlane.y, 1.03f, 1e-4f);
    const glm::vec3 back = camera->WorldToScreenPoint(onPlane);
    EXPECT_NEAR(back.x, press.x, 1e-2f);
    EXPECT_NEAR(back.y, press.y, 1e-2f);

    // A pick through the pointer hits a collider drawn under it, on the board.
    const glm::vec3 onBoard = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    const glm::vec3 underPointer = camera->WorldToScreenPoint(onBoard);
    EXPECT_NEAR(underPointer.x, press.x, 1e-2f);
    EXPECT_NEAR(underPointer.y, press.y, 1e-2f);
    Node* heap = h.GetScene().CreateNode("heap");
    heap->SetPosition(onBoard);
    heap->AddComponent<BoxCollider>()->size = {1.0f, 0.3f, 1.0f};
    RaycastHit hit;
    ASSERT_TRUE(Raycast(h.GetScene(), ray, 100.0f, Layers::kAll, hit));
    EXPECT_EQ(hit.node, heap->Handle());
}

TEST_F(CameraTest, ConversionsFollowTheOutputSize) {
    testing::RasterDevice wide(1280, 720);
    GfxDevice::SetCurrent(&wide);
    EXPECT_EQ(camera->PixelSize(), glm::ivec2(1280, 720));
    EXPECT_NEAR(camera->WorldToScreenPoint(focus).x, 640.0f, 1e-3f);
    EXPECT_NEAR(camera->WorldToScreenPoint(focus + camera->GetNode().Up() * 6.0f).y, 0.0f, 1e-3f);
    GfxDevice::SetCurrent(nullptr);
    EXPECT_EQ(camera->PixelSize(), glm::ivec2(540, 960));  // nothing draws: the reference size
    GfxDevice::SetCurrent(&device);
}

TEST_F(CameraTest, MainIsTheMarkedCameraElseTheFirstActive) {
    EXPECT_EQ(Camera::Main(), camera);
    Camera* ui = h.GetScene().CreateNode("UICamera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    ui->SetMain(true);
    EXPECT_EQ(Camera::Main(), ui);
    ui->GetNode().SetActive(false);
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// A pass at order 50 + depth, in whichever pipeline is current, from the frame after one exists.
TEST_F(CameraTest, CamerasDrawInThePipelineByDepth) {
    std::vector<std::string> drawn;
    {
        RenderPipeline pipeline;
        Camera* second = h.GetScene().CreateNode("second")->AddComponent<Camera>();
        second->SetDepth(3);
        camera->clearColor = glm::vec4(1, 0, 0, 1);
        second->clearColor = glm::vec4(0, 0, 1, 1);
        pipeline.AddPass(Camera::PassOrder(1), [&](GfxDevice&) { drawn.push_back("between"); });
        pipeline.AddPass(1000, [&](GfxDevice& d) {
            drawn.push_back(d.OutputSize() == glm::ivec2(720, 1280) ? "ui" : "?");
        });
        h.StepFrames(1);  // the first camera was made before the pipeline: picked up now
        pipeline.RenderFrame(device);
        EXPECT_EQ(drawn, (std::vector<std::string>{"between", "ui"}));
        EXPECT_EQ(device.Pixel(5, 5), (Rgba8{0, 0, 255, 255}));  // depth 3 cleared last

        camera->SetDepth(10);  // now after the second
        pipeline.RenderFrame(device);
        EXPECT_EQ(device.Pixel(5, 5), (Rgba8{255, 0, 0, 255}));

        camera->SetEnabled(false);
        second->GetNode().SetActive(false);
        pipeline.RenderFrame(device);
        EXPECT_EQ(device.Pixel(5, 5), pipeline.ClearColor());
    }
    // The pipeline is gone; disabling and re-enabling must not touch it.
    camera->SetEnabled(true);
    camera->SetEnabled(false);
}

}  // namespace
}  // namespace hex
