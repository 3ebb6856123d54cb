#include "services/platform/MyAndroid.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/log/MyLog.h"
#include "services/platform/BroadcastProxy.h"
#include "services/platform/MyPlatformUtils.h"

namespace hex {

namespace {

using Args = AndroidBridge::Args;

// The companion's bridge object, with the installation it was made on.
struct BridgeObject {
    JavaRef ref;
    std::uint64_t generation = 0;
};
BridgeObject sObject;

AndroidBridge* Bridge(std::string_view method) {
    AndroidBridge* bridge = AndroidBridge::Current();
    if (!bridge) MyLog::Error("====> no companion bridge for " + std::string(method));
    return bridge;
}

JavaRef Object(AndroidBridge& bridge) {
    if (!sObject.ref || sObject.generation != AndroidBridge::Generation()) {
        sObject.ref = bridge.NewObject(MyAndroid::kGameAndroidMsg, {});
        sObject.generation = AndroidBridge::Generation();
    }
    return sObject.ref;
}

JavaValue CallInstance(std::string_view method, const Args& args = {}) {
    AndroidBridge* bridge = Bridge(method);
    if (!bridge) return {};
    return bridge->Call(Object(*bridge), method, args);
}

JavaValue CallClass(std::string_view method) {
    AndroidBridge* bridge = Bridge(method);
    if (!bridge) return {};
    return bridge->CallStatic(MyAndroid::kGameAndroidMsg, method, {});
}

// Answers of the wrong kind are a broken companion contract: logged, read as false or empty.
bool AsBool(const JavaValue& value, std::string_view method) {
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (!std::holds_alternative<std::monostate>(value) || AndroidBridge::Current()) {
        MyLog::Error("====> companion " + std::string(method) + " answered " +
                     JavaValueToString(value) + ", not a bool");
    }
    return false;
}

std::string AsString(const JavaValue& value, std::string_view method) {
    if (const std::string* s = std::get_if<std::string>(&value)) return *s;
    if (!std::holds_alternative<std::monostate>(value)) {  // null reads as empty
        MyLog::Error("====> companion " + std::string(method) + " answered " +
                     JavaValueToString(value) + ", not a string");
    }
    return {};
}

// A proxy whose first broadcast decides: `action` runs when its `codeName` extra is 0. A
// companion that broadcasts twice for one request grants nothing twice.
std::shared_ptr<BroadcastProxy> ResultProxy(const char* codeName, std::function<void()> action,
                                            bool swallowFailure) {
    auto proxy = std::make_shared<BroadcastProxy>();
    proxy->onReceiveDelegate = [codeName, swallowFailure, action = std::move(action),
                                answered = false](JavaRef, const JavaIntent& intent) mutable {
        if (answered) return;
        answered = true;
        const std::int32_t code = intent.GetIntExtra(codeName, MyAndroid::kMissingCode);
        if (code != 0 || !action) return;
        if (!swallowFailure) {
            action();
            return;
        }
        try {
            action();
        } catch (const std::exception& e) {
            MyLog::Error(std::string("====> RewardAdAction2 callback failed: ") + e.what());
        } catch (...) {
            MyLog::Error("====> RewardAdAction2 callback failed");
        }
    };
    return proxy;
}

}  // namespace

void MyAndroid::InitAndroid() {
    CallInstance("InitAndroid");
}

bool MyAndroid::IsDebugMode() {
    return AsBool(CallClass("IsDebugMode"), "IsDebugMode");
}

std::string MyAndroid::GetGameVersion() {
    return AsString(CallClass("GetGameVersion"), "GetGameVersion");
}

bool MyAndroid::IsVideoAdEnable() {
    return AsBool(CallClass("IsVideoAdEnable"), "IsVideoAdEnable");
}

std::string MyAndroid::GetOpenId() {
    return AsString(CallInstance("GetOpenVendorID"), "GetOpenVendorID");
}

void MyAndroid::Vibrate(std::int64_t ms) {
    CallInstance("JVibrator", {ms});
}

void MyAndroid::CopyToClipboard(std::string_view txt, std::string_view label) {
    CallInstance("CopyToClipboard", {std::string(label), std::string(txt)});
}

std::string MyAndroid::GetNearClipboardTxt() {
    return AsString(CallInstance("GetNearClipboardTxt"), "GetNearClipboardTxt");
}

void MyAndroid::SetRewardAdAction(const SSParam&, std::function<void()> action) {
    AndroidBridge* bridge = Bridge("OpenRewardAd");
    if (!bridge) return;
    const JavaRef object = Object(*bridge);
    const JavaRef proxy =
        bridge->RegisterProxy(ResultProxy(kRewardAdCode, std::move(action), false));
    bridge->Call(object, "OpenRewardAd", {proxy});
}

void MyAndroid::RewardAdAction2(std::function<void()> action, std::int32_t sign) {
    AndroidBridge* bridge = Bridge("RewardAdAction2");
    if (!bridge) return;
    const JavaRef object = Object(*bridge);
    const JavaRef proxy =
        bridge->RegisterProxy(ResultProxy(kRewardAdCode, std::move(action), true));
    const JavaRef receiver = bridge->NewObject(kUBroadcastReceiver, {proxy});
    bridge->SetIntField(receiver, "sign", sign);
    bridge->Call(object, "RewardAdAction2", {receiver});
}

void MyAndroid::OpenVendorShare(std::string_view, std::function<void()> action) {
    AndroidBridge* bridge = Bridge("OpenVendorShare");
    if (!bridge) return;
    const JavaRef object = Object(*bridge);
    const JavaRef proxy = bridge->RegisterProxy(ResultProxy(kShareCode, std::move(action), false));
    bridge->Call(object, "OpenVendorShare", {proxy});
}

void MyAndroid::OpenInterAdView(AdOptionClass optionClass) {
    AndroidBridge* bridge = Bridge("OpenInterAd");
    if (!bridge) return;
    const JavaRef object = Object(*bridge);
    auto proxy = std::make_shared<BroadcastProxy>();
    proxy->onReceiveIntParam = [options = std::move(optionClass)](std::int32_t code) {
        const std::function<void()>* callback = nullptr;
        switch (static_cast<AdOption>(code)) {
            case AdOption::onClose:
                callback = &options.onClose;
                break;
            case AdOption::onLoadComplete:
                callback = &options.onLoadComplete;
                break;
            case AdOption::onLoadFail:
                callback = &options.onLoadFail;
                break;
            default:
                return;  // a code this game does not know
        }
        if (*callback) (*callback)();
    };
    const JavaRef ref = bridge->RegisterProxy(std::move(proxy));
    bridge->Call(object, "OpenInterAd", {ref});
}

void MyAndroid::OpenInterAdViewHidingBanner() {
    AdOptionClass options;
    options.onLoadComplete = [] { HideBannerView(); };
    options.onClose = [] { ShowBannerView(); };
    OpenInterAdView(std::move(options));
}

void MyAndroid::ShowBannerView() {
    CallInstance("ShowBannerView");
}
void MyAndroid::HideBannerView() {
    CallInstance("HideBannerView");
}

bool MyAndroid::IsHaveBannerView() {
    return AsBool(CallInstance("IsHaveBannerView"), "IsHaveBannerView");
}

void MyAndroid::OnBackGameForeground() {
    CallInstance("OnBackGameForeground");
}
void MyAndroid::OnIntoGameBackground() {
    CallInstance("OnIntoGameBackground");
}

void MyAndroid::OpenPrivacyPolicy() {
    CallInstance("OpenPrivacyPolicyOrUserAgreement", {kPrivacyPolicy});
}

void MyAndroid::OpenUserAgreement() {
    CallInstance("OpenPrivacyPolicyOrUserAgreement", {kUserAgreement});
}

void MyAndroid::AndroidLogin(std::function<void(bool)> callback) {
    const std::string openId = GetOpenId();
    if (!openId.empty()) {
        const auto& hooks = MyPlatformUtils::GetPlayerHooks();
        if (hooks.setOpenId) {
            hooks.setOpenId(openId);
        } else {
            MyLog::Error("====> AndroidLogin: no player record to take the open ID " + openId);
        }
    }
    if (callback) callback(true);
}

void MyAndroid::ResetBridgeObject() {
    sObject = {};
}

}  // namespace hex
