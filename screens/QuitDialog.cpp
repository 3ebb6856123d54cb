/*
 * Plays the button sound, then either asks the main frame loop to quit or destroys the dialog's
 * node.
 */
#include "screens/QuitDialog.h"

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Node.h"
#include "screens/RewardUtil.h"

namespace hex {

void QuitDialog::Btn_Quit() {
    RewardUtil::ButtonSound();
    if (FrameLoop* loop = FrameLoop::Main()) loop->Quit();
}

void QuitDialog::Btn_Cancel() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

}  // namespace hex
