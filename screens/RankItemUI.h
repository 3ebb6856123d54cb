#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/server/RankItemData.h"

namespace hex {

class Image;
class RankDialog;
class Text;

// One row of a leaderboard: place (a medal for the first three, else the number), avatar, name,
// score and the award box of the place's tier. Rows are recycled by the list as it scrolls, so
// Init fills every part of the row again. The pictures come from the enclosing dialog.
class RankItemUI : public Component {
public:
    Ref<Text> m_lbRank, m_lbName, m_lbScore;
    Ref<Image> m_imgBg;
    Ref<Image> m_RImgHead;       // the avatar
    NodeHandle m_objRankPack;    // the plain rank number
    Ref<Image> m_imgImportRank;  // the medal of places 1 to 3
    Ref<Image> m_imgBox;         // the award box
    bool m_ignoreBox = false;    // the row shows no box
    RankItemData m_cellRankItemData;

    void Init(const RankItemData& rankItemDataData, int myRank);
    void Btn_BoxClick();

    bool IsMine() const { return mMine; }

private:
    RankDialog* Dialog() const;
    bool mMine = false;
    std::string mAvatarUrl;  // the picture this row shows or waits for
};

}  // namespace hex
