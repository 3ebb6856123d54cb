#include "engine/ui/UiInput.h"

#include "engine/scene/Scene.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/UiSystem.h"

namespace hex {
namespace {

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

bool UiInput::IsPointerOverUi(glm::vec2 screen) {
    Scene* scene = Scene::Main();
    UiSystem* system = scene ? UiSystem::Find(*scene) : nullptr;
    return system && system->IsPointerOverUi(screen);
}

}  // namespace hex
