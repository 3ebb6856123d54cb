#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Image;

// The game-circle dialog: 100 coins once a day for visiting the platform's game circle, whose
// button the platform draws over m_rtFakeBtn. Without one the dialog shows its state and closes.
class YXQDialog : public Component {
public:
    static constexpr int kAwardCoin = 100;

    NodeHandle m_rtContent;
    NodeHandle m_rtFakeBtn;
    NodeHandle m_ObjClaimed;
    Ref<Image> m_imgBigCoin;

    void Btn_Close();
    void OnVisited();  // the platform's callback: the player opened the game circle

protected:
    void Start() override;
    void OnDisable() override;

private:
    void UpdateLook();
};

}  // namespace hex
