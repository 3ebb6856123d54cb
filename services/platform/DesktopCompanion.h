#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/task/TaskOwner.h"
#include "engine/task/TaskScheduler.h"
#include "services/platform/AndroidBridge.h"
#include "services/platform/CompanionPresenter.h"

namespace hex {

class BroadcastProxy;

// The companion layer of the desktop build, behind the same bridge the Android build would use:
// it answers the game's calls by class and method name with the contract's arguments, result
// codes and callbacks, and shows what it needs through a CompanionPresenter.
//   - rewarded video: a reward break of rewardSeconds; running out answers "REWARD_AD_CODE" 0,
//     the close button answers 1; a forced video (RewardAdAction2) looks the same.
//   - interstitial: a break of interstitialSeconds; answers load-complete (1) on the next frame,
//     then close (0) when it ends, by the countdown or the close button.
//   - share: the share text with copy (copies it, "SHARE_CODE" 0) and cancel (1).
//   - banner shown and hidden on request; vibration as a board shake; the clipboard; the privacy
//     policy and user agreement from <textsDir>/privacy.txt and agreement.txt; the account ID is
//     a random ID made once and kept in the preference store under kAccountIdKey.
// A request while another of its kind is on screen is refused with code 2 (load failed).
// Every answer reaches the game on the main thread in a later frame than its request, through
// the scheduler given at construction. Owned by the app; destroy it before that scheduler.
class DesktopCompanion : public AndroidBridge {
public:
    static constexpr const char* kAccountIdKey = "DesktopCompanion.AccountId";
    static constexpr std::int32_t kCodeDone = 0;    // reward earned, share made, advert closed
    static constexpr std::int32_t kCodeClosed = 1;  // closed early, share cancelled
    static constexpr std::int32_t kCodeFailed = 2;  // refused: another one is on screen

    struct Options {
        std::string gameVersion;  // "GetGameVersion"
        bool debugMode = false;   // "IsDebugMode"
        bool videoAdEnable = true;
        std::filesystem::path textsDir;  // privacy.txt and agreement.txt
        std::string shareText;
        double rewardSeconds = 5.0;
        double interstitialSeconds = 3.0;
    };

    // The options of this build: its version and debug mode, texts under <dataDir>/texts.
    static Options BuildOptions(const std::filesystem::path& dataDir);

    DesktopCompanion(CompanionPresenter& presenter, TaskScheduler& scheduler, Options options);
    ~DesktopCompanion() override;
    DesktopCompanion(const DesktopCompanion&) = delete;
    DesktopCompanion& operator=(const DesktopCompanion&) = delete;

    // ---- AndroidBridge ----
    JavaRef NewObject(std::string_view className, const Args& args) override;
    JavaValue CallStatic(std::string_view className, std::string_view method,
                         const Args& args) override;
    JavaValue Call(JavaRef object, std::string_view method, const Args& args) override;
    void SetIntField(JavaRef object, std::string_view field, std::int32_t value) override;
    JavaRef RegisterProxy(std::shared_ptr<AndroidJavaProxy> proxy) override;

    // ---- State, for the app's debug overlay and tests ----
    bool BreakShowing() const { return mBreak.active; }
    bool ShareShowing() const { return mShare.active; }
    bool BannerShowing() const { return mBannerShown; }
    std::size_t LiveObjects() const { return mObjects.size(); }  // proxies and receivers held
    std::string AccountId();  // the account ID, made and stored on first use

private:
    enum class ObjectKind { Bridge, Proxy, Receiver };
    struct Object {
        ObjectKind kind = ObjectKind::Proxy;
        std::shared_ptr<AndroidJavaProxy> proxy;  // Proxy; and Receiver: the proxy it wraps
        std::uint32_t proxyId = 0;                // Receiver: the wrapped proxy's object
        std::int32_t sign = 0;                    // Receiver: its "sign" field
    };
    struct Break {
        bool active = false;
        CompanionPresenter::BreakKind kind = CompanionPresenter::BreakKind::RewardedVideo;
        std::uint32_t proxyId = 0;  // the object answered (a proxy or a receiver)
        std::uint64_t token = 0;
        CallHandle timer;
    };
    struct ShareDialog {
        bool active = false;
        std::uint32_t proxyId = 0;
        std::uint64_t token = 0;
    };

    JavaValue CallBridgeObject(std::string_view method, const Args& args);
    Object& Require(JavaRef ref, std::string_view what);
    std::uint32_t ProxyArg(const Args& args, std::string_view method, bool receiver);
    std::shared_ptr<AndroidJavaProxy> ProxyOf(std::uint32_t id) const;
    void Release(std::uint32_t id);  // drops a proxy or a receiver and what it wraps

    void StartBreak(CompanionPresenter::BreakKind kind, std::uint32_t id);
    void EndBreak(std::uint64_t token, bool ranOut);
    void StartShare(std::uint32_t id);
    void EndShare(std::uint64_t token, bool copied);
    void OpenDocument(std::int32_t which);

    // Answers on the next frame, then releases the object when `last`.
    void AnswerBroadcastLater(std::uint32_t id, const char* codeName, std::int32_t code);
    void AnswerIntLater(std::uint32_t id, std::int32_t code, bool last);
    void AnswerBroadcastNow(std::uint32_t id, const char* codeName, std::int32_t code);

    CompanionPresenter& mPresenter;
    TaskScheduler& mScheduler;
    Options mOptions;
    TaskOwner mOwner;
    std::unordered_map<std::uint32_t, Object> mObjects;
    std::uint32_t mNextId = 1;
    std::uint32_t mBridgeObject = 0;
    std::uint64_t mNextToken = 1;
    Break mBreak;
    ShareDialog mShare;
    bool mBannerShown = false;
    std::string mAccountId;  // cached after the first read
};

}  // namespace hex
