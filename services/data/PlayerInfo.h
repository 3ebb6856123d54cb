#pragma once

#include <string>
#include <string_view>

namespace hex {

// The identity record of the running game: open ID, nickname, avatar and facts about the
// device. One instance is held by the persistent root for the whole run; it is never stored
// as a whole (local copies of some fields have preference keys of their own).
class PlayerInfo {
public:
    const std::string& GetOpenId() const { return _openId; }
    const std::string& GetNickName() const { return _nickName; }
    const std::string& GetAvastarUrl() const { return _avatarUrl; }
    // An empty value is logged ("newOpenId is null or empty!" and likewise) and ignored, so a
    // login answer without a field never wipes what is known.
    void SetOpenId(std::string_view newOpenId);
    void SetNickName(std::string_view newNickName);
    void SetAvastarUrl(std::string_view newAvasatarUrl);

    bool localIsNewUser = false;   // "LocalDataVersion" was 0 at this start
    std::string version;           // the app version from the platform
    bool isNewUser = false;        // level 1 and tutorial level 1 not finished
    bool isLiuHaiPing = false;     // the screen has a notch
    float exitBtnDistanceTop = 0;  // distance of the exit button from the top edge
    bool videoAdEnable = true;     // rewarded video available
    bool isAuth = false;           // the player has authorised their profile

    // For logs: "openid:<id>nickName:<name>avatarUrl:..." with every field in a fixed order and
    // booleans as "True"/"False".
    std::string ToString() const;

private:
    std::string _openId;
    std::string _nickName;
    std::string _avatarUrl;
};

}  // namespace hex
