#pragma once

#include "board/HexItemTypeExt.h"
#include "engine/scene/Component.h"

namespace hex {

// The full-screen low-space warning of the in-game display: an image that pulses (alpha 1 -> 0
// over 2 s, back and forth) while fewer than 3 free Normal cells are left. Showing or hiding
// twice changes nothing. The level decides when (the model's DangerShow/DangerHide).
class DangerBreathe : public Component {
public:
    static constexpr double kPulseSeconds = 2.0;

    NodeHandle m_img;  // the image (this node when unset)

    void ShowAnim();
    void HideAnim();
    bool IsShowing() const { return _showing; }

protected:
    void Awake() override;

private:
    Node* ImageNode() const;
    Color _color;
    bool _showing = false;
};

}  // namespace hex
