#include "services/platform/DesktopCompanion.h"

#include <array>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include "engine/assets/TextResources.h"
#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "services/platform/MyAndroid.h"

#ifndef HEX_GAME_VERSION
#define HEX_GAME_VERSION "0.0.0"
#endif

namespace hex {

namespace {

using BreakKind = CompanionPresenter::BreakKind;

constexpr std::string_view kBroadcastReceiverInterface =
    "com.ardenvale.tilemoor.vendor.ads.BroadcastReceiverInterface";
constexpr std::string_view kDefaultShareText = "我怀疑根本就没有人能过得了关";

[[noreturn]] void NoSuch(std::string_view what, std::string_view name) {
    const std::string message =
        "====> DesktopCompanion: no " + std::string(what) + " " + std::string(name);
    MyLog::Error(message);
    throw AndroidJavaException(message);
}

// 28 characters, "dsk_" and 24 hex digits, from the system's entropy source.
std::string NewAccountId() {
    std::random_device device;
    std::string id = "dsk_";
    constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 24; ++i) id += kHex[device() & 0xfu];
    return id;
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    if (!IsValidUtf8(body)) return std::nullopt;
    if (body.starts_with("\xEF\xBB\xBF")) body.erase(0, 3);
    return body;
}

}  // namespace

DesktopCompanion::Options DesktopCompanion::BuildOptions(const std::filesystem::path& dataDir) {
    Options options;
    options.gameVersion = HEX_GAME_VERSION;
#ifdef NDEBUG
    options.debugMode = false;
#else
    options.debugMode = true;
#endif
    options.textsDir = dataDir / "texts";
    options.shareText = std::string(kDefaultShareText);
    return options;
}

DesktopCompanion::DesktopCompanion(CompanionPresenter& presenter, TaskScheduler& scheduler,
                                   Options options)
    : mPresenter(presenter), mScheduler(scheduler), mOptions(std::move(options)) {
    if (mOptions.shareText.empty()) mOptions.shareText = std::string(kDefaultShareText);
}

DesktopCompanion::~DesktopCompanion() {
    mScheduler.CancelAll(mOwner);
    if (mBreak.active) mPresenter.HideBreak();
    if (mShare.active) mPresenter.HideShare();
}

// ---- AndroidBridge ----

JavaRef DesktopCompanion::NewObject(std::string_view className, const Args& args) {
    if (className == MyAndroid::kGameAndroidMsg) {
        if (!args.empty()) NoSuch("constructor with arguments of", className);
        Object object;
        object.kind = ObjectKind::Bridge;
        const std::uint32_t id = mNextId++;
        mObjects.emplace(id, std::move(object));
        mBridgeObject = id;
        return JavaRef{id};
    }
    if (className == MyAndroid::kUBroadcastReceiver) {
        const std::uint32_t proxyId = ProxyArg(args, className, false);
        Object object;
        object.kind = ObjectKind::Receiver;
        object.proxyId = proxyId;
        object.proxy = ProxyOf(proxyId);
        const std::uint32_t id = mNextId++;
        mObjects.emplace(id, std::move(object));
        return JavaRef{id};
    }
    NoSuch("class", className);
}

JavaValue DesktopCompanion::CallStatic(std::string_view className, std::string_view method,
                                       const Args& args) {
    if (className != MyAndroid::kGameAndroidMsg) NoSuch("class", className);
    if (!args.empty()) NoSuch("static method with arguments", method);
    if (method == "IsDebugMode") return mOptions.debugMode;
    if (method == "GetGameVersion") return mOptions.gameVersion;
    if (method == "IsVideoAdEnable") return mOptions.videoAdEnable;
    NoSuch("static method", method);
}

JavaValue DesktopCompanion::Call(JavaRef object, std::string_view method, const Args& args) {
    const Object& target = Require(object, method);
    if (target.kind != ObjectKind::Bridge) NoSuch("method on this object:", method);
    return CallBridgeObject(method, args);
}

void DesktopCompanion::SetIntField(JavaRef object, std::string_view field, std::int32_t value) {
    Object& target = Require(object, field);
    if (target.kind != ObjectKind::Receiver || field != "sign") NoSuch("int field", field);
    target.sign = value;
}

JavaRef DesktopCompanion::RegisterProxy(std::shared_ptr<AndroidJavaProxy> proxy) {
    if (!proxy || proxy->JavaInterface() != kBroadcastReceiverInterface) {
        NoSuch("interface", proxy ? proxy->JavaInterface() : std::string("(null proxy)"));
    }
    Object object;
    object.kind = ObjectKind::Proxy;
    object.proxy = std::move(proxy);
    const std::uint32_t id = mNextId++;
    mObjects.emplace(id, std::move(object));
    return JavaRef{id};
}

