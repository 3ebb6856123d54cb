#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/scene/Node.h"
#include "tests/support/RenderHarness.h"

namespace hex {
namespace {

using Output = testing::RenderHarness::Output;

constexpr Rgba8 kSoftEdgeBackground{20, 30, 200, 255};

bool SoftEdgeNear(Rgba8 a, Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A flat square of `cells` x `cells` quads in the x-z plane, every triangle with corners of its
// own (nothing shared by index), facing up: one face made of many triangles.
std::shared_ptr<Mesh> LooseTriangleSquare(float size, int cells) {
    std::vector<glm::vec3> positions, normals;
    std::vector<int> indices;
    const float step = size / static_cast<float>(cells);
    const float h = size * 0.5f;
    auto corner = [&](int i, int j) {
        positions.push_back(
            {-h + step * static_cast<float>(i), 0.0f, -h + step * static_cast<float>(j)});
        normals.push_back({0.0f, 1.0f, 0.0f});
        return static_cast<int>(positions.size()) - 1;
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // Counter-clockwise seen from above (+y).
            const int a = corner(i, j), b = corner(i, j + 1), c = corner(i + 1, j + 1);
            const int d = corner(i, j), e = corner(i + 1, j + 1), f = corner(i + 1, j);
            indices.insert(indices.end(), {a, b, c, d, e, f});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions), std::move(normals), {});
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// One object in front of a plain background, drawn by a camera looking down at it, in the
// software image or the accelerated offscreen path.
class SoftEdges : public ::testing::TestWithParam<Output> {
protected:
    SoftEdges() : harness(160, 160, 0.1, GetParam()) {}
    void SetUp() override {
        if (!harness.Ok()) GTEST_SKIP() << "this output is not available here";
        Node* eye = harness.GetScene().CreateNode("camera");
        eye->SetRotation(glm::angleAxis(glm::radians(tilt), glm::vec3(1, 0, 0)));
        eye->SetPosition(-eye->Forward() * 10.0f);
        camera = eye->AddComponent<Camera>();
        camera->orthographicSize = 1.0f;
        camera->clearColor = ToVec4(kSoftEdgeBackground);
    }
    Rgba8 Show(std::shared_ptr<Mesh> mesh, glm::vec4 color, float turnDegrees) {
        Node* node = harness.GetScene().CreateNode("object");
        node->SetRotation(glm::angleAxis(glm::radians(turnDegrees), glm::vec3(0, 1, 0)));
        auto material = std::make_shared<Material>(color);
        material->unlit = true;
        node->AddComponent<MeshRenderer>(std::move(mesh), material);
        harness.StepFrames(1);
        return ToRgba8(color);
    }
    Rgba8 Pixel(int x, int y) const { return harness.PixelAt(x, y); }

    float tilt = 90.0f;  // straight down
    testing::RenderHarness harness;
    Camera* camera = nullptr;
};

// Along a slanted outline every row has a pixel between the object's colour and the
// background's, on both sides of the object; with soft edges off the step is hard.
TEST_P(SoftEdges, OutlinesOfATileHaveIntermediatePixels) {
    // Tilted and rolled, so that no outline edge runs along a pixel axis.
    tilt = 60.0f;
    camera->GetNode().SetRotation(glm::angleAxis(glm::radians(tilt), glm::vec3(1, 0, 0)) *
                                  glm::angleAxis(glm::radians(12.0f), glm::vec3(0, 0, 1)));
    camera->GetNode().SetPosition(-camera->GetNode().Forward() * 10.0f);
    const Rgba8 face = Show(CreateHexPrismMesh(), {0.95f, 0.2f, 0.1f, 1.0f}, 7.0f);
    auto between = [&](Rgba8 p) {
        return !SoftEdgeNear(p, face, 12) && !SoftEdgeNear(p, kSoftEdgeBackground, 12) &&
               p.r > kSoftEdgeBackground.r && p.r < face.r && p.b < kSoftEdgeBackground.b &&
               p.b > face.b;
    };
    auto countSoftRows = [&] {
        int rows = 0, crossing = 0;
        for (int y = 50; y < 110; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < 160; ++x)
                if (!SoftEdgeNear(Pixel(x, y), kSoftEdgeBackground, 2)) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 1 || last > 158) continue;
            ++crossing;
            rows += (between(Pixel(first, y)) && between(Pixel(last, y))) ? 1 : 0;
        }
        EXPECT_GT(crossing, 40);
        return rows;
    };
    const int softRows = countSoftRows();
    EXPECT_GT(softRows, 40) << "of 60 rows";
    camera->Pass().SetEdgeSmoothing(false);
    harness.StepFrames(1);
    EXPECT_EQ(countSoftRows(), 0);
}

// A face made of many triangles with corners of their own shows no seam where they meet: every
// pixel two or more pixels inside its outline is the face's colour.
TEST_P(SoftEdges, EdgesInsideOneFaceLeaveNoSeam) {
    const Rgba8 face = Show(LooseTriangleSquare(1.4f, 7), {0.3f, 0.8f, 0.35f, 1.0f}, 23.0f);
    int inside = 0, off = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            bool interior = true;
            for (int dy = -2; dy <= 2 && interior; ++dy)
                for (int dx = -2; dx <= 2 && interior; ++dx) {
                    const int px = x + dx, py = y + dy;
                    interior = px >= 0 && py >= 0 && px < 160 && py < 160 &&
                               !SoftEdgeNear(Pixel(px, py), kSoftEdgeBackground, 40);
                }
            if (!interior) continue;
            ++inside;
            off += SoftEdgeNear(Pixel(x, y), face, 2) ? 0 : 1;
        }
    EXPECT_GT(inside, 4000);
    EXPECT_EQ(off, 0);
}

// Straight lines along the pixel axes show no steps: a square seen square-on keeps a hard
// border, one pixel in or out.
TEST_P(SoftEdges, EdgesAlongThePixelAxesStayCrisp) {
    const Rgba8 face = Show(LooseTriangleSquare(1.0f, 2), {0.9f, 0.9f, 0.2f, 1.0f}, 0.0f);
    int inked = 0, between = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const Rgba8 p = Pixel(x, y);
            if (SoftEdgeNear(p, face, 2))
                ++inked;
            else if (!SoftEdgeNear(p, kSoftEdgeBackground, 2))
                ++between;
        }
    EXPECT_EQ(inked, 80 * 80);
    EXPECT_EQ(between, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, SoftEdges,
                         ::testing::Values(Output::Software, Output::Offscreen),
                         [](const ::testing::TestParamInfo<Output>& info) {
                             return info.param == Output::Software ? "Software" : "Offscreen";
                         });

}  // namespace
}  // namespace hex
