#include "runtime/BoardCrack.h"

#include "engine/loop/FrameTime.h"
#include "engine/scene/Collider.h"
#include "engine/scene/Node.h"

namespace hex {

// A small explosion at every piece, lifted by the upward modifier: each piece is thrown mostly
// upwards and a little away from the middle of the set, spinning. The impulse is the force over
// one 0.02 s physics step on a piece of unit mass.
void BoardCrack::Play() {
    if (mPlaying) return;
    mPlaying = true;
    std::vector<BoxCollider*> boxes;
    GetNode().GetComponentsInChildren<BoxCollider>(boxes, true);
    glm::vec3 centre{0.0f};
    for (BoxCollider* box : boxes) centre += box->GetNode().LocalPosition();
    if (!boxes.empty()) centre /= static_cast<float>(boxes.size());
    const float impulse = kExplosionForce * 0.02f;
    int i = 0;
    for (BoxCollider* box : boxes) {
        Node& node = box->GetNode();
        glm::vec3 away = node.LocalPosition() - centre;
        away.y = 0.0f;
        const glm::vec3 dir = glm::normalize(away + glm::vec3(0.0f, 1.0f + kUpwardsModifier, 0.0f));
        Piece p;
        p.node = node.Handle();
        p.velocity = GetNode().TransformDirection(dir) * impulse;
        p.spinAxis = glm::normalize(
            glm::vec3(dir.z + 0.3f, 0.1f * static_cast<float>(i % 3), -dir.x + 0.2f));
        p.spinDegreesPerSecond = 360.0f + 120.0f * static_cast<float>(i % 4);
        mPieces.push_back(p);
        ++i;
    }
    GetNode().Destroy(kLifeSeconds);
}

void BoardCrack::Update() {
    if (!mPlaying) return;
    const float dt = static_cast<float>(Time::DeltaTime());
    for (Piece& p : mPieces) {
        Node* node = p.node.Get();
        if (!node) continue;
        p.velocity.y += kGravity * dt;
        node->SetPosition(node->Position() + p.velocity * dt);
        node->SetRotation(glm::angleAxis(glm::radians(p.spinDegreesPerSecond * dt), p.spinAxis) *
                          node->Rotation());
    }
}

}  // namespace hex
