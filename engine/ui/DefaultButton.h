#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Button;

// Marks its node's button as the one Enter (or Space) presses: the play button of a home
// screen, the plain choice of a dialog. Of the marked buttons, the most recently shown one that
// is active, interactable and not covered by anything else (a press at its centre would reach
// it) is pressed. Process-wide registry; main thread only.
class DefaultButton : public Component {
public:
    // Presses the default button as a click would; false when none can take it.
    static bool Submit();
    static void Clear();  // tests reset it in their fixture

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hex
