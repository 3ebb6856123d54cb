#pragma once

#include <optional>

#include "services/data/SkinItemConfig.h"
#include "services/server/RankAwardVO.h"

namespace hex {

// The set-up calls App makes on the dialogs it opens, as interfaces that the dialogs' components
// implement (the dialogs live in a higher layer). App finds them on the instantiated dialog with
// GetComponentInChildren; a dialog without one is opened without the call.

// The leaderboard dialog: shows the tab `tabIndex` first.
class IRankDialogView {
public:
    virtual ~IRankDialogView() = default;
    virtual void InitTab(int tabIndex) = 0;
};

// The leaderboard award dialog: the day and the week awards waiting (either may be absent).
class IRankAwardView {
public:
    virtual ~IRankAwardView() = default;
    virtual void InitRandAward(const std::optional<RankAwardVO>& dayVO,
                               const std::optional<RankAwardVO>& weekVO) = 0;
};

// The skin award dialog: the skin reached with the level just won. Closing the dialog in any way
// opens the win screen.
class ISkinAwardView {
public:
    virtual ~ISkinAwardView() = default;
    virtual void InitSkinAwardDialog(const SkinItemConfig& skinItemConfig) = 0;
};

}  // namespace hex
