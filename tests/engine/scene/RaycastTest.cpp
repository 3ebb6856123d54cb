/*
 * Casts rays at box and sphere colliders and checks which node is hit, where and how far away.
 * Colliders are placed through their nodes, so position, rotation, scale, layer and active state
 * all feed into the result. Most rays come straight down from y = 10, so the expected heights can
 * be read off the shapes.
 */
#include <gtest/gtest.h>

#include "engine/scene/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

class RaycastTest : public ::testing::Test {
protected:
    // Gives layer 8 the name that the tests look up with Layers::Mask.
    void SetUp() override { Layers::SetName(8, "Selectable"); }
    void TearDown() override { Layers::SetName(8, ""); }

    Node* Box(const char* name, glm::vec3 pos, int layer) {
        Node* n = scene.CreateNode(name);
        n->SetPosition(pos);
        n->SetLayer(layer);
        n->AddComponent<BoxCollider>();
        return n;
    }

    testing::Harness h{0.1};
    Scene& scene = h.GetScene();
    const Ray down{{0, 10, 0}, {0, -2, 0}};  // not normalised on purpose
};

TEST_F(RaycastTest, HitsTheNearestColliderOnTheMaskedLayers) {
    Node* low = Box("low", {0, 0, 0}, 8);
    Node* high = Box("high", {0, 3, 0}, 0);
    RaycastHit hit;
    ASSERT_TRUE(Raycast(scene, down, 100.0f, Layers::kAll, hit));
    EXPECT_EQ(hit.node, high->Handle());
    // The upper box is one unit high and centred at y = 3, so its top face is at 3.5.
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-5f);
    // Distance is in world units: 10 - 3.5 = 6.5. Measured in multiples of the ray's direction,
    // which has length 2, it would be 3.25.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-5f);

    ASSERT_TRUE(Raycast(scene, down, 100.0f, Layers::Mask("Selectable"), hit));
    EXPECT_EQ(hit.node, low->Handle());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-5f);

    // The top of the low box is 9.5 units away, beyond the limit of 5.
    EXPECT_FALSE(Raycast(scene, down, 5.0f, Layers::Mask("Selectable"), hit));  // out of reach
    low->SetActive(false);
    EXPECT_FALSE(Raycast(scene, down, 100.0f, Layers::Mask("Selectable"), hit));
    // An unknown name gives an empty mask, which matches no layer.
    EXPECT_EQ(Layers::Mask("NoSuchLayer"), 0u);
}

TEST_F(RaycastTest, BoxesTurnAndScaleWithTheirNode) {
    Node* n = Box("b", {0, 0, 0}, 0);
    n->GetComponent<BoxCollider>()->size = {4, 1, 1};
    n->SetLocalEulerAngles({0, 0, 90});  // the long side now stands upright
    n->SetLocalScale({1, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Raycast(scene, down, 100.0f, Layers::kAll, hit));
    // The size of 4 along x now points up, so the top is at half of it, 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    // At z = 0.9 this ray would miss the unscaled box, whose half-extent is 0.5. Scaling by 2
    // brings that to 1.
    const Ray side{{10, 0, 0.9f}, {-1, 0, 0}};
    ASSERT_TRUE(
        Raycast(scene, side, 100.0f, Layers::kAll, hit));  // z half-extent is 1 after scaling
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
}

TEST_F(RaycastTest, SpheresUseTheLargestScaleAxis) {
    Node* n = scene.CreateNode("s");
    n->SetPosition({0, 1, 0});
    n->SetLocalScale({1, 3, 1});
    n->AddComponent<SphereCollider>()->radius = 0.5f;
    RaycastHit hit;
    ASSERT_TRUE(Raycast(scene, down, 100.0f, Layers::kAll, hit));
    // The radius becomes 0.5 x 3 = 1.5, so the top is at 1 + 1.5 = 2.5.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
    // x = 2 lies outside the scaled radius of 1.5.
    const Ray miss{{2, 10, 0}, {0, -1, 0}};
    EXPECT_FALSE(Raycast(scene, miss, 100.0f, Layers::kAll, hit));
}

}  // namespace
}  // namespace hex
