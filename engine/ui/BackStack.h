#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

// The dialogs that the back key (Escape, Android back) closes, most recently opened on top.
// An entry belongs to a node; entries whose node is gone are dropped, entries whose node is
// inactive or being destroyed are passed over. Process-wide; main thread only.
class BackStack {
public:
    using Id = std::uint32_t;

    // Registers `node`; `onBack` runs when back reaches it (empty: the node is destroyed).
    static Id Push(NodeHandle node, std::function<void()> onBack = {});
    static void Remove(Id id);
    // Runs the top entry's action; false when no entry can take it.
    static bool Back();
    static std::size_t Size();  // live entries
    static void Clear();        // tests reset it in their fixture
};

// Puts its node on the back stack while it is active and enabled: a dialog with this component
// closes on back (destroying its node, or calling the action set with SetOnBack).
class BackStackEntry : public Component {
public:
    void SetOnBack(std::function<void()> onBack) { mOnBack = std::move(onBack); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::function<void()> mOnBack;
    BackStack::Id mId = 0;
};

}  // namespace hex
