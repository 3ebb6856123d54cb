#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "services/platform/AndroidBridge.h"

namespace hex::testing {

// A companion bridge for tests: records every call with its class, method and arguments, answers
// queries with values the test sets, and lets the test answer the proxies the game handed over.
// Installs itself for its lifetime (and makes MyAndroid build a fresh bridge object on it);
// restores the previous bridge when destroyed.
class RecordingAndroidBridge : public AndroidBridge {
public:
    RecordingAndroidBridge();
    ~RecordingAndroidBridge() override;
    RecordingAndroidBridge(const RecordingAndroidBridge&) = delete;
    RecordingAndroidBridge& operator=(const RecordingAndroidBridge&) = delete;

    // One call, described with the class of the object it went to:
    //   new <class>(<args>)           NewObject
    //   static <class>.<method>(...)  CallStatic
    //   <class>#<id>.<method>(...)    Call
    //   <class>#<id>.<field> = <int>  SetIntField
    //   proxy <interface>#<id>        RegisterProxy
    // Arguments are JavaValueToString texts separated by ", ".
    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    std::size_t CountCalls(std::string_view method) const;  // calls whose text has ".<method>("

    // The result of every later call of `method` (static or instance); unset methods answer null.
    void SetResult(std::string method, JavaValue value) { mResults[std::move(method)] = value; }
    // Every later call of `method` throws AndroidJavaException, as a failing Java call would.
    void FailOn(std::string method) { mFailing.insert(std::move(method)); }

    // The proxy handed to the latest instance call of `method`: passed directly, or wrapped in
    // the receiver object passed. Fails the test (throws) when there is none.
    std::shared_ptr<AndroidJavaProxy> ProxyOf(std::string_view method) const;
    // The int fields set on the receiver passed to the latest call of `method`.
    std::int32_t IntFieldOf(std::string_view method, std::string_view field) const;

    // Answers as the companion would (the test decides when; call it between frames).
    void Broadcast(std::string_view method, JavaIntent intent);  // "onReceive"(context, intent)
    void BroadcastCode(std::string_view method, std::string name, std::int32_t code);
    void ReceiveInt(std::string_view method, std::int32_t code);  // "onReceiveInt"(code)

    std::size_t ProxiesRegistered() const { return mProxies.size(); }

    // ---- AndroidBridge ----
    JavaRef NewObject(std::string_view className, const Args& args) override;
    JavaValue CallStatic(std::string_view className, std::string_view method,
                         const Args& args) override;
    JavaValue Call(JavaRef object, std::string_view method, const Args& args) override;
    void SetIntField(JavaRef object, std::string_view field, std::int32_t value) override;
    JavaRef RegisterProxy(std::shared_ptr<AndroidJavaProxy> proxy) override;

private:
    struct Object {
        std::string className;
        std::shared_ptr<AndroidJavaProxy> proxy;  // a registered proxy
        std::uint32_t wraps = 0;                  // an object built around another (receiver)
        std::map<std::string, std::int32_t, std::less<>> intFields;
    };
    static std::string ArgsText(const Args& args);
    JavaValue Answer(std::string_view method);
    const Object& ArgumentOf(std::string_view method) const;

    std::map<std::uint32_t, Object> mObjects;
    std::map<std::uint32_t, std::shared_ptr<AndroidJavaProxy>> mProxies;
    std::map<std::string, std::uint32_t, std::less<>> mLastArgument;  // method -> object passed
    std::map<std::string, JavaValue, std::less<>> mResults;
    std::set<std::string, std::less<>> mFailing;
    std::vector<std::string> mCalls;
    std::uint32_t mNextId = 1;
    AndroidBridge* mPrevious = nullptr;
};

}  // namespace hex::testing
