#include "services/platform/UserInfoMessage.h"

#include <optional>

#include "level/RecordReader.h"

namespace hex {

bool ReadUserInfoMessage(std::string_view msg, UserInfoMessage& out, std::string& error) {
    std::string why;
    const std::optional<record::Json> info = record::ParseJson(msg, &why);
    if (!info) {
        error = "====> OnUserInfo: " + why;
        return false;
    }
    if (!info->is_object()) {
        error = "====> OnUserInfo: not a JSON object but " + record::Describe(*info);
        return false;
    }
    UserInfoMessage read;
    record::MemberReader r(*info, "OnUserInfo");
    // The companion leaves out what the player did not share; a wrong kind counts the same.
    r.String("nickName", read.nickName);
    r.String("avatarUrl", read.avatarUrl);
    out = std::move(read);
    return true;
}

}  // namespace hex
