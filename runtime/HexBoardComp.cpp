#include "runtime/HexBoardComp.h"

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "runtime/BoardCrack.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"

namespace hex {

void HexBoardComp::UpdateBoard(int restCount) {
    _restCount = restCount;
    for (std::size_t i = 0; i < m_ObjBoardArr.size(); ++i)
        if (Node* piece = m_ObjBoardArr[i].Get()) piece->SetActive(static_cast<int>(i) < restCount);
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
    crack.SetPosition(piece->Position());
    crack.SetRotation(piece->Rotation());
    if (BoardCrack* effect = crack.GetComponent<BoardCrack>()) effect->Play();
}

}  // namespace hex
