#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/task/Task.h"

namespace hex {

class CanvasGroup;
class Graphic;

// The banner announcing a boss level, shown under the in-game display by the game controller's
// start sequence and awaited: the pack swells in with an overshoot, the text appears, waits and
// goes, the pack shrinks away, and the banner destroys itself (2.3 s with the default timings,
// which a template may change).
class BossComing : public Component {
public:
    NodeHandle m_rtPack;   // the banner body (carries the transparency group)
    NodeHandle m_rtText;   // the banner text
    NodeHandle m_rtFlash;  // the light rays behind it, turning slowly
    float toMaxScaleTime = 0.5f;
    float toMidScaleTime = 0.1f;
    float disappearTime = 0.7f;
    float waitTime = 1.0f;

    Task AsyncPlayAnim();

protected:
    void Start() override;

private:
    CanvasGroup* canvasGroup() const;
    Graphic* text() const;
    glm::vec4 textColor{1.0f};
};

}  // namespace hex
