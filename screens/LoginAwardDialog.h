#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Text;

// The daily login award, offered at app start: 100 coins once a day, for a share.
class LoginAwardDialog : public Component {
public:
    static constexpr int kAwardCoin = 100;
    static constexpr const char* kAwardToast = "恭喜获得 {0} 金币.";

    Ref<Text> m_lbCoin;
    NodeHandle m_rtContent;

    void Btn_Share();
    void Btn_Close();

protected:
    void Start() override;

private:
    bool mClaimed = false;
};

}  // namespace hex
