/*
 * Opens the fail panel and fills in its level title on start; a tap on replay then has the app
 * load the stored level and destroys this node.
 */
#include "gameplay/FailLayer.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnim.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/sound/SoundMgr.h"

namespace hex {

void FailLayer::Start() {
    if (Node* panel = m_bg_parent.Get()) UiAnim::PlayOpening(*panel);
    if (Text* label = m_lbLevel.Get(); label != nullptr && DataMgr::Instance != nullptr)
        label->SetText("第" + std::to_string(DataMgr::Instance->GetLevel()) + "关");
}

void FailLayer::Btn_Replay() {
    // Destroy() takes effect when the frame ends, so a second tap before that stops here.
    if (mReplayed) return;
    mReplayed = true;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    // The stored level, not necessarily afresh: a saved level in progress of it is restored.
    const int level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
    if (App* app = App::Instance()) app->LoadLevel(level);
    GetNode().Destroy();
}

}  // namespace hex
