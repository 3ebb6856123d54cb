/*
 * Guards the identity strings and renders the whole record as one line of text. The three setters
 * share SetIfGiven, which either logs or overwrites; the public fields are written directly and
 * pass no check. ToString reads both groups and changes nothing.
 */
#include "services/data/PlayerInfo.h"

#include <charconv>

#include "engine/log/MyLog.h"

namespace hex {

namespace {

// A default-constructed view counts as empty too, so it is logged and the old text stays.
void SetIfGiven(std::string& field, std::string_view value, const char* message) {
    if (value.empty()) {
        MyLog::Error(message);
        return;
    }
    field.assign(value);
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// The shortest text that reads back as the same float ("0", "118.4").
std::string FloatText(float f) {
    char buf[32];
    // to_chars writes no terminating null, so the string is built from the range up to `end`; its
    // decimal point does not depend on the locale.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

void PlayerInfo::SetOpenId(std::string_view newOpenId) {
    SetIfGiven(_openId, newOpenId, "newOpenId is null or empty!");
}

void PlayerInfo::SetNickName(std::string_view newNickName) {
    SetIfGiven(_nickName, newNickName, "newNickName is null or empty!");
}

void PlayerInfo::SetAvastarUrl(std::string_view newAvasatarUrl) {
    SetIfGiven(_avatarUrl, newAvasatarUrl, "newAvasatarUrl is null or empty!");
}

std::string PlayerInfo::ToString() const {
    std::string s;
    s.append("openid:").append(_openId);
    s.append("nickName:").append(_nickName);
    s.append("avatarUrl:").append(_avatarUrl);
    s.append("version:").append(version);
    s.append("isLiuHaiPing:").append(BoolText(isLiuHaiPing));
    s.append("exitBtnDistanceTop:").append(FloatText(exitBtnDistanceTop));
    s.append("localIsNewUser:").append(BoolText(localIsNewUser));
    s.append("videoAdEnable:").append(BoolText(videoAdEnable));
    s.append("isNewUser:").append(BoolText(isNewUser));
    s.append("isAuth:").append(BoolText(isAuth));
    return s;
}

}  // namespace hex