std::string DesktopCompanion::AccountId() {
    if (!mAccountId.empty()) return mAccountId;
    PrefStore* store = PrefStore::Current();
    if (store) mAccountId = store->GetString(kAccountIdKey);
    if (mAccountId.empty()) {
        mAccountId = NewAccountId();
        if (store) {
            store->SetString(kAccountIdKey, mAccountId);
        } else {
            MyLog::Error(
                "====> DesktopCompanion: no preference store, account ID for this run only");
        }
    }
    return mAccountId;
}

// ---- The bridge object's methods ----

JavaValue DesktopCompanion::CallBridgeObject(std::string_view method, const Args& args) {
    auto stringArg = [&](std::size_t i) -> std::string {
        const std::string* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
        if (!s) NoSuch("such arguments for", method);
        return *s;
    };
    auto noArgs = [&] {
        if (!args.empty()) NoSuch("such arguments for", method);
    };

    if (method == "InitAndroid" || method == "OnBackGameForeground" ||
        method == "OnIntoGameBackground") {
        noArgs();
        return {};
    }
    if (method == "GetOpenVendorID") {
        noArgs();
        return AccountId();
    }
    if (method == "JVibrator") {
        const std::int64_t* ms = args.size() == 1 ? std::get_if<std::int64_t>(&args[0]) : nullptr;
        if (!ms) NoSuch("such arguments for", method);
        const std::int64_t clamped = *ms < 0 ? 0 : (*ms > 2000 ? 2000 : *ms);
        mPresenter.Shake(static_cast<int>(clamped));
        return {};
    }
    if (method == "CopyToClipboard") {
        if (args.size() != 2) NoSuch("such arguments for", method);
        stringArg(0);  // the label: the desktop clipboard has no use for it
        mPresenter.SetClipboard(stringArg(1));
        return {};
    }
    if (method == "GetNearClipboardTxt") {
        noArgs();
        return mPresenter.GetClipboard();
    }
    if (method == "OpenRewardAd") {
        StartBreak(BreakKind::RewardedVideo, ProxyArg(args, method, false));
        return {};
    }
    if (method == "RewardAdAction2") {
        StartBreak(BreakKind::ForcedVideo, ProxyArg(args, method, true));
        return {};
    }
    if (method == "OpenInterAd") {
        StartBreak(BreakKind::Interstitial, ProxyArg(args, method, false));
        return {};
    }
    if (method == "OpenVendorShare") {
        StartShare(ProxyArg(args, method, false));
        return {};
    }
    if (method == "ShowBannerView" || method == "HideBannerView") {
        noArgs();
        const bool show = method == "ShowBannerView";
        if (show != mBannerShown) {
            mBannerShown = show;
            if (show) {
                mPresenter.ShowBanner();
            } else {
                mPresenter.HideBanner();
            }
        }
        return {};
    }
    if (method == "IsHaveBannerView") {
        noArgs();
        return mBannerShown;
    }
    if (method == "OpenPrivacyPolicyOrUserAgreement") {
        const std::int32_t* which =
            args.size() == 1 ? std::get_if<std::int32_t>(&args[0]) : nullptr;
        if (!which) NoSuch("such arguments for", method);
        OpenDocument(*which);
        return {};
    }
    NoSuch("method", method);
}

// ---- Objects ----

DesktopCompanion::Object& DesktopCompanion::Require(JavaRef ref, std::string_view what) {
    const auto it = mObjects.find(ref.id);
    if (it == mObjects.end()) NoSuch("object obj#" + std::to_string(ref.id) + " for", what);
    return it->second;
}

std::uint32_t DesktopCompanion::ProxyArg(const Args& args, std::string_view method, bool receiver) {
    const JavaRef* ref = args.size() == 1 ? std::get_if<JavaRef>(&args[0]) : nullptr;
    if (!ref) NoSuch("such arguments for", method);
    const Object& object = Require(*ref, method);
    const ObjectKind wanted = receiver ? ObjectKind::Receiver : ObjectKind::Proxy;
    if (object.kind != wanted) {
        NoSuch(receiver ? "UBroadcastReceiver argument for" : "proxy argument for", method);
    }
    return ref->id;
}

std::shared_ptr<AndroidJavaProxy> DesktopCompanion::ProxyOf(std::uint32_t id) const {
    const auto it = mObjects.find(id);
    return it == mObjects.end() ? nullptr : it->second.proxy;
}

void DesktopCompanion::Release(std::uint32_t id) {
    const auto it = mObjects.find(id);
    if (it == mObjects.end() || it->second.kind == ObjectKind::Bridge) return;
    const std::uint32_t wrapped = it->second.kind == ObjectKind::Receiver ? it->second.proxyId : 0;
    mObjects.erase(it);
    if (wrapped) mObjects.erase(wrapped);
}

// ---- Breaks: rewarded, forced and interstitial adverts ----

