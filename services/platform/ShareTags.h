#pragma once

namespace hex {

// What a share is for, reported with it.
struct ShareTags {
    static constexpr const char* kFreeTag1 = "kFreeTag1";            // offered by nothing
    static constexpr const char* kFreeSkin = "kFreeSkinShare";       // skins
    static constexpr const char* kRevive = "kRevive";                // revive screen
    static constexpr const char* kWin = "kWin";                      // win screen
    static constexpr const char* kFreeProp = "kFreeProp";            // prop offer
    static constexpr const char* kFreeCoin = "kFreeCoin";            // free-coin pop-up
    static constexpr const char* kUnlockGrid = "kUnlockGrid";        // video cell
    static constexpr const char* kLoginAward = "kLoginAward";        // login award
    static constexpr const char* kShowOff = "kShowOff";              // leaderboard
    static constexpr const char* kInviteFriends = "kInviteFriends";  // invitation
};

}  // namespace hex
