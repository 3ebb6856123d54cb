#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "engine/tween/Tween.h"

namespace hex {

// How the toast reaches its panel's widgets. The UI toolkit supplies the text label, the
// anchored position and the fade group; until one is given, the toast keeps the text and the
// opacity itself and uses the panel's local x/y as its anchored position.
struct ToastView {
    std::function<void(const std::string&)> setText;
    std::function<glm::vec2()> getAnchoredPosition;
    std::function<void(glm::vec2)> setAnchoredPosition;
    std::function<float()> getAlpha;
    std::function<void(float)> setAlpha;
};

// The toast message: one component on the persistent root. Tips(msg) shows `msg` on the panel,
// which then rises 320 units over kTime seconds while fading to 0.6 opacity, and hides 0.1 s
// later. The animation runs in real time. A new toast replaces a running one at once and starts
// again from the bottom; the replaced one's end step does not run.
class ToastUtils : public Component, public SingleInstance<ToastUtils> {
public:
    static constexpr double kTime = 1.0;       // seconds of the rise and fade
    static constexpr float kRise = 320.0f;     // units the panel rises
    static constexpr float kEndAlpha = 0.6f;   // opacity at the end of the fade
    static constexpr double kHideDelay = 0.1;  // seconds between the end of the fade and hiding

    // Sets the panel (hidden from now on) and how to reach its widgets.
    void Init(Node& panel, ToastView view = {});
    void Tips(const std::string& msg);  // shows a toast

    bool bAniming = false;  // a toast is on screen
    const std::string& Text() const { return mText; }
    float Alpha() const;
    glm::vec2 AnchoredPosition() const;
    NodeHandle Panel() const { return m_BgTransform; }

protected:
    void OnDestroy() override { m_Tween.Kill(); }

private:
    void SetAlpha(float alpha);
    void SetAnchoredPosition(glm::vec2 p);

    NodeHandle m_BgTransform;
    ToastView mView;
    std::string mText;
    float mAlpha = 1.0f;
    Sequence m_Tween;
};

}  // namespace hex
