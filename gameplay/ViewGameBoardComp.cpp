#include "gameplay/ViewGameBoardComp.h"

#include "engine/loop/FrameTime.h"
#include "engine/scene/Node.h"
#include "gameplay/ReviveLayer.h"

namespace hex {

namespace {
// Slack for the sum of frame steps (18 steps of 1/60 s may add up a hair under 0.3 s).
constexpr double kTimeSlack = 1e-9;
}  // namespace

void ViewGameBoardComp::OnPointerDown(const UiPointerEvent&) {
    _touchDown = true;
    _elapsedTime = 0.0;
}

void ViewGameBoardComp::OnPointerUp(const UiPointerEvent&) {
    _touchDown = false;
}

void ViewGameBoardComp::Update() {
    if (reviveLayer.Get() == nullptr) reviveLayer = GetNode().GetComponentInParent<ReviveLayer>();
    ReviveLayer* layer = reviveLayer.Get();
    if (layer == nullptr) return;
    if (_touchDown) {
        _elapsedTime += Time::DeltaTime();
        if (_elapsedTime + kTimeSlack >= kLongPressTime) layer->AnimAlphaTo(0.0f);
    } else {
        layer->AnimAlphaTo(1.0f);
    }
}

}  // namespace hex
