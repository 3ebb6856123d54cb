#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hex {

// The persisted player record: coins, level, props, skins, settings and the daily flags. Held in
// memory by DataMgr and stored as one JSON object under "gamedata", its members by these names
// and in this order. A new record has the defaults below and no skin arrays; CheckSkinData runs
// right after every creation or load and gives it both.
struct GameData {
    static constexpr std::size_t kBgSkinCount = 7;   // background skins
    static constexpr std::size_t kHexSkinCount = 9;  // tile skins

    int coin = 0;
    int level = 1;                      // the next level to play, 1-based
    std::int64_t lastLaunchTimeMs = 0;  // local-clock ms of the first start on the current day
    int watchedVideoCount = 0;
    bool setting_music = true;
    bool setting_soundEffset = true;
    bool setting_shake = true;
    bool setting_hexagonNum = true;
    int pp_hammer = 0;
    int pp_mover = 0;
    int pp_refresher = 0;
    std::optional<std::vector<int>> bgSkinArr;   // per background skin: 1 unlocked, 0 locked
    std::optional<std::vector<int>> hexSkinArr;  // per tile skin: 1 unlocked, 0 locked
    int skinBgIndex = 0;                         // applied background skin
    int skinHexIndex = 0;                        // applied tile skin
    int dailyVideoOrShareIndex = 0;              // video-or-share offers made today
    bool claimedDailyLoginAward = false;
    bool claimedDailyYXQAward = false;
    int subscribeState = 0;  // 0 never answered, 1 subscribed, 2 refused
    bool claimedInviteFriend1 = false;
    bool claimedInviteFriend3 = false;
    bool claimedInviteFriend5 = false;

    // Gives a missing array its full length with skin 0 unlocked; grows a short one to the full
    // length with locked entries; leaves longer arrays as they are.
    void CheckSkinData();

    bool HasSubscribed() const { return subscribeState == 1; }
    // Also reports the analytics event "subs_failed", each time it is asked.
    bool IsRejectSubscribeState() const;
    void SubscribeSuccess();  // reports "subs_success", state 1
    void SubscribeFail() { subscribeState = 2; }

    // The stored form, members in the order above (a missing skin array is written as null).
    nlohmann::ordered_json ToJson() const;
    std::string ToJsonString() const;
    // Reading of the stored form, member by member: members it lacks keep their defaults,
    // members the record does not know are ignored, and a known member of another JSON type or
    // out of range (an int past the int limit, a level outside 1..kMaxVirtualLevel, a skin index
    // past the skins) takes its default with one line in `problems`, the others being kept.
    // Only a text that is not one JSON object fails: then `out` is untouched and `error` holds
    // one line.
    static bool Parse(std::string_view text, GameData& out, std::string& error,
                      std::vector<std::string>* problems = nullptr);

    bool operator==(const GameData&) const = default;
};

}  // namespace hex
