#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "services/platform/AndroidBridge.h"
#include "services/platform/SSParam.h"

namespace hex {

// Interstitial results, as the companion reports them through "onReceiveInt".
enum class AdOption : std::int32_t {
    onClose = 0,
    onLoadComplete = 1,
    onLoadFail = 2,
};

// The callbacks of one interstitial; a missing one is skipped.
struct AdOptionClass {
    std::function<void()> onClose;
    std::function<void()> onLoadComplete;
    std::function<void()> onLoadFail;
};

// Device performance classes of the companion layer (nothing uses them).
enum class AndroidDeviceLevel : std::int32_t {
    LOWEST = 0,
    LOW = 1,
    MIDDLE = 2,
    HIGH = 3,
    UNKNOW = 4,
};

// The game's side of the companion Android layer: each operation is one call, by class and
// method name, through the installed AndroidBridge. "Instance" calls go to the companion's bridge
// object, made with no arguments on first use and kept for the run (made again if another bridge
// is installed); "static" calls go to its class. Results that grant something are delivered
// through a fresh BroadcastProxy per request. Static; main thread only.
//
// With no bridge installed (a tool, a test that does not care) every call logs an error and
// does nothing; queries answer false or empty, and no callback ever runs.
class MyAndroid {
public:
    static constexpr const char* kPackage = "com.ardenvale.tilemoor.vendor.";
    static constexpr const char* kGameAndroidMsg = "com.ardenvale.tilemoor.vendor.GameAndroidMsg";
    static constexpr const char* kUBroadcastReceiver =
        "com.ardenvale.tilemoor.vendor.ads.UBroadcastReceiver";
    static constexpr const char* kRewardAdCode = "REWARD_AD_CODE";  // int extra; 0 = earned
    static constexpr const char* kShareCode = "SHARE_CODE";         // int extra; 0 = shared
    static constexpr std::int32_t kMissingCode = -1;                // read when the extra is absent
    static constexpr std::int32_t kPrivacyPolicy = 1;  // argument of the policy/agreement call
    static constexpr std::int32_t kUserAgreement = 2;

    static void InitAndroid();                   // "InitAndroid"
    static bool IsDebugMode();                   // static "IsDebugMode"
    static std::string GetGameVersion();         // static "GetGameVersion"
    static bool IsVideoAdEnable();               // static "IsVideoAdEnable"
    static std::string GetOpenId();              // "GetOpenVendorID"; empty when not signed in
    static void Vibrate(std::int64_t ms = 100);  // "JVibrator"(long ms)
    // "CopyToClipboard"(label, txt): the label goes first.
    static void CopyToClipboard(std::string_view txt, std::string_view label = "label");
    static std::string GetNearClipboardTxt();  // "GetNearClipboardTxt"

    // Rewarded video: "OpenRewardAd"(proxy). `action` runs once when the broadcast carries
    // "REWARD_AD_CODE" 0; any other code, a missing extra or a later broadcast does nothing.
    // `ssparam` is not passed on.
    static void SetRewardAdAction(const SSParam& ssparam, std::function<void()> action);
    // Forced video: "RewardAdAction2"(a new UBroadcastReceiver around a proxy, its int field
    // "sign" set to `sign`). `action` runs on code 0; an exception from it is logged and dropped.
    static void RewardAdAction2(std::function<void()> action, std::int32_t sign = 0);
    // Share: "OpenVendorShare"(proxy). `action` runs once on "SHARE_CODE" 0. The tag is not
    // passed on.
    static void OpenVendorShare(std::string_view tag, std::function<void()> action);
    // Interstitial: "OpenInterAd"(proxy); each "onReceiveInt" code runs its AdOption callback,
    // any other code is ignored.
    static void OpenInterAdView(AdOptionClass optionClass);
    // The interstitial every screen asks for when it opens: the banner is hidden once the advert
    // has loaded and shown again when it closes.
    static void OpenInterAdViewHidingBanner();

    static void ShowBannerView();        // "ShowBannerView"
    static void HideBannerView();        // "HideBannerView"
    static bool IsHaveBannerView();      // "IsHaveBannerView"
    static void OnBackGameForeground();  // "OnBackGameForeground"
    static void OnIntoGameBackground();  // "OnIntoGameBackground"
    static void OpenPrivacyPolicy();     // "OpenPrivacyPolicyOrUserAgreement"(1)
    static void OpenUserAgreement();     // "OpenPrivacyPolicyOrUserAgreement"(2)

    // Reads the account ID; a non-empty one becomes the player's open ID (through the facade's
    // player hooks). Then `callback(true)`, in every case and before returning. Nothing is sent
    // to the game server.
    static void AndroidLogin(std::function<void(bool)> callback);

    // Drops the kept bridge object, so that the next call makes a new one (tests).
    static void ResetBridgeObject();
};

}  // namespace hex