void DesktopCompanion::StartBreak(BreakKind kind, std::uint32_t id) {
    if (mBreak.active) {
        MyLog::Info("====> DesktopCompanion: an advert is already on screen");
        if (kind == BreakKind::Interstitial) {
            AnswerIntLater(id, kCodeFailed, true);
        } else {
            AnswerBroadcastLater(id, MyAndroid::kRewardAdCode, kCodeFailed);
        }
        return;
    }
    const std::uint64_t token = mNextToken++;
    const bool interstitial = kind == BreakKind::Interstitial;
    const double seconds = interstitial ? mOptions.interstitialSeconds : mOptions.rewardSeconds;
    mBreak = Break{true, kind, id, token, {}};
    if (interstitial)
        AnswerIntLater(id, static_cast<std::int32_t>(AdOption::onLoadComplete), false);
    mBreak.timer = mScheduler.Delay(
        seconds, /*realTime=*/true, [this, token] { EndBreak(token, /*ranOut=*/true); }, &mOwner);

    CompanionPresenter::BreakView view;
    view.kind = kind;
    view.seconds = seconds;
    view.onClose = [this, token] { EndBreak(token, /*ranOut=*/false); };
    mPresenter.ShowBreak(view);
}

void DesktopCompanion::EndBreak(std::uint64_t token, bool ranOut) {
    if (!mBreak.active || mBreak.token != token) return;  // a late press on a finished break
    const Break ended = mBreak;
    mBreak = Break{};
    mScheduler.CancelCall(ended.timer);
    mPresenter.HideBreak();
    if (ended.kind == BreakKind::Interstitial) {
        AnswerIntLater(ended.proxyId, static_cast<std::int32_t>(AdOption::onClose), true);
    } else if (ranOut) {
        // The countdown itself runs in a later frame than the request: answer at once, so the
        // reward lands exactly when the break ends.
        AnswerBroadcastNow(ended.proxyId, MyAndroid::kRewardAdCode, kCodeDone);
    } else {
        AnswerBroadcastLater(ended.proxyId, MyAndroid::kRewardAdCode, kCodeClosed);
    }
}

// ---- Share ----

void DesktopCompanion::StartShare(std::uint32_t id) {
    if (mShare.active) {
        MyLog::Info("====> DesktopCompanion: a share is already on screen");
        AnswerBroadcastLater(id, MyAndroid::kShareCode, kCodeFailed);
        return;
    }
    const std::uint64_t token = mNextToken++;
    mShare = ShareDialog{true, id, token};
    mPresenter.ShowShare(
        mOptions.shareText, [this, token] { EndShare(token, /*copied=*/true); },
        [this, token] { EndShare(token, /*copied=*/false); });
}

void DesktopCompanion::EndShare(std::uint64_t token, bool copied) {
    if (!mShare.active || mShare.token != token) return;
    const ShareDialog ended = mShare;
    mShare = ShareDialog{};
    mPresenter.HideShare();
    if (copied) mPresenter.SetClipboard(mOptions.shareText);
    AnswerBroadcastLater(ended.proxyId, MyAndroid::kShareCode, copied ? kCodeDone : kCodeClosed);
}

// ---- Documents ----

void DesktopCompanion::OpenDocument(std::int32_t which) {
    const char* file = nullptr;
    const char* title = nullptr;
    if (which == MyAndroid::kPrivacyPolicy) {
        file = "privacy.txt";
        title = "隐私政策";
    } else if (which == MyAndroid::kUserAgreement) {
        file = "agreement.txt";
        title = "用户协议";
    } else {
        MyLog::Error("====> DesktopCompanion: no document " + std::to_string(which));
        return;
    }
    const std::filesystem::path path = mOptions.textsDir / file;
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
        MyLog::Error("====> DesktopCompanion: cannot read " + path.string());
        return;
    }
    mPresenter.ShowDocument(title, *text);
}

// ---- Answers ----

void DesktopCompanion::AnswerBroadcastNow(std::uint32_t id, const char* codeName,
                                          std::int32_t code) {
    // The proxy stays alive through its own call even though the companion drops it here.
    const std::shared_ptr<AndroidJavaProxy> proxy = ProxyOf(id);
    Release(id);
    if (!proxy) return;
    JavaIntent intent;
    intent.PutIntExtra(codeName, code);
    proxy->Invoke("onReceive", {JavaRef{mBridgeObject}, std::move(intent)});
}

void DesktopCompanion::AnswerBroadcastLater(std::uint32_t id, const char* codeName,
                                            std::int32_t code) {
    mScheduler.NextFrameCall([this, id, codeName, code] { AnswerBroadcastNow(id, codeName, code); },
                             &mOwner);
}

void DesktopCompanion::AnswerIntLater(std::uint32_t id, std::int32_t code, bool last) {
    mScheduler.NextFrameCall(
        [this, id, code, last] {
            const std::shared_ptr<AndroidJavaProxy> proxy = ProxyOf(id);
            if (last) Release(id);
            if (proxy) proxy->Invoke("onReceiveInt", {code});
        },
        &mOwner);
}

}  // namespace hex
