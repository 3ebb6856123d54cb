#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Text;

// The fail screen ("FailLayer"), opened on the panels when the player gives up on a full board:
// replay starts the player's stored level (a saved level in progress of it is restored).
// Destroys itself on replay.
class FailLayer : public Component {
public:
    NodeHandle m_bg_parent;  // the panel that opens (set by the template)
    Ref<Text> m_lbLevel;     // "第{0}关", the level that replay starts

    void Btn_Replay();

protected:
    void Start() override;

private:
    bool mReplayed = false;
};

}  // namespace hex
