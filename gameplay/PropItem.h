#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/components/PQDC.h"
#include "services/data/PropType.h"

namespace hex {

class Text;

// One prop button of the in-game display's prop bar (hammer, mover or refresher). It shows the
// locked look with the level that unlocks the prop, or the unlocked look with the count the
// player owns (or a plus badge at 0), and on a press uses the prop, tells the unlock level, or
// opens the prop dialog. The display re-initialises the three buttons whenever the game
// controller raises PropChangedEvent. Lives with the display.
class PropItem : public Component {
public:
    static constexpr int kPropPrice = 80;         // coins, every prop
    static constexpr int kSmallCountFont = 24;    // a count below 10
    static constexpr int kLargeCountFont = 18;    // 10 and more
    static constexpr double kGuardSeconds = 0.8;  // between two accepted presses on any button
    static constexpr const char* kLockedDesc = "第{0}关解锁";
    static constexpr const char* kLockedTips = "第{0}关解锁!";

    PropType m_PropType = PropType::Hammer;
    NodeHandle m_ObjLocker;       // the locked look
    NodeHandle m_ObjUnlocker;     // the unlocked look
    NodeHandle m_ObjCountParent;  // the count badge
    Ref<Text> m_lbCount;
    NodeHandle m_ObjAdd;  // the plus badge
    Ref<Text> m_lbDesc;   // the unlock text of the locked look
    // One guard for the three buttons of a display: a press within kGuardSeconds of the last
    // accepted one on any of them is ignored. The display owns it (a process-wide guard would
    // wait for a release from a frame loop that may be gone).
    PQDC* sRefreshPQDC = nullptr;

    void InitPropItem();
    void Btn_Clicked();

    // Per-type constants; any other type value raises "error propType:{0}".
    static int GetUnlockerLevel(PropType propType);
    static int GetPropPrice(PropType propType);
    static const char* GetPropVideoTag(PropType propType);
    // "{0}" of a pattern filled with a number.
    static std::string Fill(const char* pattern, int value);
    // Logs the pattern filled with the type's value and raises it as a GameError.
    [[noreturn]] static void RaiseBadType(const char* pattern, PropType propType);
};

}  // namespace hex
