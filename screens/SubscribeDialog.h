#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/events/Signal.h"

namespace hex {

class Image;
class Text;

// The subscription offer: 100 coins once for subscribing through the platform's own button,
// which the platform draws over m_rtFakeBtn and reports through the event hub (touch, agree,
// refuse). Where the platform has no such button the dialog shows its state and closes.
class SubscribeDialog : public Component {
public:
    static constexpr int kAwardCoin = 100;

    NodeHandle m_rtContent;
    NodeHandle m_rtFakeBtn;
    NodeHandle m_ObjClaimed;
    Ref<Image> m_imgBigCoin;
    Ref<Text> m_lbBtnText;
    Ref<Image> m_imgBtn;  // the fake button's image

    void Btn_Close();
    // The platform's events, also reachable directly.
    void OnTouch(int x, int y);
    void OnAgree();
    virtual void OnRefuse();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void FirstLook() { UpdateLook(); }
    virtual void UpdateLook();
    glm::vec4 FakeButtonBox() const;

private:
    ScopedConnection mTouch, mAgree, mRefuse;
    bool mWatching = false;
};

// The offer again for a player who refused it once: the same button, placed left or right of
// the notch, and a refusal only tells.
class SubscribeRejectDialog : public SubscribeDialog {
public:
    NodeHandle m_ObjBtnLeft, m_ObjBtnRight;
    Ref<Text> m_lbTextInBtn;

    void OnRefuse() override;

protected:
    void FirstLook() override;
    void UpdateLook() override;
};

}  // namespace hex
