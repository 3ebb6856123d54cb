#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace hex {

class HexLevel;

// The stacked wooden boards of a Board cell: one piece object per board, piece 0 at the bottom,
// and a label on the top board with the hits left. The model counts the boards; this shows them
// and sends the top one flying.
class HexBoardComp : public Component {
public:
    static constexpr int kMaxBoards = 5;

    std::vector<NodeHandle> m_ObjBoardArr;
    NodeHandle m_lbText;  // the hits left, lying on the top board
    float m_boardThickness = 0.04f;
    float m_firstBoardY = 0.07f;  // cell-local height of the bottom board's centre

    int restCount() const { return _restCount; }
    // Shows pieces 0 to n - 1 and hides the rest.
    void UpdateBoard(int restCount);
    // Replaces the top visible piece with the breaking-board effect. With no board left it logs
    // "===> maybe error! _restCount < 1" and does nothing.
    void PlayCrackAnim(HexLevel& level);

protected:
    // Keeps the label flat and upright on screen however the board is turned.
    void LateUpdate() override;

private:
    int _restCount = 0;
};

}  // namespace hex
