#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

class HexLevel;

// The video flag on a Video cell: an icon and a label lying flat below it. Destroyed with its
// dismiss animation when the cell opens.
class HexGroundFlag : public Component {
public:
    static constexpr float kLabelOffset = -0.26f;  // the label's distance below the icon

    NodeHandle m_lbText;
    NodeHandle m_tIcon;

    // Lays icon and label flat and keeps the label below the icon on screen for the board's
    // present turn.
    void UpdateTextRotation(const glm::quat& boardRotation);
    // The label shakes and empties while the icon fades out; then the display's unlock effect
    // plays at `worldPosition` and the flag is destroyed.
    void PlayVideoFlagDismissAnim(HexLevel& level, const glm::vec3& worldPosition);
};

// Shared by the flag and the lock, which animate alike.
void LayFlatBelowIcon(Node* icon, Node* label, const glm::quat& boardRotation, float labelOffset);
void PlayFlagDismiss(Component& owner, HexLevel& level, Node* icon, Node* label,
                     const glm::vec3& worldPosition);

}  // namespace hex
