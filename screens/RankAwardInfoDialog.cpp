/*
 * Shows the award rules with one of two close buttons, chosen by the player's screen flag.
 */
#include "screens/RankAwardInfoDialog.h"

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/data/DataMgr.h"

namespace hex {

void RankAwardInfoDialog::Start() {
    // Without player data the screen counts as having no notch, so the left button shows. The two
    // calls below use opposite values, so exactly one button is switched on.
    const bool notch = DataMgr::Instance != nullptr && DataMgr::Instance->Player().isLiuHaiPing;
    if (Node* left = m_ObjCloseBtnLeft.Get()) left->SetActive(!notch);
    if (Node* right = m_ObjCloseBtnRight.Get()) right->SetActive(notch);
    if (Text* desc = m_lbDesc.Get()) desc->SetText(kDesc);
    if (Node* content = m_rtContent.Get()) UITool::PlayOpeningAni(*content);
}

void RankAwardInfoDialog::Btn_Close() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

}  // namespace hex
