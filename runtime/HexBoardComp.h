#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace hex {

class HexLevel;

// The stacked wooden boards of a Board cell: one piece object per board, piece 0 at the bottom.
// The model counts the boards; this shows them and sends the top one flying.
class HexBoardComp : public Component {
public:
    static constexpr int kMaxBoards = 5;

    std::vector<NodeHandle> m_ObjBoardArr;

    int restCount() const { return _restCount; }
    // Shows pieces 0 to n - 1 and hides the rest.
    void UpdateBoard(int restCount);
    // Replaces the top visible piece with the breaking-board effect. With no board left it logs
    // "===> maybe error! _restCount < 1" and does nothing.
    void PlayCrackAnim(HexLevel& level);

private:
    int _restCount = 0;
};

}  // namespace hex
