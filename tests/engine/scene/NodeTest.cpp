/*
 * Checks the node tree: how world poses follow from parents, how nodes are found and ordered, and
 * how long handles stay valid. Expected poses are worked out by hand from right angles and small
 * whole numbers, then compared within a tolerance. The lifetime tests step the harness, since
 * destroyed nodes remain reachable until a frame ends. Rotations are compared through the absolute
 * dot product, because a quaternion and its negative describe the same rotation.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Compares each axis on its own, so a failure shows which one is off. The tolerance is absolute,
// which suits the small coordinates used here.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class NodeTest : public ::testing::Test {
protected:
    testing::Harness h{0.1};
    Scene& scene = h.GetScene();
};

TEST_F(NodeTest, WorldTransformComposesParentTranslationRotationAndScale) {
    Node* parent = scene.CreateNode("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});  // +x turns to -z
    parent->SetLocalScale(glm::vec3(2));
    Node* child = scene.CreateNode("child", parent);
    child->SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns to
    // (0, 0, -2), and is moved by (10, 0, 0).
    ExpectVec(child->Position(), {10, 0, -2});
    ExpectVec(child->Forward(), {1, 0, 0});
    ExpectVec(child->LossyScale(), glm::vec3(2));

    child->SetPosition({10, 4, 0});  // world -> local through the parent
    // Taking off the parent's position leaves (0, 4, 0). The yaw does not affect y, and undoing
    // the scale of 2 gives (0, 2, 0).
    ExpectVec(child->LocalPosition(), {0, 2, 0});
    // Moving the parent moves the cached world pose of the child.
    parent->SetLocalPosition({0, 0, 0});
    // The local (0, 2, 0) is kept and scaled by 2 again, now from a parent at the origin.
    ExpectVec(child->Position(), {0, 4, 0});
    ExpectVec(child->InverseTransformPoint(child->TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(NodeTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    Node* a = scene.CreateNode("a");
    a->SetLocalPosition({5, 0, 0});
    a->SetLocalEulerAngles({0, 0, 90});
    Node* b = scene.CreateNode("b");
    b->SetLocalPosition({1, 2, 3});

    b->SetParent(a, true);
    ExpectVec(b->Position(), {1, 2, 3});
    const glm::quat world = b->Rotation();
    // b had no rotation before, so its world rotation must still be the identity. Its local
    // rotation has to cancel the parent's 90 degrees.
    EXPECT_NEAR(std::abs(glm::dot(world, glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);

    Node* c = scene.CreateNode("c");
    c->SetLocalPosition({1, 0, 0});
    c->SetParent(a, false);
    ExpectVec(c->LocalPosition(), {1, 0, 0});
    // The kept local offset (1, 0, 0) turns to (0, 1, 0) under the parent's roll, and adding (5,
    // 0, 0) gives (5, 1, 0).
    ExpectVec(c->Position(), {5, 1, 0});

    // c is already a child of a, so the call is refused with an exception.
    EXPECT_THROW(a->SetParent(c), std::invalid_argument);  // a cycle
}

TEST_F(NodeTest, FindsByPathAndByNameAndKeepsSiblingOrder) {
    Node* root = scene.CreateNode("UI");
    Node* panel = scene.CreateNode("Panel", root);
    Node* button = scene.CreateNode("Button", panel);
    Node* label = scene.CreateNode("Label", panel);
    EXPECT_EQ(scene.Find("UI/Panel/Button"), button);
    EXPECT_EQ(h.Find("UI/Panel/Label"), label);
    // A path given to a node starts below that node, while a path given to the scene starts with
    // the root's name.
    EXPECT_EQ(root->Find("Panel/Label"), label);
    EXPECT_EQ(scene.Find("UI/Panel/Nope"), nullptr);
    // Searches by bare name below the direct children too: Label is a grandchild of root.
    EXPECT_EQ(root->FindInChildren("Label"), label);
    EXPECT_EQ(label->Path(), "UI/Panel/Label");
    EXPECT_THROW(h.Require("UI/Missing"), std::runtime_error);

    // The button leaves index 0, so the label moves up to 0 and the button ends at 1.
    button->SetAsLastSibling();
    EXPECT_EQ(panel->GetChild(0), label);
    EXPECT_EQ(button->SiblingIndex(), 1u);
    button->SetSiblingIndex(0);
    EXPECT_EQ(panel->GetChild(0), button);
}

TEST_F(NodeTest, HandlesGoDeadWithTheirNodeAndStayDeadWhenTheSlotIsReused) {
    Node* a = scene.CreateNode("a");
    Node* child = scene.CreateNode("child", a);
    const NodeHandle ha = a->Handle();
    const NodeHandle hc = child->Handle();
    EXPECT_EQ(ha.Get(), a);
    a->Destroy();
    EXPECT_EQ(ha.Get(), a);  // valid until the end of the frame
    h.StepFrames(1);
    EXPECT_EQ(ha.Get(), nullptr);
    // Destroying a parent takes its children with it, so the child's handle dies in the same
    // frame.
    EXPECT_EQ(hc.Get(), nullptr);
    Node* b = scene.CreateNode("b");  // may take the freed slot
    EXPECT_EQ(ha.Get(), nullptr);
    // Handles must differ even if b sits in the slot a had, so the slot alone cannot identify a
    // node.
    EXPECT_NE(b->Handle(), ha);
    EXPECT_TRUE(NodeHandle{}.IsNull());
    EXPECT_EQ(NodeHandle{}.Get(), nullptr);
}

TEST_F(NodeTest, DelayedDestructionUsesScaledTime) {
    Node* a = scene.CreateNode("a");
    const NodeHandle ha = a->Handle();
    h.SetTimeScale(0.5);
    a->Destroy(0.5);
    h.StepFrames(9);  // 0.45 scaled seconds
    EXPECT_TRUE(ha.IsAlive());
    // The tenth frame brings the scaled time to 10 x 0.1 x 0.5 = 0.5 s, which is the delay asked
    // for.
    h.StepFrames(1);
    EXPECT_FALSE(ha.IsAlive());
}

TEST_F(NodeTest, EulerAnglesRoundTripAndComposeYawPitchRoll) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 200}, {0, 270, 0}, {10, 0, 90}};
    // Different angle triples can describe one rotation, so the test compares the rotations and
    // not the angles.
    for (const glm::vec3& e : cases) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        const glm::quat a = EulerToQuat(e);
        const glm::quat b = EulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Roll first, then pitch, then yaw.
    const glm::quat q = EulerToQuat({90, 90, 0});
    // Pitch turns +z to -y, and the yaw about y leaves that alone. With yaw first, +z would become
    // +x and stay there, giving (1, 0, 0).
    ExpectVec(q * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectVec(LookRotation({1, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST_F(NodeTest, RotateAroundMovesAndTurnsTheNode) {
    Node* a = scene.CreateNode("a");
    a->SetPosition({2, 0, 0});
    a->RotateAround({1, 0, 0}, {0, 1, 0}, 90.0f);
    // The offset from the pivot, (1, 0, 0), turns to (0, 0, -1), and adding the pivot gives (1, 0,
    // -1).
    ExpectVec(a->Position(), {1, 0, -1});
    ExpectVec(a->Forward(), {1, 0, 0});
}

}  // namespace
}  // namespace hex
