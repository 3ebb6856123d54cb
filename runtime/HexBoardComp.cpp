/*
 * Shows a stack of boards on a cell as a count: the lowest `restCount` pieces are active and a
 * label on top gives the number. The crack effect is placed on the topmost piece of the count last
 * set, so PlayCrackAnim has to come before the UpdateBoard that lowers it.
 */
#include "runtime/HexBoardComp.h"

#include <string>

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "runtime/BoardCrack.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeConstants.h"
#include "runtime/RuntimeLooks.h"

namespace hex {

void HexBoardComp::UpdateBoard(int restCount) {
    _restCount = restCount;
    // With 3 left, pieces 0 to 2 show. The label then sits 2.5 thicknesses above the first board's
    // middle, plus a small gap.
    for (std::size_t i = 0; i < m_ObjBoardArr.size(); ++i)
        if (Node* piece = m_ObjBoardArr[i].Get()) piece->SetActive(static_cast<int>(i) < restCount);
    if (Node* label = m_lbText.Get()) {
        label->SetActive(restCount > 0);
        looks::SetLabelText(*label, restCount > 0 ? std::to_string(restCount) : "");
        // Just above the top board.
        label->SetLocalPosition(
            {0.0f,
             m_firstBoardY + m_boardThickness * (static_cast<float>(restCount) - 0.5f) + 0.012f,
             0.0f});
    }
}

void HexBoardComp::LateUpdate() {
    // Set in world space every frame, so the number keeps facing the same way when the board
    // turns.
    if (Node* label = m_lbText.Get(); label && label->ActiveSelf())
        label->SetRotation(kQuadRotation);
}

void HexBoardComp::PlayCrackAnim(HexLevel& level) {
    if (_restCount < 1) {
        MyLog::Error("===> maybe error! _restCount < 1");
        return;
    }
    const std::size_t top = static_cast<std::size_t>(_restCount - 1);
    Node* piece = top < m_ObjBoardArr.size() ? m_ObjBoardArr[top].Get() : nullptr;
    const Template* crackTemplate = level.Host().Prefabs().pf_boardCrack;
    if (!piece || !crackTemplate) return;
    // Under the cell, so the pieces fly on when the boards object goes with the last board.
    Node& crack = Instantiate(*crackTemplate, GetNode().Parent());
    // World pose, since the effect hangs under a different parent than the piece.
    crack.SetPosition(piece->Position());
    crack.SetRotation(piece->Rotation());
    if (BoardCrack* effect = crack.GetComponent<BoardCrack>()) effect->Play();
}

}  // namespace hex
