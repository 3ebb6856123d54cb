#include "screens/RankItemUI.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/RankDialog.h"
#include "services/data/DataMgr.h"

namespace hex {

RankDialog* RankItemUI::Dialog() const {
    return GetNode().GetComponentInParent<RankDialog>();
}

void RankItemUI::Init(const RankItemData& rankItemDataData, int myRank) {
    // Step 1. The record, and the row's name after its rank.
    m_cellRankItemData = rankItemDataData;
    const int rank = rankItemDataData.rank;
    GetNode().SetName("RankItemUI_" + std::to_string(rank));
    RankDialog* dialog = Dialog();

    // Step 2. The first three places get their own background and a medal.
    Image* bg = m_imgBg.Get();
    Image* medal = m_imgImportRank.Get();
    Node* pack = m_objRankPack.Get();
    const bool podium = rank >= 1 && rank <= 3;
    if (dialog != nullptr && bg != nullptr) {
        bg->SetSprite(rank == 1   ? dialog->sp_ItemBgNum1
                      : rank == 2 ? dialog->sp_ItemBgNum2
                      : rank == 3 ? dialog->sp_ItemBgNum3
                                  : dialog->sp_ItemBgDefault);
    }
    if (medal != nullptr) {
        medal->GetNode().SetActive(podium);
        if (podium && dialog != nullptr)
            medal->SetSprite(rank == 1   ? dialog->sp_rk1st
                             : rank == 2 ? dialog->sp_rk2st
                                         : dialog->sp_rk3st);
    }
    if (pack != nullptr) pack->SetActive(!podium);

    // Step 3. The player's own row shows the local name and avatar, on its own background.
    std::string name = rankItemDataData.name;
    std::string avatarUrl = rankItemDataData.avatarUrl;
    mMine = rank == myRank;
    if (mMine) {
        if (dialog != nullptr && bg != nullptr) bg->SetSprite(dialog->sp_ItemBgNumMy);
        if (DataMgr::Instance != nullptr) {
            const PlayerInfo& player = DataMgr::Instance->Player();
            name = player.GetNickName();
            avatarUrl = player.GetAvastarUrl();
        }
    }

    // Step 4. Rank and score; three-digit ranks in a smaller size.
    if (Text* label = m_lbRank.Get()) {
        label->SetText(std::to_string(rank));
        label->SetFontSize(rank < 99 ? 30 : 24);
    }
    if (Text* label = m_lbScore.Get()) label->SetText(std::to_string(rankItemDataData.score));
    if (Text* label = m_lbName.Get()) label->SetText(name);

    // Step 5. The avatar: the default, replaced by the picture if it arrives while this row
    // still shows the same record (rows are reused for other records as the list scrolls).
    if (Image* head = m_RImgHead.Get(); head != nullptr && dialog != nullptr) {
        mAvatarUrl = avatarUrl;
        const Ref<RankItemUI> self(this);
        dialog->ShowAvatar(*head, avatarUrl, [self, avatarUrl] {
            const RankItemUI* row = self.Get();
            return row != nullptr && row->GetNode().ActiveInHierarchy() &&
                   row->mAvatarUrl == avatarUrl;
        });
    }

    // Step 6. The award box of the place's tier.
    if (Image* box = m_imgBox.Get()) {
        box->GetNode().SetActive(!m_ignoreBox);
        if (!m_ignoreBox && dialog != nullptr) box->SetSprite(dialog->BoxSprite(rank));
    }
}

void RankItemUI::Btn_BoxClick() {
    if (RankDialog* dialog = Dialog()) dialog->Btn_ViewRankAwardInfo();
}

}  // namespace hex
