#pragma once

#include <functional>
#include <optional>

#include "board/Vector2Int.h"
#include "services/data/PropType.h"

namespace hex {

class Node;

// What a running tutorial asks of the props: the seams the prop panels consult and call. The
// game controller holds one (HexGame::mPropTutorial); a tutorial sets what it needs when it
// starts and clears it when it ends. Empty hooks leave the props unrestricted.
struct PropTutorialHooks {
    // The hammer takes only this cell (other presses do nothing and keep the panel open).
    std::optional<Vector2Int> hammerCell;
    // Step 1 of the mover tutorial: only the heap on moverBeginPos may be taken, no swap is
    // previewed, and only a release over moverEndPos moves it. Set both, or neither.
    std::optional<Vector2Int> moverBeginPos;
    std::optional<Vector2Int> moverEndPos;
    // A hammer or mover panel has opened (its node): the tutorial brings its own panel in front.
    std::function<void(PropType, Node&)> onPanelOpened;
    // A prop was spent (after its query has started): the tutorial moves on.
    std::function<void(PropType)> onPropUsed;

    bool MoverStepOne() const { return moverBeginPos.has_value() && moverEndPos.has_value(); }
    void Clear() { *this = PropTutorialHooks{}; }
};

}  // namespace hex
