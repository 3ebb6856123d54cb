#pragma once

#include "engine/scene/Component.h"

namespace hex {

// The colour trail that flies from a cleared run to the score target (the in-game display moves
// it); its trail takes the colour of the cleared tiles.
class Rainbow : public Component {
public:
    NodeHandle m_tailRenderer;  // the node with the trail renderer (this node when unset)

    void InitByValue(int value);
};

}  // namespace hex
