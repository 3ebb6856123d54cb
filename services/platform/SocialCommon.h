#pragma once

#include <functional>
#include <string_view>

#include "services/platform/SSParam.h"

namespace hex {

// The social hooks shared with the mini-game builds; on this platform none does anything and no
// callback ever runs.
class SocialCommon {
public:
    static void PlayVideo(const SSParam& ssParam, std::function<void()> successCallback);
    static void Share(std::string_view shareTag, std::function<void()> successCallback);
    static void Vibrate();
    static void Report1(std::string_view key);
    static void ContactService();
    static void SetClipboard(std::string_view text);
    static bool IsVideoOK();  // false
};

}  // namespace hex
