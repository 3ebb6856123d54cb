#pragma once

#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "board/ObjCache.h"
#include "board/RubbishMgr.h"
#include "board/StepSet.h"

namespace hex {

class IHexLevel;

// All mutable state of the board rules for one live board, as a physics world owns its bodies
// and arena: the scratch list pools, the heap records and boards with the query window, the
// step set the driver and the search fill, the search with its frames and path limit, and the
// driver with its flags, lists and the policy's scratch. Its level holds it (IHexLevel::Rules),
// so any number of boards run their searches and settles side by side without touching each
// other. A state can move on to another level (Bind): a tool that builds many short-lived
// levels one after the other lends each the same warm pools.
class RulesState {
public:
    explicit RulesState(IHexLevel& owner)
        : mLevel(&owner), records(owner), search(*this), alg(*this) {}
    RulesState(const RulesState&) = delete;
    RulesState& operator=(const RulesState&) = delete;

    IHexLevel& Level() const { return *mLevel; }
    // Makes `owner` the level of this state: the driver is reset (no search or path of the
    // previous level survives) and every board handed out from now on reads `owner`.
    void Bind(IHexLevel& owner) {
        alg.Reset();
        mLevel = &owner;
        records.Bind(owner);
        alg.mJudgeBoard.level = &owner;
    }

private:
    IHexLevel* mLevel;

public:
    ObjCache lists;
    RubbishMgr records;
    StepSet stepSet{30};
    HexAlgAsync search;
    HexAlg alg;  // last: its destructor gives its lists and boards back to the pools above
};

}  // namespace hex
