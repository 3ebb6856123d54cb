#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "services/platform/SSParam.h"

namespace hex {

class Node;

// The one facade through which everything platform-specific goes: preferences, login, rewarded
// video, share, adverts, vibration, clipboard, version and debug queries, analytics hooks and the
// mini-game host features. This build is the vendor Android platform: the companion calls go
// through MyAndroid (and from there through the installed companion bridge); the mini-game host
// features and the analytics hooks do nothing. Static; main thread only.
//
// Video and share callbacks run on the main thread, on a later frame than the request, and at
// most once; a video or share that is not completed never calls back. Login answers at once.
class MyPlatformUtils {
public:
    using LoginCallback = std::function<void(bool success)>;
    using SuccessCallback = std::function<void()>;

    // ---- Platform queries ----
    static bool IsMgA();           // false
    static bool IsEditor();        // false
    static bool IsMgA_Android();   // false
    static bool IsMgA_IOS();       // false
    static bool IsMgA_PC();        // false
    static bool IsMgA_Devtools();  // false
    static bool IsAndroid();       // true

    // ---- Preferences: straight to the installed PrefStore (PrefStore::Current()) ----
    // Booleans are stored as int 1/0 (any non-zero reads as true); longs as their decimal text.
    // With no store installed, writes are dropped and reads give the default, with an error line.
    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetLong(std::string_view key, std::int64_t value);
    // A stored text that is not a whole decimal number in range is logged and read as the default.
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void ClearKey(std::string_view key);  // deletes the key; no effect on a missing key
    static bool HasKey(std::string_view key);    // a value of any kind is stored under `key`

    // ---- Companion layer ----
    static void Init();               // companion "InitAndroid"
    static bool IsDebug();            // companion "IsDebugMode"
    static bool IsVideoAdEnable();    // companion "IsVideoAdEnable"
    static std::string GetVersion();  // companion "GetGameVersion"
    // Screen height x 0.0925 / (screen width / 720), from the current screen size.
    static float GetExitBottomDistanceTop();
    static float GetExitBottomDistanceTop(int screenWidth, int screenHeight);
    // Reads the account ID from the companion layer, records it as the player's open ID when it
    // is not empty, then reports success (always true on this platform) before returning.
    static void Login(LoginCallback callback);
    // A rewarded video; `successCallback` runs only when the companion confirms the reward
    // ("REWARD_AD_CODE" 0). `ssParam` is not passed on.
    static void PlayVideo(const SSParam& ssParam, SuccessCallback successCallback);
    static bool IsVideoOK();  // true
    // A share; `successCallback` runs only on "SHARE_CODE" 0. The tag is not passed on.
    static void Share(std::string_view shareTag, SuccessCallback successCallback);
    static void Vibrate();                            // 100 ms, only while vibration is on
    static void SetClipboard(std::string_view text);  // companion CopyToClipboard("label", text)

    // ---- Advert decisions: false on this platform ----
    static bool NeedShowInterstitialAd(bool hasIncreaseLevel);
    static bool NeedShowBannerAd(bool hasIncreaseLevel);
    // Whether the screen point lies in a host button's rectangle (viewport fractions as from
    // MyUtils::GetScreenBox); false on this platform.
    static bool Contains(glm::vec4 percent, int x, int y);

    // ---- Mini-game host features and analytics: no effect on this platform ----
    static void FixTouchEvent();
    static void CheckShare();
    static void EvReport1(std::string_view key);
    static void EvReport2(std::string_view key, std::string_view value);
    static void ContactService();
    static void UploadScore();
    static void ShowInterstitialAd();
    static void DoOptimize();
    static void ShowBannerAd();
    static void HideBanner();
    static void HideUserInfoButton();
    static void ShowUserInfoButton(glm::vec4 percent);
    static void ShowOpenData(glm::vec4 percent, Node* image);
    static void HideOpenData();
    static void SSReport1(std::string_view key);
    static void SSReport2(std::string_view key, std::string_view value);
    static void SSReportMaxLevelAndMaxVideo(int maxLevel, int maxVideo);
    // Never calls `callback` on this platform.
    static void ShowYXQ(float left, float top, float width, float height,
                        std::function<void()> callback = {});
    static void HideYXQ();
    static void RegistTouchEnd();
    static void UnRegistTouchEnd();
    static void Subcribe();
    static void GetUserInfo();

    // ---- Wiring into the player data ----
    // The player data and the app shell sit above this facade, so they hand it what it reads:
    // the vibration setting and where a login's account ID goes. The app shell sets them at
    // start-up; tests set their own. Unset, vibration counts as on (the setting's default) and
    // the account ID is logged but not recorded.
    struct PlayerHooks {
        std::function<bool()> isVibrateEnable;                     // DataMgr's vibration setting
        std::function<void(const std::string& openId)> setOpenId;  // the player's SetOpenId
    };
    static void SetPlayerHooks(PlayerHooks hooks);
    static const PlayerHooks& GetPlayerHooks();

    // The direct companion forwarding. Differs from the facade in Vibrate, which does not look
    // at the setting. Nothing in the game calls it.
    class MyAndroid {
    public:
        static void Init();
        static bool IsDebug();
        static bool IsVideoAdEnable();
        static std::string GetVersion();
        static void PlayVideo(const SSParam& ssParam, SuccessCallback successCallback);
        static void Vibrate();                        // 100 ms, whatever the setting
        static void EvReport1(std::string_view key);  // no effect
        static void EvReport2(std::string_view key, std::string_view value);  // no effect
    };
};

}  // namespace hex
