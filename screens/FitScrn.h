#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class RectTransform;

// Where an element's top edge goes on a screen with a notch or with the platform's top-bar
// button (the exit button of a mini-game host).
enum class EdgeType : int {
    Increase32px = 0,  // 32 units lower on a screen with a notch, else unchanged
    Top = 1,           // lined up with the top of the top-bar button
    Middle = 2,        // with its middle
    Bottom = 3,        // with its bottom
};

// Moves a screen element out of the way of the notch or the platform's top-bar button, once, on
// its first frame, from the identity record's screen facts (PlayerInfo.isLiuHaiPing and
// exitBtnDistanceTop). Configured by the screen template.
class FitScrn : public Component {
public:
    float m_hostclosebtn_height = 60.0f;  // height of the platform's top-bar button
    EdgeType m_edgetype = EdgeType::Increase32px;
    float m_verticaloffset = 0.0f;  // extra downward offset
    bool m_ishaped = false;         // already adapted

    // The adaptation itself (the first frame runs it); does nothing once done.
    void Adapt();

protected:
    void Awake() override;
    void Start() override { Adapt(); }

private:
    Ref<RectTransform> m_rectr;
};

}  // namespace hex
