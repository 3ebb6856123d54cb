#pragma once

#include "engine/scene/Component.h"

namespace hex {

// The question the back key asks on the home screen before the game closes.
class QuitDialog : public Component {
public:
    static constexpr const char* kQuestion = "确定要退出游戏吗?";

    void Btn_Quit();    // ends the frame loop; the app saves on its way out
    void Btn_Cancel();  // back to the home screen
};

}  // namespace hex
