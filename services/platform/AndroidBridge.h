#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hex {

// An object on the companion side, as the bridge numbers it; 0 is null.
struct JavaRef {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaRef, JavaRef) = default;
};

// A broadcast intent as the game reads it: its integer extras, by name.
class JavaIntent {
public:
    JavaIntent& PutIntExtra(std::string name,
                            std::int32_t value);  // replaces an extra of that name
    bool HasExtra(std::string_view name) const;
    // The extra's value, or `defaultValue` when the intent has no extra of that name.
    std::int32_t GetIntExtra(std::string_view name, std::int32_t defaultValue) const;
    const std::vector<std::pair<std::string, std::int32_t>>& Extras() const { return mExtras; }
    friend bool operator==(const JavaIntent&, const JavaIntent&) = default;

private:
    std::vector<std::pair<std::string, std::int32_t>> mExtras;
};

// A value crossing the bridge in either direction: nothing (void or null), a boolean, an int, a
// long, a string, a companion object, or an intent.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string,
                               JavaRef, JavaIntent>;

// For logs and test messages: "null", "true", "7", "7L", "\"abc\"", "obj#3", "intent{K=0}".
std::string JavaValueToString(const JavaValue& value);

// A failed companion call, as the bridge reports it (a missing class or method, an exception on
// the companion side). The game lets it propagate, as it would an exception of the Java bridge.
class AndroidJavaException : public std::runtime_error {
public:
    explicit AndroidJavaException(const std::string& message) : std::runtime_error(message) {}
};

// A game-side object implementing a companion interface (by its fully qualified name). The
// companion side calls its methods by name through Invoke.
class AndroidJavaProxy {
public:
    explicit AndroidJavaProxy(std::string javaInterface)
        : mJavaInterface(std::move(javaInterface)) {}
    virtual ~AndroidJavaProxy() = default;
    AndroidJavaProxy(const AndroidJavaProxy&) = delete;
    AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

    const std::string& JavaInterface() const { return mJavaInterface; }

    // One call from the companion side; always on the main thread. A method the proxy does not
    // implement is ignored.
    virtual void Invoke(std::string_view method, const std::vector<JavaValue>& args) = 0;

private:
    std::string mJavaInterface;
};

// The bridge to the companion layer: what the game may do across it. The Android build would
// implement it over JNI; the desktop build implements the companion itself (DesktopCompanion);
// tests record the calls. Every call of the game is on the main thread, and the bridge calls
// proxies back only on the main thread, never inside the call that handed the proxy over: a
// bridge whose other side runs on its own thread queues the callback to the main thread first.
class AndroidBridge {
public:
    using Args = std::vector<JavaValue>;

    virtual ~AndroidBridge() = default;

    // A new object of the class (fully qualified name) built with `args`.
    virtual JavaRef NewObject(std::string_view className, const Args& args) = 0;
    // A static method of the class; the result is monostate for a void method.
    virtual JavaValue CallStatic(std::string_view className, std::string_view method,
                                 const Args& args) = 0;
    // An instance method of `object`; the result is monostate for a void method.
    virtual JavaValue Call(JavaRef object, std::string_view method, const Args& args) = 0;
    virtual void SetIntField(JavaRef object, std::string_view field, std::int32_t value) = 0;
    // Makes `proxy` an object of the companion side implementing its interface, to be passed as
    // an argument. The bridge keeps the proxy alive until the companion side is done with it.
    virtual JavaRef RegisterProxy(std::shared_ptr<AndroidJavaProxy> proxy) = 0;

    // The bridge the running app uses; MyAndroid reaches the companion through it.
    static AndroidBridge* Current();
    static AndroidBridge* Install(AndroidBridge* bridge);  // returns the previous one
    // Counts installations, so that what was made on one bridge is never used on the next.
    static std::uint64_t Generation();
};

}  // namespace hex
