/*
 * Shows the ice as the single state object matching the stored count and spawns a crack effect at
 * that object, so PlayCrackAnim has to run before UpdateFrozen stores the lower count.
 */
#include "runtime/HexFrozen.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/task/TaskScheduler.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeLooks.h"

namespace hex {

void HexFrozen::Start() {
    UpdateFrozen(_restCount);
}

void HexFrozen::UpdateFrozen(int restCount) {
    _restCount = restCount;
    // With 2 layers left only object 1 is active; 0, or a count past the array, hides them all.
    for (std::size_t i = 0; i < m_ObjFrozenArr.size(); ++i)
        if (Node* state = m_ObjFrozenArr[i].Get())
            state->SetActive(static_cast<int>(i) + 1 == restCount);
}

void HexFrozen::PlayCrackAnim(HexLevel& level) {
    const Template* crackTemplate = level.Host().Prefabs().pf_FrozenCrack;
    if (!crackTemplate || _restCount < 1) return;
    const std::size_t shown = static_cast<std::size_t>(_restCount - 1);
    Node* state = shown < m_ObjFrozenArr.size() ? m_ObjFrozenArr[shown].Get() : nullptr;
    const glm::vec3 at =
        (state ? state->Position() : GetNode().Position()) + glm::vec3(0.0f, 0.5f, 0.0f);
    // Parented beside the ice, not under it, so the effect outlives the ice node that
    // HexHeap::BreakIce destroys.
    Node& crack = Instantiate(*crackTemplate, GetNode().Parent());
    crack.SetPosition(at);
    looks::PlayParticles(crack);
    // Real time: the crack clears away even while the game is slowed.
    const NodeHandle handle = crack.Handle();
    GetScene().Scheduler().Delay(
        1.0, true,
        [handle] {
            if (Node* n = handle.Get()) n->Destroy();
        },
        nullptr);
}

}  // namespace hex
