/*
 * Passes back, wheel and submit input on to the interface and answers whether anything took it.
 * Back and Submit go to BackStack and DefaultButton, while the screen point queries go through the
 * main scene's UiSystem and answer false when the scene or the system is absent.
 */
#include "engine/ui/UiInput.h"

#include "engine/scene/Scene.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/DefaultButton.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

namespace hex {
namespace {

// Created on first use, so the fallback can be set even during static initialisation.
std::function<void()>& Fallback() {
    static std::function<void()> fallback;
    return fallback;
}

}  // namespace

bool UiInput::Back() {
    if (BackStack::Back()) return true;
    if (!Fallback()) return false;
    std::function<void()> fn = Fallback();  // the fallback may replace itself
    fn();
    return true;
}

void UiInput::SetBackFallback(std::function<void()> fallback) {
    Fallback() = std::move(fallback);
}

bool UiInput::Wheel(glm::vec2 screen, float notches) {
    Scene* scene = Scene::Main();
    UiSystem* system = scene ? UiSystem::Find(*scene) : nullptr;
    Graphic* hit = system ? system->Raycast(screen) : nullptr;
    // The search climbs from the graphic that was hit, so the wheel also works over a button
    // inside a scroll view. A graphic outside the view that covers it blocks the wheel.
    ScrollRect* scroll = hit ? hit->GetNode().GetComponentInParent<ScrollRect>() : nullptr;
    if (scroll == nullptr) return false;
    scroll->OnScrollWheel(notches);
    return true;
}

bool UiInput::Submit() {
    return DefaultButton::Submit();
}

bool UiInput::IsPointerOverUi(glm::vec2 screen) {
    Scene* scene = Scene::Main();
    UiSystem* system = scene ? UiSystem::Find(*scene) : nullptr;
    return system && system->IsPointerOverUi(screen);
}

}  // namespace hex
