#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiPointerHandler.h"

namespace hex {

class ReviveLayer;

// The pressable backdrop of the revive screen: held for kLongPressTime it fades the screen out
// so the player can look at the board; released, the screen fades back in. Asks the screen every
// frame, so each frame's fade restarts from the alpha reached.
class ViewGameBoardComp : public Component, public UiPointerHandler {
public:
    static constexpr double kLongPressTime = 0.3;  // seconds of scaled time

    std::uint8_t HandledPointerEvents() const override { return kPress; }
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnPointerUp(const UiPointerEvent& e) override;

    bool TouchDown() const { return _touchDown; }
    double ElapsedTime() const { return _elapsedTime; }

protected:
    void Update() override;

private:
    bool _touchDown = false;
    // Seconds of the current press. Kept in double: summed frame steps of 1/60 s must reach
    // 0.3 s on the 18th frame, not one frame late.
    double _elapsedTime = 0.0;
    Ref<ReviveLayer> reviveLayer;  // looked up on first use
};

}  // namespace hex
