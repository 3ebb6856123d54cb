// What the companion layer sends the game: the profile message (OnUserInfo) and, through the
// bridge, the answers of its calls and the callbacks of the game's proxies, in any order, with
// arguments of any kind. The bytes script one session of calls; nothing may throw or crash, and a
// reward is granted at most once per request, only on result code 0.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "services/platform/AndroidBridge.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/SSParam.h"
#include "services/platform/UserInfoMessage.h"

namespace {

using hex::JavaValue;

// Reads the script: small numbers and short texts taken from the front of the input.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool Done() const { return mPos >= mSize; }
    std::uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
    std::int32_t Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return static_cast<std::int32_t>(v);
    }
    std::string Text() {
        const std::size_t n = std::min<std::size_t>(Byte(), mSize - std::min(mPos, mSize));
        std::string s(reinterpret_cast<const char*>(mData + mPos), n);
        mPos += n;
        return s;
    }
    JavaValue Value() {
        switch (Byte() % 7) {
            case 0:
                return std::monostate{};
            case 1:
                return (Byte() & 1) != 0;
            case 2:
                return Int();
            case 3:
                return static_cast<std::int64_t>(Int()) << 16;
            case 4:
                return Text();
            case 5:
                return hex::JavaRef{static_cast<std::uint32_t>(Byte())};
            default: {
                hex::JavaIntent intent;
                const int extras = Byte() % 4;
                for (int i = 0; i < extras; ++i) {
                    static const char* kNames[] = {"REWARD_AD_CODE", "SHARE_CODE", "OTHER"};
                    intent.PutIntExtra(kNames[Byte() % 3], Byte() % 3 == 0 ? 0 : Int());
                }
                return intent;
            }
        }
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

// A companion whose answers come from the script and which keeps the game's proxies.
class ScriptedBridge final : public hex::AndroidBridge {
public:
    explicit ScriptedBridge(Script& script) : mScript(script) {}
    hex::JavaRef NewObject(std::string_view, const Args&) override { return hex::JavaRef{++mLast}; }
    JavaValue CallStatic(std::string_view, std::string_view, const Args&) override {
        return mScript.Value();
    }
    JavaValue Call(hex::JavaRef, std::string_view, const Args&) override { return mScript.Value(); }
    void SetIntField(hex::JavaRef, std::string_view, std::int32_t) override {}
    hex::JavaRef RegisterProxy(std::shared_ptr<hex::AndroidJavaProxy> proxy) override {
        proxies.push_back(std::move(proxy));
        return hex::JavaRef{++mLast};
    }
    std::vector<std::shared_ptr<hex::AndroidJavaProxy>> proxies;

private:
    Script& mScript;
    std::uint32_t mLast = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    // The profile message is the whole input.
    hex::UserInfoMessage info;
    std::string error;
    if (!hex::ReadUserInfoMessage(std::string_view(reinterpret_cast<const char*>(data), size), info,
                                  error))
        hex::fuzz::CheckLine(error);

    Script script(data, size);
    ScriptedBridge bridge(script);
    hex::AndroidBridge* previous = hex::AndroidBridge::Install(&bridge);
    hex::MyAndroid::ResetBridgeObject();
    std::map<int, int> grants;  // request -> rewards granted
    int requests = 0;
    for (int step = 0; step < 64 && !script.Done(); ++step) {
        switch (script.Byte() % 8) {
            case 0:
                (void)hex::MyAndroid::GetGameVersion();
                break;
            case 1:
                (void)hex::MyAndroid::IsDebugMode();
                break;
            case 2:
                (void)hex::MyAndroid::GetOpenId();
                break;
            case 3:
                (void)hex::MyAndroid::GetNearClipboardTxt();
                break;
            case 4: {
                const int id = requests++;
                hex::MyAndroid::RewardAdAction2([&grants, id] { ++grants[id]; });
                break;
            }
            case 5: {
                const int id = requests++;
                hex::MyAndroid::OpenVendorShare(script.Text(), [&grants, id] { ++grants[id]; });
                break;
            }
            default: {
                if (bridge.proxies.empty()) break;
                auto& proxy = bridge.proxies[script.Byte() % bridge.proxies.size()];
                static const char* kMethods[] = {"onReceive", "onReceiveInt", "other"};
                const std::string method = kMethods[script.Byte() % 3];
                std::vector<JavaValue> args;
                const int count = script.Byte() % 4;
                for (int i = 0; i < count; ++i) args.push_back(script.Value());
                proxy->Invoke(method, args);
                break;
            }
        }
    }
    for (const auto& [id, count] : grants)
        if (count > 1) hex::fuzz::Broken("one request granted twice");
    hex::MyAndroid::ResetBridgeObject();
    hex::AndroidBridge::Install(previous);
    return 0;
}
