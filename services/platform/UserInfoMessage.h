#pragma once

#include <string>
#include <string_view>

namespace hex {

// The companion's profile message ("OnUserInfo"): a JSON object whose string members "nickName"
// and "avatarUrl" the game reads; a member that is missing or not a string reads as empty.
struct UserInfoMessage {
    std::string nickName;
    std::string avatarUrl;
};

// False, with one short line in `error`, for a text that is not one JSON object (whatever its
// size or depth); the message is outside data and never printed whole.
bool ReadUserInfoMessage(std::string_view msg, UserInfoMessage& out, std::string& error);

}  // namespace hex
