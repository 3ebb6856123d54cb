/*
 * Passes the lock's icon and label to shared drawing and layout helpers, resolving both handles
 * afresh on every call because it keeps no node pointers.
 */
#include "runtime/HexLocker.h"

#include <string>

#include "engine/scene/Node.h"
#include "runtime/HexGroundFlag.h"
#include "runtime/RuntimeLooks.h"

namespace hex {

void HexLocker::SetValue(int value) {
    // With no live label node the value is dropped, not stored for later.
    if (Node* label = m_lbText.Get()) looks::SetLabelText(*label, std::to_string(value));
}

void HexLocker::UpdateTextRotation(const glm::quat& boardRotation) {
    LayFlatBelowIcon(m_tLocker.Get(), m_lbText.Get(), boardRotation, kLabelOffset);
}

void HexLocker::PlayLockerFlagDismissAnim(HexLevel& level, const glm::vec3& worldPosition) {
    PlayFlagDismiss(*this, level, m_tLocker.Get(), m_lbText.Get(), worldPosition);
}

}  // namespace hex
