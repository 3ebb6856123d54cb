#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

class HexLevel;

// The video flag on a Video cell: an icon and a label lying flat below it. Destroyed with its
// dismiss animation when the cell opens. The first flag a player ever sees also shows a short
// hint above it for a few seconds (remembered in the local data, so it never shows again).
class HexGroundFlag : public Component {
public:
    static constexpr float kLabelOffset = -0.26f;  // the label's distance below the icon
    static constexpr float kHintOffset = 0.7f;     // the hint's distance above the icon
    static constexpr float kHintHalfWidth = 1.0f;  // half the bubble's width, at least
    static constexpr const char* kHintText = "看视频解锁此格";
    static constexpr double kHintDelaySeconds = 5.0;  // real time, after the flag appears
                                                      // (past the opening banners)
    static constexpr double kHintShowSeconds = 5.0;
    static constexpr double kHintFadeSeconds = 0.4;

    NodeHandle m_lbText;
    NodeHandle m_tIcon;
    NodeHandle m_tHint;  // the hint's bubble and text, inactive until shown

    bool IsHintPlanned() const { return mHintPlanned; }

    // Lays icon and label flat and keeps the label below the icon on screen for the board's
    // present turn.
    void UpdateTextRotation(const glm::quat& boardRotation);
    // The label shakes and empties while the icon fades out; then the display's unlock effect
    // plays at `worldPosition` and the flag is destroyed.
    void PlayVideoFlagDismissAnim(HexLevel& level, const glm::vec3& worldPosition);

protected:
    void Start() override;

private:
    void ShowHint();
    void HideHint();
    void PlaceHint(const glm::quat& boardRotation);

    bool mHintPlanned = false;
    float mHintShiftX = 0.0f;  // world x that keeps the bubble inside the view
};

// Shared by the flag and the lock, which animate alike.
void LayFlatBelowIcon(Node* icon, Node* label, const glm::quat& boardRotation, float labelOffset);
void PlayFlagDismiss(Component& owner, HexLevel& level, Node* icon, Node* label,
                     const glm::vec3& worldPosition);

}  // namespace hex
