/*
 * Builds one row of a leaderboard list: it takes a node from the base list, fills it from the
 * record and myRank, and places it at the given offset.
 */
#include "screens/RankScrollView.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "screens/RankItemUI.h"

namespace hex {

Node* RankScrollView::CreateCell(const RankItemData& cellData, float offsetHeight) {
    Node* row = OnGetOrCreateItem();
    if (row == nullptr) return nullptr;
    if (RankItemUI* item = row->GetComponent<RankItemUI>()) item->Init(cellData, myRank);
    RectTransform& rect = RectTransform::Of(*row);
    rect.SetAnchoredPosition({0.0f, offsetHeight});
    glm::vec2 size = rect.SizeDelta();
    // Only the height comes from the record; the width stays.
    size.y = cellData.height();
    rect.SetSizeDelta(size);
    return row;
}

}  // namespace hex
