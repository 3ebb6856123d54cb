#pragma once

#include <string>
#include <string_view>

namespace hex::RewardUtil {

void ButtonSound();
void Toast(const std::string& text);
// The toast 0.1 s later, on the persistent root (it outlives the dialog that closes now).
void ToastLater(const std::string& text);
// Adds the coins and announces the change, so that coin bars refresh.
void PayCoins(int coins);
// `pattern` with "{0}" and "{1}" replaced by the numbers.
std::string Format(std::string_view pattern, int a, int b = 0);

}  // namespace hex::RewardUtil
