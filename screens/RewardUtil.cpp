/*
 * Small helpers that reach the sound, toast, coin data and event singletons and skip one that is
 * absent, plus a filler for number patterns.
 */
#include "screens/RewardUtil.h"

#include "services/app/DontDestroy.h"
#include "services/components/MyComponentExt.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/sound/SoundMgr.h"

namespace hex::RewardUtil {

void ButtonSound() {
    if (SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
}

void Toast(const std::string& text) {
    if (ToastUtils* toast = ToastUtils::Instance()) toast->Tips(text);
}

void ToastLater(const std::string& text) {
    DontDestroy* root = DontDestroy::Instance();
    if (root == nullptr) {
        Toast(text);
        return;
    }
    // The lambda copies the text, since the caller's string may be gone when it runs.
    MyComponentExt::DelayRun(*root, 0.1, [text] { Toast(text); });
}

void PayCoins(int coins) {
    if (DataMgr::Instance != nullptr) DataMgr::Instance->AddCoin(coins);
    // Announced after the coins are added, so listeners can read the new total.
    if (EventMgr::Instance != nullptr) EventMgr::Instance->ExecuteCoinChangeEvent();
}

std::string Format(std::string_view pattern, int a, int b) {
    std::string out(pattern);
    for (auto [key, value] : {std::pair<const char*, int>{"{0}", a}, {"{1}", b}}) {
        // Replaces every occurrence: "{0}/{1}" with 3 and 5 becomes "3/5". Digits never form a
        // key, so the search ends.
        for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key))
            out.replace(at, 3, std::to_string(value));
    }
    return out;
}

}  // namespace hex::RewardUtil
