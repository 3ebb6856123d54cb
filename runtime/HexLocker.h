#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

class HexLevel;

// The lock on a Score cell: a lock icon and the cleared-tile total that opens it.
class HexLocker : public Component {
public:
    static constexpr float kLabelOffset = -0.2f;

    NodeHandle m_lbText;
    NodeHandle m_tLocker;

    void SetValue(int value);  // the label shows the value in decimal
    void UpdateTextRotation(const glm::quat& boardRotation);
    void PlayLockerFlagDismissAnim(HexLevel& level, const glm::vec3& worldPosition);
};

}  // namespace hex
