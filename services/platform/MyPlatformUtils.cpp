/*
 * Implements the platform facade by forwarding: preference calls go to the current PrefStore, and
 * companion calls go to the outer MyAndroid class. Int, string and float values reach the store
 * directly, while bools pass through the int pair and longs through the string pair, so they share
 * the same handling of a missing store. The mini-game host functions have empty bodies or fixed
 * answers, so callers can use them without testing the platform first. The state held here is the
 * set of player hooks, which should be in place before the first vibration or login that depends
 * on them.
 */
#include "services/platform/MyPlatformUtils.h"

#include <charconv>
#include <string>
#include <utility>

#include "engine/gfx/GfxDevice.h"
#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "services/platform/MyAndroid.h"

namespace hex {

namespace {

// Shared by Vibrate below and by whoever reads GetPlayerHooks. Both functions start out empty, so
// test each one before calling it.
MyPlatformUtils::PlayerHooks sHooks;

// The installed store; a missing one is a wiring mistake of the caller, logged on each use so it
// cannot go unnoticed, while play goes on with defaults.
PrefStore* Store(std::string_view key) {
    // Looked up on every call and not cached, so a store installed or exchanged later is used from
    // the next access on.
    PrefStore* store = PrefStore::Current();
    if (!store) MyLog::Error("====> no preference store installed, key:" + std::string(key));
    return store;
}

}  // namespace

// ---- Platform queries ----

bool MyPlatformUtils::IsMgA() {
    return false;
}
bool MyPlatformUtils::IsEditor() {
    return false;
}
bool MyPlatformUtils::IsMgA_Android() {
    return false;
}
bool MyPlatformUtils::IsMgA_IOS() {
    return false;
}
bool MyPlatformUtils::IsMgA_PC() {
    return false;
}
bool MyPlatformUtils::IsMgA_Devtools() {
    return false;
}
bool MyPlatformUtils::IsAndroid() {
    return true;
}

// ---- Preferences ----

void MyPlatformUtils::SetInt(std::string_view key, std::int32_t value) {
    if (PrefStore* store = Store(key)) store->SetInt(key, value);
}

std::int32_t MyPlatformUtils::GetInt(std::string_view key, std::int32_t defaultValue) {
    PrefStore* store = Store(key);
    // The default serves two cases: here when there is no store, and inside the store when it has
    // no value for the key.
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void MyPlatformUtils::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool MyPlatformUtils::GetBool(std::string_view key, bool defaultValue) {
    // The default has to travel as 1 or 0 too, because the store sees only an int. A stored 2
    // reads as true.
    return GetInt(key, defaultValue ? 1 : 0) != 0;
}

void MyPlatformUtils::SetLong(std::string_view key, std::int64_t value) {
    SetString(key, std::to_string(value));
}

// Reads back the decimal text written by SetLong. The default is passed down as text as well, so a
// missing key or store takes the same parsing path and comes out as the default again.
std::int64_t MyPlatformUtils::GetLong(std::string_view key, std::int64_t defaultValue) {
    const std::string text = GetString(key, std::to_string(defaultValue));
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // All of the text must be consumed: "12x" parses as 12 but stops before the x, so ptr differs
    // from end and the default is returned. A number beyond 64 bits sets ec instead. from_chars
    // also refuses leading spaces and a plus sign.
    if (ec != std::errc() || ptr != end || text.empty()) {
        MyLog::Error("====> stored value of " + std::string(key) + " is not a long: " + text);
        return defaultValue;
    }
    return value;
}

void MyPlatformUtils::SetString(std::string_view key, std::string_view value) {
    if (PrefStore* store = Store(key)) store->SetString(key, value);
}

std::string MyPlatformUtils::GetString(std::string_view key, std::string_view defaultValue) {
    PrefStore* store = Store(key);
    return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void MyPlatformUtils::SetFloat(std::string_view key, float value) {
    if (PrefStore* store = Store(key)) store->SetFloat(key, value);
}

float MyPlatformUtils::GetFloat(std::string_view key, float defaultValue) {
    PrefStore* store = Store(key);
    return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

void MyPlatformUtils::ClearKey(std::string_view key) {
    if (PrefStore* store = Store(key)) store->DeleteKey(key);
}

bool MyPlatformUtils::HasKey(std::string_view key) {
    PrefStore* store = Store(key);
    // Without a store the answer is false, the same as for a key that was never written.
    return store != nullptr && store->HasKey(key);
}

// ---- Companion layer ----

void MyPlatformUtils::Init() {
    ::hex::MyAndroid::InitAndroid();
}
bool MyPlatformUtils::IsDebug() {
    return ::hex::MyAndroid::IsDebugMode();
}
bool MyPlatformUtils::IsVideoAdEnable() {
    return ::hex::MyAndroid::IsVideoAdEnable();
}
std::string MyPlatformUtils::GetVersion() {
    return ::hex::MyAndroid::GetGameVersion();
}

float MyPlatformUtils::GetExitBottomDistanceTop() {
    const glm::ivec2 size = ScreenSize();
    return GetExitBottomDistanceTop(size.x, size.y);
}

// Scales a fixed share of the height into units of a 720-wide layout. For 1080 x 1920 that is 1920
// * 0.0925 = 177.6 pixels, divided by 1080 / 720 = 1.5, giving 118.4. A 720 x 1280 screen gives
// 118.4 as well, since only the aspect ratio matters.
float MyPlatformUtils::GetExitBottomDistanceTop(int screenWidth, int screenHeight) {
    if (screenWidth <= 0) return 0.0f;  // no screen yet: nothing sensible to scale by
    return static_cast<float>(screenHeight) * 0.0925f / (static_cast<float>(screenWidth) / 720.0f);
}

void MyPlatformUtils::Login(LoginCallback callback) {
    ::hex::MyAndroid::AndroidLogin(std::move(callback));
}

void MyPlatformUtils::PlayVideo(const SSParam& ssParam, SuccessCallback successCallback) {
    ::hex::MyAndroid::SetRewardAdAction(ssParam, std::move(successCallback));
}

// A constant that does not consult the companion; IsVideoAdEnable is the query that does.
bool MyPlatformUtils::IsVideoOK() {
    return true;
}

void MyPlatformUtils::Share(std::string_view shareTag, SuccessCallback successCallback) {
    ::hex::MyAndroid::OpenVendorShare(shareTag, std::move(successCallback));
}

void MyPlatformUtils::Vibrate() {
    // The hook is asked on each call, so a changed setting applies to the next vibration. With no
    // hook set, vibration counts as on.
    const bool enabled = sHooks.isVibrateEnable ? sHooks.isVibrateEnable() : true;
    if (enabled) ::hex::MyAndroid::Vibrate(100);
}

void MyPlatformUtils::SetClipboard(std::string_view text) {
    ::hex::MyAndroid::CopyToClipboard(text, "label");
}

// ---- Advert decisions ----

bool MyPlatformUtils::NeedShowInterstitialAd(bool) {
    return false;
}
bool MyPlatformUtils::NeedShowBannerAd(bool) {
    return false;
}
bool MyPlatformUtils::Contains(glm::vec4, int, int) {
    return false;
}

// ---- Mini-game host features and analytics: nothing on this platform ----

void MyPlatformUtils::FixTouchEvent() {}
void MyPlatformUtils::CheckShare() {}
void MyPlatformUtils::EvReport1(std::string_view) {}
void MyPlatformUtils::EvReport2(std::string_view, std::string_view) {}
void MyPlatformUtils::ContactService() {}
void MyPlatformUtils::UploadScore() {}
void MyPlatformUtils::ShowInterstitialAd() {}
void MyPlatformUtils::DoOptimize() {}
void MyPlatformUtils::ShowBannerAd() {}
void MyPlatformUtils::HideBanner() {}
void MyPlatformUtils::HideUserInfoButton() {}
void MyPlatformUtils::ShowUserInfoButton(glm::vec4) {}
void MyPlatformUtils::ShowOpenData(glm::vec4, Node*) {}
void MyPlatformUtils::HideOpenData() {}
void MyPlatformUtils::SSReport1(std::string_view) {}
void MyPlatformUtils::SSReport2(std::string_view, std::string_view) {}
void MyPlatformUtils::SSReportMaxLevelAndMaxVideo(int, int) {}
// The callback is destroyed without running when the call returns, so no step the caller depends
// on may be placed in it.
void MyPlatformUtils::ShowYXQ(float, float, float, float, std::function<void()>) {}
void MyPlatformUtils::HideYXQ() {}
void MyPlatformUtils::RegistTouchEnd() {}
void MyPlatformUtils::UnRegistTouchEnd() {}
void MyPlatformUtils::Subcribe() {}
void MyPlatformUtils::GetUserInfo() {}

// ---- Wiring ----

void MyPlatformUtils::SetPlayerHooks(PlayerHooks hooks) {
    // Replaces the whole set: a hook left empty in the argument clears the one installed before
    // it.
    sHooks = std::move(hooks);
}
const MyPlatformUtils::PlayerHooks& MyPlatformUtils::GetPlayerHooks() {
    // This refers to the live static, not a snapshot, so a reference kept by a caller shows the
    // hooks of a later SetPlayerHooks.
    return sHooks;
}

// ---- Direct companion forwarding ----

void MyPlatformUtils::MyAndroid::Init() {
    ::hex::MyAndroid::InitAndroid();
}
bool MyPlatformUtils::MyAndroid::IsDebug() {
    return ::hex::MyAndroid::IsDebugMode();
}
bool MyPlatformUtils::MyAndroid::IsVideoAdEnable() {
    // The leading :: is essential in this nested class. Plain MyAndroid would name the nested
    // class itself, and this function would then call itself without end.
    return ::hex::MyAndroid::IsVideoAdEnable();
}
std::string MyPlatformUtils::MyAndroid::GetVersion() {
    return ::hex::MyAndroid::GetGameVersion();
}

void MyPlatformUtils::MyAndroid::PlayVideo(const SSParam& ssParam,
                                           SuccessCallback successCallback) {
    ::hex::MyAndroid::SetRewardAdAction(ssParam, std::move(successCallback));
}

void MyPlatformUtils::MyAndroid::Vibrate() {
    ::hex::MyAndroid::Vibrate(100);
}
void MyPlatformUtils::MyAndroid::EvReport1(std::string_view) {}
void MyPlatformUtils::MyAndroid::EvReport2(std::string_view, std::string_view) {}

}  // namespace hex
