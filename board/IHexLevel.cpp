/*
 * Creates, adopts and gives up a level's rules state, where RulesState is a complete type.
 */
#include "board/IHexLevel.h"

#include "board/RulesState.h"

namespace hex {

IHexLevel::IHexLevel() : mRules(std::make_unique<RulesState>(*this)) {}

IHexLevel::IHexLevel(std::unique_ptr<RulesState>&& rules) : mRules(std::move(rules)) {
    if (mRules) {
        // An adopted state still points at its previous level until this call.
        mRules->Bind(*this);
    } else {
        mRules = std::make_unique<RulesState>(*this);
    }
}

IHexLevel::~IHexLevel() = default;

std::unique_ptr<RulesState> IHexLevel::ReleaseRules() {
    return std::move(mRules);
}

}  // namespace hex
