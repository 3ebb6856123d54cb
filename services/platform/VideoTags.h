#pragma once

namespace hex {

// What a rewarded video is for: the `type` of its SSParam, reported with it.
struct VideoTags {
    static constexpr const char* kRevive = "游戏复活";              // revive screen
    static constexpr const char* kFreeDalayCoin = "金币栏金币";     // free-coin pop-up
    static constexpr const char* kGameFinish = "过关界面多倍金币";  // win screen multiplier
    static constexpr const char* kUnlockGround = "视频解锁格子";    // video cell
    static constexpr const char* kFreeHammer = "视频获取炸弹";      // prop offer, hammer
    static constexpr const char* kFreeMover = "视频获取移动";       // prop offer, mover
    static constexpr const char* kFreeRefresher = "视频获取刷新";   // prop offer, refresher
    static constexpr const char* kBgSkin1 = "视频解锁背景1";        // background skins
    static constexpr const char* kBgSkin2 = "视频解锁背景2";
    static constexpr const char* kBgSkin3 = "视频解锁背景3";
    static constexpr const char* kHexSkin1 = "视频解锁块1";  // tile skins
    static constexpr const char* kHexSkin2 = "视频解锁块2";
    static constexpr const char* kHexSkin3 = "视频解锁块3";
    static constexpr const char* IgnoreType = "Ignore";  // offered by nothing
};

}  // namespace hex
