#include "gameplay/FailLayer.h"

#include "engine/scene/Node.h"
#include "engine/ui/UiAnim.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/sound/SoundMgr.h"

namespace hex {

void FailLayer::Start() {
    if (Node* panel = m_bg_parent.Get()) UiAnim::PlayOpening(*panel);
}

void FailLayer::Btn_Replay() {
    if (mReplayed) return;
    mReplayed = true;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    // The stored level, not necessarily afresh: a saved level in progress of it is restored.
    const int level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
    if (App* app = App::Instance()) app->LoadLevel(level);
    GetNode().Destroy();
}

}  // namespace hex
